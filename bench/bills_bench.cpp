// The bills at school scale and at ten times that:
//  - The bill register with 2,000 active register bills (half of them part-paid): the screen's
//    reload beside its statement and beside the lookup form it replaced (names, classes, amounts
//    paid per row). Goal: the screen within 1.5 x its statement, the best equivalent.
//  - The additional-bill desk with 5,000 open bills and 20,000 payments: its reload after a
//    posting (both lists) beside its two statements and the lookup forms. Goal 1.5 x.
//  - The "TAG"/"TGH" key draw on the seeded legs (about 2 million) beside the LEFT(trans_id, 11)
//    form, and beside the same draw on an empty table: it must not grow with the table.
//  - One clerk's session on the program's login, as the desk is used: an additional bill's
//    payment (the desk's posting), the desk's reload (both lists), then a teller deposit, round
//    after round in the same session, each beside its bare rows or statements (the payment: its
//    two legs into the savings legs, both accounts' balances moved, the payment row into the bill
//    payments, one transaction; the reload: its two statements sent raw in the same session; the
//    deposit: its leg and its balance, one transaction; the bare rows on the same accounts with
//    the same amounts, keys computed by the client, statements kept prepared; the deposit and its
//    bare rows take turns in coming first after the reload, each judged where the other stood: the
//    first posting after the long read pays for what it left cold, whichever posting it is). Goals:
//    the payment and the deposit within 3x their bare rows, the reload within 1.5x its statements. The
//    server's re-preparations of the session's statements are counted beside them, and where one
//    more payment's and deposit's time goes on the server is printed statement by statement.
//  - 8 clerks paying 250 register bills each at once: payments per second beside a bare insert
//    of two rows and a commit per payment, then the checks: no duplicate key or receipt, no
//    bill paid beyond its rest, every touched stored balance equal to its legs.
// Needs the server of scripts/bench (OLVENIX_TEST_SOCKET); its rows use office "95" and go away
// afterwards.
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <latch>
#include <thread>
#include <vector>

#include "core/db/PostingEntry.h"
#include "BenchMain.h"
#include "BenchSql.h"
#include "bills/AdditionalBills.h"
#include "bills/BillService.h"
#include "bills/frmTabTagihanTrans.h"
#include "bills/frmTagihan.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/KeyDraw.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "ledger/TransKeys.h"
#include "transactions/TellerService.h"

#include <QTemporaryDir>

namespace {
using BenchSql::rawStatement;
using BenchSql::run;
using BenchSql::seconds;

const QString kTujuan = QStringLiteral("95.102.000001");
int seeded = 0;

const QStringList kCleanUp = {
    QStringLiteral("DELETE FROM data_tagihan_bayar WHERE bayar_rek_sumber LIKE '95.%'"),
    QStringLiteral("DELETE FROM data_tagihan_trans WHERE trans_rekening LIKE '95.%'"),
    QStringLiteral("DELETE FROM data_tagihan WHERE tagihan_rekening LIKE '95.%'"),
    QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_rekening LIKE '95.%'"),
    QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_kantor = '95'"),
    QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor = '95'"),
    QStringLiteral("DROP TABLE IF EXISTS bench_empty_trans"),
    QStringLiteral("DROP TABLE IF EXISTS bench_bare_trans"),
    QStringLiteral("DROP TABLE IF EXISTS bench_bare_tagihan_trans"),
};

double ms(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return seconds(t0) * 1000.0;
}

double median3(const std::function<void()>& f) {
  f();
  std::vector<double> v{ms(f), ms(f), ms(f)};
  std::sort(v.begin(), v.end());
  return v[1];
}

// At ten times the school one run after a warming one: a run takes seconds there.
double measure(int scale, const std::function<void()>& f) {
  if (scale < 10) return median3(f);
  f();
  return ms(f);
}

qint64 scalar(const QString& sql) {
  BenchSql::SetUpBound bound;  // the checks read every leg of the benchmark's accounts
  DbRecordSource rs;
  rs.Open(sql, KoneksiUtama());
  return rs.AtEnd() ? -1 : rs.integer(rs.columnName(0));
}

// `scale` x (2,000 register bills, 5,000 open additional bills, 20,000 payments) on 2,500 x scale
// students with 1,000,000 each on their savings.
bool seed(int scale) {
  if (seeded == scale) return true;
  const auto t0 = std::chrono::steady_clock::now();
  for (const QString& s : kCleanUp)
    if (!run(s)) return false;
  const QString students = QString::number(2500 * scale), reg = QString::number(2000 * scale),
                extra = QString::number(5000 * scale), paid = QString::number(20000 * scale);
  const QString sql[] = {
      QStringLiteral(
          "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_kelas, "
          "nasabah_alamat_lengkap) SELECT CONCAT('95.1.', LPAD(seq, 6, '0')), '95', CONCAT('Santri Tagihan ', seq), "
          "CONCAT('P-', 7 + seq MOD 6), CONCAT('Jl. Pondok ', seq) FROM seq_1_to_") +
          students,
      QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap) "
                     "VALUES ('95.1.999999', '95', 'KOPERASI')"),
      QStringLiteral(
          "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status, "
          "tab_saldo_efektif) SELECT CONCAT('95.101.', LPAD(seq, 6, '0')), '95', CONCAT('95.1.', LPAD(seq, 6, '0')), "
          "'01', 1, 1000000 FROM seq_1_to_") +
          students,
      QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status, "
                     "tab_saldo_efektif) VALUES ('95.102.000001', '95', '95.1.999999', '02', 1, 0)"),
      QStringLiteral(
          "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
          "trans_jumlah_masuk, trans_status, trans_uraian, trans_reg_alias, trans_reg_time) "
          "SELECT CONCAT('BS95', LPAD(seq, 8, '0')), CURDATE() - INTERVAL 30 DAY, '01', '95', "
          "CONCAT('95.101.', LPAD(seq, 6, '0')), 1000000, 1, 'Setor', 'bench', NOW() FROM seq_1_to_") +
          students,
      // register bills: the first of each student's; every other one part-paid (a payment row and its legs)
      QStringLiteral(
          "INSERT INTO data_tagihan (tagihan_tanggal, tagihan_rekening, tagihan_nominal, tagihan_keterangan, "
          "tagihan_status, tagihan_reg_date, tagihan_reg_alias) SELECT NOW(), CONCAT('95.101.', LPAD(seq, 6, '0')), "
          "300000, CONCAT('Buku ', seq), 1, NOW(), 'bench' FROM seq_1_to_") +
          reg,
      QStringLiteral(
          "INSERT INTO data_tagihan_bayar (bayar_trans, bayar_tanggal, bayar_tagihan, bayar_nominal, bayar_uraian, "
          "bayar_rek_sumber, bayar_rek_tujuan, bayar_reg_date, bayar_reg_alias) "
          "SELECT CONCAT('KTGH1999', LPAD(t.tagihan_id, 10, '0')), NOW(), t.tagihan_id, 100000, 'x', "
          "t.tagihan_rekening, '95.102.000001', NOW(), 'bench' FROM data_tagihan t "
          "WHERE t.tagihan_rekening LIKE '95.%' AND t.tagihan_kode IS NULL AND t.tagihan_id MOD 2 = 0"),
      QStringLiteral(
          "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
          "trans_jumlah_keluar, trans_jumlah_masuk, trans_ob_rekening, trans_kuitansi, trans_status, trans_uraian, "
          "trans_reg_alias, trans_reg_time) SELECT CONCAT('BT95', IF(l.seq = 1, 'D', 'K'), b.bayar_tagihan), "
          "CURDATE() - INTERVAL 10 DAY, IF(l.seq = 1, '14', '15'), '01', "
          "IF(l.seq = 1, b.bayar_rek_sumber, b.bayar_rek_tujuan), IF(l.seq = 1, 100000, 0), "
          "IF(l.seq = 1, 0, 100000), IF(l.seq = 1, b.bayar_rek_tujuan, b.bayar_rek_sumber), b.bayar_trans, 1, 'x', "
          "'bench', NOW() FROM data_tagihan_bayar b JOIN seq_1_to_2 l WHERE b.bayar_rek_sumber LIKE '95.%'"),
      // additional payments first (nothing to share out yet), then the open bills
      QStringLiteral(
          "INSERT INTO data_tagihan_trans (trans_kode, trans_tanggal, trans_reff, trans_rekening, trans_rekening2, "
          "trans_jumlah, trans_keterangan, trans_reg_date, trans_reg_alias) "
          "SELECT CONCAT('BB', LPAD(seq, 10, '0')), NOW(), '', "
          "CONCAT('95.101.', LPAD(1 + seq MOD ") +
          students + QStringLiteral(", 6, '0')), '95.102.000001', 1000, 'x', NOW(), 'bench' FROM seq_1_to_") + paid,
      QStringLiteral("INSERT INTO data_tagihan (tagihan_kode, tagihan_tanggal, tagihan_rekening, tagihan_rekening2, "
                     "tagihan_nominal, tagihan_keterangan, tagihan_status, tagihan_reg_date, tagihan_reg_alias) "
                     "SELECT CONCAT('TB', LPAD(seq, 10, '0')), NOW(), CONCAT('95.101.', LPAD(1 + seq MOD ") +
          students +
          QStringLiteral(", 6, '0')), '95.102.000001', 500000, CONCAT('Seragam ', seq), 0, NOW(), 'bench' "
                         "FROM seq_1_to_") +
          extra,
      QStringLiteral(
          "UPDATE data_tabungan_master m JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk - trans_jumlah_keluar"
          " - trans_jumlah_bea) s FROM data_tabungan_trans WHERE trans_rekening LIKE '95.%' AND trans_status IN (0, 1)"
          " GROUP BY trans_rekening) x ON x.trans_rekening = m.tab_rekening SET m.tab_saldo_efektif = x.s"),
      QStringLiteral("ANALYZE TABLE data_tagihan, data_tagihan_bayar, data_tagihan_trans, data_tabungan_master"),
  };
  for (const QString& s : sql)
    if (!run(s)) return false;
  seeded = scale;
  std::fprintf(stderr, "bills: scale %d seeded in %.1f s\n", scale, seconds(t0));
  return true;
}

DbConnection g_clerk;  // the program's login, opened by the clerk's session

bool setUp() {
  if (!openBenchRoot(KoneksiUtama())) return false;
  session().xUserAlias = QStringLiteral("bench");
  return true;
}

void tearDown() {
  BenchSql::SetUpBound bound;
  g_clerk.release();
  if (KoneksiUtama().isOpen())
    for (const QString& s : kCleanUp) KoneksiUtama().Execute(s);
  releaseConnections();
}

const QString kRegisterLookups = QStringLiteral(
    "SELECT *, GetNasabahNama(GetTabNasabahCif(tagihan_rekening)) as Nama, "
    "GetNasabahKelas(GetTabNasabahCif(tagihan_rekening)) as Kelas, GetTagihanDibayar(tagihan_id) as Dibayar, "
    "GetTagihanSisa(tagihan_id) as Sisa, GetTagihanStatus(tagihan_id) as Status, "
    "GetTabSaldoAktif(tagihan_rekening, CURDATE()) as SaldoTab FROM data_tagihan "
    "WHERE tagihan_status = 1 AND tagihan_kode IS NULL ORDER BY tagihan_id DESC ");

void BM_BillRegister(benchmark::State& state) {
  const int scale = int(state.range(0));
  if (!seed(scale)) {
    state.SkipWithError("seed failed");
    return;
  }
  int rows = 0;
  for (auto _ : state) {
    frmTagihan reg;
    const double screen = measure(scale, [&] {
      reg.DataTagihan();
      rows = reg.ListView1->rowCount();
    });
    const double statement = measure(scale, [] { rawStatement(Bills::registerListStatement()); });
    const double lookups = measure(scale, [] { rawStatement(kRegisterLookups); });
    state.SetIterationTime(screen / 1000.0);
    const double ratio = statement > 0 ? screen / statement : 0;
    std::printf(
        "\nbill register, %d bills listed (scale %dx): screen %.1f ms, its statement (joins and one grouped sum, "
        "the best equivalent) %.1f ms, the lookup form %.1f ms; screen %.2f x its statement (goal 1.5: %s)\n",
        rows, scale, screen, statement, lookups, ratio,
        BenchGoal::atMost("bill register at " + std::to_string(scale) + "x, against its statement", ratio, 1.5));
  }
  benchRows(state, rows);  // the bills the register listed
}

const QString kOpenLookups = QStringLiteral(
    "SELECT tagihan_kode, tagihan_tanggal, tagihan_keterangan, tagihan_nominal, tagihan_reg_date, tagihan_reg_alias, "
    "tagihan_rekening, tagihan_rekening2, tab_saldo_efektif, IF(tagihan_status=1, 'Lunas', 'Belum') as Status, "
    "GetTagihanBayar(tagihan_rekening) as Bayar, GetTabNasabahNama(tagihan_rekening) as Nama, "
    "GetTabNasabahCif(tagihan_rekening) as Cif, GetNasabahAlamat(GetTabNasabahCif(tagihan_rekening)) as Alamat, "
    "GetTabNasabahKelas(tagihan_rekening) as Kelas FROM data_tagihan "
    "LEFT JOIN data_tabungan_master ON tab_rekening = tagihan_rekening WHERE tagihan_status=0 ORDER BY tagihan_kode "
    "DESC ");
const QString kPaymentLookups = QStringLiteral(
    "SELECT *, GetTabNasabahNama(trans_rekening) as Nama, GetTabNasabahCif(trans_rekening) as Cif, "
    "GetTabNasabahKelas(trans_rekening) as Kelas FROM data_tagihan_trans WHERE trans_status=1 ORDER BY trans_kode "
    "DESC ");

void BM_AdditionalDesk(benchmark::State& state) {
  const int scale = int(state.range(0));
  if (!seed(scale)) {
    state.SkipWithError("seed failed");
    return;
  }
  int bills = 0, payments = 0;
  for (auto _ : state) {
    frmTabTagihanTrans desk;
    const double screen = measure(scale, [&] {
      desk.DataTrans();
      desk.DataTagihan();
      bills = desk.ListView2->rowCount();
      payments = desk.ListView1->rowCount();
    });
    const double statement = measure(scale, [] {
      rawStatement(AdditionalBills::paymentsStatement());
      rawStatement(AdditionalBills::openBillsStatement());
    });
    const double lookups = measure(scale, [] {
      rawStatement(kPaymentLookups);
      rawStatement(kOpenLookups);
    });
    state.SetIterationTime(screen / 1000.0);
    const double ratio = statement > 0 ? screen / statement : 0;
    std::printf(
        "\nadditional-bill desk reload, %d open bills and %d payments (scale %dx): screen %.1f ms, its statements "
        "(joins and grouped sums, the best equivalent) %.1f ms, the lookup forms %.1f ms; screen %.2f x its "
        "statements (goal 1.5: %s)\n",
        bills, payments, scale, screen, statement, lookups, ratio,
        BenchGoal::atMost("additional-bill desk reload at " + std::to_string(scale) + "x, against its statements",
                          ratio, 1.5));
  }
  // the rows of both lists; either one empty and the reload did not measure what it says
  benchRows(state, bills > 0 && payments > 0 ? bills + payments : 0);
}

// One draw inside a transaction that is rolled back, as a posting draws before its insert; the
// keys drawn are added to `drawn`.
double drawMs(const KeyDrawSpec& rule, int& drawn) {
  return median3([&] {
    KoneksiUtama().beginTransaction();
    const KeyDraw d = drawKey(KoneksiUtama(), rule);
    benchmark::DoNotOptimize(d.key);
    if (d.ok()) ++drawn;
    KoneksiUtama().rollback();
  });
}

void BM_BillKeyDraw(benchmark::State& state) {
  if (!run(QStringLiteral("CREATE TABLE IF NOT EXISTS bench_empty_trans LIKE data_tabungan_trans"))) {
    state.SkipWithError("no empty table");
    return;
  }
  const qint64 legs = scalar(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans"));
  const QDate today = Clock::today();
  int keys = 0, keysOnEmpty = 0;
  for (auto _ : state) {
    for (const KeyDrawSpec& rule : {TransKeys::tagihan(today), TransKeys::tagihanTambahan(today)}) {
      KeyDrawSpec empty = rule;
      empty.table = QStringLiteral("bench_empty_trans");
      empty.column = QStringLiteral("trans_id");
      const double drawn = drawMs(rule, keys), onEmpty = drawMs(empty, keysOnEmpty);
      const double left = median3([&] {
        rawStatement(QStringLiteral("SELECT MAX(RIGHT(trans_id, 4)) as Nomor FROM data_tabungan_trans "
                                    "WHERE LEFT(trans_id, 11) = ?"),
                     {rule.prefix});
      });
      state.SetIterationTime(drawn / 1000.0);
      std::printf(
          "\n\"%s\" key draw on %lld legs: %.2f ms; on an empty table %.2f ms (goal: not above 2 x: %s); "
          "the LEFT(trans_id, 11) form %.1f ms\n",
          qPrintable(rule.prefix.left(3)), legs, drawn, onEmpty,
          BenchGoal::atMost("\"" + rule.prefix.left(3).toStdString() +
                                "\" key draw on the legs (2x the empty table's, 0.5 ms of noise allowed)",
                            drawn, 2 * onEmpty + 0.5, "ms"),
          left);
    }
  }
  // the keys drawn on the seeded legs; no legs, or no key drawn on the empty table beside them,
  // and the comparison measured nothing
  benchRows(state, legs > 0 && keysOnEmpty > 0 ? keys : 0);
}
BENCHMARK(BM_BillKeyDraw)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// 8 clerks, 250 register bills each (their own), 100,000 paid on each at once.
void BM_BillClerks(benchmark::State& state) {
  if (!seed(1)) {
    state.SkipWithError("seed failed");
    return;
  }
  constexpr int kClerks = 8, kEach = 250;
  std::vector<std::pair<int, QString>> bills;
  {
    DbRecordSource rs;
    rs.Open(QStringLiteral("SELECT tagihan_id, tagihan_rekening FROM data_tagihan WHERE tagihan_rekening LIKE '95.%' "
                           "AND tagihan_kode IS NULL AND tagihan_status = 1 ORDER BY tagihan_id LIMIT 2000"),
            KoneksiUtama());
    for (; !rs.AtEnd(); rs.MoveNext())
      bills.emplace_back(int(rs.integer(QStringLiteral("tagihan_id"))), rs.text(QStringLiteral("tagihan_rekening")));
  }
  if (int(bills.size()) < kClerks * kEach) {
    state.SkipWithError("not enough bills");
    return;
  }
  run(QStringLiteral("CREATE TABLE IF NOT EXISTS bench_bare_trans LIKE data_tabungan_trans"));
  int posted = 0;
  for (auto _ : state) {
    // the bare floor: two rows and a commit per payment, 8 clerks at once
    std::latch bareStart(kClerks);
    const auto b0 = std::chrono::steady_clock::now();
    std::vector<std::thread> bare;
    for (int c = 0; c < kClerks; ++c)
      bare.emplace_back([&, c] {
        DbConnection conn;
        openBenchRoot(conn);
        bareStart.arrive_and_wait();
        for (int i = 0; i < kEach; ++i) {
          const QString id = QStringLiteral("B%1-%2").arg(c).arg(i);
          conn.beginTransaction();
          conn.Execute(
              QStringLiteral("INSERT INTO bench_bare_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                             "trans_rekening, trans_jumlah_keluar, trans_status) VALUES (?, CURDATE(), '14', '01', "
                             "'x', 1, 0), (?, CURDATE(), '15', '01', 'y', 1, 0)"),
              {id + QStringLiteral("D"), id + QStringLiteral("K")});
          conn.commit();
        }
        conn.Close();
      });
    for (std::thread& t : bare) t.join();
    const double bareSec = seconds(b0);

    std::atomic<int> done{0}, failed{0};
    std::latch start(kClerks);
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> clerks;
    for (int c = 0; c < kClerks; ++c)
      clerks.emplace_back([&, c] {
        DbConnection conn;
        openBenchRoot(conn);
        start.arrive_and_wait();
        for (int i = 0; i < kEach; ++i) {
          const auto& [id, rek] = bills[size_t(c * kEach + i)];
          BillPaymentInput in;
          in.tagihanId = id;
          in.rekening = rek;
          in.nama = QStringLiteral("Santri");
          in.keterangan = QStringLiteral("Buku");
          in.rekTujuan = kTujuan;
          in.bayar = QStringLiteral("100.000");
          in.alias = QStringLiteral("bench%1").arg(c);
          if (Bills::pay(conn, in).ok())
            ++done;
          else
            ++failed;
        }
        conn.Close();
      });
    for (std::thread& t : clerks) t.join();
    const double sec = seconds(t0);
    state.SetIterationTime(sec);
    posted = done.load();
    const qint64 receipts =
        scalar(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT bayar_trans) FROM data_tagihan_bayar"));
    const qint64 legReceipts = scalar(QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT trans_kuitansi FROM data_tabungan_trans WHERE trans_rekening LIKE '95.101.%' "
        "AND trans_kode = '14' AND trans_kuitansi LIKE 'KTGH%' GROUP BY trans_kuitansi HAVING COUNT(*) > 1) x"));
    const qint64 beyond =
        scalar(QStringLiteral("SELECT COUNT(*) FROM data_tagihan WHERE tagihan_rekening LIKE '95.%' "
                              "AND tagihan_kode IS NULL AND GetTagihanSisa(tagihan_id) < 0"));
    const qint64 off = scalar(QStringLiteral(
        "SELECT COUNT(*) FROM data_tabungan_master m LEFT JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk - "
        "trans_jumlah_keluar - trans_jumlah_bea) s FROM data_tabungan_trans WHERE trans_rekening LIKE '95.%' "
        "AND trans_status IN (0, 1) GROUP BY trans_rekening) x ON x.trans_rekening = m.tab_rekening "
        "WHERE m.tab_kantor = '95' AND m.tab_saldo_efektif <> COALESCE(x.s, 0)"));
    const double rate = done / sec, bareRate = kClerks * kEach / bareSec;
    std::printf(
        "\n%d clerks x %d register-bill payments at once: %d posted, %d refused or failed in %.1f s = %.0f "
        "payments/s; bare insert and commit %.0f payments/s (%.1f x)\n"
        "  checks: duplicate receipts %lld, receipts on two debits %lld, bills paid beyond their rest %lld, "
        "stored balances off their legs %lld: %s\n",
        kClerks, kEach, done.load(), failed.load(), sec, rate, bareRate, rate > 0 ? bareRate / rate : 0, receipts,
        legReceipts, beyond, off,
        receipts == 0 && legReceipts == 0 && beyond == 0 && off == 0 && failed == 0 ? "all sound" : "FAULT");
    if (receipts != 0 || legReceipts != 0 || beyond != 0 || off != 0)
      BenchCheck::fail("register-bill payments at once: the money checks do not hold");
    // the payments go again, so a second run starts from the same bills
    run(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_rekening LIKE '95.%' AND trans_id LIKE 'TAG%'"));
    run(QStringLiteral(
        "DELETE FROM data_tagihan_bayar WHERE bayar_rek_sumber LIKE '95.%' AND bayar_reg_alias <> 'bench'"));
    run(QStringLiteral("DELETE FROM bench_bare_trans"));
    run(QStringLiteral(
        "UPDATE data_tabungan_master m JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk - trans_jumlah_keluar"
        " - trans_jumlah_bea) s FROM data_tabungan_trans WHERE trans_rekening LIKE '95.%' AND trans_status IN (0, 1)"
        " GROUP BY trans_rekening) x ON x.trans_rekening = m.tab_rekening SET m.tab_saldo_efektif = x.s"));
  }
  benchRows(state, posted);  // the payments the clerks posted
}
BENCHMARK(BM_BillClerks)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The program's login, signed in as a clerk's session is (its own connection; KoneksiUtama stays
// the root's for the set-up).
DbConnection& clerk() {
  static QTemporaryDir dir;
  DbConnection& c = g_clerk;
  if (!c.isOpen()) {
    writeBenchProgramConfig(dir.path());
    QString failure;
    if (!Koneksi::open(c, QStringLiteral("no server"), &failure))
      std::fprintf(stderr, "the program's login: %s\n", qPrintable(failure));
  }
  return c;
}

qint64 reprepares(DbConnection& c) {
  DbRecordSource rs;
  rs.Open(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_reprepare'"), c);
  return rs.AtEnd() ? -1 : rs.integer(QStringLiteral("Value"));
}

// A statement sent raw on the connection, every value of every row read; its rows (-1: failed).
int rawOn(DbConnection& c, const QString& sql) {
  QSqlQuery q(c.database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  if (!q.exec(sql)) {
    BenchCheck::statementRan(false, q.lastError().text());
    return -1;
  }
  const int n = q.record().count();
  int rows = 0;
  while (q.next()) {
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(q.value(i));
    ++rows;
  }
  return rows;
}

// Pages InnoDB read from disk since the server started (the whole server's count: nothing else
// works on the throwaway server while a clerk's round is timed).
qint64 poolReads() {
  DbRecordSource rs;
  rs.Open(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Innodb_buffer_pool_reads'"), KoneksiUtama());
  return rs.AtEnd() ? -1 : rs.integer(QStringLiteral("Value"));
}

double medianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The rows of the desk's payment and of the teller's deposit as bare statements on the root login,
// each kept prepared and the set in one transaction: the legs inserted into the savings legs with
// keys computed here (counted, of the same amounts, on the same accounts), each account's stored
// balance moved by its legs, the payment row in the bill payments (its trigger brings the
// account's bill statuses up to date, as for the desk's row), the commit. What the services do
// besides (the locks and checks, the balance read, what the account owes, the key draws, the
// payment row read back) is what they are measured for.
int bareFailures = 0;

bool bareLeg(DbConnection& root, const QString& key, const char* kode, const QString& rekening, qint64 masuk,
             qint64 keluar, const QString& other) {
  return root.runKept(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, "
                                     "trans_kantor, trans_rekening, trans_nasabah, trans_jumlah_masuk, "
                                     "trans_jumlah_keluar, trans_jumlah_bea, trans_ob_jenis, trans_ob_rekening, "
                                     "trans_kuitansi, trans_uraian, trans_status, trans_reg_date, trans_reg_time, "
                                     "trans_reg_alias) VALUES (?, CURDATE(), ?, '01', ?, '', ?, ?, 0, ?, ?, '', "
                                     "'Seragam', 0, NOW(), NOW(), 'bench-bare')"),
                      {key, QString::fromLatin1(kode), rekening, masuk, keluar, other.isEmpty() ? 0 : 1, other}) !=
         nullptr;
}

bool bareBalance(DbConnection& root, const QString& rekening, qint64 change) {
  return root.runKept(QStringLiteral("UPDATE data_tabungan_master SET tab_saldo_efektif = "
                                     "COALESCE(tab_saldo_efektif, 0) + ? WHERE tab_rekening = ?"),
                      {change, rekening}) != nullptr;
}

void bareEnd(DbConnection& root, bool ok) {
  if (ok && root.commit()) return;
  ++bareFailures;
  std::fprintf(stderr, "bare rows failed: %s\n", qPrintable(root.lastError()));
  root.rollback();
}

// An additional bill's payment of 1,000: two legs, both balances, the payment row.
void barePayment(DbConnection& root, const QString& key, const QString& rek) {
  const QString debit = key + QStringLiteral("D"), credit = key + QStringLiteral("K");
  bareEnd(root, root.beginTransaction() && bareLeg(root, debit, "14", rek, 0, 1000, kTujuan) &&
                    bareLeg(root, credit, "15", kTujuan, 1000, 0, rek) && bareBalance(root, rek, -1000) &&
                    bareBalance(root, kTujuan, 1000) &&
                    root.runKept(QStringLiteral("INSERT INTO data_tagihan_trans (trans_kode, trans_tanggal, "
                                                "trans_reff, trans_rekening, trans_rekening2, trans_jumlah, "
                                                "trans_keterangan, trans_reg_date, trans_reg_alias) VALUES (?, NOW(), "
                                                "?, ?, ?, 1000, 'Seragam', NOW(), 'bench-bare')"),
                                 {key, credit, rek, kTujuan}) != nullptr);
}

// A teller deposit of 10,000: its leg and its balance.
void bareDeposit(DbConnection& root, const QString& key, const QString& rek) {
  bareEnd(root, root.beginTransaction() && bareLeg(root, key + QStringLiteral("S"), "01", rek, 10000, 0, QString()) &&
                    bareBalance(root, rek, 10000));
}

void BM_DeskSession(benchmark::State& state) {
  const int scale = int(state.range(0));
  if (!seed(scale)) {
    state.SkipWithError("seed failed");
    return;
  }
  DbConnection& c = clerk();
  if (!c.isOpen()) {
    state.SkipWithError("the program's login cannot sign in");
    return;
  }
  DbConnection& root = KoneksiUtama();
  const int rounds = scale < 10 ? 40 : 8, students = 2500 * scale;
  std::vector<double> pay, payBare, reload, reloadRaw, deposit, depositBare, payReads, payBareReads, depositReads,
      depositBareReads, depositSecond, depositBareSecond;
  int paid = 0, deposits = 0, listed = 0;
  // the desk's entry: its key goes with each payment, as the window's does
  PostingEntry entry(QStringLiteral("tagihan-tambahan"));
  const qint64 re0 = reprepares(c);
  double load = benchLoad();
  for (auto _ : state) {
    for (int r = 0; r < rounds; ++r) {
      const QString rek = QStringLiteral("95.101.%1").arg(1 + (r * 37) % students, 6, 10, QLatin1Char('0'));
      AdditionalPaymentInput in;
      in.rekening = rek;
      in.cif = QStringLiteral("95.1.%1").arg(1 + (r * 37) % students, 6, 10, QLatin1Char('0'));
      in.rekTujuan = kTujuan;
      in.bayar = QStringLiteral("1.000");
      in.keterangan = QStringLiteral("Seragam");
      in.alias = QStringLiteral("bench-desk");
      const qint64 p0 = poolReads();
      pay.push_back(ms([&] { paid += AdditionalBills::pay(c, in, &entry).ok() ? 1 : 0; }));
      const qint64 p1 = poolReads();
      const QString bare = QStringLiteral("DS%1-%2").arg(scale).arg(r);
      payBare.push_back(ms([&] { barePayment(root, bare, rek); }));
      const qint64 p2 = poolReads();
      payReads.push_back(double(p1 - p0));
      payBareReads.push_back(double(p2 - p1));
      reload.push_back(ms([&] {
        const auto p = AdditionalBills::payments(c);
        const auto b = AdditionalBills::openBills(c);
        listed = (p ? int(p->size()) : 0) + (b ? int(b->size()) : 0);
      }));
      reloadRaw.push_back(ms([&] {
        rawOn(c, AdditionalBills::paymentsStatement());
        rawOn(c, AdditionalBills::openBillsStatement());
      }));
      TellerInput d;
      d.kantor = QStringLiteral("01");
      d.rekening = rek;
      d.nasabah = in.cif;
      d.kode = Teller::kKodeSetor;
      d.setor = QStringLiteral("10.000");
      d.tarik = d.biaya = d.saldoAkhir = QStringLiteral("0");
      d.keterangan = QStringLiteral("bench");
      d.tanggal = Clock::today();
      d.alias = QStringLiteral("bench-desk");
      // The first posting after the reload pays for what the long read left cold, whichever it is
      // (measured: the bare rows first after the reload took as long as the deposit there, and the
      // deposit after them a third less): the deposit and its bare rows take turns in coming first,
      // and each is judged where the other stood.
      const auto postDeposit = [&] { return ms([&] { deposits += Teller::post(c, d).ok() ? 1 : 0; }); };
      const auto postBare = [&] { return ms([&] { bareDeposit(root, bare, rek); }); };
      const qint64 d0 = poolReads();
      if (r % 2 == 0) {
        deposit.push_back(postDeposit());
        const qint64 d1 = poolReads();
        depositBareSecond.push_back(postBare());
        depositReads.push_back(double(d1 - d0));
        depositBareReads.push_back(double(poolReads() - d1));
      } else {
        depositBare.push_back(postBare());
        const qint64 d1 = poolReads();
        depositSecond.push_back(postDeposit());
        depositBareReads.push_back(double(d1 - d0));
        depositReads.push_back(double(poolReads() - d1));
      }
    }
  }
  load = std::max(load, benchLoad());
  const qint64 re = reprepares(c) - re0;
  // Where one more payment's and one more deposit's time goes in the session: each statement's
  // own time on the server (the rest of the wait is the trips and the client).
  auto profiled = [&](const char* what, const std::function<void()>& work) {
    qint64 seen = 0;  // the statements of an earlier profile are listed no more
    {
      DbRecordSource before;
      before.Open(QStringLiteral("SHOW PROFILES"), c);
      for (; !before.AtEnd(); before.MoveNext()) seen = std::max(seen, before.integer(QStringLiteral("Query_ID")));
    }
    c.Execute(QStringLiteral("SET profiling = 1, profiling_history_size = 100"));
    const double whole = ms(work);
    c.Execute(QStringLiteral("SET profiling = 0"));
    DbRecordSource prof;
    prof.Open(QStringLiteral("SHOW PROFILES"), c);
    double onServer = 0;
    std::printf("\none more %s in the session, %.3f ms on the client's clock; each statement on the server:\n", what,
                whole);
    for (; !prof.AtEnd(); prof.MoveNext()) {
      const QString q = prof.text(QStringLiteral("Query")).simplified();
      if (prof.integer(QStringLiteral("Query_ID")) <= seen || q.startsWith(QLatin1String("SET profiling"))) continue;
      const double d = prof.Value(QStringLiteral("Duration")).toDouble() * 1e3;
      onServer += d;
      std::printf("  %7.3f ms  %s\n", d, qPrintable(q.left(100)));
    }
    std::printf("  %7.3f ms on the server in all\n", onServer);
  };
  {
    AdditionalPaymentInput in;
    in.rekening = QStringLiteral("95.101.000001");
    in.cif = QStringLiteral("95.1.000001");
    in.rekTujuan = kTujuan;
    in.bayar = QStringLiteral("1.000");
    in.keterangan = QStringLiteral("Seragam");
    in.alias = QStringLiteral("bench-desk");
    profiled("payment", [&] { paid += AdditionalBills::pay(c, in, &entry).ok() ? 1 : 0; });
    --paid;
    TellerInput d;
    d.kantor = QStringLiteral("01");
    d.rekening = QStringLiteral("95.101.000001");
    d.nasabah = QStringLiteral("95.1.000001");
    d.kode = Teller::kKodeSetor;
    d.setor = QStringLiteral("10.000");
    d.tarik = d.biaya = d.saldoAkhir = QStringLiteral("0");
    d.keterangan = QStringLiteral("bench");
    d.tanggal = Clock::today();
    d.alias = QStringLiteral("bench-desk");
    profiled("deposit", [&] { deposits += Teller::post(c, d).ok() ? 1 : 0; });
    --deposits;
  }
  // The round trips of one more payment and of its bare rows, as the server counts the sessions'
  // commands (each statement already prepared on both).
  {
    AdditionalPaymentInput in;
    in.rekening = QStringLiteral("95.101.000002");
    in.cif = QStringLiteral("95.1.000002");
    in.rekTujuan = kTujuan;
    in.bayar = QStringLiteral("1.000");
    in.keterangan = QStringLiteral("Seragam");
    in.alias = QStringLiteral("bench-desk");
    const BenchSql::Trips payTrips =
        BenchSql::roundTrips(c, [&] { paid += AdditionalBills::pay(c, in, &entry).ok() ? 1 : 0; });
    --paid;
    const BenchSql::Trips bareTrips = BenchSql::roundTrips(
        root, [&] { barePayment(root, QStringLiteral("DT%1").arg(scale), QStringLiteral("95.101.000002")); });
    std::printf("\nround trips, as the server counts them: an additional bill's payment %lld (%s); its bare rows %lld (%s)\n",
                payTrips.trips, qPrintable(payTrips.text()), bareTrips.trips, qPrintable(bareTrips.text()));
  }
  // The round trips of one more deposit and of its bare rows, then deposits back to back with
  // nothing between them (no payment, no reload), each beside its bare rows: what the round's
  // order costs the deposit.
  {
    TellerInput d;
    d.kantor = QStringLiteral("01");
    d.rekening = QStringLiteral("95.101.000003");
    d.nasabah = QStringLiteral("95.1.000003");
    d.kode = Teller::kKodeSetor;
    d.setor = QStringLiteral("10.000");
    d.tarik = d.biaya = d.saldoAkhir = QStringLiteral("0");
    d.keterangan = QStringLiteral("bench");
    d.tanggal = Clock::today();
    d.alias = QStringLiteral("bench-desk");
    int extra = 0;
    const BenchSql::Trips depTrips = BenchSql::roundTrips(c, [&] { extra += Teller::post(c, d).ok() ? 1 : 0; });
    const BenchSql::Trips bareTrips = BenchSql::roundTrips(
        root, [&] { bareDeposit(root, QStringLiteral("DU%1").arg(scale), QStringLiteral("95.101.000003")); });
    std::vector<double> alone, aloneBare;
    for (int i = 0; i < 20; ++i) {
      alone.push_back(ms([&] { extra += Teller::post(c, d).ok() ? 1 : 0; }));
      aloneBare.push_back(
          ms([&] { bareDeposit(root, QStringLiteral("DB%1-%2").arg(scale).arg(i), QStringLiteral("95.101.000003")); }));
    }
    std::printf("\nround trips, as the server counts them: a teller deposit %lld (%s); its bare rows %lld (%s)\n"
                "deposits back to back, 20 rounds (%d posted), medians: %.2f ms, their bare rows %.2f ms: %.2fx\n",
                depTrips.trips, qPrintable(depTrips.text()), bareTrips.trips, qPrintable(bareTrips.text()), extra,
                medianOf(alone), medianOf(aloneBare), medianOf(alone) / std::max(1e-9, medianOf(aloneBare)));
  }
  const qint64 off = scalar(QStringLiteral(
      "SELECT COUNT(*) FROM data_tabungan_master m LEFT JOIN (SELECT trans_rekening, SUM(trans_jumlah_masuk - "
      "trans_jumlah_keluar - trans_jumlah_bea) s FROM data_tabungan_trans WHERE trans_rekening LIKE '95.%' "
      "AND trans_status IN (0, 1) GROUP BY trans_rekening) x ON x.trans_rekening = m.tab_rekening "
      "WHERE m.tab_kantor = '95' AND m.tab_saldo_efektif <> COALESCE(x.s, 0)"));
  const double p = medianOf(pay), pb = medianOf(payBare), l = medianOf(reload), lr = medianOf(reloadRaw),
               dd = medianOf(deposit), db = medianOf(depositBare);
  const std::string at = " at " + std::to_string(scale) + "x";
  std::printf(
      "\none clerk's session on the program's login, %d rounds of payment, reload and deposit (scale %dx, %d rows "
      "listed, load %.1f), medians:\n"
      "  an additional bill's payment %.2f ms, its bare rows (2 legs, 2 balances, payment row, commit) %.2f ms: "
      "%.2fx (goal 3x: %s); pages read from disk, median of the rounds: %.0f in the payment, %.0f in its bare rows "
      "after it\n"
      "  the desk's reload %.2f ms, its two statements raw in the same session %.2f ms: %.2fx (goal 1.5x: %s)\n"
      "  a teller deposit after them %.2f ms, its bare rows (leg, balance, commit) %.2f ms, each the first posting "
      "after the reload in its %zu rounds: %.2fx (goal 3x: %s); pages read from disk, median of the rounds: %.0f in "
      "the deposit, %.0f in its bare rows; in the other rounds, second: the deposit %.2f ms after its bare rows, "
      "the bare rows %.2f ms after the deposit (the deposit first against them, as this was judged before: "
      "%.2fx)\n"
      "  statements the server prepared again in the session: %lld; stored balances off their legs: %lld\n",
      rounds, scale, listed, load, p, pb, p / std::max(1e-9, pb),
      BenchGoal::atMost("an additional bill's payment in a clerk's session" + at + ", against its bare rows",
                        p / std::max(1e-9, pb), 3),
      medianOf(payReads), medianOf(payBareReads), l, lr, l / std::max(1e-9, lr),
      BenchGoal::atMost("the desk's reload in a clerk's session" + at + ", against its statements",
                        l / std::max(1e-9, lr), 1.5),
      dd, db, deposit.size(), dd / std::max(1e-9, db),
      BenchGoal::atMost("a teller deposit after a payment and a reload" + at + ", against its bare rows",
                        dd / std::max(1e-9, db), 3),
      medianOf(depositReads), medianOf(depositBareReads), medianOf(depositSecond), medianOf(depositBareSecond),
      dd / std::max(1e-9, medianOf(depositBareSecond)), re, off);
  if (off != 0) BenchCheck::fail("a clerk's session: stored balances differ from their legs");
  state.SetIterationTime(p / 1000.0);
  benchRows(state, paid == rounds && deposits == rounds && listed > 0 && bareFailures == 0 ? paid + deposits : 0);
}

// The lists at school scale after the clerks (the same data set), then at ten times that.
BENCHMARK(BM_BillRegister)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_AdditionalDesk)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_DeskSession)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_BillRegister)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_AdditionalDesk)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_DeskSession)->Arg(10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, setUp, tearDown); }
