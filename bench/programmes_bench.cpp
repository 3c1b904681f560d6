// The student programmes at school scale and at ten times its histories:
//  - Scholarship posting of 1,000 recipients (13 legs each) whose four pooled accounts hold
//    100,000 legs each (1,000,000 at ten times): the run, each recipient in its own transaction,
//    beside the floor (the same legs by one multi-row insert per recipient, in as many
//    transactions) and beside the row-by-row way (every statement on its own, the student and
//    the four pooled accounts recomputed after every recipient; measured on a sample and taken
//    per recipient). Goals: within 3 x the floor, at least 10 x faster than row by row.
//  - One re-registration posting of ten items beside a bare insert and commit of the same legs.
//  - The class migration list of 1,500 students (15,000 at ten times) in one class: the screen
//    beside its own statement and beside the best equivalent statement (goal under 1.5 x).
// Needs the server of scripts/bench (OLVENIX_TEST_SOCKET); its rows use office "95" and go away
// afterwards.
#include <QComboBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <chrono>
#include <cstdio>
#include <string>

#include "BenchMain.h"
#include "BenchSql.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "programmes/BeasiswaService.h"
#include "programmes/DaftarUlangService.h"
#include "programmes/frmKelasMigrasi.h"

namespace {
using BenchSql::seconds;

// The four pooled accounts. seed creates them as '95.102.0000' + 1..4, and accounts() passes them
// in this order.
const QString kS = QStringLiteral("95.102.00001"), kK = QStringLiteral("95.102.00002"),
              kMA = QStringLiteral("95.102.00003"), kC = QStringLiteral("95.102.00004");
// seed also creates 15 times this many students, enough for the 10 x migration class of 15,000.
const int kRecipients = 1000;
const QString kPeriode = QStringLiteral("BENCH");

// Transactions are deleted before the master rows they refer to. The list is also handed to
// runWritingBenchmarks at the end.
const QStringList kCleanUp = {
    QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_rekening LIKE '95.%'"),
    QStringLiteral("DELETE FROM data_trans_beasiswa WHERE beasiswa_periode = 'BENCH'"),
    QStringLiteral("DELETE FROM data_kelas WHERE kelas_periode = 'BENCH'"),
    QStringLiteral("DELETE FROM log_trans_du WHERE log_rekening LIKE '95.%'"),
    QStringLiteral("DELETE FROM data_tabungan_master WHERE tab_kantor = '95'"),
    QStringLiteral("DELETE FROM data_nasabah_master WHERE nasabah_kantor = '95'"),
};

DbConnection& root() { return KoneksiUtama(); }

// run and app both execute on KoneksiUtama, since root() returns it too. On failure they print the
// error and the first 300 characters of the statement, then return false.
bool run(const QString& sql, const QVariantList& p = {}) {
  if (root().Execute(sql, p)) return true;
  std::fprintf(stderr, "failed: %s\n%s\n", qPrintable(root().lastError()), qPrintable(sql.left(300)));
  return false;
}

bool app(const QString& sql, const QVariantList& p = {}) {
  if (KoneksiUtama().Execute(sql, p)) return true;
  std::fprintf(stderr, "failed: %s\n%s\n", qPrintable(KoneksiUtama().lastError()), qPrintable(sql.left(300)));
  return false;
}

// Returns the number of rows read, or -1 if prepare or exec fails. Every value of every row is
// passed to DoNotOptimize, so the fetch is really done and counted in the timing.
int rawRows(const QString& sql, const QVariantList& params = {}) {
  QSqlQuery q(KoneksiUtama().database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  bool ok = q.prepare(sql);
  for (const QVariant& v : params) q.addBindValue(v);
  ok = ok && q.exec();
  if (!ok) return -1;
  const int n = q.record().count();
  int rows = 0;
  while (q.next()) {
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(q.value(i));
    ++rows;
  }
  return rows;
}

// One line of a figure beside its measure, and its verdict; `subject` names the figure in the run's
// summary of goals.
void report(const std::string& subject, const char* what, double ours, double other, double goal, bool oursBelow) {
  // The ratio is always taken so the goal reads naturally. Example: the run at 2 s beside the
  // floor at 1 s, oursBelow, gives 2.0 against "at most 3". Row by row at 30 s beside the run at 2
  // s gives 15.0 against "at least 10".
  const double ratio = oursBelow ? ours / other : other / ours;
  // The figure's label is trimmed of its leading spaces and prefixed with the subject. That
  // becomes the name recorded in BenchGoal's summary.
  const std::string named = subject + ", " + QString::fromLatin1(what).trimmed().toStdString();
  std::printf("%-60s %8.3f s beside %8.3f s: %5.2f x (goal %s %.1f x: %s)\n", what, ours, other, ratio,
              oursBelow ? "at most" : "at least", goal,
              oursBelow ? BenchGoal::atMost(named, ratio, goal) : BenchGoal::atLeast(named, ratio, goal));
  std::fflush(stdout);
}

// The history length the database currently holds; 0 means nothing has been seeded yet.
int seededHistory = 0;

// Students with their accounts and recipient rows, the pooled accounts with `history` legs each.
bool seed(int history) {
  // Reseeding is skipped when the history matches. Changing from 100,000 to 1,000,000 wipes and
  // rebuilds everything, students included.
  if (seededHistory == history) return true;
  const auto t0 = std::chrono::steady_clock::now();
  for (const QString& s : kCleanUp)
    if (!run(s)) return false;
  // 15,000 students are made, though only the first 1,000 get accounts and recipient rows.
  const QString n = QString::number(kRecipients * 15);  // the migration's 10 x class too
  const QString h = QString::number(history);
  // These statements fill rows from the seq_1_to_N sequence tables. In the pooled histories, odd
  // seq values are credits of 50,000 (code '14') and even ones are debits of 50,000 (code '15'),
  // spread over 700 days. With history 100,000 each account gets 50,000 of each, 400,000 legs in
  // all, and each balance nets to 0.
  const QString sql[] = {
      QStringLiteral(
          "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, "
          "nasabah_kelas) SELECT CONCAT('95.1.', LPAD(seq, 6, '0')), '95', CONCAT('951', LPAD(seq, 6, '0')), "
          "CONCAT('Santri Beasiswa ', seq), 'P-7A' FROM seq_1_to_") +
          n,
      QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap) VALUES "
                     "('95.1.900001', '95', 'DANA BEASISWA'), ('95.1.900002', '95', 'BENDAHARA'), "
                     "('95.1.900003', '95', 'DAPUR'), ('95.1.900004', '95', 'CASHOUT')"),
      QStringLiteral(
          "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status, "
          "tab_saldo_efektif) SELECT CONCAT('95.101.', LPAD(seq, 6, '0')), '95', CONCAT('95.1.', LPAD(seq, 6, '0')), "
          "'01', 1, 1000000 FROM seq_1_to_") +
          QString::number(kRecipients),
      QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status) "
                     "SELECT CONCAT('95.102.0000', seq), '95', CONCAT('95.1.90000', seq), '02', 1 FROM seq_1_to_4"),
      // the students' opening deposits
      QStringLiteral(
          "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
          "trans_jumlah_masuk, trans_status, trans_reg_alias) SELECT CONCAT('BS', LPAD(seq, 8, '0')), "
          "CURDATE() - INTERVAL 30 DAY, '01', '95', CONCAT('95.101.', LPAD(seq, 6, '0')), 1000000, 1, 'bench' "
          "FROM seq_1_to_") +
          QString::number(kRecipients),
      // the pooled accounts' histories: credits and debits that leave each at 0
      QStringLiteral(
          "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
          "trans_jumlah_masuk, trans_jumlah_keluar, trans_status, trans_reg_alias) "
          "SELECT CONCAT('BP', a.seq, LPAD(b.seq, 8, '0')), CURDATE() - INTERVAL (b.seq MOD 700) DAY, "
          "IF(b.seq MOD 2 = 0, '15', '14'), '95', CONCAT('95.102.0000', a.seq), "
          "IF(b.seq MOD 2 = 0, 0, 50000), IF(b.seq MOD 2 = 0, 50000, 0), 1, 'bench' "
          "FROM seq_1_to_4 a JOIN seq_1_to_") +
          h + QStringLiteral(" b"),
      QStringLiteral(
          "INSERT INTO data_trans_beasiswa (beasiswa_periode, beasiswa_rekening, beasiswa_nama, beasiswa_kelas, "
          "beasiswa_bayar_sumber, beasiswa_bayar_sekolah, beasiswa_bayar_makan, beasiswa_bayar_cashout, "
          "beasiswa_status) SELECT 'BENCH', CONCAT('95.101.', LPAD(seq, 6, '0')), CONCAT('Santri Beasiswa ', seq), "
          "'P-7A', 1500000, 1000000, 500000, 1500000, 0 FROM seq_1_to_") +
          QString::number(kRecipients),
      QStringLiteral("ANALYZE TABLE data_tabungan_trans, data_tabungan_master, data_trans_beasiswa"),
  };
  for (const QString& s : sql)
    if (!run(s)) return false;
  // The history is recorded only after every statement has succeeded, so a failed seed is retried
  // in full next time.
  seededHistory = history;
  std::fprintf(stderr, "programmes: pooled accounts of %d legs each, seeded in %.1f s\n", history, seconds(t0));
  return true;
}

// Takes the posted legs out again and brings balances and statuses back.
void undo() {
  // the posted legs are the only saved ones of these writers (the histories are validated)
  run(
      QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_status = 0 AND trans_reg_alias IN "
                     "('BSW|bench-run', 'BSW|floor', 'BSW|rowwise', 'bench-du')"));
  // Resets every recipient to unposted, so the next phase can post them all again.
  run(QStringLiteral("UPDATE data_trans_beasiswa SET beasiswa_status = 0 WHERE beasiswa_periode = 'BENCH'"));
  // Balances go back to the seeded values: 1,000,000 for the students' product '01' accounts and 0
  // for the pooled accounts.
  run(
      QStringLiteral("UPDATE data_tabungan_master SET tab_saldo_efektif = IF(tab_produk = '01', 1000000, 0) "
                     "WHERE tab_kantor = '95'"));
  run(QStringLiteral("DELETE FROM log_trans_du WHERE log_rekening LIKE '95.%'"));
}

// The ids are ordered by beasiswa_id, so the run and the row-by-row sample take recipients in the
// same order.
QStringList recipientIds(int limit) {
  QStringList ids;
  DbRecordSource rs;
  rs.Open(QStringLiteral("SELECT beasiswa_id FROM data_trans_beasiswa WHERE beasiswa_periode = 'BENCH' "
                         "ORDER BY beasiswa_id LIMIT ?"),
          root(), {limit});
  for (; !rs.AtEnd(); rs.MoveNext()) ids << rs.text(QStringLiteral("beasiswa_id"));
  return ids;
}

Beasiswa::Accounts accounts() { return {kS, kK, kMA, kC}; }

void scholarships(benchmark::State& state) {
  const int history = int(state.range(0));
  if (!seed(history)) {
    state.SkipWithError("seed failed");
    return;
  }
  for (auto _ : state) {
    // Each iteration starts from the seeded state, whatever a previous iteration left behind.
    undo();
    const QStringList ids = recipientIds(kRecipients);
    // the run
    auto t0 = std::chrono::steady_clock::now();
    const Beasiswa::RunResult r = Beasiswa::post(KoneksiUtama(), ids, accounts(), QStringLiteral("bench-run"));
    const double ours = seconds(t0);
    // Only the first failure message is printed, whatever the number of failures.
    if (r.posted != kRecipients)
      std::fprintf(stderr, "posted %d of %d: %s\n", r.posted, kRecipients, qPrintable(r.failures.value(0)));
    undo();
    // the floor: the same legs, one multi-row insert per recipient, in as many transactions
    std::vector<Beasiswa::Row> rows;
    // Recipient rows are read before t0 so the lookups stay out of the floor's time. A recipient
    // that find does not return is left out of both comparisons.
    for (const QString& id : ids)
      if (auto x = Beasiswa::find(KoneksiUtama(), id); x && *x) rows.push_back(**x);
    t0 = std::chrono::steady_clock::now();
    for (const Beasiswa::Row& row : rows) {
      const std::vector<TransLeg> legs =
          Beasiswa::chain(row, accounts(), QDate::currentDate(), QStringLiteral("floor"));
      QStringList values;
      QVariantList p;
      for (const TransLeg& l : legs) {
        // Each leg has 11 placeholders. kode is bound twice: once for CreateIDTransTabungan and
        // once for trans_kode, matching the 11 values appended below.
        values << QStringLiteral(
            "(CreateIDTransTabungan('01', ?), CURDATE(), ?, '01', ?, ?, ?, ?, ?, ?, ?, ?, 0, NOW(), NOW(), ?)");
        p << l.kode << l.kode << l.rekening << l.nasabah << l.masuk.toDecimalText() << l.keluar.toDecimalText()
          << l.obJenis << l.obRekening << l.kuitansi << l.uraian << l.alias;
      }
      // One transaction per recipient mirrors the run's per-recipient transactions, so the
      // comparison isolates the statement overhead.
      app(QStringLiteral("START TRANSACTION"));
      app(QStringLiteral(
              "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
              "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_ob_jenis, "
              "trans_ob_rekening, trans_kuitansi, trans_uraian, trans_status, trans_reg_date, trans_reg_time, "
              "trans_reg_alias) VALUES ") +
              values.join(QStringLiteral(", ")),
          p);
      app(QStringLiteral("COMMIT"));
    }
    const double floor = seconds(t0);
    undo();
    // row by row, as the old form sent it: every statement alone, recomputing after each recipient
    const int sample = history >= 1000000 ? 10 : 50;
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < sample && i < int(rows.size()); ++i) {
      const Beasiswa::Row& row = rows[size_t(i)];
      // rekening is bound twice, because GetTabNasabahID derives trans_nasabah from it inside the
      // statement.
      for (const TransLeg& l : Beasiswa::chain(row, accounts(), QDate::currentDate(), QStringLiteral("rowwise")))
        app(QStringLiteral("INSERT INTO data_tabungan_trans SET trans_id = CreateIDTransTabungan('01', ?), "
                           "trans_tanggal = CURDATE(), trans_kode = ?, trans_kantor = '01', trans_rekening = ?, "
                           "trans_nasabah = GetTabNasabahID(?), trans_jumlah_masuk = ?, trans_jumlah_keluar = ?, "
                           "trans_ob_jenis = ?, trans_ob_rekening = ?, trans_kuitansi = ?, trans_uraian = ?, "
                           "trans_status = 0, trans_reg_date = NOW(), trans_reg_time = NOW(), trans_reg_alias = ?"),
            {l.kode, l.kode, l.rekening, l.rekening, l.masuk.toDecimalText(), l.keluar.toDecimalText(), l.obJenis,
             l.obRekening, l.kuitansi, l.uraian, l.alias});
      app(QStringLiteral("UPDATE data_trans_beasiswa SET beasiswa_status = 1 WHERE beasiswa_id = ?"), {row.id});
      // After each recipient, the student's balance and all four pooled balances are recomputed.
      // The pooled ones each hold the full history, and that is what row by row pays for.
      for (const QString& a : {row.rekening, kS, kK, kMA, kC})
        app(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {a});
    }
    // The sample time is scaled to all rows. Example: 50 recipients in 4 s with 1,000 rows gives 4
    // × 1000 / 50 = 80 s. The min guards against fewer rows than the sample.
    const double rowwise = seconds(t0) * double(rows.size()) / double(std::min<size_t>(sample, rows.size()));
    undo();
    // With UseManualTime, only the run's own time is what the benchmark records.
    state.SetIterationTime(ours);
    const QString scale = history >= 1000000 ? QStringLiteral("10x") : QStringLiteral("school");
    std::printf("scholarship posting, %d recipients, pooled accounts of %d legs (%s)\n", kRecipients, history,
                qPrintable(scale));
    const std::string subject = "scholarship posting (" + scale.toStdString() + ")";
    report(subject, "  the run beside the floor (one insert per recipient)", ours, floor, 3.0, true);
    report(subject, "  the run beside row by row with pooled recomputes", ours, rowwise, 10.0, false);
    benchRows(state, r.posted);
    // Everything is reported first, and a short run is then marked as an error.
    if (r.posted != kRecipients) state.SkipWithError("not every recipient was posted");
  }
}

void reRegistration(benchmark::State& state) {
  if (!seed(int(state.range(0)))) {
    state.SkipWithError("seed failed");
    return;
  }
  // Built once and reused by every round. It has ten items of 1,000 each (total 10,000), charged
  // alternately to kK for odd items and kMA for even ones.
  DaftarUlang::PostingInput in;
  in.kantor = QStringLiteral("95");
  in.rekening = QStringLiteral("95.101.000001");
  in.nasabah = QStringLiteral("95.1.000001");
  in.nama = QStringLiteral("Santri Beasiswa 1");
  in.tanggal = in.hariIni = QDate::currentDate();
  for (int i = 1; i <= 10; ++i) {
    DaftarUlang::Item item;
    item.kode = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    item.nama = QStringLiteral("Item %1").arg(i);
    item.nominal = Money::fromRupiah(1000);
    item.rekening = i % 2 ? kK : kMA;
    in.items.push_back(item);
    in.total += item.nominal;
  }
  in.jumlahList = 10;
  in.saldo = Money::fromRupiah(1000000);
  in.alias = QStringLiteral("bench-du");
  // The times add up over all rounds of all iterations. Iterations(1) means one pass of 40 rounds,
  // and the averages divide by rounds alone.
  const int rounds = 40;
  double ours = 0, bare = 0;
  int posted = 0;
  for (auto _ : state) {
    for (int k = 0; k < rounds; ++k) {
      undo();
      auto t0 = std::chrono::steady_clock::now();
      const PostingResult r = DaftarUlang::post(KoneksiUtama(), in);
      ours += seconds(t0);
      if (!r.ok())
        std::fprintf(stderr, "re-registration refused: %s\n", qPrintable(r.outcome.message));
      else
        ++posted;
      undo();
      // The legs are built after undo and before t0, so only the insert and commit are timed for
      // the bare case.
      const std::vector<TransLeg> legs = DaftarUlang::legs(in);
      QStringList values;
      QVariantList p;
      int no = 0;
      for (const TransLeg& l : legs) {
        values << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, NOW(), NOW(), ?)");
        // Each leg gets its key prefix plus a running three-digit number, e.g. prefix + "001", in
        // place of a server-generated id.
        p << l.key.prefix + QStringLiteral("%1").arg(++no, 3, 10, QLatin1Char('0')) << l.tanggal << l.kode << l.kantor
          << l.rekening << in.nasabah << l.masuk.toDecimalText() << l.keluar.toDecimalText() << l.obJenis
          << l.obRekening << l.kuitansi << l.uraian << l.alias;
      }
      t0 = std::chrono::steady_clock::now();
      app(QStringLiteral("START TRANSACTION"));
      app(QStringLiteral(
              "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
              "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_ob_jenis, "
              "trans_ob_rekening, trans_kuitansi, trans_uraian, trans_status, trans_reg_date, trans_reg_time, "
              "trans_reg_alias) VALUES ") +
              values.join(QStringLiteral(", ")),
          p);
      app(QStringLiteral("COMMIT"));
      bare += seconds(t0);
    }
    undo();
    // The recorded iteration time is the average time per post.
    state.SetIterationTime(ours / rounds);
  }
  std::printf(
      "re-registration posting of ten items: %.2f ms beside a bare insert and commit of its 20 legs: %.2f ms "
      "(%.1f x)\n",
      1000 * ours / rounds, 1000 * bare / rounds, ours / bare);
  std::fflush(stdout);
  benchRows(state, posted);
  // Every round of every iteration must have posted; one refusal marks the benchmark as failed.
  if (posted != rounds * int(state.iterations())) state.SkipWithError("a re-registration was refused");
}

void migrationList(benchmark::State& state) {
  const int students = int(state.range(0));
  // Reuses whatever history is already seeded, and seeds 100,000 only if nothing has been seeded
  // yet. That avoids a reseed between benchmarks.
  if (!seed(seededHistory ? seededHistory : 100000)) {
    state.SkipWithError("seed failed");
    return;
  }
  run(QStringLiteral("DELETE FROM data_kelas WHERE kelas_periode = 'BENCH'"));
  // The class under test holds the first students rows ('95.1.000001' onward), all named P-BENCH
  // in period BENCH.
  run(QStringLiteral("INSERT INTO data_kelas (kelas_cif, kelas_stambuk, kelas_nama, kelas_periode) "
                     "SELECT CONCAT('95.1.', LPAD(seq, 6, '0')), CONCAT('951', LPAD(seq, 6, '0')), 'P-BENCH', 'BENCH' "
                     "FROM seq_1_to_") +
      QString::number(students));
  // other classes and periods around it
  run(QStringLiteral(
          "INSERT INTO data_kelas (kelas_cif, kelas_stambuk, kelas_nama, kelas_periode) "
          "SELECT CONCAT('95.1.', LPAD(seq, 6, '0')), '', CONCAT('P-', seq MOD 40), 'BENCH' FROM seq_1_to_") +
      QString::number(students * 5));
  // Refreshes the table's statistics after the inserts and before the timed queries.
  run(QStringLiteral("ANALYZE TABLE data_kelas"));
  frmKelasMigrasi form;
  // The form's start-period and start-class boxes are set to the seeded period and class before
  // DataAwal runs.
  form.cboPeriodeAwal->addItem(kPeriode);
  form.cboPeriodeAwal->setCurrentText(kPeriode);
  form.cboKelasAwal->addItem(QStringLiteral("P-BENCH"));
  form.cboKelasAwal->setCurrentText(QStringLiteral("P-BENCH"));
  const int rounds = 10;
  double screen = 0, own = 0, best = 0;
  for (auto _ : state) {
    for (int k = 0; k < rounds; ++k) {
      auto t0 = std::chrono::steady_clock::now();
      form.DataAwal();
      form.ListView1->cell(form.ListView1->rowCount() - 1, 4);  // the last row made, as a clerk scrolling down
      screen += seconds(t0);
      t0 = std::chrono::steady_clock::now();
      // The screen's own statement calls GetNasabahNama once per row. The best equivalent below
      // gets the same name with a single LEFT JOIN.
      rawRows(QStringLiteral("SELECT *, GetNasabahNama(kelas_cif) as Nama FROM data_kelas WHERE kelas_nama = ? "
                             "AND kelas_periode = ?"),
              {QStringLiteral("P-BENCH"), kPeriode});
      own += seconds(t0);
      t0 = std::chrono::steady_clock::now();
      rawRows(QStringLiteral("SELECT k.kelas_cif, k.kelas_stambuk, n.nasabah_nama_lengkap FROM data_kelas k "
                             "LEFT JOIN data_nasabah_master n ON n.nasabah_id = k.kelas_cif "
                             "WHERE k.kelas_nama = ? AND k.kelas_periode = ?"),
              {QStringLiteral("P-BENCH"), kPeriode});
      best += seconds(t0);
    }
    // Like reRegistration, the recorded time is the screen's average per round.
    state.SetIterationTime(screen / rounds);
  }
  // The scale label is inferred from the class size: anything above 1,500 students counts as 10 x.
  std::printf("class migration list of %d students (%s)\n", students, students > 1500 ? "10x" : "school");
  const std::string subject = std::string("class migration list (") + (students > 1500 ? "10x" : "school") + ")";
  // Both comparisons require the screen to be at most 1.5 times the plain statement's time.
  report(subject, "  the screen beside its own statement", screen / rounds, own / rounds, 1.5, true);
  report(subject, "  the screen beside the best equivalent statement", screen / rounds, best / rounds, 1.5, true);
  std::printf("  (%d rows listed)\n", form.ListView1->rowCount());
  benchRows(state, form.ListView1->rowCount());
}

// Each benchmark runs exactly once per argument, with times supplied by SetIterationTime.
// migrationList is registered first, so it seeds the 100,000-leg history that the others reuse.
BENCHMARK(migrationList)->Arg(1500)->Arg(15000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(reRegistration)->Arg(100000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(scholarships)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The same cleanup statements are handed to the shared runner, which uses them around the writing
// benchmarks.
int main(int argc, char** argv) { return runWritingBenchmarks(argc, argv, kCleanUp); }
