#include "core/main/BalanceRecompute.h"

#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"
#include "core/ui/LongWorkRun.h"

namespace BalanceRecompute {

QString lostAnswerText() {
  return QString::fromLatin1(kNotKnownHead) +
         QStringLiteral(" Jawaban server database atas hitung ulang saldo tidak diterima (koneksi terputus atau server "
                        "tidak menjawab), sehingga hitung ulang mungkin sudah tersimpan. Hitung ulang saldo aman "
                        "dijalankan lagi: saldo disamakan dengan jumlah transaksinya, dan saldo yang sudah benar "
                        "tidak berubah.");
}

bool run(DbConnection& conn) {
  const bool ownCommit = !conn.inTransaction();
  StatementWait shown(ownCommit);
  LongWork work(conn, kBoundSeconds);
  if (conn.Execute(QStringLiteral("CALL HitungTabSaldoAll()"))) return true;
  // Outside a transaction the statement commits on its own: with its answer lost it may stand, so
  // "nothing was saved, try again" would not be true; what is true is that running it again does no
  // harm. Inside the caller's transaction a lost connection undid it, as the caller says.
  const QString e = conn.lastError();
  if (ownCommit && (e == connectionLostText() || e == noAnswerText() || e == silentServerText()))
    conn.setLastError(lostAnswerText(), conn.lastErrorNumber());
  return false;
}

ServiceOutcome run(QWidget* window, DbConnection& main, const std::function<bool()>& askLeave) {
  return LongWorkRun::run(
      window, main, kWhat,
      [](DbConnection& conn) { return run(conn) ? ServiceOutcome{} : ServiceOutcome::serverError(conn.lastError()); },
      askLeave);
}

}  // namespace BalanceRecompute
