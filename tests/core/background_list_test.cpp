// Lists read off the window's thread: rows packed as read come back cell for cell, a newer
// request cancels the older one's statement on the server and only the newest reports, and a
// list extended by the rest of its rows keeps the clerk's row.
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <functional>
#include <thread>

#include "core/db/BackgroundList.h"
#include "core/db/Koneksi.h"
#include "core/db/PackedRows.h"
#include "core/ui/ListView.h"
#include "support/ServerStop.h"
#include "support/TestDb.h"

namespace {

TEST(PackedRows, GiveBackEveryCellAsAppended) {
  const QString longText = QString(300, QChar(u'é')) + QStringLiteral("x");
  const std::vector<QStringList> rows = {
      {},
      {QString()},
      {QString(), QStringLiteral("01.101.00001"), QStringLiteral("Ahmad"), QStringLiteral("12.500")},
      {QStringLiteral("Jl. Atas\r\nKota"), QStringLiteral("ÄÖÜ 漢字 🙂"),
       QString(QChar(0)) + QStringLiteral("a")},
      {longText, QString(), longText},
      QStringList(200, QStringLiteral("c")),
  };
  PackedRows packed;
  for (const QStringList& r : rows) packed.append(r);
  ASSERT_EQ(packed.size(), int(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(packed.row(int(i)), rows[i]);
    EXPECT_TRUE(packed.sameRow(int(i), packed, int(i)));
  }
  EXPECT_TRUE(packed.row(-1).isEmpty());
  EXPECT_TRUE(packed.row(int(rows.size())).isEmpty());

  // Many rows run over several blocks and still read back in order.
  PackedRows many;
  for (int i = 0; i < 40000; ++i) many.append({QString(), QString::number(i), longText});
  EXPECT_EQ(many.row(0).value(1), "0");
  EXPECT_EQ(many.row(39999).value(1), "39999");
  EXPECT_EQ(many.row(20000).value(2), longText);

  PackedRows head;
  for (int i = 0; i < 3; ++i) head.append({QString(), QString::number(i), longText});
  EXPECT_TRUE(many.startsWith(head, 3));
  PackedRows other;
  other.append({QString(), QStringLiteral("0"), longText});
  other.append({QString(), QStringLiteral("9"), longText});
  EXPECT_FALSE(many.startsWith(other, 2));
  EXPECT_FALSE(head.startsWith(many, 4));  // shorter than asked
}

PackedRowsPtr packedOf(const std::vector<QString>& keys) {
  auto p = std::make_shared<PackedRows>();
  for (const QString& k : keys) p->append({QString(), k});
  return p;
}

TEST(ListViewShowRows, RowsThatContinueTheListAreAddedBelowIt) {
  ListView list;
  list.setColumns({{QString(), 0}, {QStringLiteral("No"), 1000}});
  int resets = 0, inserted = 0;
  QObject::connect(list.model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
  QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
  struct Case {
    const char* what;
    std::vector<QString> rows;
    int resets, inserted;  // after this step, counted from the start
  } cases[] = {
      {"first rows replace the list", {"a", "b"}, 1, 0},
      {"the same rows change nothing", {"a", "b"}, 1, 0},
      {"rows that go on are added", {"a", "b", "c", "d"}, 1, 1},
      {"other rows replace the list", {"x", "b", "c"}, 2, 1},
      {"fewer rows replace the list", {"x"}, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (list.rowCount() > 1) list.setCurrentRow(1);
    const int before = list.currentRow();
    list.showRows(packedOf(c.rows));
    ASSERT_EQ(list.rowCount(), int(c.rows.size()));
    for (int i = 0; i < list.rowCount(); ++i) EXPECT_EQ(list.cell(i, 1), c.rows[size_t(i)]);
    EXPECT_EQ(resets, c.resets);
    EXPECT_EQ(inserted, c.inserted);
    if (before >= 0 && std::string(c.what).find("replace") == std::string::npos) {
      EXPECT_EQ(list.currentRow(), before);  // the clerk's row stays
    }
  }
  // A sorted list takes rows that go on at once, even when they were to come in slices, and is
  // sorted again with the clerk's row; other rows replace it, sorted.
  list.sortBy(1);
  list.setCurrentRow(0);
  list.showRows(packedOf({"x", "b"}), ListView::Adding::InSlices);
  EXPECT_FALSE(list.filling());
  EXPECT_EQ(list.cell(0, 1), "b");
  EXPECT_EQ(list.cell(list.currentRow(), 1), "x");
  EXPECT_EQ(resets, 3);
  EXPECT_EQ(inserted, 2);
  list.showRows(packedOf({"y", "a"}));
  EXPECT_EQ(list.cell(0, 1), "a");
  EXPECT_EQ(resets, 4);
}

PackedRowsPtr numbered(const QString& prefix, int count) {
  auto p = std::make_shared<PackedRows>();
  for (int i = 0; i < count; ++i) p->append({QString(), prefix + QString::number(i)});
  return p;
}

// Rows shown in slices come a slice a turn of the event loop: the list ends with every row in
// order; rows that replace them, a list cleared, or rows added whole end the older slices there.
TEST(ListViewShowRows, RowsShownInSlicesComeASliceATurn) {
  struct Case {
    const char* what;
    std::function<void(ListView&)> atFirstSlice;  // what happens once the first slice is in
    QString prefix;                               // the rows the list ends with
    int count;
  } cases[] = {
      {"nothing: every row in order", [](ListView&) {}, "a", 1000},
      {"newer rows in slices", [](ListView& l) { l.showRows(numbered("b", 500), ListView::Adding::InSlices); }, "b",
       500},
      {"newer rows at once", [](ListView& l) { l.showRows(numbered("c", 300)); }, "c", 300},
      {"the same rows and more, at once", [](ListView& l) { l.showRows(numbered("a", 1100)); }, "a", 1100},
      {"a stop: the rows shown stay", [](ListView& l) { l.stopFilling(); }, "a", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListView list;
    list.setColumns({{QString(), 0}, {QStringLiteral("No"), 1000}});
    list.setSliceRows(100);
    list.showRows(numbered("a", 100));
    list.setCurrentRow(5);
    int slices = 0, inserts = 0, widest = 0, ends = 0;
    QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
      ++inserts;
      widest = std::max(widest, last - first + 1);
    });
    QObject::connect(&list, &ListView::allRowsShown, [&] { ++ends; });
    QObject::connect(&list, &ListView::sliceShown, [&] {
      if (slices++ == 0) c.atFirstSlice(list);
    });
    list.showRows(numbered("a", 1000), ListView::Adding::InSlices);
    EXPECT_EQ(list.rowCount(), 100);  // nothing is added before the window's next turn
    EXPECT_TRUE(list.filling());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.filling(); }, 5000));
    QTest::qWait(20);  // nothing more comes
    ASSERT_EQ(list.rowCount(), c.count);
    for (int i = 0; i < list.rowCount(); ++i) ASSERT_EQ(list.cell(i, 1), c.prefix + QString::number(i)) << i;
    if (c.prefix == QLatin1String("a")) {
      EXPECT_EQ(list.currentRow(), 5);  // the clerk's row stayed
      EXPECT_LE(ends, 1);
    }
    if (QLatin1String(c.what) == QLatin1String("nothing: every row in order")) {
      EXPECT_EQ(widest, 100);
      EXPECT_EQ(inserts, 9);
      EXPECT_EQ(ends, 1);
    }
  }
}

TEST(ListViewRefill, FreesTheOldRowsBeforeReadingTheNew) {
  ListView list;
  list.setColumns({{QString(), 0}, {QStringLiteral("No"), 1000}});
  list.showRows(packedOf({"a", "b"}));
  std::weak_ptr<const PackedRows> old;
  {
    auto p = packedOf({"c", "d"});
    old = p;
    list.showRows(std::move(p));
  }
  bool oldGone = false;
  list.refill([&] {
    oldGone = old.expired();
    return packedOf({"e"});
  });
  EXPECT_TRUE(oldGone);
  ASSERT_EQ(list.rowCount(), 1);
  EXPECT_EQ(list.cell(0, 1), "e");
}

class BackgroundListTest : public DbTest {};

std::vector<BackgroundList::Step> steps(std::initializer_list<const char*> sqls) {
  std::vector<BackgroundList::Step> out;
  for (const char* s : sqls) out.push_back({QString::fromLatin1(s), {}});
  return out;
}

QStringList firstColumn(const DbRecordSource& rs) { return {QString(), rs.text(rs.columnName(0))}; }

TEST_F(BackgroundListTest, EachStepReportsItsRowsInOrder) {
  BackgroundList bg(KoneksiUtama());
  std::vector<BackgroundList::Result> got;
  QObject::connect(&bg, &BackgroundList::stepDone, [&](const BackgroundList::Result& r) { got.push_back(r); });
  bg.start({{QStringLiteral("SELECT ? AS a UNION ALL SELECT 'dua'"), {QStringLiteral("satu")}},
            {QStringLiteral("SELECT 'tiga' AS a"), {}}},
           firstColumn);
  EXPECT_TRUE(bg.busy());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bg.busy(); }, 10000));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FALSE(got[0].last);
  EXPECT_TRUE(got[1].last);
  ASSERT_EQ(got[0].rows->size(), 2);
  EXPECT_EQ(got[0].rows->row(0), QStringList({QString(), "satu"}));
  EXPECT_EQ(got[0].rows->row(1), QStringList({QString(), "dua"}));
  EXPECT_EQ(got[1].rows->row(0), QStringList({QString(), "tiga"}));

  // A step marked "unless found" runs only when the steps before it found nothing.
  struct Case {
    const char* first;
    std::vector<int> reported;
  } cases[] = {{"SELECT 'x' AS a", {0, 2}}, {"SELECT 'x' AS a FROM DUAL WHERE 1 = 0", {0, 1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    got.clear();
    bg.start({{QString::fromLatin1(c.first), {}},
              {QStringLiteral("SELECT 'y' AS a"), {}, true},
              {QStringLiteral("SELECT 'z' AS a"), {}}},
             firstColumn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bg.busy(); }, 10000));
    std::vector<int> steps;
    for (const BackgroundList::Result& r : got) steps.push_back(r.step);
    EXPECT_EQ(steps, c.reported);
    EXPECT_TRUE(got.back().last);
  }

  // A failed step ends the request with the server's text.
  got.clear();
  bg.start(steps({"SELECT nothing_here FROM data_kantor_master", "SELECT 1"}), firstColumn);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bg.busy(); }, 10000));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].last);
  EXPECT_FALSE(got[0].ok);
  EXPECT_TRUE(got[0].error.contains(QStringLiteral("nothing_here"))) << got[0].error.toStdString();
}

TEST_F(BackgroundListTest, ANewerRequestCancelsTheOlderStatementOnTheServer) {
  BackgroundList bg(KoneksiUtama());
  std::vector<BackgroundList::Result> got;
  QObject::connect(&bg, &BackgroundList::stepDone, [&](const BackgroundList::Result& r) { got.push_back(r); });
  // every request runs on the reader's one connection, a cancelled one's too
  auto connectionId = [&] {
    got.clear();
    bg.start(steps({"SELECT CONNECTION_ID() AS a"}), firstColumn);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bg.busy(); }, 10000));
    return got.size() == 1 && got[0].ok ? got[0].rows->row(0).value(1) : QString();
  };
  const QString own = connectionId();
  ASSERT_FALSE(own.isEmpty());
  EXPECT_NE(own.toLongLong(), KoneksiUtama().serverConnectionId());
  got.clear();
  // Its own connection, not the window's: the window's connection stays free meanwhile.
  bg.start(steps({"SELECT SLEEP(600) AS a"}), firstColumn);
  const QString sleeping = QStringLiteral(
      "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE 'SELECT SLEEP(600)%' AND ID <> "
      "CONNECTION_ID()");
  ASSERT_TRUE(QTest::qWaitFor([&] { return TestDb::count(sleeping) == 1; }, 10000));
  const quint64 older = bg.ticket();
  const quint64 newer = bg.start(steps({"SELECT 'baru' AS a"}), firstColumn);
  EXPECT_NE(older, newer);
  // The sleeping statement is cut off; otherwise the newer request would wait ten minutes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bg.busy(); }, 20000));
  EXPECT_EQ(TestDb::count(sleeping), 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].ticket, newer);
  EXPECT_TRUE(got[0].ok);
  EXPECT_EQ(got[0].rows->row(0), QStringList({QString(), "baru"}));

  // A cancelled request reports nothing, and its statement is cut off too.
  got.clear();
  bg.start(steps({"SELECT SLEEP(600) AS a"}), firstColumn);
  ASSERT_TRUE(QTest::qWaitFor([&] { return TestDb::count(sleeping) == 1; }, 10000));
  bg.cancel();
  EXPECT_FALSE(bg.busy());
  ASSERT_TRUE(QTest::qWaitFor([&] { return TestDb::count(sleeping) == 0; }, 10000));
  QTest::qWait(50);
  EXPECT_TRUE(got.empty());
  // and the next request reads on the same connection
  EXPECT_EQ(connectionId(), own);
}

// A read inside a routine that runs with its definer's rights (as most list functions do) is the
// definer's to the server, and a plain KILL QUERY of the login is refused there: a newer request
// and a cancel cut it off all the same.
TEST_F(BackgroundListTest, AReadInsideADefinersRoutineIsCancelledToo) {
  TestDb::exec(QStringLiteral("CREATE OR REPLACE DEFINER = 'root'@'localhost' FUNCTION t_bg_lambat() RETURNS INT "
                              "NOT DETERMINISTIC NO SQL SQL SECURITY DEFINER BEGIN DO SLEEP(60); RETURN 1; END"));
  TestDb::exec(QStringLiteral("GRANT EXECUTE ON FUNCTION t_bg_lambat TO 'oru-dizurizo'@'localhost'"));
  BackgroundList bg(KoneksiUtama());
  std::vector<BackgroundList::Result> got;
  QObject::connect(&bg, &BackgroundList::stepDone, [&](const BackgroundList::Result& r) { got.push_back(r); });
  const QString sleeping = QStringLiteral(
      "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE 'DO SLEEP(60)%'");
  for (const bool byCancel : {false, true}) {
    SCOPED_TRACE(byCancel ? "cancel" : "a newer request");
    got.clear();
    bg.start(steps({"SELECT t_bg_lambat() AS a"}), firstColumn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return TestDb::count(sleeping) == 1; }, 10000));
    quint64 newer = 0;
    if (byCancel)
      bg.cancel();
    else
      newer = bg.start(steps({"SELECT 'baru' AS a"}), firstColumn);
    EXPECT_TRUE(KoneksiUtama().lastError().isEmpty()) << KoneksiUtama().lastError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TestDb::count(sleeping) == 0; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bg.busy(); }, 10000));
    QTest::qWait(50);
    if (byCancel) {
      EXPECT_TRUE(got.empty());
    } else {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].ticket, newer);
      EXPECT_TRUE(got[0].ok) << got[0].error.toStdString();
      EXPECT_EQ(got[0].rows->row(0), QStringList({QString(), "baru"}));
    }
  }
  TestDb::exec(QStringLiteral("DROP FUNCTION t_bg_lambat"));
}

// The server cancels only a statement of a connection that made itself known under the caller's
// own user: not another user's, not one of the login that never asked for it, not a number that
// is no connection.
TEST_F(BackgroundListTest, OnlyAKnownConnectionOfTheCallersUserIsCancelled) {
  struct Case {
    const char* what;
    bool root;   // the sleeping connection is another user's
    bool known;  // it made itself known (allowCancel)
    bool cancelled;
  };
  for (const Case& c : {Case{"another user's, made known", true, true, false},
                        Case{"the login's, never made known", false, false, false},
                        Case{"the login's, made known", false, true, true}}) {
    SCOPED_TRACE(c.what);
    std::atomic<qint64> id{0};
    std::atomic<bool> failed{false};
    std::atomic<bool> slept{false};
    qint64 sleptMs = 0;
    // a connection serves the thread that opened it
    std::thread t([&] {
      DbConnection other;
      if (c.root)
        TestDb::openAsRoot(other);
      else
        TestDb::openAsApp(other);
      if (!other.isOpen() || (c.known && !allowCancel(other))) {
        failed = true;
        id = -1;
        return;
      }
      id = other.serverConnectionId();
      QElapsedTimer clock;
      clock.start();
      other.Execute(QStringLiteral("DO SLEEP(3)"));
      sleptMs = clock.elapsed();
      slept = true;
      other.release();
    });
    while (id.load() == 0) QThread::msleep(5);
    // the sleep is on the server before it is asked to cancel it (a loaded machine sends it late)
    while (!failed && !slept &&
           TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE id = ? "
                                        "AND info = 'DO SLEEP(3)'"),
                         {id.load()}) == 0)
      QThread::msleep(20);
    if (!failed) {
      EXPECT_EQ(cancelStatement(KoneksiUtama(), id.load()), c.cancelled) << KoneksiUtama().lastError().toStdString();
    }
    t.join();
    ASSERT_FALSE(failed);
    if (c.cancelled)
      EXPECT_LT(sleptMs, 2500);
    else
      EXPECT_GE(sleptMs, 2900);
  }
  EXPECT_FALSE(cancelStatement(KoneksiUtama(), 4000000000LL));
}

}  // namespace

// A list that goes away while its read waits for a server that does not answer goes within a
// moment: the reader's connection is cut, and the list's window never waits for the server.
TEST_F(BackgroundListTest, AListGoesWithinMomentsWhileItsServerDoesNotAnswer) {
  DbConnection main;
  TestDb::openAsApp(main);
  ASSERT_TRUE(main.isOpen());
  auto bg = std::make_unique<BackgroundList>(main);
  bool done = false;
  QObject::connect(bg.get(), &BackgroundList::stepDone, [&](const BackgroundList::Result&) { done = true; });
  bg->start(steps({"SELECT SLEEP(2) AS a"}), firstColumn);
  QTest::qWait(300);  // the read is on the server
  ServerStop stop(40000);
  ASSERT_TRUE(stop.stopped());
  QElapsedTimer t;
  t.start();
  bg.reset();
  const qint64 took = t.elapsed();
  stop.release();
  EXPECT_LT(took, 5000) << "the list waited for a server that did not answer";
  EXPECT_FALSE(done);
  main.Close(QDeadlineTimer(2000));
}
