/*
 * Cuts a text at the first character of the delimiter only and returns one part trimmed of blank
 * characters.
 */
#include "core/FormProcs.h"

#include <QStringList>

namespace {
QString trimBlanks(const QString& s) {
  int b = 0, e = s.size();
  while (b < e && s.at(b) == QLatin1Char(' ')) ++b;
  while (e > b && s.at(e - 1) == QLatin1Char(' ')) --e;
  return s.mid(b, e - b);
}
}  // namespace

QString AmbilBagian(const QString& text, const QString& delimiter, int part) {
  if (text.isEmpty() || part == 0) return {};
  const int n = delimiter.isEmpty() ? 0 : text.count(delimiter.at(0));
  const QString fallback = n == 0 ? text : QString();
  const QStringList parts = n == 0 ? QStringList{text} : text.split(delimiter.at(0));
  // Negative parts count back over the n+1 parts: for "a:b:c" (n=2), -1 becomes 3 ("c") and -3
  // becomes 1 ("a").
  if (part < 0) part = n + part + 2;
  if (part <= 0 || part > parts.size()) return fallback;
  return trimBlanks(parts.at(part - 1));
}
