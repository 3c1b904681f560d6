// The teller road at school scale (scripts/seed_school.sql: 2,000 accounts, 2 million legs over
// 24 months, office "07"):
//  - one teller posting (key draw, leg, recompute, commit): median and 95th percentile beside a
//    bare single-row insert and commit on the same table (goal within 3x), and the round trips of
//    each as the server counts them; the same posting as the window posts it (its entry's key
//    written in its transaction, the entry in the clerk's file while the commit is on its way)
//    beside the same bare insert, and beside the bare insert with one synced write of the clerk's
//    file as it stands at the commit (writeFileChecked, its bytes, its folder), which the bare rows
//    do not pay (goal: within 3x the bare rows, or within 1.5x the bare rows and that write);
//  - the key draw alone on a deposit's prefix (its counter row, made by the day's first draw)
//    beside the scan MAX(RIGHT(trans_id, 4)) ... WHERE LEFT(trans_id, 12) = prefix;
//  - 8 connections posting 500 teller transactions each (a third transfers) at once: postings
//    per second, then the checks (no duplicate key, no half transfer, every stored balance equal
//    to the sum of its account's legs);
//  - a deposit by the keys its day already holds under its prefix (about 100, 1,100, 3,100 and
//    9,100 to 9,999), each beside a bare insert and commit (goal within 3x at the last level, and
//    no growth: the last level within 1.5x of the first), the width's end refused;
//  - the transaction browser over one month (about 80,000 rows) on screen beside its raw
//    statement (goal under 1.5), and the statement of the busiest receiving account over 12
//    months on screen beside its raw statement (the same goal).
// Needs the server of scripts/bench (OLVENIX_TEST_SOCKET). The seed is loaded once; the legs
// this benchmark posts (alias "bench") are dated 2030 and stay out of the seeded months.
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchMain.h"
#include "BenchSql.h"
#include "core/CheckedWrite.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/EntryBook.h"
#include "core/db/KeyDraw.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"
#include "core/ui/ListView.h"
#include "ledger/TransPosting.h"
#include "transactions/TellerService.h"
#include "transactions/TransLists.h"
#include "transactions/frmTabMutasi.h"
#include "transactions/frmTabTransBrowse.h"

namespace {

using Clk = std::chrono::steady_clock;
double ms(Clk::time_point from) { return std::chrono::duration<double, std::milli>(Clk::now() - from).count(); }

QTemporaryDir* g_dir = nullptr;

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

bool runStatements(DbConnection& c, const QString& text) {
  QString stmt;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (line.trimmed().startsWith(QLatin1String("--")) || line.trimmed().isEmpty()) continue;
    stmt += line + QLatin1Char('\n');
    if (line.trimmed().endsWith(QLatin1Char(';'))) {
      stmt.chop(2);
      if (!c.Execute(stmt)) {
        std::fprintf(stderr, "seed failed: %s\n%s\n", qPrintable(c.lastError()), qPrintable(stmt.left(200)));
        return false;
      }
      stmt.clear();
    }
  }
  return true;
}

// Loads the school when its legs are not there yet; the people part again in any case (other
// benchmarks empty the customer table).
bool seed() {
  BenchSql::SetUpBound bound;
  DbConnection root;
  if (!openBenchRoot(root)) return false;
  QFile f(QStringLiteral(OLVENIX_SOURCE_DIR "/scripts/seed_school.sql"));
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QString all = QString::fromUtf8(f.readAll());
  const int cut = all.indexOf(QStringLiteral("-- @legs"));
  DbRecordSource rs;
  rs.Open(QStringLiteral(
              "SELECT COUNT(*) AS n FROM data_tabungan_trans WHERE trans_kantor = '07' AND trans_reg_alias <> 'bench'"),
          root);
  const bool seeded = rs.integer(QStringLiteral("n")) >= 2000000;
  const auto t0 = Clk::now();
  if (!runStatements(root, seeded ? all.left(cut) : all)) return false;
  if (!seeded) std::fprintf(stderr, "seeded 2,000,000 legs in %.1f s\n", ms(t0) / 1000);
  root.Execute(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_reg_alias = 'bench'"));
  root.Execute(QStringLiteral("CALL HitungTabSaldoAll()"));
  root.Close();
  return true;
}

bool setUp() {
  if (!onThrowawayServer()) return false;
  if (!seed()) return false;
  g_dir = new QTemporaryDir;
  writeBenchProgramConfig(g_dir->path());
  if (!Koneksi::open(KoneksiUtama(), QStringLiteral("no server"))) return false;
  session().xUserAlias = QStringLiteral("bench");
  return true;
}

void tearDown() {
  releaseConnections();
  BenchSql::SetUpBound bound;
  DbConnection root;
  if (openBenchRoot(root)) {
    root.Execute(QStringLiteral("DELETE FROM data_tabungan_trans WHERE trans_reg_alias = 'bench'"));
    root.Execute(QStringLiteral("CALL HitungTabSaldoAll()"));
  }
  delete g_dir;
}

QString student(int i) { return QStringLiteral("07.171.%1").arg(1 + i % 1997, 5, 10, QLatin1Char('0')); }

TellerInput deposit(int i, const QDate& day) {
  TellerInput in;
  in.kantor = QStringLiteral("07");
  in.rekening = student(i);
  in.kode = QStringLiteral("01");
  in.setor = QStringLiteral("10.000");
  in.tarik = in.biaya = in.saldoAkhir = QStringLiteral("0");
  in.keterangan = QStringLiteral("bench");
  in.tanggal = day;
  in.alias = QStringLiteral("bench");
  return in;
}

// A bare single-row insert and commit on the legs' table: the floor of a posting.
void bareInsert(int n) {
  KoneksiUtama().beginTransaction();
  KoneksiUtama().Execute(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, "
                                        "trans_kantor, trans_rekening, trans_jumlah_masuk, trans_reg_alias, "
                                        "trans_status) VALUES (?, '2030-06-01', '01', '07', ?, 0, 'bench', 9)"),
                         {QStringLiteral("BARE%1").arg(n, 10, 10, QLatin1Char('0')), student(n)});
  KoneksiUtama().commit();
}

// The entry the window makes of a deposit's figures.
void enterDeposit(PostingEntry& entry, const TellerInput& in) {
  entry.enter({in.kantor, in.rekening, in.kode, in.setor, in.tanggal.toString(Qt::ISODate)},
              QStringLiteral("Setoran ") + in.setor);
}

// The teller's deposit as the window posts it: the entry made of the deposit's figures, its key
// written in the posting's transaction (one more statement) and the entry kept in the clerk's file
// while the commit is on its way (a synced write before it; once the commit is answered, a write
// that removes it, begun on the book's writer thread: the press does not wait for it); the entry
// takes a new key once the posting stood.
PostingResult postWithEntry(DbConnection& c, PostingEntry& entry, const TellerInput& in) {
  enterDeposit(entry, in);
  return Teller::post(c, in, &entry);
}

// The clerk's file as it stands while a deposit's commit is on its way (its one entry): its bytes
// as the book writes them. Empty when the book wrote none.
QByteArray fileAtTheCommit(const QString& bookFile, const TellerInput& in) {
  PostingEntry probe(QStringLiteral("setor"));
  enterDeposit(probe, in);
  EntryBook::OnItsWay onItsWay(probe);  // written now, removed when it goes (nothing posted)
  onItsWay.ready(probe);
  QFile f(bookFile);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_TellerPostingVsBareInsert(benchmark::State& state) {
  std::vector<double> post, withEntry, bare, synced, removal;
  // the clerk signed in: the book of entries kept in a file, as at the counter
  const QString bookFile = g_dir->filePath(QStringLiteral("entri/bench.json"));
  EntryBook::instance().open(QStringLiteral("bench"), QStringLiteral("bench"), bookFile);
  PostingEntry entry(QStringLiteral("setor"));
  // What a posting with its entry pays and the bare rows do not: one synced write of the clerk's
  // file (its bytes at the commit, in its folder, a new file each time as the book makes it after
  // the last posting removed it).
  const QByteArray atTheCommit = fileAtTheCommit(bookFile, deposit(1, QDate(2030, 1, 1)));
  const QString syncedFile = QFileInfo(bookFile).dir().filePath(QStringLiteral("synced-write.json"));
  if (atTheCommit.isEmpty()) {
    state.SkipWithError("the clerk's file was not written while the commit was on its way");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    for (int i = 0; i < 400; ++i, ++n) {
      auto t0 = Clk::now();
      const PostingResult r = Teller::post(KoneksiUtama(), deposit(n * 7, QDate(2030, 1, 1).addDays(n / 5000)));
      post.push_back(ms(t0));
      if (!r.ok()) {
        state.SkipWithError(qPrintable(r.outcome.message));
        return;
      }
      // The synced write comes right before the posting with its entry (which makes one itself): a
      // commit just after a synced write waits longer (a bare insert and commit there took about
      // twice its time after another commit), so neither the bare rows nor the plain posting
      // follow it.
      t0 = Clk::now();
      QString why;
      const bool written =
          writeFileChecked(syncedFile, atTheCommit, QFileDevice::ReadOwner | QFileDevice::WriteOwner, &why);
      synced.push_back(ms(t0));
      QFile::remove(syncedFile);
      if (!written) {
        state.SkipWithError(qPrintable(QStringLiteral("the synced write failed: ") + why));
        return;
      }
      t0 = Clk::now();
      const PostingResult e =
          postWithEntry(KoneksiUtama(), entry, deposit(n * 7 + 3, QDate(2030, 1, 1).addDays(n / 5000)));
      withEntry.push_back(ms(t0));
      if (!e.ok()) {
        state.SkipWithError(qPrintable(e.outcome.message));
        return;
      }
      // the removal's write that the answer began, off the press's path: what is left of it once the
      // press returned is waited for here, so that it swells neither the bare rows nor the next posting
      t0 = Clk::now();
      EntryBook::writesDone();
      removal.push_back(ms(t0));
      t0 = Clk::now();
      bareInsert(n);
      bare.push_back(ms(t0));
    }
  }
  // the round trips of one of each, as the server counts the session's commands
  const BenchSql::Trips postTrips = BenchSql::roundTrips(
      KoneksiUtama(), [&] { Teller::post(KoneksiUtama(), deposit(n * 7, QDate(2030, 1, 1).addDays(n / 5000))); });
  ++n;
  const BenchSql::Trips bareTrips = BenchSql::roundTrips(KoneksiUtama(), [&] { bareInsert(n); });
  ++n;
  const BenchSql::Trips entryTrips = BenchSql::roundTrips(KoneksiUtama(), [&] {
    postWithEntry(KoneksiUtama(), entry, deposit(n * 7 + 3, QDate(2030, 1, 1).addDays(n / 5000)));
  });
  ++n;
  const double ratio = percentile(post, 0.5) / std::max(1e-9, percentile(bare, 0.5));
  const double entryRatio = percentile(withEntry, 0.5) / std::max(1e-9, percentile(bare, 0.5));
  // The posting as the window posts it meets its goal by either road: within 3x its bare rows, or
  // within 1.5x its bare rows and the synced write they do not pay. Judged by the road nearer its
  // goal; the line says which road holds.
  const double syncedMs = percentile(synced, 0.5);
  const double syncedRatio = percentile(withEntry, 0.5) / std::max(1e-9, percentile(bare, 0.5) + syncedMs);
  const bool byBare = entryRatio / 3 <= syncedRatio / 1.5;
  const bool bareHolds = entryRatio <= 3, syncedHolds = syncedRatio <= 1.5;
  const char* which = bareHolds && syncedHolds ? "both hold"
                      : bareHolds              ? "3x its bare rows holds"
                      : syncedHolds            ? "1.5x its bare rows and the synced write holds"
                                               : "neither holds";
  std::printf(
      "\none teller posting, median of %zu (load %.1f): %.2f ms, %lld round trips (%s); bare insert and commit "
      "%.2f ms, %lld round trips (%s); %.2fx (goal 3x: %s)\n"
      "the same posting as the window posts it (its entry's key written in its transaction, the entry in the clerk's "
      "file while the commit is on its way): %.2f ms, %lld round trips; %.2fx the bare "
      "insert and commit; one synced write of the clerk's file as it stands at the commit (%lld bytes, its folder; "
      "95th %.2f ms): %.2f ms; %.2fx the bare insert and commit with that write (goal within 3x the bare rows or "
      "within 1.5x the bare rows and the write: %s, %s)\n"
      "the entry's removal from the clerk's file after the answer, on the book's writer thread (not waited for by "
      "the press): %.2f ms left of it when the press returned (median; 95th %.2f ms)\n",
      post.size(), benchLoad(), percentile(post, 0.5), postTrips.trips, qPrintable(postTrips.text()),
      percentile(bare, 0.5), bareTrips.trips, qPrintable(bareTrips.text()), ratio,
      BenchGoal::atMost("one teller posting against the bare insert and commit", ratio, 3), percentile(withEntry, 0.5),
      entryTrips.trips, entryRatio, qint64(atTheCommit.size()), percentile(synced, 0.95), syncedMs, syncedRatio,
      byBare ? BenchGoal::atMost("one teller posting with its entry, against the bare insert and commit (or 1.5x "
                                 "with the synced write of the clerk's file)",
                                 entryRatio, 3)
             : BenchGoal::atMost("one teller posting with its entry, against the bare insert and commit with the "
                                 "synced write of the clerk's file (or 3x without it)",
                                 syncedRatio, 1.5),
      which, percentile(removal, 0.5), percentile(removal, 0.95));
  state.counters["synced_write_median_ms"] = syncedMs;
  state.counters["removal_left_median_ms"] = percentile(removal, 0.5);
  state.counters["synced_write_p95_ms"] = percentile(synced, 0.95);
  state.counters["entry_over_bare_and_write"] = syncedRatio;
  state.counters["entry_median_ms"] = percentile(withEntry, 0.5);
  state.counters["entry_round_trips"] = double(entryTrips.trips);
  state.counters["post_median_ms"] = percentile(post, 0.5);
  state.counters["post_p95_ms"] = percentile(post, 0.95);
  state.counters["bare_median_ms"] = percentile(bare, 0.5);
  state.counters["bare_p95_ms"] = percentile(bare, 0.95);
  state.counters["ratio_median"] = ratio;
  state.counters["post_round_trips"] = double(postTrips.trips);
  state.counters["bare_round_trips"] = double(bareTrips.trips);
  benchRows(state, double(post.size()));
  if (postTrips.trips < 0 || bareTrips.trips < 0) state.SkipWithError("the session's counters were not read");
}
BENCHMARK(BM_TellerPostingVsBareInsert)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_KeyDrawIndexVsLeftScan(benchmark::State& state) {
  // a busy day's prefix of the seeded deposits (about 274 keys) among 2 million rows
  const QString prefix = QStringLiteral("070120240515");
  const KeyDrawSpec rule{QStringLiteral("data_tabungan_trans"), QStringLiteral("trans_id"), prefix, 4, false};
  std::vector<double> like, left;
  QString a, b;
  // the prefix's counter made once, as the day's first deposit makes it (a draw that commits)
  KoneksiUtama().beginTransaction();
  drawKey(KoneksiUtama(), rule);
  KoneksiUtama().commit();
  for (auto _ : state) {
    for (int i = 0; i < 50; ++i) {
      KoneksiUtama().beginTransaction();
      auto t0 = Clk::now();
      const KeyDraw d = drawKey(KoneksiUtama(), rule);
      like.push_back(ms(t0));
      KoneksiUtama().rollback();
      a = d.key;
      t0 = Clk::now();
      DbRecordSource rs;
      rs.Open(QStringLiteral("SELECT MAX(RIGHT(trans_id, 4)) AS Nomor FROM data_tabungan_trans "
                             "WHERE LEFT(trans_id, 12) = ?"),
              KoneksiUtama(), {prefix});
      left.push_back(ms(t0));
      b = prefix + QString::number(rs.integer(QStringLiteral("Nomor")) + 1).rightJustified(4, QLatin1Char('0'));
    }
  }
  benchRows(state, double(like.size()));
  if (a != b) state.SkipWithError("the two draws disagree");
  state.counters["like_median_ms"] = percentile(like, 0.5);
  state.counters["left_median_ms"] = percentile(left, 0.5);
  state.counters["left_over_like"] = percentile(left, 0.5) / std::max(1e-9, percentile(like, 0.5));
}
BENCHMARK(BM_KeyDrawIndexVsLeftScan)->Iterations(1)->Unit(benchmark::kMillisecond);

// A deposit (the teller's posting of code 01) by the number of keys its day already holds under
// its prefix, office 07 on 1 March 2030 ("070120300301", which the counter top-up shares with 3
// digits): the server fills the prefix up to 100, 1,100, 3,100 and 9,100 keys (status 9, no
// amount), and at each level the teller posts 300 deposits, at the last up to 9,999 (the end of
// its 4 digits), each beside a bare insert and commit. Every deposit must get the next number;
// the one after 9,999 must be refused.
void BM_DepositByDayKeys(benchmark::State& state) {
  const QDate day(2030, 3, 1);
  const QString prefix = QStringLiteral("070120300301");
  struct Level {
    int from;  // keys on file when its deposits begin
    int to;    // keys on file after them
    std::vector<double> post, bare;
  };
  std::vector<Level> levels{{100, 400, {}, {}}, {1100, 1400, {}, {}}, {3100, 3400, {}, {}}, {9100, 9999, {}, {}}};
  DbConnection root;
  if (!openBenchRoot(root)) {
    state.SkipWithError("no root connection");
    return;
  }
  QString failure;
  int n = 0, onFile = 0;
  for (auto _ : state) {
    for (Level& l : levels) {
      // the keys up to the level, written as another desk or the server would (no draw)
      bool filled = false;
      {
        BenchSql::SetUpBound bound;
        filled = root.Execute(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, "
                                             "trans_kantor, trans_rekening, trans_reg_alias, trans_status) "
                                             "SELECT CONCAT(?, LPAD(seq, 4, '0')), ?, '01', '07', '', 'bench', 9 "
                                             "FROM seq_%1_to_%2")
                                  .arg(onFile + 1)
                                  .arg(l.from),
                              {prefix, day});
      }
      if (!filled) {
        failure = root.lastError();
        break;
      }
      for (onFile = l.from; onFile < l.to && failure.isEmpty(); ++onFile, ++n) {
        auto t0 = Clk::now();
        const PostingResult r = Teller::post(KoneksiUtama(), deposit(n * 11 + 3, day));
        l.post.push_back(ms(t0));
        const QString expected = prefix + QString::number(onFile + 1).rightJustified(4, QLatin1Char('0'));
        if (!r.ok())
          failure = r.outcome.message;
        else if (r.keys.value(0) != expected)
          failure = QStringLiteral("deposit drew %1 where %2 is next").arg(r.keys.value(0), expected);
        t0 = Clk::now();
        bareInsert(1000000 + n);
        l.bare.push_back(ms(t0));
      }
      if (!failure.isEmpty()) break;
    }
    if (failure.isEmpty()) {
      const PostingResult r = Teller::post(KoneksiUtama(), deposit(n * 11 + 3, day));
      if (r.outcome.message != keyFullText())
        failure = QStringLiteral("the deposit after 9999 was not refused: %1")
                      .arg(r.ok() ? r.keys.value(0) : r.outcome.message);
    }
  }
  root.Close();
  if (!failure.isEmpty()) {
    state.SkipWithError(qPrintable(failure));
    return;
  }
  std::printf("\na deposit by the keys its day already holds under its prefix (medians):\n");
  double posts = 0;
  for (const Level& l : levels) {
    const double p = percentile(l.post, 0.5), b = percentile(l.bare, 0.5);
    posts += double(l.post.size());
    std::printf("  %5d-%5d keys: deposit %.2f ms (95th %.2f), bare insert and commit %.2f ms, %.2fx\n", l.from, l.to, p,
                percentile(l.post, 0.95), b, p / std::max(1e-9, b));
    state.counters["post_ms_" + std::to_string(l.from)] = p;
    state.counters["bare_ms_" + std::to_string(l.from)] = b;
  }
  const Level &first = levels.front(), &last = levels.back();
  const double lastRatio = percentile(last.post, 0.5) / std::max(1e-9, percentile(last.bare, 0.5));
  const double growth = percentile(last.post, 0.5) / std::max(1e-9, percentile(first.post, 0.5));
  std::printf(
      "  at 9,100-9,999 keys against the bare insert: %.2fx (goal 3x: %s)\n", lastRatio,
      BenchGoal::atMost("a deposit at 9,100-9,999 keys of its day, against the bare insert and commit", lastRatio, 3));
  std::printf("  at 9,100-9,999 keys against 100-400 keys: %.2fx (goal 1.5x: %s)\n", growth,
              BenchGoal::atMost("a deposit at 9,100-9,999 keys of its day, against one at 100-400 keys", growth, 1.5));
  benchRows(state, posts);
}
BENCHMARK(BM_DepositByDayKeys)->Iterations(1)->Unit(benchmark::kMillisecond);

// 8 clerks, 500 transactions each, every third a transfer to another student; all at once.
void BM_EightClerks(benchmark::State& state) {
  constexpr int kClerks = 8, kEach = 500;
  std::atomic<int> failed{0};
  double seconds = 0;
  for (auto _ : state) {
    const QDate day(2031, 1, 1);
    std::vector<QThread*> threads;
    const auto t0 = Clk::now();
    for (int c = 0; c < kClerks; ++c) {
      threads.push_back(QThread::create([c, day, &failed] {
        DbConnection conn;
        Koneksi::open(conn, QStringLiteral("no server"));
        for (int i = 0; i < kEach; ++i) {
          const int k = c * 100003 + i * 37;
          TellerInput in = deposit(k, day);
          if (i % 3 == 0) {
            in.kode = QStringLiteral("14");
            in.setor = QStringLiteral("0");
            in.tarik = QStringLiteral("1.000");
            in.obRekening = student(k + 11);
          }
          if (!Teller::post(conn, in).ok()) ++failed;
        }
        conn.Close();
      }));
      threads.back()->start();
    }
    for (QThread* t : threads) {
      t->wait();
      delete t;
    }
    seconds = ms(t0) / 1000;
  }
  BenchSql::SetUpBound bound;  // the checks read the 2 million legs
  DbConnection root;
  openBenchRoot(root);
  DbRecordSource rs;
  rs.Open(QStringLiteral("SELECT COUNT(*) AS n, COUNT(DISTINCT trans_id) AS d, SUM(trans_kode = '14') AS deb, "
                         "SUM(trans_kode = '15') AS cre FROM data_tabungan_trans WHERE trans_tanggal = '2031-01-01'"),
          root);
  const qint64 n = rs.integer("n"), distinct = rs.integer("d"), deb = rs.integer("deb"), cre = rs.integer("cre");
  // a debit leg without its credit: a "14-" receipt whose pair is missing
  DbRecordSource half;
  half.Open(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_trans d WHERE d.trans_tanggal = '2031-01-01' "
                           "AND d.trans_kode = '14' AND NOT EXISTS (SELECT 1 FROM data_tabungan_trans c "
                           "WHERE c.trans_tanggal = d.trans_tanggal AND c.trans_kode = '15' "
                           "AND c.trans_kuitansi = d.trans_kuitansi AND c.trans_rekening = d.trans_ob_rekening "
                           "AND c.trans_jumlah_masuk = d.trans_jumlah_keluar)"),
            root);
  DbRecordSource off;
  off.Open(
      QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_master m LEFT JOIN (SELECT trans_rekening, "
                     "SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea) AS s FROM data_tabungan_trans "
                     "WHERE trans_status IN (0, 1) GROUP BY trans_rekening) t ON t.trans_rekening = m.tab_rekening "
                     "WHERE m.tab_kantor = '07' AND m.tab_saldo_efektif <> COALESCE(t.s, 0)"),
      root);
  state.counters["postings_per_s"] = double(kClerks * kEach) / std::max(1e-9, seconds);
  state.counters["failed"] = failed.load();
  state.counters["legs"] = double(n);
  state.counters["duplicate_keys"] = double(n - distinct);
  state.counters["half_transfers"] = double(half.integer("n")) + double(std::abs(deb - cre));
  state.counters["balances_off"] = double(off.integer("n"));
  benchRows(state, double(n));
  std::printf(
      "\n%d clerks x %d postings at once: %.0f postings/s; failed %d, duplicate keys %lld, half transfers "
      "%lld, balances off their legs %lld (goal 0 each: %s)\n",
      kClerks, kEach, double(kClerks * kEach) / std::max(1e-9, seconds), failed.load(), n - distinct,
      half.integer("n") + std::abs(deb - cre), off.integer("n"),
      BenchGoal::holds(
          "8 clerks posting at once: no failure, no duplicate key, no half transfer, every "
          "balance equal to its legs",
          failed.load() == 0 && n == distinct && half.integer("n") == 0 && deb == cre && off.integer("n") == 0));
  if (failed.load() != 0 || n != distinct || half.integer("n") != 0 || deb != cre || off.integer("n") != 0)
    state.SkipWithError("a posting failed, a key was drawn twice, a transfer is half or a balance is off");
}
BENCHMARK(BM_EightClerks)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int rawRows(const QString& sql, const QVariantList& params) {
  QSqlQuery q(KoneksiUtama().database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  q.prepare(sql);
  for (const QVariant& v : params) q.addBindValue(v);
  if (!q.exec()) return -1;
  const int n = q.record().count();
  int rows = 0;
  while (q.next()) {
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(q.value(i));
    ++rows;
  }
  return rows;
}

// One month: "..." pressed, the list filled, totals and marks made, the window painted.
void BM_BrowserOneMonth(benchmark::State& state) {
  const QDate from(2024, 5, 1), to(2024, 5, 31);
  double raw = 0, screen = 0;
  int rows = 0;
  frmTabTransBrowse w;
  w.resize(1400, 800);
  w.show();
  QCoreApplication::processEvents();
  w.dtAwal->setDate(from);
  w.dtAkhir->setDate(to);
  for (auto _ : state) {
    auto t0 = Clk::now();
    const int fetched = rawRows(TransLists::browseSql(), {from, to});
    raw += ms(t0);
    t0 = Clk::now();
    w.Preview();
    w.repaint();
    const double t = ms(t0);
    screen += t;
    state.SetIterationTime(t / 1000);
    rows = w.ListView1->rowCount();
    if (rows != fetched) {
      state.SkipWithError("the list does not hold every leg");
      break;
    }
  }
  const double n = double(state.iterations());
  benchRows(state, rows);
  state.counters["raw_ms"] = raw / n;
  state.counters["screen_ms"] = screen / n;
  state.counters["ratio"] = raw > 0 ? screen / raw : 0;
  std::printf(
      "\ntransaction browser, one month (%d rows): %.0f ms beside its raw statement %.0f ms, %.2fx (goal 1.5x: "
      "%s)\n",
      rows, screen / n, raw / n, raw > 0 ? screen / raw : 0,
      BenchGoal::atMost("transaction browser, one month, against its raw statement", raw > 0 ? screen / raw : 1e9,
                        1.5));
}
BENCHMARK(BM_BrowserOneMonth)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_StatementBusiestReceiver12Months(benchmark::State& state) {
  const QDate from(2024, 1, 1), to(2024, 12, 31);
  const QString rek = QStringLiteral("07.172.00001");
  double raw = 0, screen = 0;
  int rows = 0;
  frmTabMutasi w;
  w.RekeningNo = rek;
  w.RekeningNama = QStringLiteral("Kantin Bench");
  w.show();
  QCoreApplication::processEvents();
  w.dtAwal->setDate(from);
  w.dtAkhir->setDate(to);
  for (auto _ : state) {
    auto t0 = Clk::now();
    DbRecordSource o;
    o.Open(QStringLiteral("SELECT GetTabSaldoAktif(?, DATE_ADD(?, INTERVAL -1 DAY)) AS Saldo"), KoneksiUtama(),
           {rek, from});
    const int fetched = rawRows(TransLists::statementSql(), {rek, from, to});
    raw += ms(t0);
    t0 = Clk::now();
    w.DataTrans();
    w.repaint();
    const double t = ms(t0);
    screen += t;
    state.SetIterationTime(t / 1000);
    rows = w.ListView1->rowCount();
    if (rows != fetched) {
      state.SkipWithError("the statement does not hold every leg");
      break;
    }
  }
  const double n = double(state.iterations());
  benchRows(state, rows);
  state.counters["raw_ms"] = raw / n;
  state.counters["screen_ms"] = screen / n;
  state.counters["ratio"] = raw > 0 ? screen / raw : 0;
  std::printf(
      "\nstatement of the busiest account, 12 months (%d rows): %.0f ms beside its raw statement %.0f ms, "
      "%.2fx (goal 1.5x: %s)\n",
      rows, screen / n, raw / n, raw > 0 ? screen / raw : 0,
      BenchGoal::atMost("statement of the busiest account, 12 months, against its raw statement",
                        raw > 0 ? screen / raw : 1e9, 1.5));
}
BENCHMARK(BM_StatementBusiestReceiver12Months)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, setUp, tearDown); }
