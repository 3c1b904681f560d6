#pragma once
// The texts of list cells and record values, one way everywhere: a value as the server writes
// it (dates "yyyy-mm-dd", date-times "yyyy-mm-dd hh:mm:ss", times "hh:mm:ss"), amounts "#,##0",
// dates shown "dd-mm-yyyy" and times of day "hh:mm:ss". A NULL gives no text.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class DbRecordSource;
class PackedRows;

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

// One cell of a list row: the column it shows and how. A list's row written as these gives both
// its texts (texts()) and the same texts packed straight from the bytes of a row read row by row
// (packer(): a text, a whole number or a decimal shown as the server writes it is copied as it
// comes, an amount is written from the server's digits, the rest goes through texts).
struct Col {
  enum class As { Plain, Text, Amount, DateDmy, TimeHms, Empty, Custom };
  As as = As::Plain;
  const char* column = nullptr;  // a literal
  const char* suffix = nullptr;  // Plain: written after the value, NULL or not (" %")
  std::function<QString(const DbRecordSource&)> custom;
};
inline Col plainOf(const char* column, const char* suffix = nullptr) { return {Col::As::Plain, column, suffix, {}}; }
inline Col textOf(const char* column) { return {Col::As::Text, column, nullptr, {}}; }
inline Col amountOf(const char* column) { return {Col::As::Amount, column, nullptr, {}}; }
inline Col dateDmyOf(const char* column) { return {Col::As::DateDmy, column, nullptr, {}}; }
inline Col timeHmsOf(const char* column) { return {Col::As::TimeHms, column, nullptr, {}}; }
inline Col emptyCell() { return {Col::As::Empty, nullptr, nullptr, {}}; }
inline Col customOf(std::function<QString(const DbRecordSource&)> f) { return {Col::As::Custom, nullptr, nullptr, std::move(f)}; }

// The texts of a row's cells.
QString textOf(const DbRecordSource& rs, const Col& col);
std::function<QStringList(const DbRecordSource&)> texts(std::vector<Col> cols);
// Adds the row's cells to the row being written (PackedRows::addCell), the texts of texts().
std::function<void(const DbRecordSource&, PackedRows&)> packer(std::vector<Col> cols);

}  // namespace Cells
