#include "core/main/BalanceRecompute.h"

#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"
#include "core/ui/LongWorkRun.h"

namespace BalanceRecompute {

bool run(DbConnection& conn) {
  StatementWait shown(!conn.inTransaction());
  LongWork work(conn, kBoundSeconds);
  return conn.Execute(QStringLiteral("CALL HitungTabSaldoAll()"));
}

ServiceOutcome run(QWidget* window, DbConnection& main, const std::function<bool()>& askLeave) {
  return LongWorkRun::run(
      window, main, kWhat,
      [](DbConnection& conn) { return run(conn) ? ServiceOutcome{} : ServiceOutcome::serverError(conn.lastError()); },
      askLeave);
}

}  // namespace BalanceRecompute
