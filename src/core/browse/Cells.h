#pragma once
// The texts of list cells and record values, one way everywhere: a value as the server writes
// it (dates "yyyy-mm-dd", date-times "yyyy-mm-dd hh:mm:ss", times "hh:mm:ss"), amounts "#,##0",
// dates shown "dd-mm-yyyy" and times of day "hh:mm:ss". A NULL gives no text.

#include <QString>
#include <QVariant>

class DbRecordSource;

namespace Cells {

QString plain(const QVariant& v);
QString cell(const DbRecordSource& rs, const QString& column);
// "#,##0" of an amount column.
QString amount(const DbRecordSource& rs, const QString& column);
// A date written "dd-mm-yyyy" (stored as a date or as "yyyy-mm-dd" text; other text as it is).
QString dateDmy(const DbRecordSource& rs, const QString& column);
// A time of day written "hh:mm:ss" (stored as a time, a date-time or text ending in the time).
QString timeHms(const DbRecordSource& rs, const QString& column);

// The same with the column named by fixed text (a literal): the column is found by name once
// for a result and read by index on every row after (DbRecordSource::column).
QString cell(const DbRecordSource& rs, const char* column);
QString amount(const DbRecordSource& rs, const char* column);
QString dateDmy(const DbRecordSource& rs, const char* column);
QString timeHms(const DbRecordSource& rs, const char* column);
// The value's own text (a date as Qt writes it), "" for NULL: DbRecordSource::text by index.
QString text(const DbRecordSource& rs, const char* column);

}  // namespace Cells
