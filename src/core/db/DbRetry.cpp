#include "core/db/DbRetry.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QThread>

#include "core/db/DbConnection.h"

bool isTransientError(int n) { return n == DbErr::Deadlock; }

QString lockWaitText() {
  return QStringLiteral(
      "Data sedang dipakai oleh pengguna lain; tidak ada data yang disimpan. Coba lagi sebentar lagi.");
}

QString workTableFullText() {
  return QStringLiteral(
      "Ruang kerja server database penuh; tidak ada data yang disimpan. Coba lagi beberapa menit lagi. Bila tetap "
      "penuh, hubungi administrator database: sesi yang memenuhi ruang kerja perlu dihentikan (server "
      "mengosongkannya dalam beberapa menit), atau server perlu pengaturan max_heap_table_size=1G dan dijalankan "
      "ulang.");
}

bool isOwnServerText(const QString& text) {
  return text == lockWaitText() || text == workTableFullText() || text == unreadableTriggerText();
}

namespace {
StatementWaitHook g_waitHook = nullptr;
thread_local int t_waitDepth = 0;
}  // namespace

void setStatementWaitHook(StatementWaitHook hook) { g_waitHook = hook; }

StatementWait::StatementWait(bool mayProcessEvents) {
  if (t_waitDepth++ == 0 && g_waitHook) g_waitHook(true, mayProcessEvents);
}

StatementWait::~StatementWait() {
  if (--t_waitDepth == 0 && g_waitHook) g_waitHook(false, false);
}

QString unreadableTriggerText() {
  return QStringLiteral(
      "Server sedang menyegarkan tabelnya; tidak ada data yang disimpan. Tunggu beberapa detik, lalu coba lagi.");
}

ServiceOutcome runTransaction(DbConnection& conn, const std::function<ServiceOutcome()>& body,
                              const TxOptions& options) {
  return runTransaction(conn, body, options, TxCalls{});
}

ServiceOutcome runTransaction(DbConnection& conn, const std::function<ServiceOutcome()>& body, const TxOptions& options,
                              const TxCalls& calls) {
  // Called inside a transaction that someone else began: that transaction is the unit which
  // commits and runs again; the body is a part of it.
  if (conn.inTransaction()) return body();

  StatementWait shown(true);  // the window shows it works until the action ends
  // The whole action ends within about the connection's wait: each run may wait for a row almost
  // that long before it clashes, so a clash met after the wait has passed is not run again.
  QElapsedTimer began;
  began.start();
  const qint64 boundMs = qint64(qBound(1, conn.openArgs().options.lockWait, 3600)) * 1000 + kRetryMarginMs;
  auto pastBound = [&] {
    if (began.elapsed() <= boundMs) return false;
    qCInfo(lcDb) << "a clash after" << began.elapsed() << "ms: not run again";
    return true;
  };

  ServiceOutcome last = ServiceOutcome::serverError(conn.lastError());
  bool reopened = false;
  for (int attempt = 1; attempt <= options.attempts; ++attempt) {
    // A growing pause, drawn at random so that two clerks who clashed do not meet again in step.
    if (attempt > 1)
      QThread::msleep(
          static_cast<unsigned long>(attempt * attempt + QRandomGenerator::global()->bounded(2 * attempt * attempt)));
    DbTransaction tx(conn, calls);
    if (!tx.ok()) {
      last = ServiceOutcome::serverError(conn.lastErrorNumber() == DbErr::LockWaitTimeout ? lockWaitText()
                                                                                        : conn.lastError());
      if (isTransientError(conn.lastErrorNumber())) {
        if (pastBound()) return ServiceOutcome::serverError(lockWaitText());
        continue;
      }
      return last;
    }
    ServiceOutcome o = body();
    int n = 0;
    if (o.ok()) {
      if (tx.commit()) return o;
      n = conn.lastErrorNumber();
      o = ServiceOutcome::serverError(conn.lastError());
      if (DbErr::isConnectionLost(n) && options.landed) {
        // The connection died during COMMIT: the work may or may not stand. Look on a new
        // connection before the clerk is told anything.
        if (options.landed()) {
          qCInfo(lcDb) << "connection lost at commit; the work had landed";
          return {};
        }
        conn.setLastError(o.message, n);
      }
    } else {
      n = conn.lastErrorNumber();
      tx.rollback();
    }
    if (o.kind == ServiceOutcome::ServerError && n == DbErr::LockWaitTimeout) {
      // Another session held a row, a table or a lock past the wait: said in the program's
      // words (the body may have passed on the server's), and not waited out again.
      return ServiceOutcome::serverError(lockWaitText());
    }
    if (o.kind == ServiceOutcome::ServerError && n == DbErr::TableFull) {
      // The server's work room ran out: running the work again would meet it again.
      return ServiceOutcome::serverError(workTableFullText());
    }
    last = o;
    if (o.kind != ServiceOutcome::ServerError) return o;
    if (DbErr::isUnreadableTrigger(n, o.message)) {
      // A cluster node kept a table whose triggers it never finished reading: the node closes its
      // tables with triggers, and the work runs again on tables opened afresh (once). When the
      // node could not close them (another session holds one open, or it closed them moments
      // ago) or the table is still unreadable, the clerk is asked to try again: nothing was
      // written, and the server's text says nothing to a clerk.
      qCWarning(lcDb) << "a table's triggers could not be read (" << n << "):" << o.message;
      if (reopened) return ServiceOutcome::serverError(unreadableTriggerText());
      reopened = true;
      if (conn.Execute(QStringLiteral("CALL olvenix_reopen_trigger_tables()"))) continue;
      qCWarning(lcDb) << "the tables with triggers could not be reopened:" << conn.lastErrorNumber()
                      << conn.lastError();
      return ServiceOutcome::serverError(unreadableTriggerText());
    }
    if (!(isTransientError(n) || (options.retryOnDuplicateKey && n == DbErr::DuplicateKey))) return o;
    if (pastBound()) return ServiceOutcome::serverError(lockWaitText());
    qCInfo(lcDb) << "transaction aborted by the server (" << n << "), running it again";
  }
  // Every run met another clerk's work: busy, as a lock held too long is.
  if (last.kind == ServiceOutcome::ServerError && isTransientError(conn.lastErrorNumber()))
    return ServiceOutcome::serverError(lockWaitText());
  return last;
}
