#pragma once
// A record editor's boxes and the columns behind them: a column read as its box shows it, and
// the amount, rate and date boxes read back as the values the statement binds.

#include <QDate>
#include <QString>
#include <QVariant>
#include <initializer_list>

#include "core/ServiceOutcome.h"

class DbRecordSource;

namespace RecordBoxes {

// A text column as its box shows it: a null text only for NULL (the box keeps what it holds),
// "" for an empty text (the box is emptied), whatever the driver hands back for it.
QString columnText(const DbRecordSource& rs, const char* column);
// An amount column as its box shows it ("#,##0", whole rupiah); a null text for NULL.
QString columnAmount(const DbRecordSource& rs, const char* column);

// The refusal of an amount box or a rate box that holds no number.
inline QString invalidAmountText() { return QStringLiteral("Jumlah tidak valid!"); }

struct AmountBox {
  const QString* text;  // as the box reads ("#,##0")
  qint64* rupiah;       // receives the amount, rounded to whole rupiah
  const char* focus;    // objectName of the box
};
// The boxes in the order of the form; the first that holds no amount refuses and is focused.
ServiceOutcome readAmounts(std::initializer_list<AmountBox> boxes);

// A rate as typed with each "," turned into ".".
inline QString rateText(const QString& typed) { return QString(typed).replace(QLatin1Char(','), QLatin1Char('.')); }
// The rate box read as rateText; refused (and focused) when it is no plain decimal ("2", "-1.5").
ServiceOutcome readRate(const QString& typed, const char* focus, QString* rate);

// A date box's value for the statement: "yyyy-mm-dd", or NULL when it holds no date.
QVariant dateValue(const QDate& d);

}  // namespace RecordBoxes
