// What one call of olvenix_reopen_trigger_tables() costs the clerks of a node while every table
// with triggers is held by a transaction of its own, the holders letting go one after another
// 0.8 s apart (the last long after the call's bound): how long the call takes (goal: about 1 s,
// at most 1.2 s) and how long the longest of a clerk's reads waits, one every 50 ms while the call
// runs (goal: at most 1 s). The clerk reads one leg of data_tabungan_trans by its key, a read that
// takes well under a millisecond on its own, so its figure is the wait the call puts on it and
// nothing else. Three rounds, each after the cool-down is cleared. Reads only; run by
// scripts/bench.
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "BenchMain.h"
#include "core/db/DbRecordSource.h"

namespace {

constexpr int kRounds = 3;
constexpr int kApartMs = 800;

QStringList tablesWithTriggers(DbConnection& root) {
  QStringList r;
  DbRecordSource rs;
  rs.Open(QStringLiteral("SELECT DISTINCT event_object_table AS t FROM information_schema.triggers "
                         "WHERE trigger_schema = DATABASE() ORDER BY 1"),
          root);
  for (; !rs.AtEnd(); rs.MoveNext()) r << rs.text(QStringLiteral("t"));
  return r;
}

struct Round {
  double callMs = 0, clerkMs = 0;
  bool callGaveUp = false, clerkRead = false;
};

// The key of one leg, the clerk's read of it, and that read alone (median of 20, ms).
const QString kClerkRead = QStringLiteral("SELECT * FROM data_tabungan_trans WHERE trans_id = ?");

QString oneLegKey(DbConnection& root) {
  DbRecordSource rs;
  rs.Open(QStringLiteral("SELECT MAX(trans_id) AS k FROM data_tabungan_trans"), root);
  return rs.AtEnd() ? QString() : rs.text(QStringLiteral("k"));
}

double readAloneMs(DbConnection& root, const QString& key) {
  std::vector<double> v;
  for (int i = 0; i < 20; ++i) {
    QElapsedTimer t;
    t.start();
    DbRecordSource rs;
    rs.Open(kClerkRead, root, {key});
    v.push_back(t.nsecsElapsed() / 1e6);
  }
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

Round oneRound(DbConnection& root, const QStringList& tables, const QString& key) {
  Round r;
  root.Execute(QStringLiteral("DELETE FROM set_trigger_reopen"));
  std::latch held(1), begun(1);
  std::atomic<bool> stop{false};
  // The holders: a transaction on each table, let go kApartMs apart once the call has begun.
  std::thread holders([&] {
    std::vector<std::unique_ptr<DbConnection>> hs;
    for (const QString& t : tables) {
      auto c = std::make_unique<DbConnection>();
      openBenchRoot(*c);
      c->Execute(QStringLiteral("START TRANSACTION"));
      c->Execute(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(t));
      hs.push_back(std::move(c));
    }
    held.count_down();
    begun.wait();
    for (auto& c : hs) {
      for (int ms = 0; ms < kApartMs && !stop; ms += 10) QThread::msleep(10);
      c->Execute(QStringLiteral("COMMIT"));
      c->release();
    }
  });
  // The clerk: a read every 50 ms from the call's start until the call has returned.
  std::atomic<bool> returned{false};
  std::thread clerk([&] {
    DbConnection c;
    openBenchRoot(c);
    begun.wait();
    r.clerkRead = true;
    while (!returned) {
      QElapsedTimer t;
      t.start();
      DbRecordSource rs;
      r.clerkRead = rs.Open(kClerkRead, c, {key}) && !rs.AtEnd() && r.clerkRead;
      r.clerkMs = std::max(r.clerkMs, t.nsecsElapsed() / 1e6);
      QThread::msleep(50);
    }
    c.release();
  });
  held.wait();
  DbConnection caller;
  openBenchRoot(caller);
  QElapsedTimer t;
  t.start();
  begun.count_down();
  r.callGaveUp = !caller.Execute(QStringLiteral("CALL olvenix_reopen_trigger_tables()")) &&
                 caller.lastErrorNumber() == DbErr::LockWaitTimeout;
  r.callMs = t.nsecsElapsed() / 1e6;
  returned = true;
  stop = true;
  clerk.join();
  holders.join();
  caller.release();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  DbConnection root;
  if (!openBenchRoot(root)) return 1;
  const QStringList tables = tablesWithTriggers(root);
  BenchCheck::rows("tables with triggers", tables.size());
  const QString key = oneLegKey(root);
  BenchCheck::rows("a leg to read", key.isEmpty() ? 0 : 1);
  const double alone = readAloneMs(root, key);
  std::printf("One reopen call while each of the %lld tables with triggers is held by a transaction, let go %d ms "
              "apart\n",
              static_cast<long long>(tables.size()), kApartMs);
  double callMax = 0, clerkMax = 0;
  int clerkReads = 0;
  for (int i = 0; i < kRounds; ++i) {
    const Round r = oneRound(root, tables, key);
    std::printf("  round %d: call %.0f ms (%s), clerk's longest read %.1f ms%s\n", i + 1, r.callMs,
                r.callGaveUp ? "gave up on the tables still held" : "closed them all", r.clerkMs,
                r.clerkRead ? "" : " (failed)");
    callMax = std::max(callMax, r.callMs);
    clerkMax = std::max(clerkMax, r.clerkMs);
    clerkReads += r.clerkRead ? 1 : 0;
  }
  root.Execute(QStringLiteral("DELETE FROM set_trigger_reopen"));
  root.release();
  BenchCheck::rows("clerk's reads", clerkReads);
  std::printf("  the clerk's read of one leg by its key, alone: %.2f ms; load %.1f\n", alone, benchLoad());
  std::printf("  longest call %.0f ms (%s), longest clerk's read %.1f ms (%s)\n", callMax,
              BenchGoal::atMost("one reopen call while every table with triggers is held", callMax, 1200, "ms"),
              clerkMax,
              BenchGoal::atMost("a clerk's longest read of one leg by its key during a reopen call", clerkMax, 1000,
                                "ms"));
  return BenchCheck::exitStatus();
}
