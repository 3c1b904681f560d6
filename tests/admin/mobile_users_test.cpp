// The mobile application's users: the hash the mobile side reads, the add, the edit, the reset.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "admin/MobileUserService.h"
#include "admin/frmSetupPenggunaMobile.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

class MobileUsersTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    // The alt1 values double as stambuk and login in these tests: "01100001" for Ahmad Fauzi and
    // "01100002" for Siti Aminah, whose name the editor test expects to be filled in from this
    // row.
    TestDb::exec(
        "INSERT INTO data_nasabah_master (nasabah_id, nasabah_alt1, nasabah_nama_lengkap) VALUES "
        "('0100001', '01100001', 'Ahmad Fauzi'), ('0100002', '01100002', 'Siti Aminah')");
  }
  // Stambuk and login are set to the same text; status "9" is asked for, though the add test shows
  // a new user is stored with status 1.
  MobileUserInput student(const QString& login, const QString& password) {
    MobileUserInput in;
    in.stambuk = in.login = login;
    in.password = password;
    in.nama = "Ahmad Fauzi";
    in.status = "9";
    return in;
  }
};

TEST_F(MobileUsersTest, HashEqualsTheServersDoublePasswordChain) {
  const char* inputs[] = {"", "01100001", "rahasia", "o'neil", "back\\slash", "kata sandi ñü", "пароль密码"};
  for (const char* text : inputs) {
    SCOPED_TRACE(text);
    const QString t = QString::fromUtf8(text);
    // The expected value comes from the server itself, so MobileHash::of must match
    // PASSWORD(MD5(PASSWORD(text))) exactly for empty, quoted, backslashed and non-ASCII text.
    const QString server = TestDb::scalar("SELECT PASSWORD(MD5(PASSWORD(?)))", {t}).toString();
    EXPECT_EQ(MobileHash::of(t), server);
    // The server's PASSWORD result is an asterisk plus 40 hex digits, so every hash is 41
    // characters.
    EXPECT_EQ(MobileHash::of(t).size(), 41);
  }
}

TEST_F(MobileUsersTest, SaveRefusesInOrder) {
  struct Case {
    const char* what;
    MobileUserInput in;
    const char* message;
    const char* focus;
  };
  // Each case also clears the field checked after the one it targets, which proves the order. For
  // example, noName lacks both name and status yet gets the name message, so the order is stambuk,
  // name, status, then password.
  MobileUserInput noStudent = student("", "x"), noName = student("01100001", "x"), noStatus = noName,
                  noPassword = noName;
  noStudent.nama.clear();
  noName.nama.clear();
  noName.status.clear();
  noStatus.status.clear();
  noStatus.password.clear();
  noPassword.password.clear();
  const Case cases[] = {{"no student", noStudent, "Pilih stambuk", "cboStambuk"},
                        {"no name", noName, "Nama Harus diisi", "txtNama"},
                        {"no status", noStatus, "Status Harus diisi", "cboStatus"},
                        {"empty password", noPassword, "Password login belum diisi!", "txtPassword"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MobileUserInput in = c.in;
    const ServiceOutcome r = MobileUserService(KoneksiUtama(), session()).save(in);
    EXPECT_EQ(r.kind, ServiceOutcome::Refused);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.focus, c.focus);
  }
  // No refused case writes anything: the alias table in the `wenara-pelk` schema stays empty.
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM `wenara-pelk`.data_pengguna_alias"), 0);
}

TEST_F(MobileUsersTest, AddEditAndResetWriteWhatTheMobileSideReads) {
  MobileUserService svc(KoneksiUtama(), session());
  MobileUserInput in = student("01100001", "sandi'ku");
  ASSERT_TRUE(svc.save(in).ok()) << KoneksiUtama().lastError().toStdString();
  ASSERT_FALSE(in.id.isEmpty());
  // The password column is compared on the server with the hash of the clear text, so the result
  // shows 1 for a match rather than the hash.
  EXPECT_EQ(TestDb::scalar("SELECT CONCAT_WS('|', user_alias, user_pwd = PASSWORD(MD5(PASSWORD(?))), user_group, "
                           "user_group_web, user_kantor, user_nama, user_status, user_reg_alias) "
                           "FROM `wenara-pelk`.data_pengguna_alias WHERE user_id = ?",
                           {"sandi'ku", in.id})
                .toString(),
            "01100001|1|2|2|01|Ahmad Fauzi|1|admin");  // added active whatever was chosen
  // This input has no id, so it is a second add with the same login, refused even though its
  // password differs.
  MobileUserInput again = student("01100001", "lain");
  const ServiceOutcome dup = svc.save(again);
  EXPECT_EQ(dup.kind, ServiceOutcome::Refused);
  EXPECT_EQ(dup.message, "User sudah tersedia");

  // Group and office are changed behind the service. The edit below puts back group 2 and office
  // 01, takes status 9 and ignores the new password, leaving the old hash.
  TestDb::exec("UPDATE `wenara-pelk`.data_pengguna_alias SET user_group = '5', user_kantor = '02' WHERE user_id = ?",
               {in.id});
  in.password = "diabaikan";
  in.status = "9";
  ASSERT_TRUE(svc.save(in).ok());
  EXPECT_EQ(TestDb::scalar("SELECT CONCAT_WS('|', user_group, user_group_web, user_kantor, user_status, "
                           "user_pwd = PASSWORD(MD5(PASSWORD('sandi''ku'))), user_upd_alias) "
                           "FROM `wenara-pelk`.data_pengguna_alias WHERE user_id = ?",
                           {in.id})
                .toString(),
            "2|2|01|9|1|admin");

  // An empty id means the user has not been saved yet, so reset is refused before touching the
  // table.
  EXPECT_EQ(MobileUserService::checkReset("").message, "Simpan data terlebih dahulu!");
  // Reset stores the hash of the stambuk as the password and status 9.
  ASSERT_TRUE(svc.reset(in.id, "01100001").ok());
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM `wenara-pelk`.data_pengguna_alias WHERE user_id = ? "
                          "AND user_pwd = PASSWORD(MD5(PASSWORD('01100001'))) AND user_status = 9",
                          {in.id}),
            1);
  // An id with no row yields NotFound, not Refused.
  EXPECT_EQ(svc.reset("99999", "x").kind, ServiceOutcome::NotFound);
  // The program's login adds and changes mobile users but never deletes one.
  EXPECT_FALSE(KoneksiUtama().Execute("DELETE FROM `wenara-pelk`.data_pengguna_alias WHERE user_id = ?", {in.id}));
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM `wenara-pelk`.data_pengguna_alias"), 1);
}

TEST_F(MobileUsersTest, EditorTakesNameAndLoginFromTheStudentAndMasksThePassword) {
  MessageScript msgs;
  frmSetupPenggunaMobile f;
  f.view = "tambah";
  f.Form_Load();
  EXPECT_EQ(f.txtPassword->echoMode(), QLineEdit::Password);
  // Typing the stambuk fills login and name. The save without a password then gets only the
  // password message, so the earlier checks already pass.
  QTest::keyClicks(f.txtKdStambuk, "01100002");
  EXPECT_EQ(f.txtLogin->text(), "01100002");
  EXPECT_EQ(f.txtNama->text(), "Siti Aminah");
  f.txtKdStatus->setText("1");
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Password login belum diisi!");
  QTest::keyClicks(f.txtPassword, "abc");
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Data telah disimpan");
  const QString id =
      TestDb::scalar("SELECT user_id FROM `wenara-pelk`.data_pengguna_alias WHERE user_alias = '01100002'").toString();
  ASSERT_FALSE(id.isEmpty());

  frmSetupPenggunaMobile e;
  e.view = "edit";
  // The edit form receives only the id, in the row's second cell, and reads login and name from
  // the table.
  e.openerRow = QStringList{QString(), id};
  e.Form_Load();
  EXPECT_EQ(e.txtLogin->text(), "01100002");
  EXPECT_EQ(e.txtNama->text(), "Siti Aminah");
  EXPECT_FALSE(e.cboStambuk->isEnabled());
  // The scripted answer accepts the reset prompt. The message just before the success text is
  // expected to have an empty title.
  msgs.answer(true);
  QTest::mouseClick(e.cmdReset, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Reset sukses, password defult adalah nomor stambuk");
  EXPECT_EQ(msgs.all().at(msgs.count() - 2).title, "");
}

}  // namespace
