#pragma once
// The rows of a report read from the server a block at a time, as the layout reaches them, so a
// report of any length holds one block of rows.
//
// Open reads the statement's first block at once on the caller's connection (what page one
// needs: the statement with a LIMIT). When more rows follow, a connection of the rows' own, on a
// thread of its own, then keeps the whole result in a temporary table (numbered in the
// statement's order) while page one is laid out and shown; later blocks are read back from there
// by number. Page one thus waits for its own rows only, never for the copy of the rest; a layout
// that moves on before the copy is done waits for it then (ready() says whether it would). The
// table belongs to that connection alone and goes with it. The copy reads committed rows without
// locking them, so clerks posting meanwhile never wait for a report; what it kept is checked
// against the first block, and rows that differ between the two end the report with a message,
// as do rows lost half-way. A statement whose rows fit in the first block needs no copy; one that
// cannot be kept (not a SELECT, columns that share a name, a caller inside a transaction) is read
// whole, as a DbRecordSource reads it.
//
// The first block is the statement with a LIMIT: write it so that the server finds its first
// rows without reading the whole selection, and never by walking the ORDER BY's key past rows the
// WHERE leaves out (SavingsReports::rinci sorts a period's keys from an index, then joins).
//
// Rows that a table already holds in order (a work table read by its numbering key) need no copy:
// OpenOrdered reads them a block at a time by position with the statement itself.

#include <QString>
#include <QVariantList>
#include <future>
#include <memory>

#include "core/db/DbRecordSource.h"
#include "core/report/ReportEngine.h"

class DbConnection;

class ReportRows : public ReportRowSource {
public:
  explicit ReportRows(DbConnection& conn, int blockRows = 500);
  ~ReportRows() override;
  ReportRows(const ReportRows&) = delete;
  ReportRows& operator=(const ReportRows&) = delete;

  // Runs the statement (values bound to its "?"); false when it failed (lastError() says why).
  // Its ORDER BY must give every row its place: the first block and the kept rows are read by
  // two runs of it.
  bool Open(const QString& sql, const QVariantList& params = {});
  // A cheap statement whose ORDER BY gives every row its place (a work table by its key, read
  // through an index): each block runs it again with "LIMIT from, count" added.
  bool OpenOrdered(const QString& sql, const QVariantList& params = {});
  // Lets the rows go; a copy still under way is cancelled on the server.
  void Close();
  // The number of rows; waits for a copy still under way.
  int Count() const;
  QString lastError() const { return error_; }
  // Whether the rows are kept on the server (waits for a copy still under way).
  bool keptOnServer() const;
  bool inBlocks() const;
  // The server's id of the connection that keeps the rows (waits like keptOnServer); 0 when none.
  qint64 keepingConnection() const;

  void moveTo(int row) override;
  bool atEnd() const override;
  const DbRecordSource& here() const override;
  QString failure() const override { return failure_; }
  bool ready() const override;

private:
  class Keeper;
  struct Copied {  // what the keeper's copy gave
    bool ok = false;
    int count = 0;
    DbRecordSource head;  // the kept rows as far as the first block goes, to check it against
  };
  enum class Source { None, Whole, Ordered, Kept };

  bool readWhole(const QString& sql, const QVariantList& params);
  // Ends the keeper, its copy cancelled on the server when it still runs.
  void stopKeeper();
  // Waits for the copy (once) and takes what it gives: the count, or the rows read whole.
  void settle() const;
  // Puts the block holding the current row in place (reading it when needed).
  void load() const;
  bool inBlock(int row) const { return block_.IsOpen() && row >= base_ && row < base_ + block_.Count(); }

  DbConnection& conn_;
  int blockRows_;
  QString sql_;  // Open's or OpenOrdered's statement
  QVariantList params_;
  QString table_;  // the table the keeper fills
  std::unique_ptr<Keeper> keeper_;
  mutable std::future<Copied> copy_;
  mutable Source source_ = Source::None;
  mutable bool settled_ = true;  // false while the copy is under way and not yet taken
  mutable bool kept_ = false;
  mutable int count_ = 0;
  int row_ = 0;
  mutable int base_ = 0;  // row number of the block's first row
  mutable DbRecordSource block_;
  QString error_;
  mutable QString failure_;
};
