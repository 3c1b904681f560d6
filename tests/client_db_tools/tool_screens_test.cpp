// The query editors, monitors and the query runner as the clerk uses them, against client
// servers of our own.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "RemoteFixture.h"
#include "client_db_tools/Monitors.h"
#include "client_db_tools/OtherTools.h"
#include "client_db_tools/QueryEditors.h"
#include "client_db_tools/RemoteServer.h"
#include "client_db_tools/RemoteSettings.h"
#include "core/AppPaths.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"

using namespace RemoteFixture;

namespace {

template <class D>
void waitForRun(D& d) {
  for (int i = 0; i < 3000 && d.running(); ++i) QTest::qWait(20);
  ASSERT_FALSE(d.running());
  QTest::qWait(10);
}

QStringList column(const ListView* l, int c) {
  QStringList out;
  for (int r = 0; r < l->rowCount(); ++r) out << l->cell(r, c);
  return out;
}

// The end of a run in which some servers failed.
QString selesaiGagal(int sukses, int gagal) {
  return QStringLiteral("Proses eksekusi selesei: %1 server sukses, %2 server gagal.\n"
                        "Alasan kegagalan ada di kolom \"Keterangan\".")
      .arg(sukses)
      .arg(gagal);
}

void pickDatabase(QueryEditor& q, const QString& id) {
  q.cboDatabase->setCurrentIndex(q.cboDatabase->findText(id, Qt::MatchStartsWith));
}

class ToolScreensTest : public RemoteTest {
protected:
  void SetUp() override {
    RemoteTest::SetUp();
    seedRegistry();
  }
};

}  // namespace

TEST_F(ToolScreensTest, QueryEditorRefusesInOrderAndRunsOnTheTickedServers) {
  MessageScript msgs;
  frmQuery q;
  QTest::mouseClick(q.cmdExecute, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), QStringLiteral("Pilih database!"));
  pickDatabase(q, QStringLiteral("5 : "));
  // the withdrawn server is not offered; the list is by id
  ASSERT_EQ(column(q.ListView1, 1), QStringList({"1", "2", "3", "4"}));
  q.txtQuery->setPlainText(QStringLiteral("   "));
  QTest::mouseClick(q.cmdExecute, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), QStringLiteral("Query belum diisi!"));
  q.txtQuery->setPlainText(QStringLiteral("INSERT INTO catatan (isi) VALUES ('editor'); INSERT INTO catatan VALUES"));
  QTest::mouseClick(q.cmdExecute, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), QStringLiteral("Pilih BPR!"));

  rootExec(kLiveA, QStringLiteral("DELETE FROM catatan"));
  rootExec(kLiveB, QStringLiteral("DELETE FROM catatan"));
  QTest::mouseClick(q.cmdCekAll, Qt::LeftButton);
  q.ListView1->setChecked(1, false);  // B stays out
  EXPECT_EQ(q.txtJumlah->text(), QStringLiteral("3"));
  msgs.clear();
  QTest::mouseClick(q.cmdExecute, Qt::LeftButton);
  EXPECT_FALSE(q.cmdKeluar->isEnabled());  // nothing closes the window under a run
  waitForRun(q);
  // every ticked server failed: a warning with the counts, not the completion's information
  EXPECT_EQ(msgs.texts(), QStringList({selesaiGagal(0, 3)}));
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_TRUE(q.cmdKeluar->isEnabled());
  EXPECT_FALSE(q.pb1->isVisible());
  EXPECT_EQ(column(q.ListView1, 4), QStringList({"Connected", "", "Disconnected", "Disconnected"}));
  // the second statement is broken: the row says so, with the statement's number
  EXPECT_EQ(column(q.ListView1, 5), QStringList({"Gagal", "", "", ""}));
  EXPECT_TRUE(q.ListView1->cell(0, 6).startsWith(QStringLiteral("Perintah ke-2: ")));
  EXPECT_EQ(rootScalar(kLiveA, QStringLiteral("SELECT COUNT(*) FROM catatan")), QStringLiteral("1"));
  EXPECT_EQ(rootScalar(kLiveB, QStringLiteral("SELECT COUNT(*) FROM catatan")), QStringLiteral("0"));

  // a good text: "Sukses"; the earlier marks are cleared first
  q.txtQuery->setPlainText(QStringLiteral("DELETE FROM catatan"));
  QTest::mouseClick(q.cmdProcedur, Qt::LeftButton);
  waitForRun(q);
  EXPECT_EQ(column(q.ListView1, 5), QStringList({"Sukses", "", "", ""}));
  EXPECT_EQ(column(q.ListView1, 6), QStringList({"", "", q.ListView1->cell(2, 6), q.ListView1->cell(3, 6)}));
}

TEST_F(ToolScreensTest, SeveralWorkersGiveTheSameOutcomes) {
  for (int workers : {1, 4}) {
    SCOPED_TRACE(workers);
    useSettings(workers);
    MessageScript msgs;
    frmQuery q;
    pickDatabase(q, QStringLiteral("5 : "));
    QTest::mouseClick(q.cmdCekAll, Qt::LeftButton);
    q.txtQuery->setPlainText(QStringLiteral("SELECT 1; DO SLEEP(0.2)"));
    QTest::mouseClick(q.cmdExecute, Qt::LeftButton);
    waitForRun(q);
    EXPECT_EQ(column(q.ListView1, 4), QStringList({"Connected", "Connected", "Disconnected", "Disconnected"}));
    EXPECT_EQ(column(q.ListView1, 5), QStringList({"Sukses", "Sukses", "", ""}));
    EXPECT_EQ(msgs.texts(), QStringList({selesaiGagal(2, 2)}));
  }
}

TEST_F(ToolScreensTest, PerServerEditorUsesEachServersOwnLoginFoundById) {
  const RemoteSettings& s = RemoteSettings::current();
  // A has the real login; B a wrong one; the same address as A on the withdrawn row holds
  // another login that must not be used
  TestDb::exec(QStringLiteral("UPDATE data_bpr_master SET server_username = ?, server_password = ? WHERE "
                              "server_id = 1"),
               {s.user, s.password});
  TestDb::exec(
      QStringLiteral("UPDATE data_bpr_master SET server_username = 'x', server_password = 'y' WHERE "
                     "server_id IN (2, 5)"));
  MessageScript msgs;
  frmQuery2 q;
  pickDatabase(q, QStringLiteral("5 : "));
  q.ListView1->setChecked(0, true);
  q.ListView1->setChecked(1, true);
  q.txtQuery->setPlainText(QStringLiteral("SELECT 1"));
  QTest::mouseClick(q.cmdExecute, Qt::LeftButton);
  waitForRun(q);
  EXPECT_EQ(column(q.ListView1, 4), QStringList({"Connected", "Disconnected", "", ""}));
  EXPECT_EQ(column(q.ListView1, 5), QStringList({"Sukses", "", "", ""}));
  EXPECT_TRUE(q.ListView1->cell(1, 6).contains(QStringLiteral("Access denied")));
}

TEST_F(ToolScreensTest, VersionMonitorGoesOnPastAnUnreachableServer) {
  MessageScript msgs;
  frmQorReport m;
  ASSERT_EQ(m.txtJumlah->text(), QStringLiteral("4"));
  QTest::mouseClick(m.cmdCekAll, Qt::LeftButton);
  QTest::mouseClick(m.cmdExecute, Qt::LeftButton);
  waitForRun(m);
  EXPECT_EQ(msgs.texts(), QStringList({selesaiGagal(2, 2)}));
  const QStringList ids = column(m.ListView1, 1);
  auto row = [&](const char* id) { return int(ids.indexOf(QLatin1String(id))); };
  EXPECT_EQ(m.ListView1->cell(row("1"), 4), QStringLiteral("Connected"));
  EXPECT_EQ(m.ListView1->cell(row("1"), 5), QStringLiteral("Sukses"));
  EXPECT_EQ(m.ListView1->cell(row("1"), 7), QStringLiteral("1.1.1"));
  EXPECT_EQ(m.ListView1->cell(row("2"), 7), QStringLiteral("2.0.5"));
  EXPECT_EQ(m.ListView1->cell(row("3"), 4), QStringLiteral("NO"));
  EXPECT_EQ(m.ListView1->cell(row("4"), 4), QStringLiteral("NO"));
  EXPECT_EQ(m.ListView1->cell(row("4"), 5), QString());
}

TEST_F(ToolScreensTest, RatioMonitorShowsTheNewestDateAndExports) {
  MessageScript msgs;
  frmRasio m;
  ASSERT_EQ(column(m.ListView1, 1), QStringList({"1", "2", "3", "4"}));
  m.ListView1->setChecked(1, true);
  m.ListView1->setChecked(2, true);
  QTest::mouseClick(m.cmdExecute, Qt::LeftButton);
  waitForRun(m);
  EXPECT_EQ(column(m.ListView1, 4), QStringList({"", "Connected", "Disconnected", ""}));
  EXPECT_EQ(column(m.ListView1, 6), QStringList({"", "30-11-2026", "", ""}));
  EXPECT_EQ(column(m.ListView1, 7), QStringList({"", "2.0.5", "", ""}));
}

TEST_F(ToolScreensTest, QueryRunnerSendsOnlyOnAConnectionItOpenedAndKeepsTheTextPrivate) {
  TestDb::exec(QStringLiteral("INSERT INTO data_server (server_id, server_nama, server_ip) VALUES "
                              "(1, 'SATU', ?), (2, 'MATI', ?)"),
               {kLiveA, kRefused});
  TestDb::exec(QStringLiteral("INSERT INTO data_database (database_nama) VALUES ('olvtest')"));
  rootExec(kLiveA, QStringLiteral("DELETE FROM catatan"));
  frmUpdateQuery::KoneksiQuery().close();
  MessageScript msgs;
  frmUpdateQuery f;
  ASSERT_EQ(f.ListView1->rowCount(), 2);
  f.rtbQuery->setPlainText(QStringLiteral("INSERT INTO catatan (isi) VALUES ('runner')"));
  QTest::mouseClick(f.cmdExecute, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), QStringLiteral("Pilih database!"));
  f.cboDb->setCurrentIndex(0);
  QTest::mouseClick(f.cmdExecute, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), QStringLiteral("Belum terkoneksi ke server!"));
  // a refused server: nothing is marked
  f.ListView1->setCurrentRow(1);
  f.Koneksi();
  EXPECT_EQ(msgs.last(), QStringLiteral("Database tidak ditemukan!"));
  EXPECT_EQ(f.ListView1->cell(1, 4), QString());
  f.ListView1->setCurrentRow(0);
  f.Koneksi();
  EXPECT_EQ(f.ListView1->cell(0, 4), QStringLiteral("1"));
  msgs.clear();
  QTest::mouseClick(f.cmdExecute, Qt::LeftButton);
  EXPECT_EQ(msgs.count(), 0);
  EXPECT_EQ(rootScalar(kLiveA, QStringLiteral("SELECT COUNT(*) FROM catatan WHERE isi = 'runner'")),
            QStringLiteral("1"));
  QFile saved(frmUpdateQuery::queryFilePath());
  ASSERT_TRUE(saved.exists());
  EXPECT_EQ(saved.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), f.rtbQuery->toPlainText());
  // a failing statement is reported
  f.rtbQuery->setPlainText(QStringLiteral("INSERT INTO tidak_ada VALUES (1)"));
  QTest::mouseClick(f.cmdExecute, Qt::LeftButton);
  EXPECT_TRUE(msgs.last().contains(QStringLiteral("tidak_ada")));
  QTest::mouseClick(f.cmdDisconnect, Qt::LeftButton);
  EXPECT_EQ(column(f.ListView1, 4), QStringList({"0", "0"}));
  EXPECT_FALSE(frmUpdateQuery::KoneksiQuery().isOpen());
}

// A run where every server succeeded keeps the completion's information; one where any failed
// warns with the counts and brings the reasons' column into view.
TEST_F(ToolScreensTest, ARunEndsWithTheCountsWhenAnyServerFailedAndShowsTheReasons) {
  MessageScript msgs;
  frmQuery q;
  q.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&q));
  pickDatabase(q, QStringLiteral("5 : "));
  q.ListView1->setChecked(0, true);
  q.ListView1->setChecked(1, true);
  q.txtQuery->setPlainText(QStringLiteral("SELECT 1"));
  QTest::mouseClick(q.cmdExecute, Qt::LeftButton);
  waitForRun(q);
  EXPECT_EQ(msgs.texts(), QStringList({"Proses eksekusi selesei"}));
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Information);

  msgs.clear();
  q.ListView1->setChecked(3, true);  // the refused host
  QTest::mouseClick(q.cmdExecute, Qt::LeftButton);
  waitForRun(q);
  EXPECT_EQ(msgs.texts(), QStringList({selesaiGagal(2, 1)}));
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_FALSE(q.ListView1->cell(3, 6).isEmpty());
  // the "Keterangan" column stands whole inside the list
  const QHeaderView* h = q.ListView1->header();
  const int left = h->sectionViewportPosition(6);
  EXPECT_GE(left, 0);
  EXPECT_LE(left + h->sectionSize(6), q.ListView1->viewport()->width());
}

// A server whose stored login is still empty (a newly registered one) is not contacted: an empty
// user name would log in as whoever runs the program.
TEST_F(ToolScreensTest, PerServerEditorSkipsAServerWithAnEmptyLogin) {
  const RemoteSettings& s = RemoteSettings::current();
  TestDb::exec(QStringLiteral("UPDATE data_bpr_master SET server_username = ?, server_password = ? WHERE "
                              "server_id = 2"),
               {s.user, s.password});
  auto connections = [] {
    return rootScalar(kLiveA, QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                             "WHERE VARIABLE_NAME = 'CONNECTIONS'"))
        .toLongLong();
  };
  MessageScript msgs;
  frmQuery2 q;
  pickDatabase(q, QStringLiteral("5 : "));
  q.ListView1->setChecked(0, true);  // A: empty login
  q.ListView1->setChecked(1, true);  // B: its own login
  q.txtQuery->setPlainText(QStringLiteral("SELECT 1"));
  const qint64 before = connections();
  QTest::mouseClick(q.cmdExecute, Qt::LeftButton);
  waitForRun(q);
  EXPECT_EQ(connections(), before);  // A was never contacted
  EXPECT_EQ(column(q.ListView1, 4), QStringList({"Disconnected", "Connected", "", ""}));
  EXPECT_EQ(column(q.ListView1, 5), QStringList({"", "Sukses", "", ""}));
  EXPECT_EQ(q.ListView1->cell(0, 6), QStringLiteral("Login server belum diisi"));
  EXPECT_EQ(msgs.texts(), QStringList({selesaiGagal(1, 1)}));
}

// The version monitor's bar moves as each server has had its turn.
TEST_F(ToolScreensTest, VersionMonitorsBarMovesPerServer) {
  MessageScript msgs;
  frmQorReport m;
  QList<int> values;
  QObject::connect(m.pb1, &QProgressBar::valueChanged, [&values](int v) { values << v; });
  QTest::mouseClick(m.cmdCekAll, Qt::LeftButton);
  QTest::mouseClick(m.cmdExecute, Qt::LeftButton);
  waitForRun(m);
  EXPECT_EQ(values, QList<int>({0, 250, 500, 750, 1000}));
}

// A monitor's run ends as the query editor's does: the completion's information when every ticked
// server answered, else a warning with the counts. A failed server's row says why in its
// "Keterangan", which is brought into view: a server that cannot be reached ("NO" in the version
// monitor, "Disconnected" in the ratio monitor), one that refuses the login, one whose read fails
// ("Gagal").
TEST_F(ToolScreensTest, MonitorsEndWithTheCountsAndShowEachFailedServersReason) {
  struct Case {
    const char* name;
    QStringList ticked;  // server ids
    bool wrongPassword;  // every server refuses the login
    bool brokenRead;     // server A's version table is gone
    QString end;
    QStringList connected, status;  // of servers 1 to 4; "down" the monitor's mark of a server not reached
    QStringList reason;             // a part of each server's "Keterangan"; "?" any text; "" none
  };
  const QString down = QStringLiteral("down");
  const Case cases[] = {
      {"every ticked server answers",
       {"1", "2"},
       false,
       false,
       QStringLiteral("Proses eksekusi selesei"),
       {"Connected", "Connected", "", ""},
       {"Sukses", "Sukses", "", ""},
       {"", "", "", ""}},
      {"two servers cannot be reached",
       {"1", "2", "3", "4"},
       false,
       false,
       selesaiGagal(2, 2),
       {"Connected", "Connected", down, down},
       {"Sukses", "Sukses", "", ""},
       {"", "", "?", "127.0.0.5"}},
      {"every server failed, the live ones refuse the login",
       {"1", "2", "3", "4"},
       true,
       false,
       selesaiGagal(0, 4),
       {down, down, down, down},
       {"", "", "", ""},
       {"Access denied", "Access denied", "?", "127.0.0.5"}},
      {"a reached server's read fails",
       {"1"},
       false,
       true,
       selesaiGagal(0, 1),
       {"Connected", "", "", ""},
       {"Gagal", "", "", ""},
       {"set_app", "", "", ""}},
  };
  for (const bool ratio : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ratio ? "ratio monitor: " : "version monitor: ") + c.name);
      useSettings();
      if (c.wrongPassword) {
        RemoteSettings s = RemoteSettings::current();
        s.password += QStringLiteral("-salah");
        RemoteSettings::setCurrent(s);
      }
      const QString schema = ratio ? QStringLiteral("velmora") : QStringLiteral("`report-qor-online`");
      if (c.brokenRead) rootExec(kLiveA, QStringLiteral("RENAME TABLE %1.set_app TO %1.set_app_lama").arg(schema));
      MessageScript msgs;
      std::unique_ptr<MonitorDialog> m(ratio ? static_cast<MonitorDialog*>(new frmRasio)
                                             : static_cast<MonitorDialog*>(new frmQorReport));
      m->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(m.get()));
      const QStringList ids = column(m->ListView1, 1);
      for (const QString& id : c.ticked) m->ListView1->setChecked(int(ids.indexOf(id)), true);
      QTest::mouseClick(m->cmdExecute, Qt::LeftButton);
      waitForRun(*m);
      if (c.brokenRead) rootExec(kLiveA, QStringLiteral("RENAME TABLE %1.set_app_lama TO %1.set_app").arg(schema));

      EXPECT_EQ(msgs.texts(), QStringList({c.end}));
      EXPECT_EQ(msgs.lastIcon(),
                c.end == QLatin1String("Proses eksekusi selesei") ? MsgIcon::Information : MsgIcon::Warning);
      int firstFailed = -1;
      for (int i = 0; i < 4; ++i) {
        const int r = int(ids.indexOf(QString::number(i + 1)));
        SCOPED_TRACE(i + 1);
        const QString connected =
            c.connected[i] == down ? (ratio ? QStringLiteral("Disconnected") : QStringLiteral("NO")) : c.connected[i];
        EXPECT_EQ(m->ListView1->cell(r, 4), connected);
        EXPECT_EQ(m->ListView1->cell(r, 5), c.status[i]);
        const QString note = m->ListView1->cell(r, 8);
        if (c.reason[i].isEmpty()) {
          EXPECT_EQ(note, QString());
        } else {
          EXPECT_FALSE(note.isEmpty());
          if (c.reason[i] != QLatin1String("?")) {
            EXPECT_TRUE(note.contains(c.reason[i])) << note.toStdString();
          }
          if (firstFailed < 0 || r < firstFailed) firstFailed = r;
        }
      }
      if (firstFailed >= 0) {
        // the reasons' column stands whole inside the list, at the first failed row
        const QHeaderView* h = m->ListView1->header();
        const int left = h->sectionViewportPosition(8);
        EXPECT_GE(left, 0);
        EXPECT_LE(left + h->sectionSize(8), m->ListView1->viewport()->width());
        EXPECT_FALSE(m->ListView1->visualRect(m->ListView1->model()->index(firstFailed, 8)).isEmpty());
      }
    }
  }
}
