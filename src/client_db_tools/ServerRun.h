#pragma once
// One server's turn of a run of the query editors and the monitors, and the runner that gives
// the ticked servers their turns on worker threads (one connection each, at most the settings'
// number at once; one keeps the list's order) while the window stays responsive.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <vector>

#include "client_db_tools/RemoteServer.h"

class ListView;
class QWidget;

namespace ServerRun {

inline const QString kConnected = QStringLiteral("Connected");
inline const QString kDisconnected = QStringLiteral("Disconnected");
inline const QString kNo = QStringLiteral("NO");
inline const QString kSukses = QStringLiteral("Sukses");
inline const QString kGagal = QStringLiteral("Gagal");
inline const QString kSelesai = QStringLiteral("Proses eksekusi selesei");

// The end of a run over `ticked` servers of which `failed` were not reached or failed: the
// completion text when none failed, else the counts and where each server's reason stands (the
// list's "Keterangan" column), which the window shows as a warning.
QString endText(int ticked, int failed);

// The servers of a run over a list that were not reached or failed: how many, and the first one's
// row.
struct Failures {
  int count = 0, first = -1;
  void add(int row) {
    ++count;
    if (first < 0 || row < first) first = row;
  }
};
// The run's end in `window`: endText as information when no server failed; else the list's
// reasons column (`noteCol`) brought into view at the first failed row, and endText as a warning.
void showEnd(QWidget* window, ListView* list, int noteCol, int ticked, const Failures& failures);

struct QueryOutcome {
  bool connected = false;
  bool ok = false;          // every statement succeeded
  QString error;            // the connection's or the first failing statement's error
  int failedStatement = 0;  // 1-based number of that statement; 0 none
  QString status() const { return connected ? (ok ? kSukses : kGagal) : QString(); }
  // The explanation shown beside a failed row ("" when it succeeded).
  QString note() const;
};

// Runs the statements one by one (each on its own, every later one still sent after a failure),
// or, when `whole` is set, the whole text once on a multi-statement connection. A target that is
// not to be contacted (its login not found, not read, or empty) carries the reason in
// `notContacted`: nothing is sent and the reason is its error.
QueryOutcome runQuery(const RemoteTarget& target, const QStringList& statements, const QString& whole, bool useWhole,
                      const QString& notContacted = {});

struct MonitorOutcome {
  bool connected = false;
  bool ok = false;
  QString date;     // newest ratio date, "dd-mm-yyyy" (ratio monitor)
  QString version;  // the application version stored on the server
  QString error;
};
// The version monitor's read (report schema) or the ratio monitor's (ratio schema: the newest
// date of the institution's figures and the version).
MonitorOutcome readVersion(const RemoteTarget& target);
MonitorOutcome readRatio(const RemoteTarget& target);

}  // namespace ServerRun

// Gives each task a worker thread from its own pool, at most `workers` at once, in the order
// given. Tasks report back to the window through queued calls; finished() comes after every
// task's report.
class ServerRunner : public QObject {
  Q_OBJECT
public:
  explicit ServerRunner(QObject* parent = nullptr);
  ~ServerRunner() override;  // waits for running tasks
  void start(std::vector<std::function<void()>> tasks, int workers);
  bool running() const { return running_; }
  void waitForDone() { pool_.waitForDone(); }

signals:
  void finished();

private:
  QThreadPool pool_;
  bool running_ = false;
};
