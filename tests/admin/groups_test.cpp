// Access groups and their menu rights: the tree of grantable entries, the rights list, the save
// all or nothing, the export read back.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <latch>
#include <thread>

#include "admin/AdminAccess.h"
#include "admin/AdminViews.h"
#include "admin/GroupService.h"
#include "admin/frmSetupGroup.h"
#include "core/Session.h"
#include "core/browse/BrowserView.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/WorkbookReader.h"
#include "core/ui/FileChooser.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

QStringList texts(const std::vector<RightsNode>& nodes) {
  QStringList out;
  for (const RightsNode& n : nodes)
    out << QStringLiteral("%1>%2%3").arg(n.parent).arg(n.kode, n.bold ? QStringLiteral("*") : QString());
  return out;
}

TEST(RightsTreeTest, NodesFollowTheCodesLevels) {
  const QList<CatalogueRow> cat = {
      {"mn0101", "Yatim"},    // below the top before any top: no node
      {"mn01", "Sistem"},     // 0: top
      {"mn0101", "Ganti"},    // 1: under 0
      {"mn010101", "Sub"},    // 2: under 1
      {"mn0102", "Lain"},     // 3: under 0
      {"mn010201", "Sub2"},   // 4: under 3
      {"mn10", "Sepuluh"},    // 5: top
      {"mn1001", "Anak"},     // 6: under 5
      {"mn100101", "Cucu"},   // third level under "10": no node
      {"mn20", "Dua puluh"},  // no node
      {"mn2001", "Anak"},     // no node
      {"mn", "Kosong"},       // no node
  };
  EXPECT_EQ(texts(RightsTree::build(cat)),
            (QStringList{"-1>mn01*", "0>mn0101", "1>mn010101", "0>mn0102", "3>mn010201", "-1>mn10*", "5>mn1001"}));
  EXPECT_EQ(RightsTree::build(cat)[1].text, "0101. Ganti");
}

TEST(RightsTreeTest, RightsListNames) {
  struct Case {
    const char* kode;
    const char* label;
    const char* name;
  };
  const Case cases[] = {
      {"mn01", "Sistem", "Sistem"},
      {"mn0101", "01. Ganti Password . lama", "   Ganti Password"},
      {"mn010101", "x.Rincian", "      Rincian"},
      {"mn0102", "-", "   -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kode);
    EXPECT_EQ(RightsTree::rightName(c.kode, c.label), c.name);
  }
}

class GroupsTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec("DELETE FROM data_menu_master");
  }
  // Tops "mn00".."mn09", each with `perTop - 1` (at most 99) second-level entries.
  void catalogue(int perTop) {
    QStringList rows;
    for (int t = 0; t < 10; ++t) {
      rows << QStringLiteral("('mn%1', 'Menu %1', '1')").arg(t, 2, 10, QLatin1Char('0'));
      for (int c = 1; c < perTop; ++c)
        rows << QStringLiteral("('mn%1%2', 'Menu %1 %2', '1')")
                    .arg(t, 2, 10, QLatin1Char('0'))
                    .arg(c, 2, 10, QLatin1Char('0'));
    }
    TestDb::exec(QStringLiteral("INSERT INTO data_menu_master (menu_kode, menu_label, menu_status) VALUES ") +
                 rows.join(QLatin1Char(',')));
  }
  std::vector<RightChoice> choices(bool (*tick)(int)) {
    GroupService svc(KoneksiUtama(), session());
    std::vector<RightChoice> out;
    int i = 0;
    for (const RightsNode& n : RightsTree::build(*svc.catalogue())) out.push_back({n.kode, tick(i++)});
    return out;
  }
  QString rightsOf(const QString& group) {
    return TestDb::scalar(
               "SELECT GROUP_CONCAT(CONCAT(menu_kode, '=', menu_set) ORDER BY menu_id SEPARATOR ' ') "
               "FROM kode_menu WHERE menu_group = ?",
               {group})
        .toString();
  }
  // Every node ticked but the named ones.
  std::vector<RightChoice> allBut(const QStringList& unticked) {
    std::vector<RightChoice> out = choices([](int) { return true; });
    for (RightChoice& c : out) c.set = !unticked.contains(c.kode);
    return out;
  }
  // The group's unticked keys and its description, as stored.
  QString stateOf(const QString& group) {
    return TestDb::scalar(
               "SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM kode_menu WHERE menu_group = g.group_kode), "
               "COALESCE((SELECT GROUP_CONCAT(menu_kode ORDER BY menu_kode) FROM kode_menu WHERE menu_group = "
               "g.group_kode AND menu_set = 0), ''), g.group_keterangan) "
               "FROM data_pengguna_group g WHERE g.group_kode = ?",
               {group})
        .toString();
  }
  GroupInput group(const QString& kode = {}) {
    GroupInput in;
    in.kode = kode;
    in.nama = "BENDAHARA";
    in.akses = "2";
    in.keterangan = "Kas dan laporan";
    return in;
  }
};

TEST_F(GroupsTest, SaveRefusesInTheFormsOrder) {
  struct Case {
    const char* what;
    GroupInput in;
    const char* message;
    const char* focus;
  };
  GroupInput noName = group(), noAkses = group(), noKet = group();
  noName.nama.clear();
  noName.akses.clear();
  noAkses.akses.clear();
  noAkses.keterangan.clear();
  noKet.keterangan.clear();
  const Case cases[] = {{"no name", noName, "Nama group belum diisi!", "txtNama"},
                        {"no access", noAkses, "Jenis Akses belum diisi!", "cboJenis"},
                        {"no description", noKet, "Keterangan belum diisi!", "txtKet"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GroupInput in = c.in;
    const ServiceOutcome r = GroupService(KoneksiUtama(), session()).save("tambah", in, {});
    EXPECT_EQ(r.kind, ServiceOutcome::Refused);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.focus, c.focus);
  }
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_pengguna_group"), 2);
}

TEST_F(GroupsTest, AddWritesTheGroupAndOneRowPerNode) {
  catalogue(3);
  GroupInput in = group();
  in.nama = "Bendahara O'Neil";
  auto nodes = choices([](int i) { return i % 2 == 0; });
  ASSERT_TRUE(GroupService(KoneksiUtama(), session()).save("tambah", in, nodes).ok())
      << KoneksiUtama().lastError().toStdString();
  EXPECT_EQ(in.kode, "3");  // after "01" and "02", by number
  EXPECT_EQ(TestDb::scalar("SELECT CONCAT_WS('|', group_nama, group_akses, group_cadangan, group_keterangan, "
                           "group_reg_ip, group_reg_alias, group_upd_ip, group_upd_alias) FROM data_pengguna_group "
                           "WHERE group_kode = '3'")
                .toString(),
            "Bendahara O'Neil|2||Kas dan laporan|127.0.0.1|admin||");
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM kode_menu WHERE menu_group = '3'"), 30);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM kode_menu WHERE menu_group = '3' AND menu_set = 1"), 15);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM kode_menu WHERE menu_group = '3' AND menu_reg_alias = 'admin' "
                          "AND menu_reg_ip = '127.0.0.1' AND menu_reg_date IS NOT NULL"),
            30);
  EXPECT_EQ(TestDb::scalar("SELECT GetGroupJumlah('3')").toInt(), 15);
  // The rights list: the granted keys in the order written, named from the catalogue.
  const Result<QList<QStringList>> rows = GroupService(KoneksiUtama(), session()).rights("3");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 15);
  EXPECT_EQ(rows->at(0), (QStringList{"", "mn00", "mn00", "Menu 00"}));
  EXPECT_EQ(rows->at(1), (QStringList{"", "mn0002", "mn0002", "   Menu 00 02"}));
}

TEST_F(GroupsTest, AFailureHalfwayLeavesTheOldRightsAndTheOldGroup) {
  catalogue(100);  // 1,000 nodes: the rewrite takes several inserts
  GroupInput first = group("02");
  ASSERT_TRUE(
      GroupService(KoneksiUtama(), session()).save("edit", first, choices([](int i) { return i % 3 == 0; })).ok());
  const QString before = rightsOf("02");
  const QString groupBefore = TestDb::scalar(
                                  "SELECT CONCAT_WS('|', group_nama, group_keterangan) FROM data_pengguna_group "
                                  "WHERE group_kode = '02'")
                                  .toString();
  TestDb::exec(
      "CREATE TRIGGER kode_menu_gagal BEFORE INSERT ON kode_menu FOR EACH ROW "
      "IF NEW.menu_kode = 'mn0750' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'disk penuh'; END IF");
  GroupInput in = group("02");
  in.nama = "DIUBAH";
  const ServiceOutcome r = GroupService(KoneksiUtama(), session()).save("edit", in, choices([](int) { return true; }));
  TestDb::exec("DROP TRIGGER kode_menu_gagal");
  EXPECT_EQ(r.kind, ServiceOutcome::ServerError);
  EXPECT_TRUE(r.message.contains("disk penuh"));
  EXPECT_EQ(rightsOf("02"), before);
  EXPECT_EQ(TestDb::scalar("SELECT CONCAT_WS('|', group_nama, group_keterangan) FROM data_pengguna_group "
                           "WHERE group_kode = '02'")
                .toString(),
            groupBefore);
}

TEST_F(GroupsTest, AnEditWhoseRightsDidNotLoadIsRefused) {
  catalogue(2);
  const QString before = rightsOf("01");
  GroupInput in = group("01");
  const ServiceOutcome r =
      GroupService(KoneksiUtama(), session()).save("edit", in, choices([](int) { return false; }), "Lost connection");
  EXPECT_EQ(r.kind, ServiceOutcome::ServerError);
  EXPECT_EQ(r.message, "Lost connection");
  EXPECT_EQ(rightsOf("01"), before);
}

TEST_F(GroupsTest, ATreeOf3000NodesSavesWhole) {
  TestDb::exec("DELETE FROM data_menu_master");
  QStringList rows;
  for (int t = 0; t < 10; ++t) {
    rows << QStringLiteral("('mn%1', 'T', '1')").arg(t, 2, 10, QLatin1Char('0'));
    for (int c = 1; c < 100; ++c) {
      rows << QStringLiteral("('mn%1%2', 'C', '1')").arg(t, 2, 10, QLatin1Char('0')).arg(c, 2, 10, QLatin1Char('0'));
      if (c <= 2)
        for (int g = 1; g < 100; ++g)
          rows << QStringLiteral("('mn%1%2%3', 'G', '1')")
                      .arg(t, 2, 10, QLatin1Char('0'))
                      .arg(c, 2, 10, QLatin1Char('0'))
                      .arg(g, 2, 10, QLatin1Char('0'));
    }
  }
  TestDb::exec(QStringLiteral("INSERT INTO data_menu_master (menu_kode, menu_label, menu_status) VALUES ") +
               rows.join(QLatin1Char(',')));
  const auto nodes = choices([](int i) { return i % 7 == 0; });
  ASSERT_EQ(nodes.size(), 2980u);
  GroupInput in = group("01");
  ASSERT_TRUE(GroupService(KoneksiUtama(), session()).save("edit", in, nodes).ok());
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM kode_menu WHERE menu_group = '01'"), 2980);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM kode_menu WHERE menu_group = '01' AND menu_set = 1"), 426);
}

TEST_F(GroupsTest, TwoAdministratorsSavingOneGroupLeaveOneWholeSet) {
  catalogue(50);
  const auto odd = choices([](int i) { return i % 2 == 1; });
  const auto all = choices([](int) { return true; });
  auto run = [](const std::vector<RightChoice>* nodes, bool* ok) {
    DbConnection conn;
    TestDb::openAsApp(conn);
    GroupInput in;
    in.kode = "02";
    in.nama = "KASIR";
    in.akses = "2";
    in.keterangan = "Teller";
    *ok = GroupService(conn, session()).save("edit", in, *nodes).ok();
    conn.Close();
  };
  bool ok1 = false, ok2 = false;
  std::thread a(run, &odd, &ok1), b(run, &all, &ok2);
  a.join();
  b.join();
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM kode_menu WHERE menu_group = '02'"), 500);
  const int set = TestDb::count("SELECT COUNT(*) FROM kode_menu WHERE menu_group = '02' AND menu_set = 1");
  EXPECT_TRUE(set == 250 || set == 500) << set;
}

// Two administrators read group 02 and save it at the same moment, each unticking another top
// node: the later save finds the group changed since its editor read it and is refused, writing
// nothing of its own. Read again, it goes through; a save holds the group as it left it, so a
// second save from the same editor goes through too, and the other editor's is now the stale one.
TEST_F(GroupsTest, TheLaterOfTwoSavesOfOneGroupIsRefusedUntilItReadsTheGroupAgain) {
  catalogue(3);
  GroupInput first = group("02");
  first.keterangan = "Semua menu";
  ASSERT_TRUE(GroupService(KoneksiUtama(), session()).save("edit", first, allBut({})).ok());
  const Result<QString> read = GroupService(KoneksiUtama(), session()).version("02");
  ASSERT_TRUE(read) << read.error().toStdString();
  EXPECT_EQ(*read, first.version);  // the save holds the group as the editor reads it
  struct Admin {
    QString top, ket;
    std::vector<RightChoice> nodes;
    GroupInput in;
    ServiceOutcome r;
  };
  Admin admins[2] = {{"mn03", "Tanpa menu 03", allBut({"mn03"}), {}, {}},
                     {"mn07", "Tanpa menu 07", allBut({"mn07"}), {}, {}}};
  const Session s = session();
  std::latch start(2);
  auto save = [&](Admin* a) {
    DbConnection conn;
    TestDb::openAsApp(conn);
    a->in = group("02");
    a->in.keterangan = a->ket;
    a->in.version = *read;
    start.arrive_and_wait();
    a->r = GroupService(conn, s).save("edit", a->in, a->nodes);
    conn.Close();
  };
  std::thread t0(save, &admins[0]), t1(save, &admins[1]);
  t0.join();
  t1.join();
  ASSERT_EQ(int(admins[0].r.ok()) + int(admins[1].r.ok()), 1)
      << admins[0].r.message.toStdString() << " / " << admins[1].r.message.toStdString();
  Admin& won = admins[0].r.ok() ? admins[0] : admins[1];
  Admin& lost = admins[0].r.ok() ? admins[1] : admins[0];
  EXPECT_EQ(lost.r.kind, ServiceOutcome::Refused);
  EXPECT_EQ(lost.r.message, AdminAccess::changedText());
  EXPECT_EQ(lost.in.version, *read);
  // the group as the saved one left it, nothing of the refused one
  EXPECT_EQ(stateOf("02"), QStringLiteral("30|%1|%2").arg(won.top, won.ket));

  // the refused administrator reads the group again and saves both changes
  const Result<QString> again = GroupService(KoneksiUtama(), session()).version("02");
  ASSERT_TRUE(again);
  lost.in.version = *again;
  ASSERT_TRUE(GroupService(KoneksiUtama(), session()).save("edit", lost.in, allBut({"mn03", "mn07"})).ok());
  EXPECT_EQ(stateOf("02"), QStringLiteral("30|mn03,mn07|%1").arg(lost.ket));
  // and once more from the same editor
  lost.in.keterangan = "Tanpa menu 03 dan 07";
  ASSERT_TRUE(GroupService(KoneksiUtama(), session()).save("edit", lost.in, allBut({"mn03", "mn07"})).ok());
  EXPECT_EQ(stateOf("02"), "30|mn03,mn07|Tanpa menu 03 dan 07");
  // the first one's editor has not seen those saves
  const ServiceOutcome stale = GroupService(KoneksiUtama(), session()).save("edit", won.in, allBut({}));
  EXPECT_EQ(stale.message, AdminAccess::changedText());
  EXPECT_EQ(stateOf("02"), "30|mn03,mn07|Tanpa menu 03 dan 07");
}

// The editor keeps the group as it read it: a second editor of the same group, opened before the
// first saved, is told to load again, keeps its ticks and writes nothing; opened again, it saves.
TEST_F(GroupsTest, TheEditorRefusesASaveOverAnotherAdministratorsAndSavesAfterItIsOpenedAgain) {
  catalogue(3);
  TestDb::exec("DELETE FROM kode_menu");
  TestDb::exec(
      "INSERT INTO kode_menu (menu_group, menu_kode, menu_set) SELECT '02', menu_kode, 1 FROM data_menu_master");
  MessageScript msgs;
  auto open = [](frmSetupGroup& f) {
    f.view = "edit";
    f.openerRow = QStringList{"", "02", "KASIR", "2", "30", "Teller"};
    f.Form_Load();
  };
  auto untick = [](frmSetupGroup& f, int top) { f.treeview1->topLevelItem(top)->setCheckState(0, Qt::Unchecked); };
  frmSetupGroup a, b;
  open(a);
  open(b);
  untick(a, 3);
  QTest::mouseClick(a.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Data telah disimpan");
  const QString saved = stateOf("02");
  EXPECT_EQ(saved, "30|mn03|Teller");
  msgs.clear();
  untick(b, 7);
  QTest::mouseClick(b.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{AdminAccess::changedText()});
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_NE(b.result(), QDialog::Accepted);
  EXPECT_EQ(b.treeview1->topLevelItem(7)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(stateOf("02"), saved);
  msgs.clear();
  frmSetupGroup c;
  open(c);
  EXPECT_EQ(c.treeview1->topLevelItem(3)->checkState(0), Qt::Unchecked);  // the first one's change, read
  untick(c, 7);
  QTest::mouseClick(c.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Data telah disimpan");
  EXPECT_EQ(stateOf("02"), "30|mn03,mn07|Teller");
}

// The group list is read; another administrator then renames group 02 and changes its access and
// description. The editor opened from the listed row shows the group as it is now, not the list's
// copy, and a save from it keeps the other administrator's changes.
TEST_F(GroupsTest, TheEditorOpenedFromAListedRowShowsTheGroupAsItIsNow) {
  catalogue(3);
  TestDb::exec("DELETE FROM kode_menu");
  TestDb::exec(
      "INSERT INTO kode_menu (menu_group, menu_kode, menu_set) SELECT '02', menu_kode, 1 FROM data_menu_master");
  QStringList listed;  // the group list's row of group 02, as the list read it
  for (const Browser::View& v : AdminViews::views()) {
    if (v.code != "04") continue;
    DbRecordSource rs;
    ASSERT_TRUE(rs.Open(v.statement + " WHERE g.group_kode = '02'", KoneksiUtama()));
    listed = QStringList{QString()} + v.cells(rs);
  }
  ASSERT_EQ(listed, (QStringList{"", "02", "KASIR", "2", "30", "Teller"}));
  DbConnection other;
  TestDb::openAsApp(other);
  ASSERT_TRUE(
      other.Execute("UPDATE data_pengguna_group SET group_nama = 'KASIR UTAMA', group_akses = 1, "
                    "group_keterangan = 'Teller dan kas' WHERE group_kode = '02'"));
  other.Close();
  MessageScript msgs;
  frmSetupGroup f;
  f.view = "edit";
  f.openerRow = listed;
  f.Form_Load();
  EXPECT_EQ(f.txtNama->text(), "KASIR UTAMA");
  EXPECT_EQ(f.cboJenis->currentText(), "1 : Semua Kantor");
  EXPECT_EQ(f.txtKet->text(), "Teller dan kas");
  f.treeview1->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{"Data telah disimpan"});
  EXPECT_EQ(TestDb::scalar("SELECT CONCAT_WS('|', group_nama, group_akses, group_keterangan) FROM "
                           "data_pengguna_group WHERE group_kode = '02'")
                .toString(),
            "KASIR UTAMA|1|Teller dan kas");
  EXPECT_EQ(stateOf("02"), "30|mn03|Teller dan kas");
}

// An editor is open on group 02 when another administrator changes something it shows and would
// write over: its save is refused with the rights' text and writes nothing; opened again, it shows
// the change.
TEST_F(GroupsTest, ASaveOverAChangeToWhatTheEditorShowsIsRefused) {
  struct Case {
    const char* what;
    const char* change;
    const char* after;  // the group's name, access, description and unticked keys once changed
  };
  const Case cases[] = {
      {"renamed", "UPDATE data_pengguna_group SET group_nama = 'KASIR UTAMA' WHERE group_kode = '02'",
       "KASIR UTAMA|2|Teller|"},
      {"access", "UPDATE data_pengguna_group SET group_akses = 1 WHERE group_kode = '02'", "KASIR|1|Teller|"},
      {"description", "UPDATE data_pengguna_group SET group_keterangan = 'Kas' WHERE group_kode = '02'",
       "KASIR|2|Kas|"},
      {"a right", "UPDATE kode_menu SET menu_set = 0 WHERE menu_group = '02' AND menu_kode = 'mn05'",
       "KASIR|2|Teller|mn05"},
      {"an entry the tree offers, withdrawn",
       "UPDATE data_menu_master SET menu_status = '0' WHERE menu_kode = 'mn0501'", "KASIR|2|Teller|"},
  };
  const auto stored = [] {
    return TestDb::scalar(
               "SELECT CONCAT_WS('|', group_nama, group_akses, group_keterangan, COALESCE((SELECT GROUP_CONCAT("
               "menu_kode ORDER BY menu_kode) FROM kode_menu WHERE menu_group = '02' AND menu_set = 0), '')) "
               "FROM data_pengguna_group WHERE group_kode = '02'")
        .toString();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb::reset();
    TestDb::exec("DELETE FROM data_menu_master");
    catalogue(3);
    TestDb::exec("DELETE FROM kode_menu");
    TestDb::exec(
        "INSERT INTO kode_menu (menu_group, menu_kode, menu_set) SELECT '02', menu_kode, 1 FROM data_menu_master");
    MessageScript msgs;
    frmSetupGroup f;
    f.view = "edit";
    f.openerRow = QStringList{"", "02", "KASIR", "2", "30", "Teller"};
    f.Form_Load();
    ASSERT_TRUE(msgs.texts().isEmpty()) << msgs.last().toStdString();
    TestDb::exec(QString::fromUtf8(c.change));  // another administrator, on a connection of his own
    ASSERT_EQ(stored(), c.after);
    f.treeview1->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
    QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), QStringList{AdminAccess::changedText()});
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(stored(), c.after);
    EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM kode_menu WHERE menu_group = '02'"), 30);
  }
}

// Another administrator's save holds the rights lock on a connection of its own, and this
// connection's sessions would wait for a lock for years: the save gives up on its own bound with
// the refusal while the lock is still held, and writes nothing. (A save without its bound would
// wait here until the test run's time-out ends the test.)
TEST_F(GroupsTest, ASaveGivesUpOnTheRightsLockByItsOwnBoundWhateverTheSessionWaits) {
  catalogue(2);
  TestDb::exec("INSERT IGNORE INTO admin_rights_lock (lock_id, lock_count) VALUES (1, 0)");
  DbConnection holder;
  TestDb::openAsApp(holder);
  ASSERT_TRUE(holder.Execute("START TRANSACTION"));
  ASSERT_TRUE(holder.Execute("SELECT lock_id FROM admin_rights_lock WHERE lock_id = 1 FOR UPDATE"));
  const qint64 holderId = [&] {
    DbRecordSource rs;
    EXPECT_TRUE(rs.Open("SELECT CONNECTION_ID() AS id", holder));
    return rs.integer("id");
  }();
  DbConnection conn;
  TestDb::openAsApp(conn);
  ASSERT_TRUE(conn.Execute("SET SESSION innodb_lock_wait_timeout = 1073741824"));
  const QString before = stateOf("02");
  int waits = 0;
  GroupInput in = group("02");
  in.keterangan = "Diubah";
  const ServiceOutcome r = GroupService(conn, session()).save("edit", in, allBut({}), {}, [&] { ++waits; });
  EXPECT_EQ(r.kind, ServiceOutcome::Refused);
  EXPECT_EQ(r.message, AdminAccess::busyText());
  EXPECT_EQ(waits, 1);
  // the holder's transaction still stands: the save did not outwait it
  EXPECT_EQ(
      TestDb::count("SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE trx_mysql_thread_id = ?", {holderId}), 1);
  EXPECT_EQ(stateOf("02"), before);
  ASSERT_TRUE(holder.Execute("ROLLBACK"));
  holder.Close();
  EXPECT_TRUE(GroupService(conn, session()).save("edit", in, allBut({})).ok());
  EXPECT_EQ(stateOf("02"), "20||Diubah");
  conn.Close();
}

TEST_F(GroupsTest, EditorTicksTheGroupsRightsAndExportsThemToXlsx) {
  catalogue(3);
  TestDb::exec("DELETE FROM kode_menu");
  TestDb::exec(
      "INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('02', 'mn01', 1), ('02', 'mn0102', 1), "
      "('02', 'mn0201', 0), ('02', 'mn9999', 1)");
  MessageScript msgs;
  frmSetupGroup f;
  f.view = "edit";
  f.openerRow = QStringList{"", "02", "KASIR", "2", "3", "Teller"};
  f.Form_Load();
  EXPECT_EQ(f.cboJenis->currentText(), "2 : Internal Kantor");
  EXPECT_EQ(f.txtJumlah->text(), "3");
  QStringList ticked;
  for (QTreeWidgetItemIterator it(f.treeview1); *it; ++it)
    if ((*it)->checkState(0) == Qt::Checked) ticked << (*it)->text(0);
  EXPECT_EQ(ticked, (QStringList{"01. Menu 01", "0102. Menu 01 02"}));
  EXPECT_TRUE(f.treeview1->topLevelItem(0)->font(0).bold());

  QTemporaryDir dir;
  const QString path = dir.filePath("hak.xlsx");
  QString filter;
  FileChooser::setScript([&](QWidget*, FileChooser::Kind, const QString& f) {
    filter = f;
    return path;
  });
  QTest::mouseClick(f.cmdExport, Qt::LeftButton);
  FileChooser::setScript(nullptr);
  EXPECT_TRUE(filter.contains("xlsx"));
  EXPECT_EQ(msgs.last(), "Export sukses!");
  Spreadsheet::WorkbookReader wb;
  ASSERT_TRUE(wb.open(path)) << wb.error().toStdString();
  EXPECT_EQ(wb.sheetName(), "Sheet1");
  ASSERT_EQ(wb.lastRow(), 4);
  QStringList read;
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c) read << wb.cell(r, c).text;
  EXPECT_EQ(read, (QStringList{"0", "Kode", "Menu", "Nama", "", "mn01", "mn01", "Menu 01", "", "mn0102", "mn0102",
                               "   Menu 01 02", "", "mn9999", "mn9999", "   mn9999"}));

  // Saving drops the right of the key the catalogue no longer offers.
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Data telah disimpan");
  EXPECT_EQ(rightsOf("02").split(' ').size(), 30);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM kode_menu WHERE menu_group = '02' AND menu_set = 1"), 2);
}

TEST_F(GroupsTest, EditorExportOfAnEmptyListOnlyWarns) {
  MessageScript msgs;
  frmSetupGroup f;
  f.view = "tambah";
  f.Form_Load();
  QTest::mouseClick(f.cmdExport, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{"Tidak ada data!"});
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
}

}  // namespace
