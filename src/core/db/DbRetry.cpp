#include "core/db/DbRetry.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QThread>

#include "core/db/DbConnection.h"

bool isTransientError(int n) { return n == DbErr::Deadlock || n == DbErr::LockWaitTimeout; }

ServiceOutcome runTransaction(DbConnection& conn, const std::function<ServiceOutcome()>& body,
                              const TxOptions& options) {
  return runTransaction(conn, body, options, TxCalls{});
}

ServiceOutcome runTransaction(DbConnection& conn, const std::function<ServiceOutcome()>& body, const TxOptions& options,
                              const TxCalls& calls) {
  // Called inside a transaction that someone else began: that transaction is the unit which
  // commits and runs again; the body is a part of it.
  if (conn.inTransaction()) return body();

  ServiceOutcome last = ServiceOutcome::serverError(conn.lastError());
  bool reopened = false;
  for (int attempt = 1; attempt <= options.attempts; ++attempt) {
    // A growing pause, drawn at random so that two clerks who clashed do not meet again in step.
    if (attempt > 1)
      QThread::msleep(
          static_cast<unsigned long>(attempt * attempt + QRandomGenerator::global()->bounded(2 * attempt * attempt)));
    DbTransaction tx(conn, calls);
    if (!tx.ok()) {
      last = ServiceOutcome::serverError(conn.lastError());
      if (isTransientError(conn.lastErrorNumber())) continue;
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
    last = o;
    if (o.kind != ServiceOutcome::ServerError) return o;
    if (!reopened && DbErr::isUnreadableTrigger(n, o.message)) {
      // A cluster node kept a table whose triggers it never finished reading: the node closes its
      // tables with triggers, and the work runs again on tables opened afresh (once).
      reopened = true;
      qCWarning(lcDb) << "a table's triggers could not be read (" << n << "); reopening the tables with triggers";
      if (conn.Execute(QStringLiteral("CALL olvenix_reopen_trigger_tables()"))) continue;
      return o;
    }
    if (!(isTransientError(n) || (options.retryOnDuplicateKey && n == DbErr::DuplicateKey))) return o;
    qCInfo(lcDb) << "transaction aborted by the server (" << n << "), running it again";
  }
  return last;
}
