// Only the server sets a running number: whatever a session of the program's login gives or sets,
// no AUTO_INCREMENT counter of either database moves, so the next posting, sign-in and
// scholarship recipient always find their number.
#include <gtest/gtest.h>

#include <algorithm>

#include "ProgFixture.h"
#include "core/AppSettings.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/main/SessionService.h"
#include "ledger/LedgerAccounts.h"
#include "ledger/TransKeys.h"
#include "ledger/TransPosting.h"
#include "programmes/BeasiswaService.h"

using namespace ProgFixture;

namespace {

constexpr int kSignal = 1644;
constexpr int kTableAccessDenied = 1142;
constexpr int kColumnAccessDenied = 1143;
const QString kGiven = QStringLiteral("Nomor urut hanya diberikan oleh server");
const QString kChanged = QStringLiteral("Nomor urut tidak dapat diubah");
const QDate kHari(2024, 5, 10);

// A table with a running number, and a row of it that takes every column a value must be given.
struct Numbered {
  QString db, table, column;
  QString target;  // `db`.`table`
  QString rowSet;  // "`c1` = ?, `c2` = ?" (empty when every other column has a default)
  QVariantList rowValues;
};

std::vector<Numbered> numberedTables() {
  std::vector<Numbered> out;
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open(QStringLiteral("SELECT table_schema AS db, table_name AS t, column_name AS c "
                                     "FROM information_schema.columns "
                                     "WHERE table_schema IN ('dizurizo-adm', 'wenara-pelk') "
                                     "AND extra LIKE '%auto_increment%' "
                                     // the routines' work rows: only the server's routines write them
                                     "AND table_name NOT LIKE 'kerja\\_%' "
                                     "ORDER BY table_schema, table_name"),
                      TestDb::admin()))
      << rs.lastError().toStdString();
  for (; !rs.AtEnd(); rs.MoveNext()) {
    Numbered n;
    n.db = rs.text(QStringLiteral("db"));
    n.table = rs.text(QStringLiteral("t"));
    n.column = rs.text(QStringLiteral("c"));
    n.target = QStringLiteral("`%1`.`%2`").arg(n.db, n.table);
    out.push_back(n);
  }
  for (Numbered& n : out) {
    DbRecordSource cols;
    EXPECT_TRUE(cols.Open(QStringLiteral("SELECT column_name AS c, data_type AS t, "
                                         "COALESCE(character_maximum_length, 0) AS len "
                                         "FROM information_schema.columns WHERE table_schema = ? AND table_name = ? "
                                         "AND is_nullable = 'NO' AND column_default IS NULL "
                                         "AND extra NOT LIKE '%auto_increment%' AND is_generated = 'NEVER' "
                                         "ORDER BY ordinal_position"),
                          TestDb::admin(), {n.db, n.table}));
    QStringList set;
    for (; !cols.AtEnd(); cols.MoveNext()) {
      const QString type = cols.text(QStringLiteral("t"));
      set << QStringLiteral("`%1` = ?").arg(cols.text(QStringLiteral("c")));
      if (type.contains(QLatin1String("char")) || type.contains(QLatin1String("text")))
        n.rowValues << QStringLiteral("zq7").left(int(cols.integer(QStringLiteral("len"))));
      else if (type == QLatin1String("date"))
        n.rowValues << QStringLiteral("2024-05-10");
      else if (type == QLatin1String("datetime") || type == QLatin1String("timestamp"))
        n.rowValues << QStringLiteral("2024-05-10 08:00:00");
      else
        n.rowValues << 1;
    }
    n.rowSet = set.join(QStringLiteral(", "));
  }
  return out;
}

qint64 counter(const Numbered& n) {
  return TestDb::scalar(QStringLiteral("SELECT AUTO_INCREMENT FROM information_schema.tables "
                                       "WHERE table_schema = ? AND table_name = ?"),
                        {n.db, n.table})
      .toLongLong();
}

QString insertSql(const Numbered& n, bool withNumber) {
  QStringList set;
  if (withNumber) set << QStringLiteral("`%1` = ?").arg(n.column);
  if (!n.rowSet.isEmpty()) set << n.rowSet;
  return set.isEmpty() ? QStringLiteral("INSERT INTO %1 () VALUES ()").arg(n.target)
                       : QStringLiteral("INSERT INTO %1 SET %2").arg(n.target, set.join(QStringLiteral(", ")));
}

// A deposit as the teller posts it (the ledger: key drawn, balances read under the lock).
PostingResult deposit(const QString& rekening, qint64 amount) {
  TransLeg leg;
  leg.key = TransKeys::teller(QStringLiteral("01"), QStringLiteral("01"), kHari);
  leg.tanggal = kHari;
  leg.kode = QStringLiteral("01");
  leg.kantor = QStringLiteral("01");
  leg.rekening = rekening;
  leg.masuk = Money::fromRupiah(amount);
  leg.alias = QStringLiteral("kasir");
  return TransPosting::post(KoneksiUtama(), {leg}, [&](std::vector<TransLeg>& legs) -> ServiceOutcome {
    QString error;
    const auto b = Ledger::lockBalances(KoneksiUtama(), rekening, kHari, &error);
    if (!b) return ServiceOutcome::serverError(error);
    legs.front().saldoAkhir = b->atEnd + legs.front().masuk;
    return {};
  });
}

// What every clerk does next: a deposit, a sign-in and a scholarship recipient, each given its
// number by the server.
void clerksCarryOn() {
  const qint64 before = stored(kA);
  const PostingResult r = deposit(kA, 25000);
  ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
  EXPECT_EQ(stored(kA), before + 25000);
  EXPECT_EQ(stored(kA), legsSum(kA));

  Session& s = session();
  ASSERT_TRUE(SessionService::LogLogin(KoneksiUtama(), s)) << KoneksiUtama().lastError().toStdString();
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_login WHERE log_session = ?"), {s.xSession}), 1);

  const Beasiswa::Input in{QString(),   QStringLiteral("2025/2026"), kN,          QStringLiteral("Nu'man"),
                           QStringLiteral("P-8B"), QStringLiteral("300.000"),  QStringLiteral("200.000"),
                           QStringLiteral("100.000"), QStringLiteral("300.000")};
  const ServiceOutcome saved = Beasiswa::save(KoneksiUtama(), in, {kS, kK, kMA, kC}, QStringLiteral("admin"));
  ASSERT_TRUE(saved.ok()) << saved.message.toStdString();
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_trans_beasiswa WHERE beasiswa_rekening = ?"),
                          {kN}),
            1);
}

bool refusedByGuard(const DbConnection& c, const QString& text) {
  return c.lastErrorNumber() == kSignal && c.lastError().contains(text);
}

}  // namespace

// Every AUTO_INCREMENT column of both databases carries both guards (a table added later without
// them fails here; scripts/running_numbers writes them).
TEST_F(ProgTest, EveryRunningNumberHasItsTwoGuards) {
  const std::vector<Numbered> tables = numberedTables();
  EXPECT_GE(tables.size(), 32u);
  for (const Numbered& n : tables) {
    SCOPED_TRACE(n.target.toStdString());
    struct Guard {
      const char* suffix;
      const char* event;
    } guards[] = {{"_urut_baru", "INSERT"}, {"_urut_tetap", "UPDATE"}};
    for (const Guard& g : guards) {
      DbRecordSource rs;
      ASSERT_TRUE(rs.Open(QStringLiteral("SELECT action_timing AS timing, event_manipulation AS event, "
                                         "action_statement AS body FROM information_schema.triggers "
                                         "WHERE trigger_schema = ? AND event_object_table = ? AND trigger_name = ?"),
                          TestDb::admin(), {n.db, n.table, n.table + QLatin1String(g.suffix)}));
      ASSERT_FALSE(rs.AtEnd()) << g.suffix;
      EXPECT_EQ(rs.text(QStringLiteral("timing")), "BEFORE");
      EXPECT_EQ(rs.text(QStringLiteral("event")), QLatin1String(g.event));
      const QString body = rs.text(QStringLiteral("body"));
      EXPECT_TRUE(body.contains(QStringLiteral("NEW.`%1`").arg(n.column))) << body.toStdString();
      // every login is held but the database's root
      EXPECT_TRUE(body.contains(QLatin1String("<> 'root' THEN"))) << body.toStdString();
    }
  }
}

// As the program's login, on every table with a running number: a value given to the column, an
// insert_id set before the insert, the session's own increment or offset, and a change of the
// column are refused, and the table's counter stays where it was; an insert that gives no number
// still goes through. Root still gives its rows their numbers (demo data, fixtures).
TEST_F(ProgTest, NothingTheLoginGivesOrSetsMovesACounter) {
  const std::vector<Numbered> tables = numberedTables();
  ASSERT_GE(tables.size(), 32u);
  DbConnection mallory;  // a session of the login that is not the program's
  TestDb::openAsApp(mallory);
  ASSERT_TRUE(mallory.isOpen());

  struct Case {
    const char* what;
    const char* before;  // set on the session before the insert (":n" the number to give)
    bool withNumber;
    const char* after;
    int guarded = 0;  // tables where the guard itself refused
  } cases[] = {
      {"explicit value", nullptr, true, nullptr},
      {"insert_id", "SET insert_id = ?", false, "SET insert_id = 0"},
      {"increment", "SET SESSION auto_increment_increment = 1000", false,
       "SET SESSION auto_increment_increment = DEFAULT"},
      {"offset", "SET SESSION auto_increment_offset = @@global.auto_increment_offset + 1", false,
       "SET SESSION auto_increment_offset = DEFAULT"},
  };
  int inserted = 0, updateGuarded = 0;
  for (const Numbered& n : tables) {
    SCOPED_TRACE(n.target.toStdString());
    for (Case& c : cases) {
      SCOPED_TRACE(c.what);
      const qint64 top = counter(n);
      const qint64 far = top + 1000;
      if (c.before) {
        const QString set = QLatin1String(c.before);
        ASSERT_TRUE(set.contains(QLatin1Char('?')) ? mallory.Execute(set, {far}) : mallory.Execute(set))
            << mallory.lastError().toStdString();
      }
      QVariantList values;
      if (c.withNumber) values << far;
      values += n.rowValues;
      const bool ok = mallory.Execute(insertSql(n, c.withNumber), values);
      const QString error = mallory.lastError();
      const int number = mallory.lastErrorNumber();
      if (c.after) {
        ASSERT_TRUE(mallory.Execute(QLatin1String(c.after))) << mallory.lastError().toStdString();
      }
      EXPECT_FALSE(ok) << "inserted";
      EXPECT_TRUE((number == kSignal && error.contains(kGiven)) || number == kTableAccessDenied)
          << number << " " << error.toStdString();
      if (number == kSignal) ++c.guarded;
      EXPECT_EQ(counter(n), top);
    }

    // The login's own insert, numbered by the server, then a change of its number.
    const qint64 top = counter(n);
    if (!mallory.Execute(insertSql(n, false), n.rowValues)) {
      EXPECT_EQ(mallory.lastErrorNumber(), kTableAccessDenied) << mallory.lastError().toStdString();
      continue;
    }
    ++inserted;
    const qint64 id = mallory.lastInsertId().toLongLong();
    EXPECT_GE(id, top);
    const qint64 next = counter(n);
    EXPECT_GT(next, id);
    EXPECT_FALSE(mallory.Execute(QStringLiteral("UPDATE %1 SET `%2` = `%2` + 1000 WHERE `%2` = ?").arg(n.target, n.column),
                                 {id}));
    EXPECT_TRUE(refusedByGuard(mallory, kChanged) || mallory.lastErrorNumber() == kTableAccessDenied ||
                mallory.lastErrorNumber() == kColumnAccessDenied)
        << mallory.lastErrorNumber() << " " << mallory.lastError().toStdString();
    if (mallory.lastErrorNumber() == kSignal) ++updateGuarded;
    EXPECT_EQ(counter(n), next);
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE `%2` = ?").arg(n.target, n.column), {id}), 1);
  }
  // Wherever the login may insert, the guard itself refused, not a missing right; the login
  // inserts into most of these tables.
  for (const Case& c : cases) EXPECT_EQ(c.guarded, inserted) << c.what;
  EXPECT_GE(inserted, 20);
  // The login may change no table's number column, so the change guard stands behind the grants:
  // given the right for a moment, it still refuses.
  if (updateGuarded == 0) {
    const QString login = QStringLiteral("'%1'@'localhost'").arg(AppSettings::current().dbUser);
    TestDb::exec(QStringLiteral("GRANT UPDATE (log_id) ON log_login TO %1").arg(login));
    const qint64 id = TestDb::count(QStringLiteral("SELECT MAX(log_id) FROM log_login"));
    ASSERT_GT(id, 0);
    const qint64 next = counter(*std::find_if(tables.begin(), tables.end(), [](const Numbered& n) {
      return n.table == QLatin1String("log_login");
    }));
    EXPECT_FALSE(mallory.Execute(QStringLiteral("UPDATE log_login SET log_id = log_id + 1000 WHERE log_id = ?"), {id}));
    const bool guarded = refusedByGuard(mallory, kChanged);
    TestDb::exec(QStringLiteral("REVOKE UPDATE (log_id) ON log_login FROM %1").arg(login));
    EXPECT_TRUE(guarded) << mallory.lastErrorNumber() << " " << mallory.lastError().toStdString();
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_login WHERE log_id = ?"), {id}), 1);
    EXPECT_EQ(counter(*std::find_if(tables.begin(), tables.end(),
                                    [](const Numbered& n) { return n.table == QLatin1String("log_login"); })),
              next);
  }
  mallory.release();

  // Root is not held: its rows keep the numbers it gives them.
  const auto app = std::find_if(tables.begin(), tables.end(),
                                [](const Numbered& n) { return n.table == QLatin1String("set_app"); });
  ASSERT_NE(app, tables.end());
  const qint64 rootNumber = counter(*app) + 5;
  TestDb::exec(QStringLiteral("INSERT INTO set_app SET app_id = ?, app_case = 'NomorRoot', app_text = ''"),
               {rootNumber});
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM set_app WHERE app_id = ?"), {rootNumber}), 1);

  clerksCarryOn();
}

// A session of the login sets insert_id near the top of the legs' number and has the server's
// posting routine write a leg it then rolls back, gives the top number itself, and does the same
// to the sign-in record and the scholarship recipients: each is refused, no counter moves, and
// every clerk goes on.
TEST_F(ProgTest, ALegNumberedAtTheTopIsRefusedAndClerksCarryOn) {
  const auto legs = [] {
    return TestDb::scalar(QStringLiteral("SELECT AUTO_INCREMENT FROM information_schema.tables "
                                         "WHERE table_schema = 'dizurizo-adm' AND table_name = ?"),
                          {QStringLiteral("data_tabungan_trans")})
        .toLongLong();
  };
  const qint64 legsBefore = legs();
  DbConnection mallory;
  TestDb::openAsApp(mallory);
  ASSERT_TRUE(mallory.isOpen());

  ASSERT_TRUE(mallory.Execute(QStringLiteral("SET insert_id = 9223372036854775806")));
  ASSERT_TRUE(mallory.Execute(QStringLiteral("CALL PostingBegin('[]')"))) << mallory.lastError().toStdString();
  DbRecordSource leg;
  EXPECT_FALSE(leg.Open(QStringLiteral("SELECT PostingLeg('01012405109', 4, 1, '2024-05-10', '01', '01', ?, '', 0, "
                                       "0, 0, 0, 0, '', '', 'Setoran', 'kasir', 0) AS k"),
                        mallory, {kA}));
  EXPECT_TRUE(leg.lastError().contains(kGiven)) << leg.lastError().toStdString();
  ASSERT_TRUE(mallory.Execute(QStringLiteral("CALL PostingRollback('[]')"))) << mallory.lastError().toStdString();
  EXPECT_EQ(legs(), legsBefore);

  ASSERT_TRUE(mallory.Execute(QStringLiteral("SET insert_id = 0")));
  struct Top {
    const char* table;
    QString sql;
  } tops[] = {
      {"data_tabungan_trans",
       QStringLiteral("INSERT INTO data_tabungan_trans (trans_urut, trans_id, trans_tanggal, trans_kode, trans_rekening, "
                      "trans_jumlah_masuk, trans_jumlah_keluar, trans_status) "
                      "VALUES (9223372036854775807, 'X1', '2024-05-10', '01', '01.101.00001', 0, 0, 9)")},
      {"log_login",
       QStringLiteral("INSERT INTO log_login SET log_id = 2147483647, log_tanggal = CURDATE(), log_alias = 'admin'")},
      {"data_trans_beasiswa",
       QStringLiteral("INSERT INTO data_trans_beasiswa SET beasiswa_id = 2147483647, beasiswa_periode = '2025/2026', "
                      "beasiswa_rekening = '01.101.00003', beasiswa_status = 0")},
  };
  for (const Top& t : tops) {
    SCOPED_TRACE(t.table);
    const qint64 before =
        TestDb::scalar(QStringLiteral("SELECT AUTO_INCREMENT FROM information_schema.tables "
                                      "WHERE table_schema = 'dizurizo-adm' AND table_name = ?"),
                       {QLatin1String(t.table)})
            .toLongLong();
    EXPECT_FALSE(mallory.Execute(t.sql));
    EXPECT_TRUE(refusedByGuard(mallory, kGiven)) << mallory.lastError().toStdString();
    EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT AUTO_INCREMENT FROM information_schema.tables "
                                            "WHERE table_schema = 'dizurizo-adm' AND table_name = ?"),
                             {QLatin1String(t.table)})
                  .toLongLong(),
              before);
  }
  mallory.release();

  clerksCarryOn();
  EXPECT_LT(TestDb::scalar(QStringLiteral("SELECT MAX(trans_urut) FROM data_tabungan_trans")).toLongLong(), 1000000);
}
