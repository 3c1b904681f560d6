/*
 * Tests changing a password through PasswordService::change and through the frmGantiPassword
 * dialog. The fixture adds a user whose alias differs from admin only in letter case, so each case
 * can check that only the exactly matching row's password hash changes. restore() resets both
 * users' passwords and empties log_password before each case. A change stores the new hash and
 * inserts one log_password row. A refused log insert keeps the old hash and leaves no open
 * transaction. The dialog's success path shows a message and then calls the end handler set
 * through ProgramControl.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/screens/PasswordService.h"
#include "core/screens/frmGantiPassword.h"
#include "screens_support.h"
#include "support/MessageScript.h"

namespace {
const char* const kOld = "rofet#&#";  // the password of "admin" and "Admin" in these tests

// The BINARY casts compare aliases byte for byte, so admin and Admin stay distinct whatever the
// column's collation. The password is compared by MD5 of the given text. The result is true only
// when exactly one row matches.
bool hasPassword(const QString& alias, const QString& password) {
  return TestDb::count(
             QStringLiteral("SELECT COUNT(*) FROM data_pengguna_alias "
                            "WHERE CAST(user_alias AS BINARY) = CAST(? AS BINARY) AND user_password = MD5(?)"),
             {alias, password}) == 1;
}
}  // namespace

class PasswordChangeTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    // A second user whose alias differs from "admin" only in letter case, with the same password.
    TestDb::exec(QStringLiteral("INSERT INTO data_pengguna_alias (user_alias, user_password, user_group, user_kantor, "
                                "user_status) VALUES ('Admin', MD5(?), '01', '02', 1)"),
                 {kOld});
  }
  // Puts both case-variant users back on the shared old password and empties the log, so each case
  // starts from the same state.
  void restore() {
    TestDb::exec(
        QStringLiteral("UPDATE data_pengguna_alias SET user_password = MD5(?) WHERE user_alias IN ('admin', 'Admin')"),
        {kOld});
    TestDb::exec(QStringLiteral("DELETE FROM log_password"));
  }
};

TEST_F(PasswordChangeTest, ChecksInOrderAndStoresOnlyTheExactUsersPassword) {
  struct Case {
    const char* what;
    QString alias, oldPw, newPw, confirm;
    ServiceOutcome::Kind kind;
    QString message, focus;
  };
  const QString ok = QStringLiteral("baru123");
  // The checks run in a fixed order, and only the first failure is reported. They check old, new
  // and confirmation for being empty, then that the confirmation matches the new password
  // case-sensitively, with focus on the new box. Only after that is the old password checked
  // against the exact alias. Blanks, quotes, semicolons and letters beyond ASCII are stored as
  // typed, since hasPassword finds them through MD5 of the same text. A new password equal to the
  // old one is accepted.
  const Case cases[] = {
      {"all boxes empty: only the first warning", "admin", "", "", "", ServiceOutcome::Refused,
       "Password lama belum diisi!", "txtPasswordLama"},
      {"new and confirmation empty", "admin", kOld, "", "", ServiceOutcome::Refused, "Password baru belum diisi!",
       "txtPasswordBaru"},
      {"confirmation empty", "admin", kOld, ok, "", ServiceOutcome::Refused, "Password konfirmasi belum diisi!",
       "txtPasswordUlang"},
      {"confirmation differs in case only", "admin", kOld, ok, "BARU123", ServiceOutcome::Refused,
       "Password konfirmasi harus sama dengan password baru!", "txtPasswordBaru"},
      {"mismatch is found before a wrong old password", "admin", "salah", ok, "lain", ServiceOutcome::Refused,
       "Password konfirmasi harus sama dengan password baru!", "txtPasswordBaru"},
      {"wrong old password", "admin", "salah", ok, ok, ServiceOutcome::Refused, "Password lama tidak sesuai!", ""},
      {"old password with a trailing blank", "admin", QString(kOld) + " ", ok, ok, ServiceOutcome::Refused,
       "Password lama tidak sesuai!", ""},
      {"alias in other letter case", "ADMIN", kOld, ok, ok, ServiceOutcome::Refused, "Password lama tidak sesuai!", ""},
      {"alias with a trailing blank", "admin ", kOld, ok, ok, ServiceOutcome::Refused, "Password lama tidak sesuai!",
       ""},
      {"alias as a pattern", "adm%", kOld, ok, ok, ServiceOutcome::Refused, "Password lama tidak sesuai!", ""},
      {"a plain change", "admin", kOld, ok, ok, ServiceOutcome::Done, "", ""},
      {"the user differing only in case changes alone", "Admin", kOld, ok, ok, ServiceOutcome::Done, "", ""},
      {"new equal to old", "admin", kOld, kOld, kOld, ServiceOutcome::Done, "", ""},
      {"blanks and quotes are part of the password", "admin", kOld, " a'b\"c; -- ", " a'b\"c; -- ",
       ServiceOutcome::Done, "", ""},
      {"letters beyond ASCII", "admin", kOld, "kata-sandi-ü-日本", "kata-sandi-ü-日本", ServiceOutcome::Done, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restore();
    Session ses = session();
    ses.xUserAlias = c.alias;
    ses.xKantor = QStringLiteral("01");
    ses.xIp = QStringLiteral("10.0.0.7");
    const ServiceOutcome r = PasswordService::change(KoneksiUtama(), ses, {c.alias, c.oldPw, c.newPw, c.confirm});
    EXPECT_EQ(r.kind, c.kind) << r.message.toStdString();
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.focus, c.focus);
    // other is the user whose alias differs only in case. Its password must stay the old one in
    // every case, whether refused or done.
    const QString other = c.alias == QLatin1String("Admin") ? QStringLiteral("admin") : QStringLiteral("Admin");
    EXPECT_TRUE(hasPassword(other, kOld)) << "another user's password changed";
    if (c.kind != ServiceOutcome::Done) {
      EXPECT_TRUE(hasPassword(QStringLiteral("admin"), kOld));
      EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_password")), 0);
      continue;
    }
    EXPECT_TRUE(hasPassword(c.alias, c.newPw));
    // A success writes exactly one log row naming the alias as both log_user and log_reg_alias,
    // compared in binary. Office and IP come from the session copy.
    ASSERT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_password")), 1);
    EXPECT_EQ(TestDb::count(
                  QStringLiteral("SELECT COUNT(*) FROM log_password WHERE CAST(log_user AS BINARY) = CAST(? AS BINARY) "
                                 "AND CAST(log_reg_alias AS BINARY) = CAST(? AS BINARY) AND log_kantor = '01' "
                                 "AND log_reg_ip = '10.0.0.7' AND log_version = ? AND log_tanggal IS NOT NULL "
                                 "AND log_time IS NOT NULL AND log_reg_date IS NOT NULL "
                                 "AND TIMESTAMPDIFF(MINUTE, log_time, NOW()) BETWEEN 0 AND 1"),
                  {c.alias, c.alias, ses.xVersi}),
              1);
  }
}

TEST_F(PasswordChangeTest, FailedLogInsertKeepsTheOldPassword) {
  // The trigger refuses the log insert. The result is ServerError with the trigger's text, the old
  // password stays, no log row exists, and the connection is left outside a transaction.
  FailingInserts failing(QStringLiteral("log_password"));
  const ServiceOutcome r = PasswordService::change(KoneksiUtama(), session(), {"admin", kOld, "baru123", "baru123"});
  EXPECT_EQ(r.kind, ServiceOutcome::ServerError);
  EXPECT_TRUE(r.message.contains(QStringLiteral("insert refused by test"))) << r.message.toStdString();
  EXPECT_TRUE(hasPassword(QStringLiteral("admin"), kOld));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_password")), 0);
  EXPECT_FALSE(KoneksiUtama().inTransaction());
}

TEST_F(PasswordChangeTest, DialogRefusesThenChangesAndEndsTheProgram) {
  MessageScript msgs;
  int ended = 0;
  // The handler only counts its calls, so the test can see whether and how often the dialog asked
  // the program to end.
  ProgramControl::setEndHandler([&](int) { ++ended; });
  session().xIp.clear();  // a computer without an IP address
  frmGantiPassword dlg;
  dlg.show();
  auto* user = dlg.findChild<QLineEdit*>(QStringLiteral("txtUser"));
  auto* lama = dlg.findChild<QLineEdit*>(QStringLiteral("txtPasswordLama"));
  auto* baru = dlg.findChild<QLineEdit*>(QStringLiteral("txtPasswordBaru"));
  auto* ulang = dlg.findChild<QLineEdit*>(QStringLiteral("txtPasswordUlang"));
  auto* simpan = dlg.findChild<QPushButton*>(QStringLiteral("cmdSimpan"));
  ASSERT_TRUE(user && lama && baru && ulang && simpan);
  // txtUser shows the session's alias and cannot be edited; the old-password box masks its text.
  EXPECT_EQ(user->text(), "admin");
  EXPECT_TRUE(user->isReadOnly());
  EXPECT_EQ(lama->echoMode(), QLineEdit::Password);

  QTest::keyClicks(lama, QString::fromUtf8(kOld));
  QTest::keyClicks(baru, QStringLiteral("Baru 1"));
  QTest::keyClicks(ulang, QStringLiteral("baru 1"));
  // The new password and its confirmation differ only in the case of one letter. That is refused
  // with a warning, focus on the new box, inputs kept and no end requested.
  QTest::mouseClick(simpan, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Password konfirmasi harus sama dengan password baru!");
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_EQ(dlg.focusWidget(), baru);
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(lama->text(), QString::fromUtf8(kOld));  // inputs kept

  ulang->clear();
  QTest::keyClicks(ulang, QStringLiteral("Baru 1"));
  // With a matching confirmation the change goes through. The empty session IP is logged as an
  // empty log_reg_ip, and the end handler runs once.
  QTest::mouseClick(simpan, Qt::LeftButton);
  // The text keeps its carriage return and line feed; the box shows them as one line break.
  EXPECT_EQ(msgs.last(), "Password telah diganti, \r\nAplikasi akan ditutup, silahkan login kembali!");
  EXPECT_EQ(Messages::displayText(msgs.last()),
            "Password telah diganti, \nAplikasi akan ditutup, silahkan login kembali!");
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Information);
  EXPECT_EQ(msgs.all().last().title, "OLVENIX");
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(hasPassword(QStringLiteral("admin"), QStringLiteral("Baru 1")));
  EXPECT_EQ(
      TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_password WHERE log_user = 'admin' AND log_reg_ip = ''")),
      1);
}

TEST_F(PasswordChangeTest, EscapeClosesWithoutAChange) {
  MessageScript msgs;
  frmGantiPassword dlg;
  dlg.show();
  auto* lama = dlg.findChild<QLineEdit*>(QStringLiteral("txtPasswordLama"));
  QTest::keyClicks(lama, QString::fromUtf8(kOld));
  // Escape pressed inside the old-password box closes the dialog with no message shown and the
  // stored password unchanged.
  QTest::keyClick(lama, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(msgs.count(), 0);
  EXPECT_TRUE(hasPassword(QStringLiteral("admin"), kOld));
}
