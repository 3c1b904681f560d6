#include "client_db_tools/StatementSplit.h"

namespace StatementSplit {

QStringList split(const QString& text) {
  QStringList out;
  const qsizetype n = text.size();
  qsizetype start = 0;
  bool hasCode = false;  // the current piece holds something besides blanks and comments

  auto finish = [&](qsizetype end) {
    if (hasCode) out << text.mid(start, end - start).trimmed();
    hasCode = false;
  };

  qsizetype i = 0;
  while (i < n) {
    const QChar c = text.at(i);
    const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
    if (c == u'\'' || c == u'"' || c == u'`') {
      hasCode = true;
      ++i;
      while (i < n) {
        const QChar d = text.at(i);
        if (d == u'\\' && c != u'`') {  // an escaped character, the quote included
          i += 2;
          continue;
        }
        if (d == c) {
          if (i + 1 < n && text.at(i + 1) == c) {  // a doubled quote stays inside
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      continue;
    }
    const bool dashComment = c == u'-' && next == u'-' && (i + 2 >= n || text.at(i + 2).isSpace());
    if (c == u'#' || dashComment) {
      while (i < n && text.at(i) != u'\n') ++i;
      continue;
    }
    if (c == u'/' && next == u'*') {
      // "/*!…*/" and "/*M!…*/" are run by the server: they count as code.
      // "/*Mark*/" is a plain comment.
      if (text.mid(i + 2, 1) == QLatin1String("!") || text.mid(i + 2, 2) == QLatin1String("M!")) hasCode = true;
      const qsizetype close = text.indexOf(QStringLiteral("*/"), i + 2);
      i = close < 0 ? n : close + 2;
      continue;
    }
    if (c == u';') {
      finish(i);
      start = i + 1;
      ++i;
      continue;
    }
    if (!c.isSpace()) hasCode = true;
    ++i;
  }
  finish(n);
  return out;
}

}  // namespace StatementSplit
