// What the server holds against a faulty or hostile bank connector: a report whose amount is no
// money (not whole rupiah above zero, or more than the account can hold) is refused without
// posting and never re-posted; a payment the workbook import posted is found wherever its number
// lives now; the connector's login writes new reports only as requests to post them and moves no
// running number; and the connector's posting refuses the program's login by itself.
#include <QDir>

#include "VaConnFixture.h"
#include "VaFixture.h"
#include "core/AppSettings.h"
#include "core/db/Koneksi.h"
#include "transactions/LedgerCheck.h"
#include "virtual_accounts/VaHistoryService.h"

using namespace VaFixture;
using VaImport::Row;

namespace {

constexpr int kSignal = 1644;
constexpr int kRoutineAccessDenied = 1370;

int count(const QString& sql, const QVariantList& p = {}) { return TestDb::count(sql, p); }

VaImport::Settings today() {
  VaImport::Settings s = settings();
  s.today = QDate::currentDate();
  return s;
}

// The bank reports a payment through the connector's login, as the connector writes it (the
// server numbers the row); its bank transaction id "TRX<n>", a number of its own, unless given.
// Returns the row's number (0 when the insert failed).
qint64 report(DbConnection& bank, const QString& va, const QDateTime& when, const QString& amount,
              const QString& trxid = {}) {
  static int reported = 0;
  ++reported;
  const bool ok = bank.Execute(QStringLiteral("INSERT INTO va_callback (callback_va, callback_nama, "
                                              "callback_tanggal, callback_time, callback_trxid, callback_ammount) "
                                              "VALUES (?, 'SANTRI', CURDATE(), ?, ?, ?)"),
                               {va, when, trxid.isEmpty() ? QStringLiteral("TRX%1").arg(reported) : trxid, amount});
  EXPECT_TRUE(ok) << bank.lastError().toStdString();
  return ok ? bank.lastInsertId().toLongLong() : 0;
}

QString callback(qint64 id) {
  return TestDb::scalar(QStringLiteral("SELECT CONCAT(callback_status, '|', callback_transid) FROM va_callback "
                                       "WHERE callback_id = ?"),
                        {id})
      .toString();
}

QString legsOf(const QString& rekening) {
  return TestDb::scalar(QStringLiteral("SELECT COALESCE(GROUP_CONCAT(CONCAT(trans_id, ':', trans_jumlah_masuk, ':', "
                                       "trans_status) ORDER BY trans_id), '') FROM data_tabungan_trans "
                                       "WHERE trans_rekening = ?"),
                        {rekening})
      .toString();
}

void expectMoneyAsLegs() {
  expectBalancesMatchLegs();
  LedgerCheck::expectStoredBalancesAsRecomputed();
}

}  // namespace

// Reports of no money are refused, nothing posted and the row marked 3: the history lists it in
// words and leaves it out of its total, "Re-Post" refuses it, it is not money received, and the
// workbook import does not take it for the connector's payment. A good report beside them, and
// one that fills the account to its last rupiah, are still posted.
TEST_F(VaTest, TheConnectorRefusesAReportThatIsNoMoneyWithoutPostingIt) {
  DbConnection bank;
  openBank(bank);
  ASSERT_TRUE(bank.isOpen()) << bank.lastError().toStdString();
  // Ahmad's account has room for 10,000.99 more in its balance column.
  TestDb::exec(
      QStringLiteral(
          "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
          "trans_jumlah_masuk, trans_status) VALUES ('0101BESAR001', CURDATE(), '01', '01', ?, 9999999999989999, 1)"),
      {kA});
  TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {kA});
  const QDateTime when(QDate::currentDate(), QTime(9, 30, 0));
  struct Case {
    const char* what;
    const char* va;
    const char* amount;
    bool posted;
  } cases[] = {
      {"a negative report", "0088000001100002", "-5000000", false},
      {"nothing", "0088000001100002", "0", false},
      {"a cent", "0088000001100002", "0.01", false},
      {"a rupiah and a half", "0088000001100002", "1.50", false},
      {"more than the account can hold", "8808000001100001", "10001", false},
      {"far more than the account can hold", "8808000001100001", "9999999999999999", false},
      {"a good payment", "0088000001100002", "80000", true},
      {"the account filled to its last rupiah", "8808000001100001", "10000", true},
  };
  const QString beforeA = legsOf(kA);
  const QString beforeB = legsOf(kB);
  std::vector<qint64> ids;  // the reports' numbers, in the cases' order
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qint64 id =
        report(bank, QString::fromLatin1(c.va), when.addSecs(qint64(ids.size()) + 1), QString::fromLatin1(c.amount));
    ASSERT_GT(id, 0);
    ids.push_back(id);
    ASSERT_TRUE(bank.Execute(QStringLiteral("CALL VaCallbackPost(?)"), {id})) << bank.lastError().toStdString();
    const QString row = callback(id);
    if (c.posted) {
      EXPECT_TRUE(row.startsWith(QLatin1String("1|VC13"))) << row.toStdString();
    } else {
      EXPECT_EQ(row, QStringLiteral("3|"));
      EXPECT_EQ(legsOf(kA), beforeA);
      EXPECT_EQ(legsOf(kB), beforeB);
    }
    // Asked again, the refused report stays refused.
    ASSERT_TRUE(bank.Execute(QStringLiteral("CALL VaCallbackPost(?)"), {id})) << bank.lastError().toStdString();
    EXPECT_EQ(callback(id), row);
    expectMoneyAsLegs();
  }
  EXPECT_EQ(stored(kB), 80000);
  EXPECT_EQ(
      TestDb::scalar(QStringLiteral("SELECT tab_saldo_efektif FROM data_tabungan_master WHERE tab_rekening = ?"), {kA})
          .toString(),
      QStringLiteral("9999999999999999.00"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id LIKE 'VC13%'"), 2);

  // The history names the refusal and totals only the money; "Re-Post" refuses it, and so does
  // a second connector's posting of it.
  VaHistoryService history(KoneksiUtama());
  const auto listed = history.cells(QDate::currentDate(), QDate::currentDate(), QString());
  ASSERT_TRUE(listed.ok()) << listed.error().toStdString();
  ASSERT_EQ(listed->rows->size(), 8);
  for (int r = 0; r < 8; ++r) {
    SCOPED_TRACE(cases[r].what);
    EXPECT_EQ(listed->rows->row(r).value(9),
              cases[r].posted ? QStringLiteral("1") : QStringLiteral("3 NOMINAL TIDAK VALID"));
  }
  EXPECT_EQ(listed->total, Money::fromRupiah(90000));
  for (int r = 0; r < 6; ++r) {
    SCOPED_TRACE(cases[r].what);
    const qint64 refused = ids[size_t(r)];
    const ServiceOutcome o = history.repost(QString::number(refused));
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message, VaHistoryService::kNominalTidakValid);
    EXPECT_EQ(callback(refused), QStringLiteral("3|"));
  }

  // Not money received: the withdrawals' total counts the two payments only.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CAST(GetVaTotalMasuk() AS CHAR)")).toString(),
            QStringLiteral("90000.00"));

  // The bank's workbook carries the payment the account could not hold: not the connector's, it
  // is the import's to post once the account has room.
  std::vector<Row> rows = importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), when.addSecs(5), 10001)});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].status, VaImport::kNone);
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 9 WHERE trans_id = '0101BESAR001'"));
  TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {kA});
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), rows, today());
  EXPECT_EQ(r.done, 1) << r.firstError.toStdString();
  EXPECT_EQ(r.connector, 0);
  EXPECT_EQ(stored(kA), 10000 + 10001 - 2500);
  EXPECT_EQ(callback(ids[4]), QStringLiteral("3|"));
  expectMoneyAsLegs();
}

// Two reports of one number and bank transaction id, the first (by id) refused for its amount:
// whichever of the two the connector calls first, the good one is the payment and is posted once,
// the bad one ends refused for its amount. Two good reports of one payment still make the later a
// repeat, in either order. Ahmad's account has room for 10,000.99 more.
TEST_F(VaTest, AReportRefusedForItsAmountNeverMakesAnotherOfThePaymentARepeat) {
  DbConnection bank;
  openBank(bank);
  ASSERT_TRUE(bank.isOpen()) << bank.lastError().toStdString();
  TestDb::exec(
      QStringLiteral(
          "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
          "trans_jumlah_masuk, trans_status) VALUES ('0101BESAR001', CURDATE(), '01', '01', ?, 9999999999989999, 1)"),
      {kA});
  TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {kA});
  const QDateTime when(QDate::currentDate(), QTime(10, 0, 0));
  auto legs = [] { return count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id LIKE 'VC13%'"); };
  auto post = [&](qint64 id) {
    ASSERT_TRUE(bank.Execute(QStringLiteral("CALL VaCallbackPost(?)"), {id})) << bank.lastError().toStdString();
  };
  struct Case {
    const char* what;
    const char* first;   // amount of the report with the lower id
    const char* second;  // amount of the one with the higher id
    bool reverse;        // the connector calls the higher id first
    const char* firstEnds;
    const char* secondEnds;  // "1" posted
  } cases[] = {
      {"a negative report, then the payment, called in id order", "-5000000", "1000", false, "3", "1"},
      {"a negative report, then the payment, called the other way", "-5000000", "1000", true, "3", "1"},
      {"an overflowing report, then the payment, called in id order", "9999999", "1000", false, "3", "1"},
      {"an overflowing report, then the payment, called the other way", "9999999", "1000", true, "3", "1"},
      {"two good reports, called in id order", "1000", "1000", false, "1", "-1"},
      {"two good reports, called the other way", "1000", "1000", true, "1", "-1"},
  };
  qint64 second = 100;  // the payments' seconds after `when`, one each
  qint64 balance = stored(kA);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qint64 at = ++second;
    const QString trxid = QStringLiteral("PAY%1").arg(at);
    const qint64 a = report(bank, kVaA, when.addSecs(at), QString::fromLatin1(c.first), trxid);
    const qint64 b = report(bank, kVaA, when.addSecs(at), QString::fromLatin1(c.second), trxid);
    ASSERT_GT(a, 0);
    ASSERT_LT(a, b);
    const int before = legs();
    for (qint64 called : c.reverse ? QList<qint64>{b, a} : QList<qint64>{a, b}) post(called);
    const QString ends = QStringLiteral("%1,%2").arg(QString::fromLatin1(c.firstEnds), QString::fromLatin1(c.secondEnds));
    EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CONCAT(s1.callback_status, ',', s2.callback_status) FROM va_callback "
                                            "s1, va_callback s2 WHERE s1.callback_id = ? AND s2.callback_id = ?"),
                             {a, b})
                  .toString(),
              ends);
    // posted once: one leg of 1,000, the posted report's own
    EXPECT_EQ(legs(), before + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM va_callback c JOIN data_tabungan_trans t ON t.trans_id = c.callback_transid "
                    "WHERE c.callback_id IN (?, ?) AND c.callback_status = 1 AND t.trans_jumlah_masuk = 1000 "
                    "AND t.trans_rekening = ?",
                    {a, b, kA}),
              1);
    balance += 1000;
    EXPECT_EQ(stored(kA), balance);
    expectMoneyAsLegs();
  }

  // An overflowing report the connector called after the payment was posted, once the account
  // has room for it: the payment stands posted, this one is no second posting of it.
  const qint64 at = ++second;
  const qint64 a = report(bank, kVaA, when.addSecs(at), QStringLiteral("9999999"), QStringLiteral("LATE"));
  const qint64 b = report(bank, kVaA, when.addSecs(at), QStringLiteral("1000"), QStringLiteral("LATE"));
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  post(b);
  EXPECT_TRUE(callback(b).startsWith(QLatin1String("1|VC13"))) << callback(b).toStdString();
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 9 WHERE trans_id = '0101BESAR001'"));
  TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {kA});
  const int before = legs();
  post(a);
  EXPECT_EQ(callback(a), QStringLiteral("-1|"));
  EXPECT_EQ(legs(), before);
  expectMoneyAsLegs();
}

// The import posted a payment into Ahmad's account; the number then moved to Budi's. The
// connector's report of it is left to the import and "Re-Post" refuses it: paid once. A payment
// of the same second and amount into a number the first one contains is another payment.
TEST_F(VaTest, ThePaymentTheImportPostedStaysItsOwnAfterItsNumberMoved) {
  DbConnection bank;
  openBank(bank);
  ASSERT_TRUE(bank.isOpen()) << bank.lastError().toStdString();
  const QDateTime when(QDate::currentDate(), QTime(9, 30, 0));
  std::vector<Row> posted = importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), when, 37000)});
  ASSERT_EQ(VaImport::post(KoneksiUtama(), posted, today()).done, 1);
  ASSERT_EQ(stored(kA), 37000 - 2500);

  const QString inner = kVaA.mid(3);  // "8000001100001": inside the number, at its end
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_va_bni = '' WHERE tab_rekening = ?"), {kA});
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_va_bni = ? WHERE tab_rekening = ?"), {kVaA, kB});
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_va_bni = ? WHERE tab_rekening = ?"), {inner, kC});

  const qint64 first = report(bank, kVaA, when, QStringLiteral("37000"));
  const qint64 second = report(bank, inner, when, QStringLiteral("37000"));
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  const QString firstId = QString::number(first);
  for (qint64 id : {first, second})
    ASSERT_TRUE(bank.Execute(QStringLiteral("CALL VaCallbackPost(?)"), {id})) << bank.lastError().toStdString();
  EXPECT_EQ(callback(first), QStringLiteral("5|"));
  EXPECT_TRUE(callback(second).startsWith(QLatin1String("1|VC13"))) << callback(second).toStdString();
  EXPECT_EQ(legsOf(kB), QString());
  EXPECT_EQ(stored(kB), 0);
  EXPECT_EQ(stored(kC), 37000);

  // Whatever the connector made of it then, neither the history nor the program's login asks it
  // again while the import's deposit stands.
  VaHistoryService history(KoneksiUtama());
  DbConnection& app = KoneksiUtama();
  for (int status : {5, 2}) {
    SCOPED_TRACE(status);
    TestDb::exec(QStringLiteral("UPDATE va_callback SET callback_status = ? WHERE callback_id = ?"), {status, first});
    const ServiceOutcome o = history.repost(firstId);
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message, VaHistoryService::kSudahImport);
    EXPECT_FALSE(app.Execute(QStringLiteral("UPDATE va_callback SET callback_status = 0 WHERE callback_id = ?"), {first}));
    EXPECT_EQ(app.lastErrorNumber(), kSignal) << app.lastError().toStdString();
    EXPECT_EQ(callback(first), QStringLiteral("%1|").arg(status));
  }
  // The workbook read again finds the payment posted, now that Budi's account carries the
  // number, and "Insert " leaves it.
  std::vector<Row> again = importRows(dir_, {pay(kVaA, QStringLiteral("AHMAD"), when, 37000)});
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].rekening, kB);
  EXPECT_EQ(again[0].status, VaImport::kSimpan);
  const VaImport::RunResult r = VaImport::post(KoneksiUtama(), again, today());
  EXPECT_EQ(r.done, 0);
  // Paid once, into the account that carried the number when the import posted it.
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kode = '13' AND trans_status IN (0, 1) "
                  "AND trans_jumlah_masuk = 37000 AND trans_rekening IN (?, ?)",
                  {kA, kB}),
            1);
  EXPECT_EQ(stored(kA), 37000 - 2500);
  EXPECT_EQ(stored(kB), 0);
  expectMoneyAsLegs();

  // The import's posting cancelled from the list read after the move (its legs are Ahmad's),
  // the payment may be asked of the connector, which pays it into the account that carries the
  // number now.
  ASSERT_EQ(VaImport::cancel(KoneksiUtama(), again, today()).done, 1);
  EXPECT_EQ(stored(kA), 0);
  expectMoneyAsLegs();
  ASSERT_TRUE(history.repost(firstId).ok());
  ASSERT_TRUE(bank.Execute(QStringLiteral("CALL VaCallbackPost(?)"), {first})) << bank.lastError().toStdString();
  EXPECT_TRUE(callback(first).startsWith(QLatin1String("1|VC13"))) << callback(first).toStdString();
  EXPECT_EQ(stored(kA), 0);
  EXPECT_EQ(stored(kB), 37000);
  expectMoneyAsLegs();
}

// The connector's login writes a report only as a request to post it: at status 0 with no
// posting key. A report at another status, or carrying a leg as its posting key, would pass
// round the posting's checks; a session that cleared sql_mode does not get a NULL through. The
// server's administrator still loads rows of any status.
TEST_F(VaTest, TheConnectorsLoginWritesNewReportsOnlyAsRequestsToPostThem) {
  DbConnection bank;
  openBank(bank);
  ASSERT_TRUE(bank.isOpen()) << bank.lastError().toStdString();
  TestDb::exec(
      QStringLiteral(
          "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
          "trans_jumlah_masuk, trans_status) VALUES ('VC1320260101001', CURDATE(), '13', '01', ?, 80000, 1)"),
      {kA});
  const QString columns = QStringLiteral(
      "INSERT INTO va_callback (callback_va, callback_tanggal, callback_time, callback_trxid, callback_ammount, "
      "callback_status, callback_transid) VALUES ");
  struct Case {
    const char* what;
    const char* sqlMode;
    const char* values;
  } refused[] = {
      {"left to the import already", nullptr, "('8808000001100001', CURDATE(), NOW(), 'T1', 80000, 5, '')"},
      {"posted, with another payment's leg", nullptr,
       "('8808000001100001', CURDATE(), NOW(), 'T2', 80000, 1, 'VC1320260101001')"},
      {"to post, with another payment's leg", nullptr,
       "('8808000001100001', CURDATE(), NOW(), 'T3', 80000, 0, 'VC1320260101001')"},
      {"withdrawn", nullptr, "('8808000001100001', CURDATE(), NOW(), 'T4', 80000, -1, '')"},
      {"no status, sql_mode cleared", "", "('8808000001100001', CURDATE(), NOW(), 'T5', 80000, NULL, '')"},
      {"no status, two rows, sql_mode cleared", "",
       "('8808000001100001', CURDATE(), NOW(), 'T6', 80000, NULL, ''), "
       "('8808000001100001', CURDATE(), NOW(), 'T7', 80000, 0, '')"},
      {"no posting key, sql_mode cleared", "", "('8808000001100001', CURDATE(), NOW(), 'T8', 80000, 0, NULL)"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    if (c.sqlMode) {
      ASSERT_TRUE(bank.Execute(QStringLiteral("SET SESSION sql_mode = '%1'").arg(c.sqlMode)));
    }
    EXPECT_FALSE(bank.Execute(columns + QLatin1String(c.values)));
    EXPECT_EQ(bank.lastErrorNumber(), kSignal) << bank.lastError().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM va_callback"), 0);
    ASSERT_TRUE(bank.Execute(QStringLiteral("SET SESSION sql_mode = DEFAULT")));
  }
  // A request to post it, also with the columns left to their defaults.
  ASSERT_TRUE(bank.Execute(columns + QStringLiteral("('8808000001100001', CURDATE(), NOW(), 'T9', 80000, 0, '')")))
      << bank.lastError().toStdString();
  ASSERT_TRUE(
      bank.Execute(QStringLiteral("INSERT INTO va_callback (callback_va, callback_tanggal, callback_time, "
                                  "callback_trxid, callback_ammount) "
                                  "VALUES ('8808000001100001', CURDATE(), NOW(), 'T10', 1000)")))
      << bank.lastError().toStdString();
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(callback_status, '|', callback_transid) "
                                          "ORDER BY callback_id) FROM va_callback"))
                .toString(),
            QStringLiteral("0|,0|"));
  // The server's administrator loads a report of any state.
  TestDb::exec(columns + QStringLiteral("('8808000001100001', CURDATE(), NOW(), 'T11', 80000, 1, 'VC1320260101001')"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM va_callback"), 3);
}

// Only the server numbers what the connector's login writes: a report at the top number of its
// own, a report numbered by the session's insert_id, and a request renumbered at the top are
// refused before the table's counter moves (pushed to the top, every later report of the bank
// would fail with "Out of range value"). The bank's next report is numbered by the server and
// posted.
TEST_F(VaTest, TheConnectorsLoginMovesNoRunningNumber) {
  DbConnection bank;
  openBank(bank);
  ASSERT_TRUE(bank.isOpen()) << bank.lastError().toStdString();
  TestDb::exec(QStringLiteral("INSERT INTO va_master (va_number, va_rekening, va_nama) VALUES (?, ?, 'AHMAD')"),
               {kVaA, kA});
  const qint64 request = TestDb::scalar(QStringLiteral("SELECT MAX(va_id) FROM va_master")).toLongLong();
  const auto counter = [](const char* table) {
    return TestDb::scalar(QStringLiteral("SELECT AUTO_INCREMENT FROM information_schema.tables "
                                         "WHERE table_schema = 'dizurizo-adm' AND table_name = ?"),
                          {QLatin1String(table)})
        .toLongLong();
  };
  const qint64 reports = counter("va_callback");
  const qint64 requests = counter("va_master");
  struct Case {
    const char* what;
    const char* before;  // set on the connector's session first
    const char* sql;
    const char* refusal;
    const char* after;
  } cases[] = {
      {"a report at the top number of its own", nullptr,
       "INSERT INTO va_callback (callback_id, callback_trxid, callback_tanggal) "
       "VALUES (9223372036854775807, 'X', CURDATE())",
       "Nomor urut hanya diberikan oleh server", nullptr},
      {"a report numbered by insert_id", "SET insert_id = 9223372036854775806",
       "INSERT INTO va_callback (callback_trxid, callback_tanggal) VALUES ('X', CURDATE())",
       "Nomor urut hanya diberikan oleh server", "SET insert_id = 0"},
      {"a request renumbered at the top", nullptr, "UPDATE va_master SET va_id = 2147483647 WHERE va_id = ?",
       "Nomor urut tidak dapat diubah", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) {
      ASSERT_TRUE(bank.Execute(QLatin1String(c.before))) << bank.lastError().toStdString();
    }
    const QString sql = QLatin1String(c.sql);
    EXPECT_FALSE(sql.contains(QLatin1Char('?')) ? bank.Execute(sql, {request}) : bank.Execute(sql));
    EXPECT_EQ(bank.lastErrorNumber(), kSignal) << bank.lastError().toStdString();
    EXPECT_TRUE(bank.lastError().contains(QLatin1String(c.refusal))) << bank.lastError().toStdString();
    if (c.after) {
      ASSERT_TRUE(bank.Execute(QLatin1String(c.after))) << bank.lastError().toStdString();
    }
    EXPECT_EQ(counter("va_callback"), reports);
    EXPECT_EQ(counter("va_master"), requests);
    EXPECT_EQ(count("SELECT COUNT(*) FROM va_callback"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM va_master WHERE va_id = ?", {request}), 1);
  }

  const qint64 id = report(bank, kVaA, QDateTime(QDate::currentDate(), QTime(9, 30, 0)), QStringLiteral("50000"));
  EXPECT_EQ(id, reports);
  ASSERT_TRUE(bank.Execute(QStringLiteral("CALL VaCallbackPost(?)"), {id})) << bank.lastError().toStdString();
  EXPECT_TRUE(callback(id).startsWith(QLatin1String("1|VC13"))) << callback(id).toStdString();
  EXPECT_EQ(stored(kA), 50000);
  expectMoneyAsLegs();
}

// The connector's posting is not the program's login's to call, and refuses that login by itself
// too (should a site grant it by hand), not only through the program login's guard on
// va_callback: also on a report that the guard would let through, where the posting would
// otherwise end without a word.
TEST_F(VaTest, TheConnectorsPostingRefusesTheProgramsLoginByItself) {
  const QDateTime when(QDate::currentDate(), QTime(9, 30, 0));
  TestDb::exec(
      QStringLiteral(
          "INSERT INTO va_callback (callback_id, callback_va, callback_tanggal, callback_time, callback_trxid, "
          "callback_ammount, callback_status) VALUES (1, ?, CURDATE(), ?, 'P1', 80000, 0), "
          "(2, ?, CURDATE(), ?, 'P2', 90000, 2), (3, ?, CURDATE(), ?, 'P3', 70000, 4)"),
      {kVaA, when, kVaA, when.addSecs(1), kVaB, when.addSecs(2)});
  DbConnection& app = KoneksiUtama();
  for (const char* id : {"1", "2", "3"}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(app.Execute(QStringLiteral("CALL VaCallbackPost(?)"), {QString::fromLatin1(id)}));
    EXPECT_EQ(app.lastErrorNumber(), kRoutineAccessDenied) << app.lastError().toStdString();
  }
  const QString login = QStringLiteral("'%1'@'localhost'").arg(AppSettings::current().dbUser);
  TestDb::exec(QStringLiteral("GRANT EXECUTE ON PROCEDURE VaCallbackPost TO %1").arg(login));
  for (const char* id : {"1", "2", "3"}) {
    SCOPED_TRACE(QStringLiteral("granted by hand: %1").arg(QLatin1String(id)).toStdString());
    EXPECT_FALSE(app.Execute(QStringLiteral("CALL VaCallbackPost(?)"), {QString::fromLatin1(id)}));
    EXPECT_EQ(app.lastErrorNumber(), kSignal) << app.lastError().toStdString();
    EXPECT_TRUE(app.lastError().contains(QLatin1String("Posting callback VA hanya oleh konektor bank")))
        << app.lastError().toStdString();
  }
  TestDb::exec(QStringLiteral("REVOKE EXECUTE ON PROCEDURE VaCallbackPost FROM %1").arg(login));
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(callback_status ORDER BY callback_id) FROM va_callback"))
                .toString(),
            QStringLiteral("0,2,4"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans"), 0);
}

// The connector posts a payment of the server's today only, on the server's date, whatever clock
// its session keeps: with its clock set back a day or eleven months, a payment of that day is
// refused as another day's (4) and nothing is posted; with its clock a day back, today's payment
// posts under today's key and date.
TEST_F(VaTest, TheConnectorPostsOnTheServersDayWhateverItsSessionsClock) {
  DbConnection bank;
  openBank(bank);
  ASSERT_TRUE(bank.isOpen()) << bank.lastError().toStdString();
  const QString today = TestDb::scalar(QStringLiteral("SELECT CURDATE()")).toString();
  struct Case {
    const char* what;
    const char* clock;  // the connector's session
    bool ofToday;       // the report is dated the server's today, else the session's
    const char* status;
  } cases[] = {
      {"a day back, yesterday's payment", "SET timestamp = UNIX_TIMESTAMP() - 86400", false, "4|"},
      {"eleven months back, a payment of then",
       "SET timestamp = UNIX_TIMESTAMP(CURDATE() - INTERVAL 11 MONTH) + 36000", false, "4|"},
      {"a day back in a zone west of the server's, yesterday's payment",
       "SET timestamp = UNIX_TIMESTAMP() - 86400, time_zone = '-12:00'", false, "4|"},
      {"a day back, today's payment", "SET timestamp = UNIX_TIMESTAMP() - 86400", true, "1|VC13"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    ASSERT_TRUE(bank.Execute(QStringLiteral("SET timestamp = DEFAULT, time_zone = DEFAULT")));
    ASSERT_TRUE(bank.Execute(QLatin1String(c.clock))) << bank.lastError().toStdString();
    const QString legsBefore = legsOf(kA);
    ASSERT_TRUE(bank.Execute(QStringLiteral("INSERT INTO va_callback (callback_va, callback_nama, "
                                            "callback_tanggal, callback_time, callback_trxid, callback_ammount) "
                                            "VALUES (?, 'SANTRI', IF(?, ?, CURDATE()), NOW(), ?, 50000)"),
                             {kVaA, c.ofToday ? 1 : 0, today, QStringLiteral("TRX%1").arg(n)}))
        << bank.lastError().toStdString();
    const qint64 id = bank.lastInsertId().toLongLong();
    ASSERT_TRUE(bank.Execute(QStringLiteral("CALL VaCallbackPost(?)"), {id})) << bank.lastError().toStdString();
    const QString row = callback(id);
    EXPECT_TRUE(row.startsWith(QLatin1String(c.status))) << row.toStdString();
    if (c.ofToday) {
      EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans t JOIN va_callback c "
                                             "ON c.callback_transid = t.trans_id WHERE c.callback_id = ? "
                                             "AND t.trans_tanggal = CURDATE() "
                                             "AND t.trans_id LIKE CONCAT('VC13', DATE_FORMAT(CURDATE(), '%Y%m%d'), '%')"),
                              {id}),
                1);
    } else {
      EXPECT_EQ(legsOf(kA), legsBefore);
    }
  }
  expectMoneyAsLegs();
}
