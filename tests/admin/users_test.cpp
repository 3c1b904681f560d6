// The desktop users: the add with its checks and its stored digest, the edit, the reset with
// its log row, the login history.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "admin/AdminKeys.h"
#include "admin/UserService.h"
#include "admin/frmSetupPengguna.h"
#include "core/AppSettings.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

class UsersTest : public DbTest {
protected:
  // Every field passes the save's checks, so a case only needs to clear what it tests.
  UserInput newUser(const QString& alias, const QString& password) {
    UserInput in;
    in.alias = alias;
    in.password = password;
    in.group = "02";
    in.kantor = "01";
    in.nama = "Pengguna Baru";
    in.status = "1";
    return in;
  }
  ServiceOutcome add(UserInput& in) { return UserService(KoneksiUtama(), session()).save("tambah", in); }
};

TEST_F(UsersTest, SaveRefusesInTheFormsOrder) {
  struct Case {
    const char* what;
    UserInput in;
    const char* view;
    const char* message;
    const char* focus;
  };
  const UserInput ok = newUser("baru", "rahasia");
  // Copies the valid input and applies one change to the copy.
  auto with = [&](auto change) {
    UserInput in = ok;
    change(in);
    return in;
  };
  // Each case clears the field under test and also the next one in order. The expected message
  // then proves the earlier check runs first: "no group" also clears the office, yet the group
  // message comes back.
  const Case cases[] = {
      {"alias of blanks", with([](UserInput& i) {
         i.alias = "   ";
         i.group.clear();
       }),
       "tambah", "User login belum diisi!", "txtLogin"},
      {"no group", with([](UserInput& i) {
         i.group.clear();
         i.kantor.clear();
       }),
       "tambah", "Level login belum diisi!", "cboLevel"},
      {"no office", with([](UserInput& i) {
         i.kantor.clear();
         i.nama.clear();
       }),
       "tambah", "Kantor belum diisi!", "cboKantor"},
      {"no name", with([](UserInput& i) {
         i.nama.clear();
         i.status.clear();
       }),
       "tambah", "Nama pengguna belum diisi!", "txtNama"},
      {"no status", with([](UserInput& i) {
         i.status.clear();
         i.password.clear();
       }),
       "tambah", "Status pengguna belum diisi!", "cboStatus"},
      {"password of blanks and apostrophes", with([](UserInput& i) { i.password = " '' "; }), "tambah",
       "Password login belum diisi!", "txtPassword"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UserInput in = c.in;
    const ServiceOutcome r = UserService(KoneksiUtama(), session()).save(c.view, in);
    EXPECT_EQ(r.kind, ServiceOutcome::Refused);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.focus, c.focus);
  }
  // No refused save added a row; the four fixture users remain.
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_pengguna_alias"), 4);
}

TEST_F(UsersTest, StoredDigestIsTheServersMd5OfTheCleanedPassword) {
  struct Case {
    const char* typed;
    const char* stored;  // what the digest is of
  };
  // Cleaning trims the ends and drops apostrophes. Backslashes, double quotes, percent signs,
  // underscores and non-Latin text are kept. The digest is compared with the server's own MD5 of
  // the cleaned text, so client and server must send and hash the same bytes.
  const Case cases[] = {
      {"abc123", "abc123"},
      {"  spasi  ", "spasi"},
      {"o'neil", "oneil"},
      {"back\\slash", "back\\slash"},
      {"kata sandi ñü", "kata sandi ñü"},
      {"пароль密码", "пароль密码"},
      {"a%_\"b", "a%_\"b"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Distinct aliases (user1, user2, ...) keep cases clear of the duplicate-alias refusal.
    UserInput in = newUser(QStringLiteral("user%1").arg(++n), QString::fromUtf8(c.typed));
    ASSERT_TRUE(add(in).ok()) << KoneksiUtama().lastError().toStdString();
    // add writes the cleaned password back into the input.
    EXPECT_EQ(in.password, QString::fromUtf8(c.stored));
    EXPECT_EQ(TestDb::scalar("SELECT user_password FROM data_pengguna_alias WHERE user_id = ?", {in.id}).toString(),
              TestDb::scalar("SELECT MD5(?)", {QString::fromUtf8(c.stored)}).toString());
  }
}

// Ids are three digits, zero-padded, one past the highest: an empty table gives "001", and after
// renumbering to "099" the next is "100".
TEST_F(UsersTest, AddDrawsThreeDigitIdsAndStopsAfter999) {
  TestDb::exec("DELETE FROM data_pengguna_alias");
  UserInput first = newUser("pertama", "x");
  ASSERT_TRUE(add(first).ok());
  EXPECT_EQ(first.id, "001");
  TestDb::exec("UPDATE data_pengguna_alias SET user_id = '099'");
  UserInput next = newUser("kedua", "x");
  ASSERT_TRUE(add(next).ok());
  EXPECT_EQ(next.id, "100");
  const QString row = TestDb::scalar(
                          "SELECT CONCAT_WS('|', user_kantor, user_alias, user_group, user_nama, user_status, "
                          "user_reg_alias, user_reg_ip, user_reg_date IS NOT NULL) FROM data_pengguna_alias "
                          "WHERE user_id = '100'")
                          .toString();
  // The audit columns come from the session; the last field is 1 because user_reg_date was set.
  EXPECT_EQ(row, "01|kedua|02|Pengguna Baru|1|admin|127.0.0.1|1");
  // With "999" in use, an add is refused and nothing is inserted, so two rows remain.
  TestDb::exec("UPDATE data_pengguna_alias SET user_id = '999' WHERE user_id = '100'");
  UserInput full = newUser("ketiga", "x");
  const ServiceOutcome r = add(full);
  EXPECT_EQ(r.kind, ServiceOutcome::Refused);
  EXPECT_EQ(r.message, "Nomor urut sudah penuh!");
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_pengguna_alias"), 2);
}

// "kasir" already exists in the fixture, so the add is refused on the alias box.
TEST_F(UsersTest, OneRowPerAliasComparedExactly) {
  UserInput same = newUser("kasir", "x");
  const ServiceOutcome r = add(same);
  EXPECT_EQ(r.kind, ServiceOutcome::Refused);
  EXPECT_EQ(r.message, "User sudah tersedia");
  EXPECT_EQ(r.focus, "txtLogin");
  // Another letter case is another alias, as the login sees it.
  UserInput upper = newUser("Kasir", "x");
  EXPECT_TRUE(add(upper).ok());
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_pengguna_alias WHERE user_alias IN ('kasir', 'Kasir')"), 2);
}

TEST_F(UsersTest, EditChangesGroupOfficeNameAndStatusOnly) {
  const QString id = TestDb::scalar("SELECT user_id FROM data_pengguna_alias WHERE user_alias = 'kasir'").toString();
  const QString before =
      TestDb::scalar("SELECT user_password FROM data_pengguna_alias WHERE user_id = ?", {id}).toString();
  // The alias and password in this input differ from the stored ones; the edit must ignore both.
  UserInput in = newUser("lain", "sandibaru");
  in.id = id;
  in.group = "01";
  in.kantor = "02";
  in.nama = " Kasir D'Dua ";
  in.status = "9";
  ASSERT_TRUE(UserService(KoneksiUtama(), session()).save("edit", in).ok());
  // `user_password = ?` yields 1 when the digest is unchanged. The name is trimmed and loses its
  // apostrophe: " Kasir D'Dua " becomes "Kasir DDua".
  EXPECT_EQ(TestDb::scalar("SELECT CONCAT_WS('|', user_alias, user_password = ?, user_group, user_kantor, user_nama, "
                           "user_status, user_upd_alias, user_upd_ip) FROM data_pengguna_alias WHERE user_id = ?",
                           {before, id})
                .toString(),
            "kasir|1|01|02|Kasir DDua|9|admin|127.0.0.1");
  // An id with no row gives NotFound.
  in.id = "777";
  EXPECT_EQ(UserService(KoneksiUtama(), session()).save("edit", in).kind, ServiceOutcome::NotFound);
}

TEST_F(UsersTest, ResetSetsTheSettingsPasswordAndLogsItAllOrNothing) {
  const QString id = TestDb::scalar("SELECT user_id FROM data_pengguna_alias WHERE user_alias = 'kasir'").toString();
  // The reset checks below depend on this settings value.
  ASSERT_EQ(AppSettings::current().resetPassword, "480917");
  UserService svc(KoneksiUtama(), session());
  // An empty id means the user was never saved; the refusal points at the save button.
  EXPECT_EQ(UserService::checkReset("").message, "Simpan data terlebih dahulu!");
  EXPECT_EQ(UserService::checkReset("").focus, "cmdSimpan");
  // Reset stores the digest of the given password and sets the status to 1.
  ASSERT_TRUE(svc.reset(id, "kasir", "01", AppSettings::current().resetPassword).ok());
  EXPECT_EQ(
      TestDb::count("SELECT COUNT(*) FROM data_pengguna_alias WHERE user_id = ? AND user_password = MD5('480917') "
                    "AND user_status = 1",
                    {id}),
      1);
  // One log row holds the user, office, audit alias and IP, and the session's version.
  EXPECT_EQ(TestDb::scalar("SELECT CONCAT_WS('|', log_user, log_kantor, log_reg_alias, log_reg_ip, log_version) "
                           "FROM log_reset")
                .toString(),
            QStringLiteral("kasir|01|admin|127.0.0.1|") + session().xVersi);
  // The log row cannot be written: the password stays as it was.
  TestDb::exec("UPDATE data_pengguna_alias SET user_password = MD5('kasir123') WHERE user_id = ?", {id});
  // The log insert is made to fail after the password was set to a known digest. The password must
  // stay as it was and log_reset must keep only its one row, so the update and the log row succeed
  // or fail together.
  TestDb::exec(
      "CREATE TRIGGER log_reset_gagal BEFORE INSERT ON log_reset FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'log penuh'");
  const ServiceOutcome r = svc.reset(id, "kasir", "01", "480917");
  TestDb::exec("DROP TRIGGER log_reset_gagal");
  EXPECT_EQ(r.kind, ServiceOutcome::ServerError);
  // The server's error text is carried in the message.
  EXPECT_TRUE(r.message.contains("log penuh"));
  EXPECT_EQ(TestDb::count(
                "SELECT COUNT(*) FROM data_pengguna_alias WHERE user_id = ? AND user_password = MD5('kasir123')", {id}),
            1);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM log_reset"), 1);
  // No reset password in the settings: refused, nothing changes.
  EXPECT_EQ(svc.reset(id, "kasir", "01", "").kind, ServiceOutcome::Refused);
}

TEST_F(UsersTest, HistoryListsTheAliasNewestFirst) {
  // The rows include a "Kasir" entry and an "admin" entry; neither may be listed for "kasir",
  // since the alias is matched exactly.
  TestDb::exec(
      "INSERT INTO log_login (log_tanggal, log_time, log_alias, log_level, log_kantor, log_ip) VALUES "
      "('2026-01-01', '2026-01-01 08:00:00', 'kasir', '02', '01', '10.0.0.1'), "
      "('2026-01-02', '2026-01-02 08:00:00', 'kasir', '02', '01', '10.0.0.2'), "
      "('2026-01-03', '2026-01-03 08:00:00', 'Kasir', '02', '01', '10.0.0.3'), "
      "('2026-01-04', '2026-01-04 08:00:00', 'admin', '01', '00', '10.0.0.4')");
  const Result<PackedRowsPtr> rows = UserService(KoneksiUtama(), session()).loginHistory("kasir");
  ASSERT_TRUE(rows);
  ASSERT_EQ((*rows)->size(), 2);
  // Column 2 holds the log time and column 7 the IP, newest row first.
  EXPECT_EQ((*rows)->row(0).value(2), "2026-01-02 08:00:00");
  EXPECT_EQ((*rows)->row(0).value(7), "10.0.0.2");
  EXPECT_EQ((*rows)->row(1).value(2), "2026-01-01 08:00:00");
  // An alias that never signed in gives an empty list, not a failure.
  EXPECT_EQ((*UserService(KoneksiUtama(), session()).loginHistory("baru"))->size(), 0);
}

// Two administrators edit the same user from what each read: the later save would undo the
// earlier one's change and is refused, writing nothing; read again, it goes through, and once more
// from the same reading. A password reset between is no change of what the editor saves.
TEST_F(UsersTest, AnEditOverAnotherAdministratorsSaveIsRefusedUntilTheUserIsReadAgain) {
  const QString id = TestDb::scalar("SELECT user_id FROM data_pengguna_alias WHERE user_alias = 'kasir'").toString();
  auto load = [&] {
    const auto r = UserService(KoneksiUtama(), session()).load(id);
    // load returns a result that wraps a possibly empty record, so both layers are checked before
    // use.
    EXPECT_TRUE(r && *r);
    return (**r).input;
  };
  auto stored = [&] {
    return TestDb::scalar(
               "SELECT CONCAT_WS('|', user_group, user_kantor, user_nama, user_status) "
               "FROM data_pengguna_alias WHERE user_id = ?",
               {id})
        .toString();
  };
  // Both readers start from the same version.
  UserInput a = load(), b = load();
  ASSERT_FALSE(a.version.isEmpty());
  a.nama = "Kasir Pagi";
  ASSERT_TRUE(UserService(KoneksiUtama(), session()).save("edit", a).ok());
  // A successful save refreshes the caller's version to the stored one, so that reader can save
  // again.
  EXPECT_EQ(a.version, load().version);
  b.status = "9";
  // b still holds the old version, so its save is refused and the stored row keeps a's change.
  const ServiceOutcome r = UserService(KoneksiUtama(), session()).save("edit", b);
  EXPECT_EQ(r.kind, ServiceOutcome::Refused);
  EXPECT_EQ(r.message, AdminKeys::userChangedText());
  EXPECT_EQ(stored(), "02|01|Kasir Pagi|1");
  // read again, the same change goes through; then another from the same reading
  b = load();
  b.status = "9";
  ASSERT_TRUE(UserService(KoneksiUtama(), session()).save("edit", b).ok());
  // A reset in between does not change the version the editor checks, so b's next save still goes
  // through.
  ASSERT_TRUE(UserService(KoneksiUtama(), session()).reset(id, "kasir", "01", "480917").ok());
  b.kantor = "02";
  ASSERT_TRUE(UserService(KoneksiUtama(), session()).save("edit", b).ok());
  EXPECT_EQ(stored(), "02|02|Kasir Pagi|9");
  // the first editor's reading is stale now
  EXPECT_EQ(UserService(KoneksiUtama(), session()).save("edit", a).message, AdminKeys::userChangedText());
  EXPECT_EQ(stored(), "02|02|Kasir Pagi|9");
  // the editor saves from what it read
  MessageScript msgs;
  frmSetupPengguna f;
  f.view = "edit";
  f.openerRow = QStringList{"", id};
  f.Form_Load();
  // The row changes underneath the open form, so its save must be refused.
  TestDb::exec("UPDATE data_pengguna_alias SET user_nama = 'Kasir Sore' WHERE user_id = ?", {id});
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{AdminKeys::userChangedText()});
  EXPECT_NE(f.result(), QDialog::Accepted);
  // The change made outside the form survives.
  EXPECT_EQ(stored(), "02|02|Kasir Sore|9");
}

TEST_F(UsersTest, EditorShowsRefusalsAsInformationAndSavesThroughTheBoxes) {
  MessageScript msgs;
  frmSetupPengguna f;
  f.view = "tambah";
  f.Form_Load();
  EXPECT_EQ(f.txtPassword->echoMode(), QLineEdit::Password);
  // Saving an empty form shows only the first refusal, with an information icon.
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_EQ(msgs.last(), "User login belum diisi!");
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Information);
  // Reset before the user exists: a warning.
  QTest::mouseClick(f.cmdReset, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Simpan data terlebih dahulu!");
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  QTest::keyClicks(f.txtLogin, "bendahara");
  QTest::keyClicks(f.txtPassword, "kunci'rahasia");
  // The code boxes beside the combos are filled directly.
  f.txtKdLevel->setText("02");
  f.txtKdKantor->setText("01");
  QTest::keyClicks(f.txtNama, "Bendahara Pondok");
  f.txtKdStatus->setText("1");
  msgs.clear();
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{"Data telah disimpan"});
  // After saving, the password box shows the cleaned text without the apostrophe.
  EXPECT_EQ(f.txtPassword->text(), "kuncirahasia");
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_pengguna_alias WHERE user_alias = 'bendahara' "
                          "AND user_password = MD5('kuncirahasia') AND user_group = '02'"),
            1);
}

TEST_F(UsersTest, EditorResetAsksWithAnEmptyTitleThenCloses) {
  MessageScript msgs;
  const QString id = TestDb::scalar("SELECT user_id FROM data_pengguna_alias WHERE user_alias = 'kasir'").toString();
  frmSetupPengguna f;
  f.view = "edit";
  // Column 1 of the opener's row carries the user id that Form_Load reads.
  f.openerRow = QStringList{QString(), id};
  f.Form_Load();
  EXPECT_EQ(f.txtLogin->text(), "kasir");
  EXPECT_EQ(f.cboLevel->currentText().left(2), "02");
  // The login history list is empty because this user never signed in.
  EXPECT_EQ(f.ListView1->rowCount(), 0);  // never signed in
  // The stored password is never put back in the box.
  EXPECT_TRUE(f.txtPassword->text().isEmpty());
  // Answering no leaves no log row; the question has an empty title.
  msgs.answer(false);
  QTest::mouseClick(f.cmdReset, Qt::LeftButton);
  EXPECT_EQ(msgs.all().last().title, "");
  EXPECT_EQ(msgs.all().last().icon, MsgIcon::Question);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM log_reset"), 0);
  // Answering yes resets the password to the settings value, reports success and accepts the
  // dialog.
  msgs.answer(true);
  QTest::mouseClick(f.cmdReset, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Reset sukses");
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(TestDb::count(
                "SELECT COUNT(*) FROM data_pengguna_alias WHERE user_id = ? AND user_password = MD5('480917')", {id}),
            1);
}

}  // namespace
