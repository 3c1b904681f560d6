#include "core/main/BalanceRecompute.h"

#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"

namespace BalanceRecompute {

bool run(DbConnection& conn) {
  StatementWait shown(!conn.inTransaction());
  LongWork work(conn, kBoundSeconds);
  return conn.Execute(QStringLiteral("CALL HitungTabSaldoAll()"));
}

}  // namespace BalanceRecompute
