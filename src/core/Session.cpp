#include "core/Session.h"

Session& session() {
  static Session s;
  return s;
}

QString runningVersion() {
  return QStringLiteral("%1.%2.%3").arg(OLVENIX_VERSION_MAJOR).arg(OLVENIX_VERSION_MINOR).arg(OLVENIX_VERSION_PATCH);
}
