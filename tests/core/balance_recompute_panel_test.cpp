// The menu's recompute of every stored balance runs under the long-work panel, on a connection of
// its own: while the server works on it the window paints and answers, and Batal stops the
// statement on the server, which undoes it whole.
#include <gtest/gtest.h>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "core/db/Koneksi.h"
#include "core/main/BalanceRecompute.h"
#include "core/ui/LongWorkRun.h"
#include "support/TestDb.h"

namespace {

int sleeping() {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist "
                                      "WHERE id <> CONNECTION_ID() AND state = 'User sleep'"));
}

int stale() { return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_master WHERE tab_saldo_efektif = 1")); }

class BalanceRecomputePanel : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec(QStringLiteral(
        "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_kelas) "
        "SELECT CONCAT('01.8.', LPAD(seq, 5, '0')), '01', CONCAT('Santri ', seq), 'K-1' FROM seq_1_to_3"));
    TestDb::exec(QStringLiteral(
        "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status, "
        "tab_saldo_efektif) SELECT CONCAT('01.108.', LPAD(seq, 5, '0')), '01', CONCAT('01.8.', LPAD(seq, 5, '0')), "
        "'01', 1, 1 FROM seq_1_to_3"));
    TestDb::exec(QStringLiteral(
        "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
        "trans_jumlah_masuk, trans_status, trans_reg_alias) SELECT CONCAT('0101R', LPAD(seq, 6, '0')), CURDATE(), "
        "'01', '01', CONCAT('01.108.', LPAD(seq, 5, '0')), 1000 * seq, 1, 'uji' FROM seq_1_to_3"));
  }
  void TearDown() override {
    TestDb::exec(QStringLiteral("DROP TRIGGER IF EXISTS uji_lambat_saldo"));
    DbTest::TearDown();
  }
};

}  // namespace

TEST_F(BalanceRecomputePanel, BatalStopsTheRecomputeOnTheServerWhileTheWindowAnswers) {
  ASSERT_EQ(stale(), 3);
  // each balance the recompute writes takes the server 30 s
  TestDb::exec(QStringLiteral("CREATE TRIGGER uji_lambat_saldo BEFORE UPDATE ON data_tabungan_master "
                              "FOR EACH ROW SET @uji_lambat = SLEEP(30)"));
  QWidget window;
  window.show();
  bool pressedWhileRunning = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &window, [&] {
    auto* panel = window.findChild<QDialog*>(QStringLiteral("frmProsesBerjalan"));
    if (!panel || !panel->isVisible() || sleeping() == 0) return;
    poll.stop();
    pressedWhileRunning = true;
    panel->findChild<QPushButton*>(QStringLiteral("cmdBatal"))->click();
  });
  poll.start(50);
  const ServiceOutcome stopped = BalanceRecompute::run(&window, KoneksiUtama());
  poll.stop();
  EXPECT_TRUE(pressedWhileRunning) << "the window did not answer while the recompute ran";
  EXPECT_EQ(stopped.message, LongWorkRun::stoppedText(BalanceRecompute::kWhat));
  EXPECT_TRUE(TestDb::waitUntil([] { return sleeping() == 0; }, 10000))
      << "the recompute the clerk stopped still runs on the server";
  EXPECT_EQ(stale(), 3) << "a part of the stopped recompute stands";

  TestDb::exec(QStringLiteral("DROP TRIGGER uji_lambat_saldo"));
  const ServiceOutcome done = BalanceRecompute::run(&window, KoneksiUtama());
  EXPECT_TRUE(done.ok()) << done.message.toStdString();
  // each account's one leg of 1,000 times its number
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_master WHERE tab_rekening LIKE '01.108.%' "
                                         "AND tab_saldo_efektif = 1000 * CAST(RIGHT(tab_rekening, 5) AS UNSIGNED)")),
            3);
}
