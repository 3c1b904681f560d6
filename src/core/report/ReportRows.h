#pragma once
// The rows of a report read from the server a block at a time, as the layout reaches them, so a
// report of any length holds one block of rows: the statement's result is kept on the server in
// a temporary table of the connection (numbered in the statement's order) and read back by
// number. A statement that cannot be kept that way (not a SELECT, or columns that share a name)
// is read whole, as a DbRecordSource reads it. Rows that a table already holds in order (a work
// table read by its numbering key) need no copy: OpenOrdered reads them a block at a time by
// position with the statement itself.

#include <QString>
#include <QVariantList>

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
  bool Open(const QString& sql, const QVariantList& params = {});
  // A cheap statement whose ORDER BY gives every row its place (a work table by its key, read
  // through an index): each block runs it again with "LIMIT from, count" added.
  bool OpenOrdered(const QString& sql, const QVariantList& params = {});
  void Close();
  int Count() const { return count_; }
  QString lastError() const { return error_; }
  bool keptOnServer() const { return !table_.isEmpty(); }
  bool inBlocks() const { return !table_.isEmpty() || !ordered_.isEmpty(); }

  void moveTo(int row) override;
  bool atEnd() const override { return row_ >= count_ || !failure_.isEmpty(); }
  const DbRecordSource& here() const override { return block_; }
  QString failure() const override { return failure_; }

private:
  bool readBlock(int first);

  DbConnection& conn_;
  int blockRows_;
  QString table_;    // the temporary table; empty when the rows were read whole
  QString ordered_;  // OpenOrdered's statement
  QVariantList params_;
  int count_ = 0;
  int row_ = 0;
  int base_ = 0;  // row number of the block's first row
  DbRecordSource block_;
  QString error_;
  QString failure_;
};
