// The collective run and the interest run when the answer to a unit's or a chunk's commit is lost:
// a network that drops and comes back within the statement's bound, one that stays down longer,
// one that goes silent. What stands is counted as posted, what no look could tell as not known
// (never as failed), and pressing again or posting again posts nothing twice.
#include <QDate>
#include <optional>

#include "bulk_cut.h"
#include "bulk_fixture.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/PostingEntry.h"
#include "transactions/CollectiveRun.h"
#include "transactions/InterestRun.h"
#include "transactions/LedgerCheck.h"

namespace {

struct CutCase {
  const char* name;
  CutProxy::Mode mode;
  int downMs;
  int boundMs;  // the bound armed around the press (0: the statements' own, the lock wait and its margin)
  bool stands;  // the look-up finds the posting within the bound
};

// A network back within the bound, one down past the look, one gone silent past it.
const CutCase kCuts[] = {
    {"dropped, back in 2 s", CutProxy::Drop, 2000, 0, true},
    {"dropped past the look", CutProxy::Drop, CutNetwork::pastTheLookDroppedMs(), CutNetwork::kBoundMs, false},
    {"silent past the look", CutProxy::Silent, CutNetwork::pastTheLookSilentMs(), CutNetwork::kBoundMs, false},
};

const QDate kDay(2024, 3, 5);
const QString kTarget = QStringLiteral("01.101.00009");
const QStringList kSantri = {QStringLiteral("01.101.00001"), QStringLiteral("01.101.00002"),
                             QStringLiteral("01.101.00003")};

class CollectiveLostAnswerTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    Clock::setNow(QDateTime(kDay, QTime(9, 0)));
    TestDb::exec(
        QStringLiteral("INSERT INTO kode_transaksi (trans_kode, trans_nama, trans_jenis, trans_preview) VALUES "
                       "('01', 'SETOR TUNAI', 1, 1), ('02', 'TARIK TUNAI', 1, 1), ('14', 'PEMINDAHBUKUAN', 1, 1)"));
    Bulk::product(QStringLiteral("01"), 0);
    for (int i = 1; i <= 3; ++i) {
      const QString cif = QStringLiteral("01.1.0000%1").arg(i);
      Bulk::customer(cif, QStringLiteral("Santri %1").arg(i));
      Bulk::account({kSantri[i - 1], cif});
      Bulk::leg(QStringLiteral("M%1").arg(i), kSantri[i - 1], QDate(2024, 1, 1), QStringLiteral("00"), 100000, 0);
      Bulk::recompute(kSantri[i - 1]);
    }
    Bulk::customer(QStringLiteral("01.1.00009"), QStringLiteral("Kantin"));
    Bulk::account({kTarget, QStringLiteral("01.1.00009")});
  }
  static KolektifInput transfer() {
    KolektifInput in;
    in.kode = QStringLiteral("14");
    in.masukText = QStringLiteral("0");
    in.keluarText = QStringLiteral("20000");
    in.target = kTarget;
    in.tanggal = kDay;
    in.alias = QStringLiteral("admin");
    return in;
  }
  // The transfer pair of each account stands once; the unit marks say what stands; every stored
  // balance equals its legs.
  static void expectEachPostedOnce() {
    for (const QString& rek : kSantri) {
      SCOPED_TRACE(rek.toStdString());
      EXPECT_EQ(
          Bulk::legs(QStringLiteral("trans_rekening = ? AND trans_kode = '14' AND trans_status IN (0, 1)"), {rek}), 1);
    }
    EXPECT_EQ(Bulk::legs(QStringLiteral("trans_rekening = ? AND trans_status IN (0, 1)"), {kTarget}), 3);
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_kolektif_unit WHERE unit_status = 1")),
              3);
    EXPECT_EQ(Bulk::stored(kTarget), QStringLiteral("60000"));
    LedgerCheck::expectStoredBalancesAsRecomputed();
  }
};

}  // namespace

// The first unit's COMMIT reaches the server and its answer is lost. Back within the bound, the
// look finds it: VALIDASI with its id. Down longer or silent: "BELUM DIKETAHUI", never GAGAL; the
// press's counts say so and where to see it. The other units post once the network is back, a
// second press over the first unit finds it posted (nothing twice), and the money adds up.
TEST_F(CollectiveLostAnswerTest, AUnitWhoseCommitAnswerIsLostIsFoundOrNotKnownNeverFailed) {
  for (const CutCase& c : kCuts) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    CutNetwork net;
    CollectiveRun run(KoneksiUtama());
    qint64 id = 0;
    ASSERT_TRUE(run.begin(transfer(), kSantri, 0, &id).ok());
    PostingEntry entry(kKolektifEntryKind, kKolektifEntryWhere);
    net.proxy.armAt(CutProxy::containing("COMMIT"), c.mode, c.downMs);
    KolektifResult first;
    {
      std::optional<StatementBound> bound;
      if (c.boundMs) bound.emplace(c.boundMs);
      first = run.postRow(transfer(), id, kSantri[0], QStringLiteral("Santri 1"), &entry, 1);
    }
    EXPECT_EQ(net.proxy.breaks(), 1);
    EXPECT_EQ(first.hasil, c.stands ? QStringLiteral("VALIDASI") : kBelumDiketahui);
    EXPECT_EQ(first.notKnown, !c.stands);
    EXPECT_TRUE(first.error.isEmpty()) << first.error.toStdString();
    // the unit stood either way, under the id the look found or the press read
    EXPECT_EQ(first.transId, TestDb::scalar(QStringLiteral("SELECT unit_trans_id FROM data_tabungan_kolektif_unit "
                                                           "WHERE kolektif_id = ? AND unit_rekening = ?"),
                                            {id, kSantri[0]})
                                 .toString());
    KolektifTally tally;
    tally.kode = QStringLiteral("14");
    tally.asked = 3;
    (c.stands ? tally.posted : tally.notKnown) += 1;
    net.backNow();
    for (int k = 1; k < 3; ++k) {
      const KolektifResult r = run.postRow(transfer(), id, kSantri[k], QStringLiteral("Santri"), &entry, k + 1);
      EXPECT_EQ(r.hasil, QStringLiteral("VALIDASI"));
      ++tally.posted;
    }
    if (!c.stands) {
      tally.notEnded = true;
      EXPECT_EQ(tally.endText(),
                QStringLiteral("Transaksi kolektif selesai: 2 dari 3 rekening tervalidasi.\n1 rekening belum diketahui "
                               "hasilnya (BELUM DIKETAHUI): koneksi ke server database terputus saat menyimpan. "
                               "Periksa di Preview: transaksi kolektif yang terhenti tampil lagi dengan rekening yang "
                               "sudah tervalidasi; Validasi lagi tidak memposting rekening yang sudah tervalidasi.\n"
                               "Akhir transaksi kolektif tidak tercatat: Preview menampilkannya lagi sebagai "
                               "transaksi yang terhenti."));
    } else {
      EXPECT_TRUE(tally.didAll());
    }
    // pressed again over the first unit: found posted, nothing twice
    entry.renew();
    const KolektifResult again = run.postRow(transfer(), id, kSantri[0], QStringLiteral("Santri 1"), &entry, 1);
    EXPECT_EQ(again.hasil, QStringLiteral("VALIDASI"));
    EXPECT_TRUE(again.earlier);
    EXPECT_EQ(again.transId, first.transId);
    expectEachPostedOnce();
  }
}

namespace {

const QDate kBuku(2024, 2, 1);

class InterestLostAnswerTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    Bulk::product(QStringLiteral("01"), 12.5);
    for (int m = 1; m <= 3; ++m) {
      const QString r = QStringLiteral("01.101.0000%1").arg(m);
      Bulk::customer(QStringLiteral("01.1.0000%1").arg(m), QStringLiteral("Nasabah %1").arg(m));
      Bulk::account({r, QStringLiteral("01.1.0000%1").arg(m), QStringLiteral("01"), QStringLiteral("01"),
                     QStringLiteral("3"), 12, QStringLiteral("2500")});
      Bulk::leg(QStringLiteral("A%1").arg(m), r, QDate(2023, 12, 15), QStringLiteral("00"), 1000000, 0);
      Bulk::recompute(r);
    }
  }
  static InterestQuery january() { return {QStringLiteral("01"), QStringLiteral("01"), 1, QStringLiteral("2024")}; }
  std::vector<InterestRow> saved() {
    InterestRun run(KoneksiUtama());
    const Result<std::vector<InterestRow>> read = run.list(january());
    EXPECT_TRUE(read) << read.error().toStdString();
    std::vector<InterestRow> rows = read.valueOr({});
    std::sort(rows.begin(), rows.end(),
              [](const InterestRow& a, const InterestRow& b) { return a.rekening < b.rekening; });
    EXPECT_TRUE(run.save(january(), kBuku, QStringLiteral("admin"), rows, {}).ok());
    for (InterestRow& r : rows) r.postingStatus = QStringLiteral("SIMPAN");
    return rows;
  }
  // Each account's interest and fee legs stand once, its run row is posted; balances equal legs.
  static void expectEachPostedOnce() {
    EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kuitansi = '202401' AND trans_kode = '03'")), 3);
    EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kuitansi = '202401' AND trans_kode = '04'")), 3);
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans_bunga WHERE trans_status = 1")),
              3);
    LedgerCheck::expectStoredBalancesAsRecomputed();
  }
};

}  // namespace

// Two chunks (two accounts, then one); the first chunk's COMMIT answer is lost. Back within the
// bound, the look finds it and the run goes on: all three posted. Down longer or silent: the run
// stops with the first chunk's two accounts not known (none failed) and says where to see them;
// posting the same list again once the network is back posts the one account left, and again
// nothing.
TEST_F(InterestLostAnswerTest, AChunkWhoseCommitAnswerIsLostIsFoundOrNotKnownNeverFailed) {
  for (const CutCase& c : kCuts) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    CutNetwork net;
    const std::vector<InterestRow> rows = saved();
    ASSERT_EQ(rows.size(), 3u);
    InterestRun run(KoneksiUtama());
    run.chunkSize = 2;
    PostingEntry entry(InterestRun::kEntryKind, InterestRun::kEntryWhere);
    net.proxy.armAt(CutProxy::containing("COMMIT"), c.mode, c.downMs);
    int posted = -1, notKnown = -1;
    ServiceOutcome o;
    {
      std::optional<StatementBound> bound;
      if (c.boundMs) bound.emplace(c.boundMs);
      o = run.post(january(), kBuku, QStringLiteral("admin"), rows, {}, &posted, &entry, &notKnown);
    }
    EXPECT_EQ(net.proxy.breaks(), 1);
    bool warning = false;
    if (c.stands) {
      EXPECT_TRUE(o.ok()) << o.message.toStdString();
      EXPECT_EQ(posted, 3);
      EXPECT_EQ(notKnown, 0);
      EXPECT_EQ(InterestRun::postText(rows, posted, &warning, notKnown),
                QStringLiteral("Data telah selesai di validasi"));
    } else {
      EXPECT_EQ(o.kind, ServiceOutcome::NotKnown) << o.message.toStdString();
      EXPECT_EQ(posted, 0);
      EXPECT_EQ(notKnown, 2);
      EXPECT_EQ(InterestRun::postText(rows, posted, &warning, notKnown),
                QStringLiteral("Validasi selesai: 0 dari 3 rekening terposting.\n2 rekening belum diketahui hasilnya: "
                               "koneksi ke server database terputus saat menyimpan. Periksa di daftar ini setelah "
                               "Hitung Bunga lagi (status POSTING: sudah terposting). Validasi lagi tidak memposting "
                               "rekening yang sudah terposting.\n1 rekening belum diposting: tekan Validasi lagi."));
      EXPECT_TRUE(warning);
      net.backNow();
      ASSERT_TRUE(run.post(january(), kBuku, QStringLiteral("admin"), rows, {}, &posted, &entry, &notKnown).ok());
      EXPECT_EQ(posted, 1);
    }
    net.backNow();
    // the same list posted again: nothing more
    ASSERT_TRUE(run.post(january(), kBuku, QStringLiteral("admin"), rows, {}, &posted, &entry, &notKnown).ok());
    EXPECT_EQ(posted, 0);
    expectEachPostedOnce();
  }
}
