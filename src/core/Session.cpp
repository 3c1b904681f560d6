/*
 * Holds the single run-wide session, built on first use, and creates its entry book only when
 * first asked for.
 */
#include "core/Session.h"

#include "core/db/EntryBook.h"

Session& session() {
  static Session s;
  return s;
}

EntryBook& Session::entryBook() {
  if (!entryBook_) entryBook_ = std::make_shared<EntryBook>();
  return *entryBook_;
}

QString runningVersion() {
  return QStringLiteral("%1.%2.%3").arg(OLVENIX_VERSION_MAJOR).arg(OLVENIX_VERSION_MINOR).arg(OLVENIX_VERSION_PATCH);
}
