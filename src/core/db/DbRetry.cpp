#include "core/db/DbRetry.h"

#include <QThread>

#include "core/db/DbConnection.h"

bool isTransientError(int n) { return n == DbErr::Deadlock || n == DbErr::LockWaitTimeout; }

ServiceOutcome runTransaction(DbConnection& conn, const std::function<ServiceOutcome()>& body,
                              const TxOptions& options) {
  ServiceOutcome last = ServiceOutcome::serverError(conn.lastError());
  for (int attempt = 1; attempt <= options.attempts; ++attempt) {
    if (attempt > 1) QThread::msleep(static_cast<unsigned long>(2 * attempt * attempt));
    DbTransaction tx(conn);
    if (!tx.ok()) {
      if (isTransientError(conn.lastErrorNumber())) continue;
      return ServiceOutcome::serverError(conn.lastError());
    }
    ServiceOutcome o = body();
    if (o.ok()) {
      if (tx.commit()) return o;
      o = ServiceOutcome::serverError(conn.lastError());
      if (options.landed && !isTransientError(conn.lastErrorNumber()) && !conn.isOpen() && options.landed())
        return {};
    } else {
      tx.rollback();
    }
    last = o;
    if (o.kind != ServiceOutcome::ServerError) return o;
    const int n = conn.lastErrorNumber();
    if (!(isTransientError(n) || (options.retryOnDuplicateKey && n == DbErr::DuplicateKey))) return o;
  }
  return last;
}
