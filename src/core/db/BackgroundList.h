#pragma once
// The statements that fill a list, run off the window's thread on a connection of their own
// (opened with the main connection's login and settings when first needed, and kept for every
// later request until the reader goes), so the window keeps taking keys while the server works.
// A newer request abandons the one still running and cancels its statement on the server
// (cancelStatement from the window's connection; the connection stays ready for the next); only
// the newest request reports. Each step's rows come back packed (PackedRows), read one at a time from the
// server's result.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

#include "core/db/PackedRows.h"

class DbConnection;
class DbRecordSource;

// A connection that may have its statements cancelled makes itself known to the server once
// (allowCancel); another connection of the same user then cancels its running statement
// (cancelStatement), also one inside a routine that runs with its definer's rights, which the
// server counts as the definer's (a plain KILL QUERY of the login is refused there, and the
// statement would run on). Both false on a failure, with the connection's lastError().
bool allowCancel(DbConnection& conn);
bool cancelStatement(DbConnection& from, qint64 connectionId);

class BackgroundList : public QObject {
  Q_OBJECT
public:
  // Milliseconds a list that goes away waits for its reader before it cuts the reader's connection.
  static constexpr int kLetGoMs = 1500;
  struct Step {
    QString sql;
    QVariantList params;
    bool unlessFound = false;  // skipped when an earlier step of the request found rows
  };
  // The cells of one row, cell 0 included.
  using Cells = std::function<QStringList(const DbRecordSource&)>;
  // The same cells written straight into the packed rows (PackedRows::beginRow .. endRow), cell 0
  // included; when given it is used instead of Cells.
  using Pack = std::function<void(const DbRecordSource&, PackedRows&)>;
  struct Result {
    quint64 ticket = 0;
    int step = 0;
    bool last = false;  // the request's final step
    bool ok = true;
    QString error;  // the server's text when a step failed (the request ends with it)
    PackedRowsPtr rows;
  };

  // `main`: the window's connection; its login opens the background connection on first use and
  // it sends the cancellations.
  explicit BackgroundList(DbConnection& main, QObject* parent = nullptr);
  ~BackgroundList() override;

  // Runs the steps in order; each step's rows are reported through stepDone. The ticket of the
  // request is returned. A request still running is abandoned first.
  quint64 start(std::vector<Step> steps, Cells cells, Pack pack = {});
  void cancel();           // abandons what runs; it reports nothing more
  bool busy() const;       // started and its last step not reported yet
  quint64 ticket() const;  // the newest request's ticket

signals:
  void stepDone(const BackgroundList::Result& result);

private:
  struct Shared;
  void deliver(const Result& r);
  void killRunning();
  DbConnection& main_;
  std::shared_ptr<Shared> shared_;
  class Worker;
  Worker* worker_ = nullptr;
  bool busy_ = false;
};
