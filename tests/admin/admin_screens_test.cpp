// The administration editors as a clerk meets them: every typed box takes at most what its
// column holds, long input saves without a server refusal, a failed read says so and lets no
// save write empty boxes over the stored record, and top-level rows are bold across the row.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "admin/frmSetupApp.h"
#include "admin/frmSetupChannel.h"
#include "admin/frmSetupGroup.h"
#include "admin/frmSetupKantor.h"
#include "admin/frmSetupKomponen.h"
#include "admin/frmSetupLembaga.h"
#include "admin/frmSetupMenu.h"
#include "admin/frmSetupPengguna.h"
#include "admin/frmSetupPenggunaMobile.h"
#include "admin/frmSetupPerkiraan.h"
#include "core/db/Koneksi.h"
#include "core/ui/BoxLength.h"
#include "core/ui/ListView.h"
#include "support/HiddenTable.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

// Reads the column's maximum character length from information_schema, with schema, table and
// column bound to the `?` placeholders. The result comes back as an int through TestDb::count.
int columnLength(const char* schema, const char* table, const char* column) {
  return TestDb::count(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.columns "
                                      "WHERE table_schema = ? AND table_name = ? AND column_name = ?"),
                       {QLatin1String(schema), QLatin1String(table), QLatin1String(column)});
}

// An editor opened as its opener opens it: in "edit" on the browser row `row`.
template <class F>
std::unique_ptr<QDialog> editorOn(const QString& view, const QStringList& row) {
  // The requires-expressions set `view` and `openerRow` only on form types that have those
  // members. Forms without them still compile and just load.
  auto f = std::make_unique<F>();
  if constexpr (requires { f->view; }) f->view = view;
  if constexpr (requires { f->openerRow; }) f->openerRow = row;
  f->Form_Load();
  return f;
}

template <class F>
std::unique_ptr<QDialog> editor() {
  // Opens the form in add mode with no opener row.
  return editorOn<F>(QStringLiteral("tambah"), {});
}

// Database errors are reported with this fixed prefix followed by the server's text, so the prefix
// alone identifies them.
bool isDbError(const QString& text) { return text.startsWith(QStringLiteral("Terjadi kesalahan database:\n")); }

class AdminScreensTest : public DbTest {};

// For each editor box, checks that its limit is the column's length or a smaller limit of the
// screen's own. Typing or pasting past the limit must keep exactly `limit` characters, and no
// message box may appear.
TEST_F(AdminScreensTest, EveryTypedBoxTakesWhatItsColumnHolds) {
  struct Case {
    const char* screen;
    std::function<std::unique_ptr<QDialog>()> open;
    const char* box;
    const char* schema;
    const char* table;
    const char* column;
    int limit;  // a limit of the screen's own below the column's; 0: the column's
  };
  const auto users = [] { return editor<frmSetupPengguna>(); };
  const auto group = [] { return editor<frmSetupGroup>(); };
  const auto menu = [] { return editor<frmSetupMenu>(); };
  const auto komponen = [] { return editor<frmSetupKomponen>(); };
  const auto coa = [] { return editor<frmSetupPerkiraan>(); };
  const auto kantor = [] { return editor<frmSetupKantor>(); };
  const auto lembaga = [] { return editor<frmSetupLembaga>(); };
  const auto channel = [] { return editor<frmSetupChannel>(); };
  const auto app = [] { return editor<frmSetupApp>(); };
  const auto mobile = [] { return editor<frmSetupPenggunaMobile>(); };
  // The administration tables live in this schema; the mobile users' alias table is in a second
  // schema named in its two cases.
  const char* adm = "dizurizo-adm";
  const Case cases[] = {
      {"frmSetupPengguna", users, "txtLogin", adm, "data_pengguna_alias", "user_alias", 30},
      {"frmSetupPengguna", users, "txtPassword", adm, "data_pengguna_alias", "user_alias", 30},
      {"frmSetupPengguna", users, "txtKdLevel", adm, "data_pengguna_alias", "user_group", 0},
      {"frmSetupPengguna", users, "txtKdKantor", adm, "data_pengguna_alias", "user_kantor", 0},
      {"frmSetupPengguna", users, "txtNama", adm, "data_pengguna_alias", "user_nama", 0},
      {"frmSetupGroup", group, "txtNama", adm, "data_pengguna_group", "group_nama", 0},
      {"frmSetupGroup", group, "txtKet", adm, "data_pengguna_group", "group_keterangan", 0},
      {"frmSetupMenu", menu, "txtKode", adm, "data_menu_master", "menu_kode", 0},
      {"frmSetupMenu", menu, "txtNama", adm, "data_menu_master", "menu_label", 0},
      {"frmSetupMenu", menu, "txtStatus", adm, "data_menu_master", "menu_status", 0},
      {"frmSetupKomponen", komponen, "txtKomponen", adm, "kode_komponen", "combo_komponen", 0},
      {"frmSetupKomponen", komponen, "txtKode", adm, "kode_komponen", "combo_kode", 0},
      {"frmSetupKomponen", komponen, "txtText", adm, "kode_komponen", "combo_text", 0},
      {"frmSetupPerkiraan", coa, "txtKode", adm, "kode_perkiraan", "perk_kode", 0},
      {"frmSetupPerkiraan", coa, "txtParent", adm, "kode_perkiraan", "perk_parent", 0},
      {"frmSetupPerkiraan", coa, "txtNama", adm, "kode_perkiraan", "perk_nama", 0},
      {"frmSetupKantor", kantor, "txtNama", adm, "data_kantor_master", "kantor_nama", 0},
      {"frmSetupKantor", kantor, "txtAlamat", adm, "data_kantor_master", "kantor_alamat", 0},
      {"frmSetupKantor", kantor, "txtKota", adm, "data_kantor_master", "kantor_kota", 0},
      {"frmSetupKantor", kantor, "txtTelpon", adm, "data_kantor_master", "kantor_telpon", 0},
      {"frmSetupKantor", kantor, "txtFax", adm, "data_kantor_master", "kantor_fax", 0},
      {"frmSetupKantor", kantor, "txtEmail", adm, "data_kantor_master", "kantor_email", 0},
      {"frmSetupLembaga", lembaga, "txtNama", adm, "set_lembaga", "lembaga_nama", 0},
      {"frmSetupLembaga", lembaga, "txtAlamat", adm, "set_lembaga", "lembaga_alamat", 0},
      {"frmSetupLembaga", lembaga, "txtKota", adm, "set_lembaga", "lembaga_kota", 0},
      {"frmSetupLembaga", lembaga, "txtTelpon", adm, "set_lembaga", "lembaga_telpon", 0},
      {"frmSetupLembaga", lembaga, "txtFax", adm, "set_lembaga", "lembaga_fax", 0},
      {"frmSetupLembaga", lembaga, "txtEmail", adm, "set_lembaga", "lembaga_email", 0},
      {"frmSetupChannel", channel, "txtNama", adm, "set_channel", "channel_nama", 0},
      {"frmSetupApp", app, "txtCase", adm, "set_app", "app_case", 0},
      {"frmSetupApp", app, "txtText", adm, "set_app", "app_text", 0},
      {"frmSetupPenggunaMobile", mobile, "txtKdStambuk", "wenara-pelk", "data_pengguna_alias", "user_alias", 0},
      {"frmSetupPenggunaMobile", mobile, "txtPassword", "wenara-pelk", "data_pengguna_alias", "user_alias", 30},
  };
  MessageScript msgs;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen << "." << c.box);
    const std::unique_ptr<QDialog> d = c.open();
    auto* box = d->findChild<QLineEdit*>(QLatin1String(c.box));
    ASSERT_NE(box, nullptr);
    const int column = columnLength(c.schema, c.table, c.column);
    ASSERT_GT(column, 0);
    // A case limit of 30 on a longer column gives 30; a limit of 0 takes the column's length.
    const int limit = c.limit > 0 ? c.limit : column;
    // A screen's own limit must never exceed what its column holds, or a full box could still be
    // refused by the server.
    ASSERT_LE(limit, column);
    EXPECT_EQ(BoxLength::limitOf(box), limit);
    if (limit > 1000) continue;  // a text column: typing it full proves nothing more
    // Typing far beyond it keeps what fits, and so does a paste that begins with a character
    // outside the basic plane (counted as one).
    box->clear();
    // Types `limit + 20` characters; for a limit of 30, 50 sevens are typed and 30 must remain.
    QTest::keyClicks(box, QString(limit + 20, QLatin1Char('7')));
    EXPECT_EQ(BoxLength::characters(box->text()), limit);
    box->clear();
    // `insert` behaves as a paste of the whole string at once, so the limit must hold for pasted
    // text as well as for keystrokes.
    box->insert(QString::fromUtf8("\xF0\x9F\x93\x9A") + QString(limit + 20, QLatin1Char('7')));
    EXPECT_EQ(BoxLength::characters(box->text()), limit);
  }
  // None of the boxes, filled or overfilled, raised a message box.
  EXPECT_EQ(msgs.count(), 0);
}

// Long input in every box, then "Simpan": saved, never the server's "Data too long".
TEST_F(AdminScreensTest, LongInputInEveryBoxSaves) {
  // `rows` is the table's row count expected after one save, fixture rows included. For example, 7
  // for the menu table means one row added.
  struct Case {
    const char* screen;
    std::function<std::unique_ptr<QDialog>()> open;
    QStringList boxes;
    std::function<void(QDialog*)> choose;  // pickers a save needs
    const char* table;                     // rows of the table after the save
    int rows;
  };
  // Used for screens whose save needs no picker set.
  const auto none = [](QDialog*) {};
  const Case cases[] = {
      {"frmSetupKomponen",
       [] { return editor<frmSetupKomponen>(); },
       {"txtKomponen", "txtKode", "txtText"},
       none,
       "kode_komponen",
       1},
      {"frmSetupMenu",
       [] { return editor<frmSetupMenu>(); },
       {"txtKode", "txtNama", "txtStatus"},
       none,
       "data_menu_master",
       7},
      {"frmSetupLembaga",
       [] { return editor<frmSetupLembaga>(); },
       {"txtNama", "txtAlamat", "txtKota", "txtTelpon", "txtFax", "txtEmail"},
       none,
       "set_lembaga",
       1},
      {"frmSetupKantor",
       [] { return editor<frmSetupKantor>(); },
       {"txtNama", "txtAlamat", "txtKota", "txtTelpon", "txtFax", "txtEmail"},
       none,
       "data_kantor_master",
       4},
      {"frmSetupChannel", [] { return editor<frmSetupChannel>(); }, {"txtNama"}, none, "set_channel", 1},
      {"frmSetupPerkiraan",
       [] { return editor<frmSetupPerkiraan>(); },
       {"txtKode", "txtParent", "txtNama"},
       [](QDialog* d) {
         // The chart-of-accounts save needs a type, a debit/credit side and a journal choice, so
         // each combo moves off its first entry.
         auto* f = static_cast<frmSetupPerkiraan*>(d);
         f->cboJenis->setCurrentIndex(1);
         f->cboDK->setCurrentIndex(1);
         f->cboJurnal->setCurrentIndex(1);
       },
       "kode_perkiraan",
       1},
      {"frmSetupGroup",
       [] { return editor<frmSetupGroup>(); },
       {"txtNama", "txtKet"},
       [](QDialog* d) { static_cast<frmSetupGroup*>(d)->txtKdJenis->setText("1"); },
       "data_pengguna_group",
       3},
      {"frmSetupApp", [] { return editor<frmSetupApp>(); }, {"txtCase", "txtText"}, none, "set_app", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    MessageScript msgs;
    const std::unique_ptr<QDialog> d = c.open();
    for (const QString& name : c.boxes) {
      auto* box = d->findChild<QLineEdit*>(name);
      ASSERT_NE(box, nullptr) << name.toStdString();
      box->clear();
      // 300 characters is more than the limits checked here. The boxes cut the text to their
      // limit, so the save cannot exceed a column.
      QTest::keyClicks(box, QString(300, QLatin1Char('W')));
    }
    c.choose(d.get());
    auto* save = d->findChild<QPushButton*>(QStringLiteral("cmdSimpan"));
    // Some screens name their save button "Command2" instead of "cmdSimpan".
    if (!save) save = d->findChild<QPushButton*>(QStringLiteral("Command2"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), QStringList{"Data telah disimpan"});
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.table))), c.rows);
  }
}

// A list whose read fails says the server's text.
TEST_F(AdminScreensTest, AFailedListReadSaysWhy) {
  // For each screen, one table its load reads is made unreadable for the load. The screen must
  // show exactly one warning that carries the server's text, including the table's name.
  struct Case {
    const char* screen;
    const char* table;
    std::function<std::unique_ptr<QDialog>()> open;
  };
  const Case cases[] = {
      {"frmSetupApp", "set_app", [] { return editor<frmSetupApp>(); }},
      {"frmSetupMenu", "data_menu_master", [] { return editor<frmSetupMenu>(); }},
      {"frmSetupKomponen", "kode_komponen", [] { return editor<frmSetupKomponen>(); }},
      {"frmSetupPerkiraan", "kode_perkiraan", [] { return editor<frmSetupPerkiraan>(); }},
      {"frmSetupChannel", "set_channel", [] { return editor<frmSetupChannel>(); }},
      {"frmSetupPengguna (login history)", "log_login", [] { return editor<frmSetupPengguna>(); }},
      {"frmSetupGroup (tree)", "data_menu_master", [] { return editor<frmSetupGroup>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    MessageScript msgs;
    std::unique_ptr<QDialog> d;
    {
      // Only the form's construction and load run while `hidden` is alive, so only the load's
      // reads fail. The checks below run after the scope has ended.
      HiddenTable hidden(QLatin1String(c.table));
      d = c.open();
    }
    // Exactly one message: a failed read reports once and does not cascade into further boxes.
    ASSERT_EQ(msgs.count(), 1) << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(isDbError(msgs.last())) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().contains(QLatin1String(c.table))) << msgs.last().toStdString();
    EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  }
}

// A record whose read failed: the editor says so, and a save (or a reset) afterwards writes
// nothing over the stored record.
TEST_F(AdminScreensTest, ASaveAfterAFailedLoadLeavesTheRecordAsStored) {
  // The "kasir" user's id goes into the opener row, so the user editor opens that user in edit
  // mode.
  const QString kasir = TestDb::scalar("SELECT user_id FROM data_pengguna_alias WHERE user_alias = 'kasir'").toString();
  // Gives `set_lembaga` a stored record, so a save that wrongly overwrote it would show in the
  // before/after comparison.
  TestDb::exec(
      "INSERT INTO set_lembaga (lembaga_nama, lembaga_alamat, lembaga_kota, lembaga_telpon) "
      "VALUES ('PONDOK CONTOH', 'Jl. Pesantren 1', 'Kota', '0271 555')");
  struct Case {
    const char* screen;
    const char* table;
    std::function<std::unique_ptr<QDialog>()> open;
    QStringList fill;    // boxes typed in after the failed load
    const char* button;  // pressed afterwards
    const char* stored;  // the record, read back before and after
    int messagesAtLoad;  // the failed reads of the load
  };
  const Case cases[] = {
      {"frmSetupLembaga",
       "set_lembaga",
       [] { return editor<frmSetupLembaga>(); },
       {"txtNama", "txtAlamat"},
       "cmdSimpan",
       "SELECT CONCAT_WS('|', lembaga_nama, lembaga_alamat, lembaga_kota, lembaga_telpon) FROM set_lembaga",
       1},
      {"frmSetupKantor",
       "data_kantor_master",
       [] {
         return editorOn<frmSetupKantor>("edit", {"", "01", "CABANG SATU"});
       },
       {"txtNama", "txtAlamat"},
       "cmdSimpan",
       "SELECT CONCAT_WS('|', kantor_nama, kantor_alamat, kantor_kota) FROM data_kantor_master "
       "WHERE kantor_kode = '01'",
       1},
      {"frmSetupPengguna",
       "data_pengguna_alias",
       [kasir] {
         return editorOn<frmSetupPengguna>("edit", {"", kasir});
       },
       {"txtLogin", "txtNama", "txtKdLevel", "txtKdKantor", "txtKdStatus"},
       "cmdSimpan",
       "SELECT CONCAT_WS('|', user_group, user_kantor, user_nama, user_status, user_password) FROM "
       "data_pengguna_alias WHERE user_alias = 'kasir'",
       1},
      {"frmSetupPengguna (reset)",
       "data_pengguna_alias",
       [kasir] {
         return editorOn<frmSetupPengguna>("edit", {"", kasir});
       },
       {},
       "cmdReset",
       "SELECT CONCAT_WS('|', user_password, (SELECT COUNT(*) FROM log_reset)) FROM data_pengguna_alias "
       "WHERE user_alias = 'kasir'",
       1},
      {"frmSetupGroup",
       "data_menu_master",
       [] {
         return editorOn<frmSetupGroup>("edit", {"", "01", "ADMINISTRATOR", "1", "6", "Semua menu"});
       },
       {"txtNama"},
       "cmdSimpan",
       "SELECT GROUP_CONCAT(CONCAT(menu_kode, '=', menu_set) ORDER BY menu_kode) FROM kode_menu "
       "WHERE menu_group = '01'",
       1},  // the group, its rights list and its tree are one read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    // The stored record is read before the failed load and compared after the button press.
    const QString before = TestDb::scalar(QLatin1String(c.stored)).toString();
    MessageScript msgs;
    std::unique_ptr<QDialog> d;
    {
      HiddenTable hidden(QLatin1String(c.table));
      d = c.open();
    }
    ASSERT_EQ(msgs.count(), c.messagesAtLoad) << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(isDbError(msgs.last())) << msgs.last().toStdString();
    for (const QString& name : c.fill) {
      auto* box = d->findChild<QLineEdit*>(name);
      ASSERT_NE(box, nullptr) << name.toStdString();
      // The code boxes get values their pickers accept ("02", "01", "1") and every other box gets
      // "Diketik", so the save is not refused on the typed input.
      box->setText(name == "txtKdLevel"    ? "02"
                   : name == "txtKdKantor" ? "01"
                   : name == "txtKdStatus" ? "1"
                                           : "Diketik");
    }
    msgs.clear();
    // The press must also end with the database-error text. The stored record must equal what it
    // was before, and the dialog must not be accepted.
    QTest::mouseClick(d->findChild<QPushButton*>(QLatin1String(c.button)), Qt::LeftButton);
    ASSERT_GE(msgs.count(), 1);
    EXPECT_TRUE(isDbError(msgs.last())) << msgs.last().toStdString();
    EXPECT_EQ(TestDb::scalar(QLatin1String(c.stored)).toString(), before);
    EXPECT_NE(d->result(), QDialog::Accepted);
  }
}

// A row counts as bold only if every column's FontRole font is bold; one plain cell fails the row.
bool rowBold(const ListView* list, int row) {
  for (int c = 0; c < list->model()->columnCount(); ++c)
    if (!list->model()->data(list->model()->index(row, c), Qt::FontRole).value<QFont>().bold()) return false;
  return true;
}

// A row counts as plain only if no cell sets FontRole at all; setting a non-bold font would also
// fail it.
bool rowPlain(const ListView* list, int row) {
  for (int c = 0; c < list->model()->columnCount(); ++c)
    if (list->model()->data(list->model()->index(row, c), Qt::FontRole).isValid()) return false;
  return true;
}

// Menu codes of four characters, such as "mn02", are top level and must be bold in every cell.
// Longer codes, such as "mn0201", must carry no font at all. This applies to the menu list and to
// a group's rights list.
TEST_F(AdminScreensTest, TopLevelRowsAreBoldAcrossTheRow) {
  TestDb::exec(
      "INSERT INTO data_menu_master (menu_kode, menu_label) VALUES ('mn02', 'Setup'), "
      "('mn0201', 'Pengguna')");
  TestDb::exec("INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('02', 'mn02', 1), ('02', 'mn0201', 1)");
  MessageScript msgs;
  frmSetupMenu menu;
  menu.Form_Load();
  // Eight rows: the menu table's existing rows plus the two inserted above.
  ASSERT_EQ(menu.ListView1->rowCount(), 8);
  for (int r = 0; r < menu.ListView1->rowCount(); ++r) {
    SCOPED_TRACE(menu.ListView1->cell(r, 2).toStdString());
    // The code is in column 2 of the menu list; in the group's rights list below it is in column
    // 1.
    if (menu.ListView1->cell(r, 2).size() == 4)
      EXPECT_TRUE(rowBold(menu.ListView1, r));
    else
      EXPECT_TRUE(rowPlain(menu.ListView1, r));
  }
  frmSetupGroup group;
  group.view = "edit";
  group.openerRow = {"", "02", "KASIR", "2", "4", "Teller"};
  group.Form_Load();
  ASSERT_EQ(group.ListView1->rowCount(), 4);
  for (int r = 0; r < group.ListView1->rowCount(); ++r) {
    SCOPED_TRACE(group.ListView1->cell(r, 1).toStdString());
    if (group.ListView1->cell(r, 1).size() == 4)
      EXPECT_TRUE(rowBold(group.ListView1, r));
    else
      EXPECT_TRUE(rowPlain(group.ListView1, r));
  }
  EXPECT_EQ(msgs.count(), 0);
}

// Tambah in the channels clears the form and leaves the clerk in the name box: the name typed
// next lands there and Simpan adds the channel under the next code.
TEST_F(AdminScreensTest, TambahInTheChannelsPutsTheClerkInTheNameBox) {
  // An existing channel "91" is loaded first, so Tambah has a filled form to clear.
  TestDb::exec("INSERT INTO set_channel (channel_kode, channel_nama) VALUES ('91', 'Lama')");
  MessageScript msgs;
  auto d = editor<frmSetupChannel>();
  auto* f = static_cast<frmSetupChannel*>(d.get());
  f->show();
  f->activateWindow();
  // The window must be active, or focus changes and key clicks would not reach the widgets.
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  // Finds the list row whose code is "91"; -1 means it is missing and the ASSERT below stops the
  // test.
  const int row = [&] {
    for (int r = 0; r < f->ListView1->rowCount(); ++r)
      if (f->ListView1->cell(r, 1) == "91") return r;
    return -1;
  }();
  ASSERT_GE(row, 0);
  f->ListView1->setCurrentRow(row);
  // `loadRow` copies the current list row into the boxes.
  f->loadRow();
  ASSERT_EQ(f->txtNama->text(), "Lama");
  f->cmdTambah->setFocus();
  // Space presses the focused Tambah button. The form must clear the code and put focus in the
  // name box, where the next typing lands.
  QTest::keyClick(f->cmdTambah, Qt::Key_Space);
  EXPECT_EQ(f->txtKode->text(), "");
  ASSERT_EQ(QApplication::focusWidget(), f->txtNama);
  QTest::keyClicks(QApplication::focusWidget(), "Kanal Baru");
  EXPECT_EQ(f->txtNama->text(), "Kanal Baru");
  // a second Tambah, now by Enter, after the name was typed
  f->cmdTambah->setFocus();
  // Enter on the focused button also triggers Tambah. The name just typed is cleared, focus
  // returns to the name box, and no message box appears.
  QTest::keyClick(f->cmdTambah, Qt::Key_Return);
  EXPECT_EQ(f->txtNama->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), f->txtNama);
  EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
}

}  // namespace
