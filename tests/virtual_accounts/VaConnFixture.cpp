#include "VaConnFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <csignal>

namespace VaConn {

void seed() {
  TestDb::exec(QStringLiteral("INSERT INTO va_bank (bank_kode, bank_nama) VALUES ('01', 'BNI')"));
  TestDb::exec(
      QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_alt2, "
                     "nasabah_nama_lengkap, nasabah_alamat_lengkap, nasabah_kelas, nasabah_status) VALUES "
                     "('01.1.00001', '01', '01100001', '01100001', 'Ahmad', 'Jl. Satu', '7A', 1), "
                     "('01.1.00002', '01', '01100002', '01100002', 'Budi', 'Jl. Dua', '8B', 1), "
                     "('01.1.00003', '01', '01100003', '01100003', 'Citra', 'Jl. Tiga', '9C', 1)"));
  // The third account's tab_va_bni equals the va_number of the va_master row inserted next, so it
  // starts already linked.
  TestDb::exec(
      QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status, "
                     "tab_alternatif, tab_va_bni, tab_saldo_efektif) VALUES "
                     "('01.101.00001', '01', '01.1.00001', '01', 1, '01100001', '', 0), "
                     "('01.101.00002', '01', '01.1.00002', '01', 1, '01100002', '', 0), "
                     "('01.101.00003', '01', '01.1.00003', '01', 1, '01100003', '9881000000000003', 0)"));
  TestDb::exec(QStringLiteral(
      "INSERT INTO va_master (va_number, va_rekening, va_stambuk, va_nama, va_expired, va_status, va_reg_alias) "
      "VALUES ('9881000000000003', '01.101.00003', '01100003', 'Citra', '2050-12-31 23:23:23', 1, 'admin')"));
}

QString link(const QString& rekening) {
  return TestDb::scalar(QStringLiteral("SELECT tab_va_bni FROM data_tabungan_master WHERE tab_rekening = ?"),
                        {rekening})
      .toString();
}

qint64 stored(const QString& rekening) {
  return TestDb::scalar(QStringLiteral("SELECT CAST(tab_saldo_efektif AS SIGNED) FROM data_tabungan_master "
                                       "WHERE tab_rekening = ?"),
                        {rekening})
      .toLongLong();
}

qint64 legsSum(const QString& rekening) {
  // Each leg counts in minus out minus fee, and only legs of status 0 or 1 are summed. For
  // example, legs of 1000 in, and of 300 out with a 50 fee, give 650. COALESCE turns an account
  // with no legs into 0 rather than NULL.
  return TestDb::scalar(QStringLiteral("SELECT CAST(COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - "
                                       "trans_jumlah_bea), 0) AS SIGNED) FROM data_tabungan_trans "
                                       "WHERE trans_rekening = ? AND trans_status IN (0, 1)"),
                        {rekening})
      .toLongLong();
}

bool waitFor(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 30000) {
    if (done()) return true;
    QThread::msleep(50);
  }
  // One more check after the loop, so a condition that became true during the last sleep still
  // counts.
  return done();
}

}  // namespace VaConn

ConnectorStandIn::ConnectorStandIn(const QString& script) {
  // The connector's own login account must exist before the child starts, or it could not log in.
  TestDb::runSqlFile(QDir(TestDb::sourceDir()).filePath(QStringLiteral("tests/support/va_connector_account.sql")));
  const QString path = dir_.filePath(QStringLiteral("script.txt"));
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(script.toUtf8());
  f.close();
  proc_.setProgram(QStringLiteral(OLVENIX_VA_STANDIN));
  proc_.setArguments({QStringLiteral("--socket"), TestDb::socket(), QStringLiteral("--script"), path,
                      QStringLiteral("--poll"), QStringLiteral("50")});
  proc_.start();
  // Waits for the child's first output, so tests begin only once it is ready. A failure is
  // recorded without throwing.
  if (!proc_.waitForStarted() || !proc_.waitForReadyRead(20000))
    ADD_FAILURE() << "the connector stand-in did not start: " << proc_.readAllStandardError().toStdString();
}

void ConnectorStandIn::stop() {
  // Returns at once when not running, so an explicit stop followed by the destructor does nothing
  // twice.
  if (proc_.state() == QProcess::NotRunning) return;
  ::kill(pid_t(proc_.processId()), SIGTERM);
  // SIGTERM first lets the child end by itself. Only after 10 seconds without exit is it killed
  // outright.
  if (!proc_.waitForFinished(10000)) {
    ::kill(pid_t(proc_.processId()), SIGKILL);
    proc_.waitForFinished(10000);
  }
}

ConnectorStandIn::~ConnectorStandIn() { stop(); }
