// A server that stops answering in the middle of a clerk's work, through the real program (its
// start, its sign-in, its windows): a deposit's Validasi, opening the offices list, a report's
// preview. Each gives the program's word within the lock wait and its margin, the window answers
// again, and Keluar then ends the program within seconds; when the server answers again instead,
// the next press works and nothing was posted twice.

#include <QApplication>
#include <QDateEdit>
#include <QTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <iostream>
#include <memory>

#include "app/AppStart.h"
#include "app/frmLogin.h"
#include "browser/frmData.h"
#include "core/AppSettings.h"
#include "core/Clock.h"
#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/main/frmMain.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"
#include "support/ServerStop.h"
#include "support/TestDb.h"
#include "transactions/frmTabTrans.h"
#include "transactions/frmTabTransHarian.h"

namespace {
const QString kAccount = QStringLiteral("01.101.00012");
const QString kCif = QStringLiteral("0100000012");
constexpr int kLockWait = 2;  // seconds: the bound of a statement is this and the margin

qint64 legs() { return TestDb::count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_rekening = ?", {kAccount}); }
QString stored() {
  return TestDb::scalar("SELECT tab_saldo_efektif FROM data_tabungan_master WHERE tab_rekening = ?", {kAccount})
      .toString();
}
QString legsSum() {
  return TestDb::scalar("SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea), 0) FROM "
                        "data_tabungan_trans WHERE trans_rekening = ? AND trans_status IN (0, 1)",
                        {kAccount})
      .toString();
}
}  // namespace

class SilentServer : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    KoneksiUtama().Close();
    session() = Session();
    TestDb::exec(
        "INSERT INTO kode_transaksi (trans_kode, trans_nama, trans_jenis, trans_preview) VALUES "
        "('01', 'Setor Tunai', 1, 1), ('02', 'Tarik Tunai', 1, 1)");
    TestDb::exec("INSERT INTO data_tabungan_produk (produk_kode, produk_nama) VALUES ('01', 'TABUNGAN SANTRI')");
    TestDb::exec(
        "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_alamat_lengkap, "
        "nasabah_kelas) VALUES (?, '01', 'Ahmad Fauzi', 'Jl. Mawar 1', 'P-7A')",
        {kCif});
    TestDb::exec(
        "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status, "
        "tab_tgl_buka) VALUES (?, '01', ?, '01', 1, '2024-01-02')",
        {kAccount, kCif});
    // the administrator's group may open the offices list
    TestDb::exec("INSERT INTO data_menu_master (menu_kode, menu_label) VALUES ('mn02', 'Setup'), ('mn0204', 'Kantor'), "
                 "('mn020402', 'Data Kantor')");
    TestDb::exec("INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('01', 'mn02', 1), ('01', 'mn0204', 1), "
                 "('01', 'mn020402', 1)");
    AppSettings quick = AppSettings::current();
    quick.lockWaitSeconds = kLockWait;
    AppSettings::setCurrent(quick);
    ProgramControl::setEndHandler([this](int) {
      ++ended;
      endedAfterMs = sinceKeluar.isValid() ? sinceKeluar.elapsed() : -1;
    });
  }
  void TearDown() override {
    if (frmMain::instance()) delete frmMain::instance();
    delete login.data();
    ProgramControl::setBeforeEnd(nullptr);
    ProgramControl::setEndHandler(nullptr);
    DbTest::TearDown();
  }
  // The program as it starts, signed in as the administrator by the keys and the button.
  frmMain* signIn() {
    login = startOlvenix(*static_cast<QApplication*>(QCoreApplication::instance()));
    QTest::keyClicks(login->txtUser, "admin");
    QTest::keyClicks(login->txtPassword, "rofet#&#");
    QTest::mouseClick(login->cmdLogin, Qt::LeftButton);
    frmMain* m = frmMain::instance();
    if (m) {
      m->Timer2->stop();
      m->startUp();
      m->timerSession->stop();  // the watch has a test of its own
    }
    return m;
  }

  QPointer<frmLogin> login;
  MessageScript msgs;
  int ended = 0;
  qint64 endedAfterMs = -1;
  QElapsedTimer sinceKeluar;
};

TEST_F(SilentServer, AnActionWhileTheServerDoesNotAnswerEndsWithAWordAndTheNextOneWorks) {
  // The press's statements are bounded shorter than the lock wait and its margin (as a test may
  // set it): the window waits that long for a silent server, not the production figure.
  constexpr int boundMs = 3000;
  struct Case {
    const char* what;
    // Makes the window and fills it (the server answers).
    std::function<QWidget*(frmMain*)> open;
    // The clerk's press.
    std::function<void(frmMain*, QWidget*)> press;
    // After the press that worked: what it did.
    std::function<void(frmMain*, QWidget*)> worked;
    bool asksSlip = false;  // a press that worked asks whether to print a slip
  } cases[] = {
      {"a deposit's Validasi",
       [](frmMain*) -> QWidget* {
         auto* f = new frmTabTrans;
         f->txtKdKantor->setText("01");
         f->txtNoRekening->setText(kAccount);
         QTest::keyClicks(f->txtKdJenis, "01");
         QTest::keyClicks(f->txtJumlahSetor, "7000");
         return f;
       },
       [](frmMain*, QWidget* w) { QTest::mouseClick(static_cast<frmTabTrans*>(w)->cmdValidasi, Qt::LeftButton); },
       [](frmMain*, QWidget*) {
         EXPECT_EQ(legs(), 1) << "posted twice, or not at all";
         EXPECT_EQ(stored(), legsSum());
         EXPECT_EQ(stored().toDouble(), 7000.0);
       },
       true},
      {"opening the offices list",
       [](frmMain*) -> QWidget* { return nullptr; },
       [](frmMain* m, QWidget*) { m->dispatch("mn020402"); },
       [](frmMain* m, QWidget*) {
         auto* list = qobject_cast<frmData*>(m->childWindow("frmData"));
         ASSERT_NE(list, nullptr);
         QElapsedTimer t;
         t.start();
         while (list->ListView1->rowCount() == 0 && t.elapsed() < 10000) QTest::qWait(20);
         EXPECT_EQ(list->ListView1->rowCount(), TestDb::count("SELECT COUNT(*) FROM data_kantor_master"))
             << "the list was not filled";
       }},
      {"a report's preview",
       [](frmMain*) -> QWidget* {
         auto* f = new frmTabTransHarian;
         f->dtLaporan->setDate(Clock::today());
         return f;
       },
       [](frmMain*, QWidget* w) { static_cast<frmTabTransHarian*>(w)->cmdPreview->click(); },
       [](frmMain*, QWidget*) {}},
  };
  for (const Case& c : cases) {
    for (const bool leave : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (leave ? ", then Keluar" : ", then again once the server answers"));
      ended = 0;
      endedAfterMs = -1;
      sinceKeluar.invalidate();
      msgs.clear();
      frmMain* m = signIn();
      ASSERT_NE(m, nullptr) << msgs.texts().join(" | ").toStdString();
      msgs.clear();
      std::unique_ptr<QWidget> w(c.open(m));
      ASSERT_EQ(msgs.count(), 0) << msgs.texts().join(" | ").toStdString();
      if (w) w->show();
      auto stop = std::make_unique<ServerStop>(60000);
      ASSERT_TRUE(stop->stopped());
      QElapsedTimer t;
      t.start();
      {
        StatementBound bound(boundMs);
        c.press(m, w.get());
      }
      const qint64 tookMs = t.elapsed();
      std::cout << c.what << ": the word after " << tookMs << " ms\n";
      EXPECT_LT(tookMs, boundMs + 3000) << "the window waited for the server";
      ASSERT_GE(msgs.count(), 1);
      EXPECT_TRUE(isOwnServerText(msgs.texts().value(0))) << msgs.texts().join(" | ").toStdString();
      EXPECT_FALSE(msgs.texts().join(" ").contains("Terjadi kesalahan database"));
      if (leave) {
        msgs.clear();
        msgs.answer(true);  // "Anda yakin akan keluar?"
        sinceKeluar.start();
        m->dispatch("mn0121");
        EXPECT_EQ(ended, 1) << msgs.texts().join(" | ").toStdString();
        EXPECT_GE(endedAfterMs, 0);
        EXPECT_LT(endedAfterMs, ProgramControl::kBeforeEndLimitMs) << "Keluar waited for the server";
        stop.reset();
      } else {
        stop.reset();  // the server answers again
        msgs.clear();
        if (c.asksSlip) msgs.answer(false);  // no slip
        c.press(m, w.get());
        for (const QString& said : msgs.texts()) EXPECT_FALSE(isOwnServerText(said)) << said.toStdString();
        EXPECT_FALSE(msgs.texts().join(" ").contains("Terjadi kesalahan database"))
            << msgs.texts().join(" | ").toStdString();
        c.worked(m, w.get());
      }
      w.reset();
      delete frmMain::instance();
      delete login.data();
      KoneksiUtama().Close();
      KoneksiLogin().Close();
    }
  }
}
