#pragma once
// The rows of a report read from the server a block at a time, as the layout reaches them, so a
// report of any length holds about one block of rows in memory.
//
// Open reads the statement's first block at once on the caller's connection (what page one
// needs: the statement with a LIMIT). When more rows follow, a connection of the rows' own, on a
// thread of its own, then reads the statement's whole result row by row as the server sends it
// and writes the rows, each value with its type, to a file in the program's own temporary folder
// (AppPaths::tempDir), noting where each block begins, while page one is laid out and shown;
// later blocks, in any order, are read back from the file by number. Nothing of the report is
// made on the server. Page one thus waits for its own rows only, never for the rest; a layout that
// moves on before the rows are kept waits for them then (ready() says whether it would). The file
// goes with the rows (Close). The read takes committed rows without locking them, so clerks
// posting meanwhile never wait for a report; what it kept is checked against the first block,
// and rows that differ between the two end the report with a message, as do rows that cannot be
// read back half-way. A statement whose rows fit in the first block needs no keeping; one that
// cannot be kept (not a SELECT, a caller inside a transaction, a read or file that failed) is
// read whole, as a DbRecordSource reads it.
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
#include <vector>

#include "core/db/DbRecordSource.h"
#include "core/report/ReportEngine.h"

class DbConnection;
class QFile;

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
  // Lets the rows go (their file with them); a read still under way is cancelled on the server.
  void Close();
  // The number of rows; waits for a read still under way.
  int Count() const;
  QString lastError() const { return error_; }
  // Whether the rows are kept in a file, read back a block at a time (waits for a read still under
  // way).
  bool kept() const;
  bool inBlocks() const;
  // The server's id of the connection that read the rows to keep (waits like kept()); 0 when none.
  qint64 keepingConnection() const;
  // The file that keeps the rows (waits like kept()); empty when none.
  QString keptFile() const;

  void moveTo(int row) override;
  bool atEnd() const override;
  const DbRecordSource& here() const override;
  QString failure() const override { return failure_; }
  bool ready() const override;

private:
  class Keeper;
  struct Copied {  // what the keeper's read gave
    bool ok = false;
    int count = 0;
    QStringList columns;
    DbRecordSource head;            // the kept rows as far as the first block goes, to check it against
    std::shared_ptr<QFile> file;    // the rows, value after value, in the statement's order
    std::vector<qint64> offsets;    // where in the file each block of rows begins
  };
  enum class Source { None, Whole, Ordered, Kept };

  bool readWhole(const QString& sql, const QVariantList& params);
  // Ends the keeper, its read cancelled on the server when it still runs.
  void stopKeeper();
  // Waits for the keeper's read (once) and takes what it gives: the count, or the rows read whole.
  void settle() const;
  // Rows [first, first + count) of the kept rows read back from the file; false when the file
  // gave fewer (what it gave is in `out`).
  bool readKept(int first, int count, DbRecordSource& out) const;
  // Puts the block holding the current row in place (reading it when needed).
  void load() const;
  bool inBlock(int row) const { return block_.IsOpen() && row >= base_ && row < base_ + block_.Count(); }

  DbConnection& conn_;
  int blockRows_;
  QString sql_;  // Open's or OpenOrdered's statement
  QVariantList params_;
  std::unique_ptr<Keeper> keeper_;
  mutable std::shared_ptr<QFile> file_;  // the kept rows
  mutable std::vector<qint64> offsets_;
  mutable QStringList columns_;
  mutable std::future<Copied> copy_;
  mutable Source source_ = Source::None;
  mutable bool settled_ = true;  // false while the keeper's read is under way and not yet taken
  mutable bool kept_ = false;
  mutable int count_ = 0;
  int row_ = 0;
  mutable int base_ = 0;  // row number of the block's first row
  mutable DbRecordSource block_;
  QString error_;
  mutable QString failure_;
};
