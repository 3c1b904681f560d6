/*
 * Provides one server's part of a run and the pool that runs those parts. runQuery and read each
 * open their own RemoteServer, do their work and turn the result into an outcome struct.
 * ServerRunner starts each task on its thread pool and emits finished() once the last one ends.
 * endText and showEnd report the run's totals in the window.
 */
#include "client_db_tools/ServerRun.h"

#include <QDate>
#include <QMetaObject>
#include <atomic>
#include <memory>

#include "core/ui/ListView.h"
#include "core/ui/Messages.h"

namespace ServerRun {

QString endText(int ticked, int failed) {
  if (failed == 0) return kSelesai;
  // For example, 5 ticked with 2 failed gives 3 sukses and 2 gagal.
  return QStringLiteral("Proses eksekusi selesei: %1 server sukses, %2 server gagal.\n"
                        "Alasan kegagalan ada di kolom \"Keterangan\".")
      .arg(ticked - failed)
      .arg(failed);
}

void showEnd(QWidget* window, ListView* list, int noteCol, int ticked, const Failures& failures) {
  if (failures.count == 0) {
    Messages::information(endText(ticked, 0), window);
    return;
  }
  // Scrolls to the first failed row's note cell so its reason is in view.
  list->scrollTo(list->model()->index(failures.first, noteCol));
  Messages::warning(endText(ticked, failures.count), window);
}

QString QueryOutcome::note() const {
  if (ok || error.isEmpty()) return {};
  // A whole-text failure has failedStatement 0 and shows only the server's error.
  if (failedStatement > 0) return QStringLiteral("Perintah ke-%1: %2").arg(failedStatement).arg(error);
  return error;
}

QueryOutcome runQuery(const RemoteTarget& target, const QStringList& statements, const QString& whole, bool useWhole,
                      const QString& notContacted) {
  QueryOutcome o;
  // No connection is tried and connected stays false, so status() is empty for this row.
  if (!notContacted.isEmpty()) {
    o.error = notContacted;
    return o;
  }
  RemoteTarget t = target;
  t.multiStatements = useWhole;
  RemoteServer server;
  if (!server.open(t)) {
    o.error = server.error();
    return o;
  }
  o.connected = true;
  o.ok = true;
  if (useWhole) {
    if (!server.run(whole)) {
      o.ok = false;
      o.error = server.error();
      // Zero marks the failure as belonging to the whole text, not to a numbered statement.
      o.failedStatement = 0;
    }
  } else {
    for (int i = 0; i < statements.size(); ++i) {
      if (server.run(statements.at(i))) continue;
      // Only the first failure's error and number are kept; the later statements are still sent.
      if (o.ok) {
        o.ok = false;
        o.error = server.error();
        o.failedStatement = i + 1;
      }
      if (!server.isOpen()) break;
    }
  }
  server.close();
  return o;
}

namespace {
MonitorOutcome read(const RemoteTarget& target, bool ratio) {
  MonitorOutcome o;
  RemoteServer server;
  if (!server.open(target)) {
    o.error = server.error();
    return o;
  }
  o.connected = true;
  // The ratio date is read before the version. If either read fails, the outcome is connected but
  // not ok.
  if (ratio) {
    QString date;
    if (!server.firstValue(QStringLiteral("SELECT DATE_FORMAT(MAX(tks_tanggal), '%d-%m-%Y') FROM data_tks "
                                          "WHERE tks_kantor = ''"),
                           &date)) {
      o.error = server.error();
      return o;
    }
    o.date = date;
  }
  QString version;
  if (!server.firstValue(QStringLiteral("SELECT app_text FROM set_app WHERE app_case = 'Version'"), &version)) {
    o.error = server.error();
    return o;
  }
  o.version = version;
  o.ok = true;
  return o;
}
}  // namespace

MonitorOutcome readVersion(const RemoteTarget& target) { return read(target, false); }
MonitorOutcome readRatio(const RemoteTarget& target) { return read(target, true); }

}  // namespace ServerRun

ServerRunner::ServerRunner(QObject* parent) : QObject(parent) {}

// Waits so that no task, which uses this object, runs on after it is gone.
ServerRunner::~ServerRunner() { pool_.waitForDone(); }

void ServerRunner::start(std::vector<std::function<void()>> tasks, int workers) {
  running_ = true;
  // The pool gets between 1 and 8 threads, whatever the caller passes.
  pool_.setMaxThreadCount(std::max(1, std::min(workers, 8)));
  if (tasks.empty()) {
    // Even with no tasks, finished() is queued rather than emitted at once, so it arrives after
    // start returns, as it does in the normal case.
    QMetaObject::invokeMethod(
        this,
        [this] {
          running_ = false;
          emit finished();
        },
        Qt::QueuedConnection);
    return;
  }
  // A counter of unfinished tasks, shared by every task's copy of the lambda.
  auto left = std::make_shared<std::atomic<int>>(int(tasks.size()));
  for (auto& task : tasks) {
    pool_.start([this, left, task = std::move(task)] {
      task();
      // fetch_sub returns the old value, so only the task that takes the count from 1 to 0 queues
      // finished().
      if (left->fetch_sub(1) == 1)
        QMetaObject::invokeMethod(
            this,
            [this] {
              running_ = false;
              emit finished();
            },
            Qt::QueuedConnection);
    });
  }
}
