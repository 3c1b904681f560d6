#pragma once
// A buffered result set read by column name (matched without regard to case),
// with forward reading, row count and a move back to the first row.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Money.h"

class DbConnection;

class DbRecordSource {
public:
  // Runs a statement that returns rows and positions on the first row.
  // Returns false on failure (lastError() holds the server's message); the source is then
  // open on no rows, so AtEnd() is true. A plain read outside a transaction that finds the
  // connection lost runs once more on the connection opened again.
  bool Open(const QString& sql, DbConnection& conn, const QVariantList& params = {});
  // Runs a statement and hands each row in turn to `row`, the source standing on that row (read
  // it by name as usual; only that row is held). `row` returns false to stop reading. The source
  // is left on no rows. Returns false when the statement failed (lastError() says why).
  bool OpenEach(const QString& sql, DbConnection& conn, const QVariantList& params,
                const std::function<bool(const DbRecordSource&)>& row);
  // The same, reading row by row as the server sends them: the client library holds no result
  // beside the row being read (a long list costs only what `row` keeps of it). Besides reading by
  // name, `row` may take each column's text as the server writes it (raw()). `row` returning
  // false stops the read; the rest of the result is let go and the connection stays usable.
  // Values are bound as in OpenEach; the statement runs as a prepared statement.
  bool OpenStream(const QString& sql, DbConnection& conn, const QVariantList& params,
                  const std::function<bool(const DbRecordSource&)>& row);
  // Rows the caller already holds (read back from where they were kept): the columns' names and
  // the cells, row after row. The source stands on the first row, as after Open.
  void setRows(const QStringList& columns, std::vector<QVariant> cells);
  // What a column of a streamed result holds, for reading its text as it comes.
  enum class Kind { Text, Integer, Decimal, Other };
  Kind kind(int column) const { return column >= 0 && column < int(kinds_.size()) ? kinds_[size_t(column)] : Kind::Other; }
  // The text of a column of the streamed row as the server writes it (UTF-8 for Text; digits
  // for Integer and Decimal); empty for NULL (see rawNull) and outside OpenStream.
  std::string_view raw(int column) const;
  bool rawNull(int column) const;

  bool AtEnd() const { return pos_ >= rowCount_; }
  void MoveFirst() { pos_ = 0; }
  void MoveNext() {
    if (!AtEnd()) ++pos_;
  }
  void moveTo(int row) { pos_ = row < 0 ? rowCount_ : row; }  // any row; past the end = AtEnd
  int Count() const { return rowCount_; }
  void Close();
  bool IsOpen() const { return open_; }
  bool ok() const { return ok_; }
  QString lastError() const { return lastError_; }

  // The named column of the current row; a NULL column, an unknown column or no current row
  // give a null QVariant. DECIMAL columns come as exact text ("1234.50").
  QVariant Value(const QString& column) const;
  QString text(const QString& column) const;    // "" for NULL
  Money money(const QString& column) const;     // 0 for NULL
  qint64 integer(const QString& column) const;  // 0 for NULL or not a number
  bool isNull(const QString& column) const;
  bool hasColumn(const QString& column) const { return index_.contains(column.toLower()); }

  // The index of a column named by fixed text (a literal; matched without regard to case): found
  // by name on its first use for a result, then by the text's address, so the cells of a long
  // list are read by index. -1 for a column the result does not have.
  int column(const char* name) const;
  // The value of a column of the current row by index; a null value for no row or column.
  const QVariant& valueAt(int column) const;
  // text() and money() of a column of the current row by index (see column()): the same results,
  // and on a streamed row a text, whole-number or decimal column is read from its text as the
  // server wrote it, without a value made in between.
  QString textAt(int column) const;
  Money moneyAt(int column) const;
  // A date and time column of the current row by index as "yyyy-MM-dd HH:mm:ss" (a date column as
  // "yyyy-MM-dd", any other as its text; "" for NULL or a date that is none).
  QString dateTimeTextAt(int column) const;

  int columnCount() const { return columns_.size(); }
  // The type the database driver gives a column (a NULL of it comes as a null of this type); an
  // invalid type for rows given by setRows.
  QMetaType columnType(int column) const {
    return column >= 0 && column < int(types_.size()) ? types_[size_t(column)] : QMetaType();
  }
  QString columnName(int i) const { return columns_.value(i); }
  QVariant valueAt(int row, int column) const;

private:
  // A new read on conn: what was open closed; false (the connection's error kept) when conn is not ready.
  bool start(DbConnection& conn);
  DbConnection* conn_ = nullptr;
  bool open_ = false;
  bool ok_ = false;
  QString lastError_;
  QStringList columns_;
  QHash<QString, int> index_;    // lower-case name -> column
  std::vector<QVariant> cells_;  // row-major: row * columnCount + column
  std::vector<QMetaType> types_;  // columnType()
  struct Named {
    const char* text;
    std::string copy;  // what the address held when it was looked up
    int column;
  };
  mutable std::vector<Named> named_;  // column(): the names looked up for this result
  // OpenStream: the current row as the server sent it, its values made on first use.
  struct Streamed;
  const Streamed* streamed_ = nullptr;
  std::vector<Kind> kinds_;
  const QVariant& streamedValue(int column) const;
  int rowCount_ = 0;
  int pos_ = 0;
};
