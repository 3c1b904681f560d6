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
