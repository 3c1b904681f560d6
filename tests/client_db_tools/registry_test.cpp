// The registry's editors and service: checks in their order, values stored as typed, a definition
// and its links in one transaction, logins read by id and never shown.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <functional>
#include <memory>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "client_db_tools/ClientDbViews.h"
#include "client_db_tools/ClientRegistry.h"
#include "client_db_tools/OtherTools.h"
#include "client_db_tools/Monitors.h"
#include "client_db_tools/QueryEditors.h"
#include "client_db_tools/RegistryEditors.h"
#include "core/browse/BrowserView.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "support/HiddenTable.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

// Seeds three servers: 1 with a login, 2 with an empty login, and 3 with status 9, which the
// screens offering only active servers leave out.
class RegistryTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec(QStringLiteral(
        "INSERT INTO data_bpr_master (server_id, server_ip, server_nama, server_kota, server_status, "
        "server_username, server_password) VALUES (1, '10.0.0.1', 'BPR SATU', 'BOGOR', 1, 'qor', 'rahasia-1'), "
        "(2, '10.0.0.2', 'BPR DUA', 'GARUT', 1, '', ''), (3, '10.0.0.3', 'BPR TIGA', 'BONE', 9, 'x', 'y')"));
  }
};

// Clicks with the left button through QTest, so the button's clicked signal fires as it would for
// a user.
void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

}  // namespace

// Each check refuses on the first field that fails, in its own order, and names the box that
// should take focus. In the server-name case the IP is ' ', which passes where an empty string
// would not. Status '5' is refused because it is not among the offered codes, while '9' passes. A
// login with no server chosen focuses ListView1.
TEST_F(RegistryTest, EachEditorRefusesInItsOrderAndWritesNothing) {
  using namespace ClientRegistry;
  struct Case {
    const char* what;
    ServiceOutcome outcome;
    const char* message;
    const char* focus;
  } cases[] = {
      {"server ip", checkServer({"", "", "n", "k", "1"}), "IP address belum diisi!", "txtIp"},
      {"server name", checkServer({"", " ", "", "", ""}), "Nama bank belum diisi!", "txtNama"},
      {"server city", checkServer({"", "ip", "n", "", ""}), "Kota belum diisi!", "txtKota"},
      {"server status", checkServer({"", "ip", "n", "k", ""}), "Status belum diisi!", "txtKdStatus"},
      {"server status not on the list", checkServer({"", "ip", "n", "k", "5"}), "Status belum diisi!", "txtKdStatus"},
      {"application name", checkApplication({"", "", "k", "1"}), "Nama bank belum diisi!", "txtNama"},
      {"application text", checkApplication({"", "n", "", "1"}), "Keterangan belum diisi!", "txtKeterangan"},
      {"application status", checkApplication({"", "n", "k", ""}), "Status belum diisi!", "txtKdStatus"},
      {"database name", checkDatabase({"", "", "u", "p", "k", "1", {}}), "Nama bank belum diisi!", "txtNama"},
      {"database user", checkDatabase({"", "n", "", "p", "k", "1", {}}), "User belum diisi!", "txtUser"},
      {"database password", checkDatabase({"", "n", "u", "", "k", "1", {}}), "Password belum diisi!", "txtPassword"},
      {"database text", checkDatabase({"", "n", "u", "p", "", "1", {}}), "Keterangan belum diisi!", "txtKeterangan"},
      {"database status", checkDatabase({"", "n", "u", "p", "k", "", {}}), "Status belum diisi!", "txtKdStatus"},
      {"login server", checkServerLogin("", "", "u", "p"), "Nama bank belum diisi!", "ListView1"},
      {"login user", checkServerLogin("1", "BPR", "", "p"), "Username belum diisi!", "txtUser"},
      {"login password", checkServerLogin("1", "BPR", "u", ""), "Password belum diisi!", "txtPassword"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case must be a refusal rather than a server error before its text and focus are
    // compared.
    EXPECT_EQ(c.outcome.kind, ServiceOutcome::Refused);
    EXPECT_EQ(c.outcome.message, QString::fromUtf8(c.message));
    EXPECT_EQ(c.outcome.focus, QString::fromLatin1(c.focus));
  }
  // blanks are a value: they pass and are stored as typed
  EXPECT_TRUE(checkServer({"", " ", " ", " ", "9"}).ok());
}

// Adding stores the typed name with its quote and a blank city as typed, with an empty username
// and password. Editing from a row's cells changes only the city and keeps the stored login.
// Saving the same values again still reports success. Editing an id with no row reports 'Data
// tidak ditemukan!' and leaves the dialog not accepted.
TEST_F(RegistryTest, ServerEditorAddsWithAnEmptyLoginAndEditKeepsIt) {
  MessageScript msgs;
  frmSetupBpr add(QStringLiteral("tambah"), {}, nullptr);
  add.txtIp->setText(QStringLiteral("10.9.9.9"));
  add.txtNama->setText(QStringLiteral("Bank Sa'adah"));
  add.txtKota->setText(QStringLiteral(" "));
  add.cboStatus->setCurrentIndex(1);
  // QComboBox emits activated only on user interaction, so the test emits it by hand after setting
  // the index; txtKdStatus then reads '9'.
  emit add.cboStatus->activated(1);
  EXPECT_EQ(add.txtKdStatus->text(), QStringLiteral("9"));
  click(add.cmdSimpan);
  EXPECT_EQ(msgs.last(), QStringLiteral("Data telah disimpan"));
  EXPECT_EQ(add.result(), QDialog::Accepted);
  // CONCAT_WS joins the stored values with '|'. The blank city shows as a space and the empty
  // login as nothing between the last bars.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CONCAT_WS('|', server_nama, server_kota, server_status, "
                                          "server_username, server_password) FROM data_bpr_master WHERE "
                                          "server_ip = '10.9.9.9'"))
                .toString(),
            QStringLiteral("Bank Sa'adah| |9||"));

  // edit: the row's boxes by their cells, the status last; the login is left as it is
  frmSetupBpr edit(QStringLiteral("edit"), {"", "1", "10.0.0.1", "BPR SATU", "BOGOR", "AKTIF", "1"}, nullptr);
  // txtUrut takes the id from the row's second cell, and the status cell selects kAktif in the
  // combo.
  EXPECT_EQ(edit.txtUrut->text(), QStringLiteral("1"));
  EXPECT_EQ(edit.cboStatus->currentText(), ClientRegistry::kAktif);
  edit.txtKota->setText(QStringLiteral("CIANJUR"));
  click(edit.cmdSimpan);
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CONCAT_WS('|', server_kota, server_username, server_password) "
                                          "FROM data_bpr_master WHERE server_id = 1"))
                .toString(),
            QStringLiteral("CIANJUR|qor|rahasia-1"));
  // the same values once more change nothing and still succeed; a row that is gone is not found
  msgs.clear();
  // This row already carries CIANJUR, so the save changes no value and must still report success.
  frmSetupBpr again(QStringLiteral("edit"), {"", "1", "10.0.0.1", "BPR SATU", "CIANJUR", "AKTIF", "1"}, nullptr);
  click(again.cmdSimpan);
  EXPECT_EQ(msgs.last(), QStringLiteral("Data telah disimpan"));
  // No server has id 77, so the save finds nothing to update.
  frmSetupBpr gone(QStringLiteral("edit"), {"", "77", "10.0.0.7", "X", "Y", "AKTIF", "1"}, nullptr);
  click(gone.cmdSimpan);
  EXPECT_EQ(msgs.last(), QStringLiteral("Data tidak ditemukan!"));
  EXPECT_NE(gone.result(), QDialog::Accepted);
}

// Quotes and a semicolon are stored unchanged. Typing '1' into txtKdStatus alone is enough to
// select kAktif in the combo.
TEST_F(RegistryTest, ApplicationEditorStoresAsTyped) {
  MessageScript msgs;
  frmSetupAplikasi add(QStringLiteral("tambah"), {}, nullptr);
  add.txtNama->setText(QStringLiteral("Aplikasi 'Qor'"));
  add.txtKeterangan->setText(QStringLiteral("laporan; harian"));
  add.txtKdStatus->setText(QStringLiteral("1"));
  EXPECT_EQ(add.cboStatus->currentText(), ClientRegistry::kAktif);
  click(add.cmdSimpan);
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CONCAT_WS('|', aplikasi_nama, aplikasi_keterangan) FROM "
                                          "data_aplikasi_master"))
                .toString(),
            QStringLiteral("Aplikasi 'Qor'|laporan; harian"));
}

// Only servers 1 and 2 are offered, since server 3 has status 9. The saved links use the id that
// the insert gave and hold the ticked row's server code. On edit, the user and password come from
// the stored definition. A link to withdrawn server 3 is dropped, and ticking row 0 as well leaves
// links 1 and 2.
TEST_F(RegistryTest, DefinitionAndItsLinksAreSavedTogether) {
  MessageScript msgs;
  frmDatabase add(QStringLiteral("tambah"), {}, nullptr);
  // only active servers are offered
  ASSERT_EQ(add.ListView1->rowCount(), 2);
  add.txtNama->setText(QStringLiteral("core"));
  add.txtUser->setText(QStringLiteral("u"));
  add.txtPassword->setText(QStringLiteral("p'w"));
  add.txtKeterangan->setText(QStringLiteral("inti"));
  add.txtKdStatus->setText(QStringLiteral("1"));
  // Ticking one row sets txtJumlah to 1; cell 1 of that row holds the code the new link must
  // carry.
  add.ListView1->setChecked(1, true);
  EXPECT_EQ(add.txtJumlah->text(), QStringLiteral("1"));
  EXPECT_EQ(add.txtPassword->echoMode(), QLineEdit::Password);
  click(add.cmdSimpan);
  ASSERT_EQ(msgs.last(), QStringLiteral("Data telah disimpan"));
  const QString id = TestDb::scalar(QStringLiteral("SELECT database_id FROM data_database_master WHERE "
                                                   "database_nama = 'core'"))
                         .toString();
  // the links carry the key the insert gave
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(bpr_kode) FROM data_database_bpr WHERE "
                                          "bpr_database = ?"),
                           {id})
                .toString(),
            add.ListView1->cell(1, 1));

  // edit: the login comes from the definition, not from the list; a withdrawn server's link goes
  TestDb::exec(QStringLiteral("INSERT INTO data_database_bpr (bpr_database, bpr_kode) VALUES (?, 3)"), {id});
  // The row's user and password cells are empty, so the boxes checked below can only be filled
  // from the stored record.
  frmDatabase edit(QStringLiteral("edit"), {"", id, "core", "inti", "AKTIF", "1", "", ""}, nullptr);
  EXPECT_EQ(edit.txtUser->text(), QStringLiteral("u"));
  EXPECT_EQ(edit.txtPassword->text(), QStringLiteral("p'w"));
  // Server 3 is not listed, so only the one tick among the listed servers is counted.
  EXPECT_EQ(edit.txtJumlah->text(), QStringLiteral("1"));
  edit.ListView1->setChecked(0, true);
  click(edit.cmdSimpan);
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(bpr_kode ORDER BY bpr_kode) FROM data_database_bpr "
                                          "WHERE bpr_database = ?"),
                           {id})
                .toString(),
            QStringLiteral("1,2"));
}

// The links include 'bukan-angka', a code that is not a number, and the save fails with
// ServerError. Both the rename to 'baru' and the replacement of the links are undone together,
// leaving 'lama' and link 1.
TEST_F(RegistryTest, AFailedLinkLeavesTheDefinitionAsItWas) {
  TestDb::exec(
      QStringLiteral("INSERT INTO data_database_master (database_id, database_nama, database_user, "
                     "database_password, database_keterangan, database_status) VALUES (7, 'lama', 'u', "
                     "'p', 'k', 1)"));
  TestDb::exec(QStringLiteral("INSERT INTO data_database_bpr (bpr_database, bpr_kode) VALUES (7, 1)"));
  ClientRegistry::DatabaseInput in{"7", "baru", "u", "p", "k", "1", {"2", "bukan-angka"}};
  const ServiceOutcome o = ClientRegistry::saveDatabase(KoneksiUtama(), QStringLiteral("edit"), in);
  EXPECT_EQ(o.kind, ServiceOutcome::ServerError);
  EXPECT_EQ(
      TestDb::scalar(QStringLiteral("SELECT database_nama FROM data_database_master WHERE database_id = 7")).toString(),
      QStringLiteral("lama"));
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(bpr_kode) FROM data_database_bpr WHERE "
                                          "bpr_database = 7"))
                .toString(),
            QStringLiteral("1"));
}

// View '09' lists the definitions. Its statement selects neither the user nor the password column,
// and columns 6 and 7 are flagged secret. Read against a row that has a login, none of the cells
// shows 'u' or 'rahasia'.
TEST_F(RegistryTest, TheDefinitionsViewCarriesNoLogin) {
  ClientDbViews::registerAll();
  const Browser::View* v = Browser::registeredView(QStringLiteral("09"));
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(v->statement.contains(QStringLiteral("database_password")));
  EXPECT_FALSE(v->statement.contains(QStringLiteral("database_user")));
  // value() returns a default column for an index out of range, so a missing column fails the
  // check instead of crashing.
  EXPECT_TRUE(v->columns.value(6).secret);
  EXPECT_TRUE(v->columns.value(7).secret);
  TestDb::exec(
      QStringLiteral("INSERT INTO data_database_master (database_id, database_nama, database_user, "
                     "database_password, database_keterangan, database_status) VALUES (7, 'db', 'u', "
                     "'rahasia', 'k', 1)"));
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(v->statement, KoneksiUtama()));
  const QStringList cells = v->cells(rs);
  EXPECT_FALSE(cells.contains(QStringLiteral("rahasia")));
  EXPECT_FALSE(cells.contains(QStringLiteral("u")));
}

// Only active servers 1 and 2 are listed. A stored password shows as kPasswordMask and an empty
// one as empty text, in a column flagged secret. A save before any row is loaded is refused for
// the server. The save keeps the trailing space and the quote as typed, then clears the boxes.
TEST_F(RegistryTest, LoginEditorShowsMaskedPasswordsAndSavesByTheServersId) {
  MessageScript msgs;
  frmSetupPassword f;
  ASSERT_EQ(f.ListView1->rowCount(), 2);  // the withdrawn server is not listed
  // Row 0 is server 1, which has a password, and row 1 is server 2, which has none.
  EXPECT_EQ(f.ListView1->cell(0, 5), ClientRegistry::kPasswordMask);
  EXPECT_EQ(f.ListView1->cell(1, 5), QString());
  EXPECT_TRUE(f.ListView1->columns().value(5).secret);
  // saving before a double-click
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), QStringLiteral("Nama bank belum diisi!"));
  f.ListView1->setCurrentRow(0);
  // LoadSelected loads the row made current just before; the password comes back in clear text
  // inside a masked box.
  f.LoadSelected();
  EXPECT_EQ(f.txtUrut->text(), QStringLiteral("1"));
  EXPECT_EQ(f.txtPassword->text(), QStringLiteral("rahasia-1"));
  EXPECT_EQ(f.txtPassword->echoMode(), QLineEdit::Password);
  f.txtUser->setText(QStringLiteral("baru "));
  f.txtPassword->setText(QStringLiteral("pa'ss"));
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), QStringLiteral("Data telah disimpan"));
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CONCAT(server_username, '|', server_password) FROM "
                                          "data_bpr_master WHERE server_id = 1"))
                .toString(),
            QStringLiteral("baru |pa'ss"));
  EXPECT_TRUE(f.txtUrut->text().isEmpty());
  EXPECT_TRUE(f.txtPassword->text().isEmpty());
}

// Every list and record the tools read says so with the server's text when the read fails; an
// editor whose list or ticks did not load saves nothing (a save would write the links wrong).
TEST_F(RegistryTest, AFailedReadShowsTheServersTextAndAnEditorThenSavesNothing) {
  TestDb::exec(QStringLiteral("INSERT INTO data_database_master (database_id, database_nama, database_user, "
                              "database_password, database_keterangan, database_status) VALUES (7, 'db', 'u', "
                              "'rahasia', 'k', 1)"));
  TestDb::exec(QStringLiteral("INSERT INTO data_database_bpr (bpr_database, bpr_kode) VALUES (7, 1)"));
  // A listed row for definition 7 used by the edit case; the lambda captures a copy of it.
  const QStringList row{QString(), QStringLiteral("7"), QStringLiteral("db"), QStringLiteral("k"), QString(),
                        QStringLiteral("1")};
  struct Case {
    const char* what;
    const char* table;
    std::function<QDialog*()> open;
    const char* saveButton;  // "" = the screen saves nothing
  } cases[] = {
      {"definition editor, new: the servers", "data_bpr_master",
       [] { return new frmDatabase(QStringLiteral("tambah"), {}); }, "cmdSimpan"},
      {"definition editor, edit: the ticks", "data_database_bpr",
       [row] { return new frmDatabase(QStringLiteral("edit"), row); }, "cmdSimpan"},
      {"query editor: the definitions", "data_database_master", [] { return new frmQuery; }, ""},
      {"version monitor: the servers", "data_database_bpr", [] { return new frmQorReport; }, ""},
      {"query runner: the servers", "data_server", [] { return new frmUpdateQuery; }, ""},
      {"query runner: the databases", "data_database", [] { return new frmUpdateQuery; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageScript msgs;
    std::unique_ptr<QDialog> d;
    {
      // The inner block ends the HiddenTable before the checks, so only the reads made while
      // opening meet the hidden table.
      HiddenTable hidden(QLatin1String(c.table));
      d.reset(c.open());
    }
    // Exactly one message is expected: the failed read is reported once and nothing else appears.
    ASSERT_EQ(msgs.count(), 1) << msgs.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Terjadi kesalahan database:\n"))) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().contains(QLatin1String(c.table)));
    // Screens that save must have their save button disabled after a failed read.
    if (*c.saveButton) {
      auto* save = d->findChild<QPushButton*>(QLatin1String(c.saveButton));
      ASSERT_NE(save, nullptr);
      EXPECT_FALSE(save->isEnabled());
    }
  }
  // read whole, the definition editor saves
  MessageScript msgs;
  // The same edit with nothing hidden shows no message and keeps saving enabled, so the disabled
  // button above comes from the failed read.
  frmDatabase f(QStringLiteral("edit"), row);
  EXPECT_EQ(msgs.count(), 0);
  EXPECT_TRUE(f.cmdSimpan->isEnabled());
}
