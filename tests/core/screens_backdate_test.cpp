/*
 * Tests the back-date feature at two levels: BackDateService::apply called directly, and the
 * frmBackDate dialog driven through its widgets inside a main window. apply receives a Session
 * copy and a current date, back date and password, and reports a kind, a message and a widget to
 * focus. A refusal or a server error must leave the working date and log_backdate unchanged.
 * Success sets the working date and writes one log row from the session's identity fields. In the
 * dialog, success also repaints main-window panel 10 and closes Accepted.
 */
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/frmMain.h"
#include "core/screens/BackDateService.h"
#include "core/screens/frmBackDate.h"
#include "screens_support.h"
#include "support/MessageScript.h"

namespace {
const char* const kPassword = "rofet#&#";  // admin's login password in the base fixture
// Every test starts with, or clears to, an empty log_backdate, so any counted row comes from the
// call under test.
int logRows() { return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_backdate")); }
}  // namespace

class BackDateTest : public DbTest {
protected:
  // Copies the global session and sets every field that log_backdate records, so the written row
  // can be matched column by column.
  Session user(const QString& alias) {
    Session s = session();
    s.xUserAlias = alias;
    s.xUserGroup = QStringLiteral("01");
    s.xKantor = QStringLiteral("00");
    s.xIp = QStringLiteral("10.0.0.9");
    s.xKomputer = QStringLiteral("kasir-pc");
    s.xMac = QStringLiteral("0A-1B-2C-3D-4E-5F");
    s.xTanggalKerja = QStringLiteral("05-03-2025");
    return s;
  }
};

TEST_F(BackDateTest, ChecksInOrderThenLogsAndSetsTheWorkingDate) {
  struct Case {
    const char* what;
    QString alias, current, back, password;
    ServiceOutcome::Kind kind;
    QString message, focus;
  };
  const QString today = QStringLiteral("05-03-2025");
  // The checks run in a fixed order, and the first failure wins. First comes the current date,
  // then whether a back date was picked, then that it is not later than the current date. Then
  // comes an empty or blank-only password, and last the password against the exact alias. The date
  // check compares whole dates: 01-04-2025 is refused despite its smaller day, while 28-02-2025
  // passes despite its larger day. Password and alias are used without trimming, case folding or
  // pattern matching.
  const Case cases[] = {
      {"no current date comes first", "admin", "", "", "", ServiceOutcome::Refused, "Tanggal current tidak valid!", ""},
      {"picker never touched", "admin", today, "", kPassword, ServiceOutcome::Refused, "Tanggal backdate belum di set!",
       "dtBackdate"},
      {"tomorrow", "admin", today, "06-03-2025", kPassword, ServiceOutcome::Refused,
       "Tanggal backdate tidak boleh lebih besar dari tanggal current!", "dtBackdate"},
      {"a later month with a smaller day, before the empty password", "admin", today, "01-04-2025", "",
       ServiceOutcome::Refused, "Tanggal backdate tidak boleh lebih besar dari tanggal current!", "dtBackdate"},
      {"a later year", "admin", today, "01-01-2026", kPassword, ServiceOutcome::Refused,
       "Tanggal backdate tidak boleh lebih besar dari tanggal current!", "dtBackdate"},
      {"empty password", "admin", today, "04-03-2025", "", ServiceOutcome::Refused, "Password belum diisi!",
       "txtPassword"},
      {"blanks only", "admin", today, "04-03-2025", "   ", ServiceOutcome::Refused, "Password belum diisi!",
       "txtPassword"},
      {"wrong password", "admin", today, "04-03-2025", "salah", ServiceOutcome::Refused, "Password salah!", ""},
      {"surrounding blanks count", "admin", today, "04-03-2025", QString(" ") + kPassword + " ",
       ServiceOutcome::Refused, "Password salah!", ""},
      {"another user's password", "admin", today, "04-03-2025", "kasir123", ServiceOutcome::Refused, "Password salah!",
       ""},
      {"alias in other letter case", "ADMIN", today, "04-03-2025", kPassword, ServiceOutcome::Refused,
       "Password salah!", ""},
      {"alias with a trailing blank", "admin ", today, "04-03-2025", kPassword, ServiceOutcome::Refused,
       "Password salah!", ""},
      {"alias as a pattern", "adm_n", today, "04-03-2025", kPassword, ServiceOutcome::Refused, "Password salah!", ""},
      {"an earlier month with a larger day", "admin", today, "28-02-2025", kPassword, ServiceOutcome::Done, "", ""},
      {"today itself", "admin", today, today, kPassword, ServiceOutcome::Done, "", ""},
      {"another user with their own password", "kasir", today, "01-01-2025", "kasir123", ServiceOutcome::Done, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is emptied per case so each success must add exactly one row.
    TestDb::exec(QStringLiteral("DELETE FROM log_backdate"));
    Session ses = user(c.alias);
    // This date differs from every case's back date, so a refusal must leave it as is and a
    // success must replace it.
    ses.xTanggalKerja = QStringLiteral("01-01-2000");
    const ServiceOutcome r = BackDateService::apply(KoneksiUtama(), ses, {c.current, c.back, c.password});
    EXPECT_EQ(r.kind, c.kind) << r.message.toStdString();
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.focus, c.focus);
    if (c.kind != ServiceOutcome::Done) {
      EXPECT_EQ(ses.xTanggalKerja, "01-01-2000");
      EXPECT_EQ(logRows(), 0);
      continue;
    }
    EXPECT_EQ(ses.xTanggalKerja, c.back);
    ASSERT_EQ(logRows(), 1);
    // The log keeps the date in SQL form, so 28-02-2025 is looked up as 2025-02-28.
    const QString sqlDate =
        QDate::fromString(c.back, QStringLiteral("dd-MM-yyyy")).toString(QStringLiteral("yyyy-MM-dd"));
    // log_tanggal must be the server's date and log_time within a minute of the server's now, so
    // the row is stamped when apply runs.
    EXPECT_EQ(TestDb::count(
                  QStringLiteral(
                      "SELECT COUNT(*) FROM log_backdate WHERE log_backdate = ? AND log_alias = ? AND log_level = '01' "
                      "AND log_kantor = '00' AND log_ip = '10.0.0.9' AND log_komputer = 'kasir-pc' "
                      "AND log_mac = '0A-1B-2C-3D-4E-5F' AND log_version = ? AND log_tanggal = CURDATE() "
                      "AND TIMESTAMPDIFF(MINUTE, log_time, NOW()) BETWEEN 0 AND 1"),
                  {sqlDate, c.alias, ses.xVersi}),
              1);
  }
}

// A trigger refuses every insert into log_backdate here. apply must report ServerError carrying
// the server's text, and the working date must stay the 05-03-2025 set by user().
TEST_F(BackDateTest, FailedLogInsertChangesNothing) {
  FailingInserts failing(QStringLiteral("log_backdate"));
  Session ses = user(QStringLiteral("admin"));
  const ServiceOutcome r = BackDateService::apply(KoneksiUtama(), ses, {"05-03-2025", "01-03-2025", kPassword});
  EXPECT_EQ(r.kind, ServiceOutcome::ServerError);
  EXPECT_TRUE(r.message.contains(QStringLiteral("insert refused by test"))) << r.message.toStdString();
  EXPECT_EQ(ses.xTanggalKerja, "05-03-2025");
  EXPECT_EQ(logRows(), 0);
}

TEST_F(BackDateTest, DialogSetsWorkingDatePanelAndLogThenCloses) {
  // Fixing the program clock at 09:30 on 5 March 2025 makes the dialog open with that day as its
  // current date and picker date.
  Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(9, 30)));
  MessageScript msgs;
  frmMain main;
  main.Timer2->stop();  // no start-up in this test
  // The panel's padding is kept when it is repainted: three blanks either side surround the new
  // date.
  main.paintPanel(10, QStringLiteral("   VIZ-OZOZ   "));
  session().xTanggalKerja = QStringLiteral("05-03-2025");
  // Even with an empty MAC a row is logged, with an empty log_mac.
  session().xMac.clear();  // no MAC address found

  frmBackDate dlg(&main);
  dlg.show();
  auto* current = dlg.findChild<QLineEdit*>(QStringLiteral("txtTanggalCurrent"));
  auto* picker = dlg.findChild<QDateEdit*>(QStringLiteral("dtBackdate"));
  auto* back = dlg.findChild<QLineEdit*>(QStringLiteral("txtBackDate"));
  auto* password = dlg.findChild<QLineEdit*>(QStringLiteral("txtPassword"));
  auto* simpan = dlg.findChild<QPushButton*>(QStringLiteral("cmdSimpan"));
  ASSERT_TRUE(current && picker && back && password && simpan);
  EXPECT_EQ(current->text(), "05-03-2025");
  EXPECT_EQ(picker->date(), QDate(2025, 3, 5));
  // The back-date box starts empty although the picker shows today, so the picker counts as
  // untouched until its date is changed.
  EXPECT_EQ(back->text(), "");

  // Simpan before the picker was touched
  QTest::keyClicks(password, QString::fromUtf8(kPassword));
  // A password is typed first, so the only refusal left is the untouched picker. Focus then moves
  // to it.
  QTest::mouseClick(simpan, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Tanggal backdate belum di set!");
  EXPECT_EQ(dlg.focusWidget(), picker);

  // Changing the picker fills txtBackDate in dd-MM-yyyy form.
  picker->setDate(QDate(2025, 2, 28));
  EXPECT_EQ(back->text(), "28-02-2025");
  QTest::mouseClick(simpan, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Backdate berhasil!");
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Information);
  EXPECT_EQ(session().xTanggalKerja, "28-02-2025");
  EXPECT_EQ(main.panel(10)->text(), "   28-02-2025   ");
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_backdate WHERE log_backdate = '2025-02-28' "
                                         "AND log_alias = 'admin' AND log_mac = ''")),
            1);
  // On success the dialog hides with Accepted after showing the information message.
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(BackDateTest, DialogShowsServerErrorAndKeepsEverything) {
  Clock::setNow(QDateTime(QDate(2025, 3, 5), QTime(9, 30)));
  MessageScript msgs;
  frmMain main;
  main.Timer2->stop();
  main.paintPanel(10, QStringLiteral("   VIZ-OZOZ   "));
  session().xTanggalKerja = QStringLiteral("05-03-2025");
  FailingInserts failing(QStringLiteral("log_backdate"));

  frmBackDate dlg(&main);
  dlg.show();
  dlg.dtBackdate->setDate(QDate(2025, 3, 1));
  QTest::keyClicks(dlg.txtPassword, QString::fromUtf8(kPassword));
  // The log insert fails here. One database message is shown, the dialog stays open with the
  // password kept, and neither the session date nor panel 10 changes.
  QTest::mouseClick(dlg.cmdSimpan, Qt::LeftButton);
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Terjadi kesalahan database:\n")));
  EXPECT_EQ(session().xTanggalKerja, "05-03-2025");
  EXPECT_EQ(main.panel(10)->text(), "   VIZ-OZOZ   ");
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.txtPassword->text(), QString::fromUtf8(kPassword));
}
