#pragma once
// The bound pattern of a search "anywhere in the column": '%' + text + '%'. A typed backslash is
// matched as itself (it is LIKE's escape character, so it is doubled); "%" and "_" stay
// wildcards as the user typed them.

#include <QString>

inline QString likeContains(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  return QLatin1Char('%') + t + QLatin1Char('%');
}

// The bound pattern of a search "from the start of the column": text + '%', escaped as above.
// Its rows are among those of likeContains(text), and an index on the column answers it.
inline QString likePrefix(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  return t + QLatin1Char('%');
}
