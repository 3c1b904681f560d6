// A programme posting whose answer is lost posts once: the re-registration's posting and the
// scholarships' run over a network that breaks at the answer of the call that commits a posting
// (PostingCommit), down for seconds, down past the look's bound, or silent.

#include <gtest/gtest.h>

#include "ProgFixture.h"
#include "bills/ThroughProxy.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"
#include "programmes/BeasiswaService.h"
#include "programmes/DaftarUlangService.h"
#include "transactions/LedgerCheck.h"

using namespace ProgFixture;

namespace {

const QString kPeriode = QStringLiteral("2026-1");

void expectMoneyAddsUp() {
  expectBalancesEqualLegs();
  LedgerCheck::expectStoredBalancesAsRecomputed();
}

// Nu'man pays his whole balance (500,000) for one item: a second posting would be refused by the
// balance, so only the entry can say it stands.
DaftarUlang::PostingInput reRegistration() {
  TestDb::exec(QStringLiteral("INSERT INTO set_daftar_ulang SET du_kode = '01', du_nama = 'Seragam', du_rekening = ?, "
                              "du_nominal = 500000, du_status = '1', du_reg_date = NOW(), du_reg_alias = 'uji'"),
               {kR1});
  const auto items = DaftarUlang::items(KoneksiUtama());
  EXPECT_TRUE(items.ok());
  DaftarUlang::PostingInput in;
  in.kantor = QStringLiteral("01");
  in.rekening = kN;
  in.nasabah =
      TestDb::scalar(QStringLiteral("SELECT tab_nasabah FROM data_tabungan_master WHERE tab_rekening = ?"), {kN})
          .toString();
  in.nama = TestDb::scalar(QStringLiteral("SELECT GetTabNasabahNama(?)"), {kN}).toString();
  in.tanggal = TestDb::scalar(QStringLiteral("SELECT CURDATE()")).toDate();
  in.hariIni = in.tanggal;
  in.items = *items;
  in.jumlahList = 1;
  in.total = Money::fromRupiah(500000);
  in.saldo = Money::fromRupiah(stored(kN));
  in.alias = QStringLiteral("admin");
  return in;
}

int reRegistrations() {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_trans_du WHERE log_rekening = ?"), {kN});
}
int reRegistrationDebits() {
  return TestDb::count(
      QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_rekening = ? AND trans_kode = '14'"), {kN});
}

QString recipient(const QString& rekening, qint64 sekolah, qint64 makan) {
  const Money b = Money::fromRupiah(sekolah), m = Money::fromRupiah(makan);
  TestDb::exec(
      QStringLiteral("INSERT INTO data_trans_beasiswa (beasiswa_periode, beasiswa_rekening, beasiswa_nama, "
                     "beasiswa_kelas, beasiswa_bayar_sumber, beasiswa_bayar_sekolah, beasiswa_bayar_makan, "
                     "beasiswa_bayar_cashout, beasiswa_status) VALUES (?, ?, 'Santri', 'P-7A', ?, ?, ?, ?, 0)"),
      {kPeriode, rekening, (b + m).toDecimalText(), b.toDecimalText(), m.toDecimalText(), (b + m).toDecimalText()});
  return TestDb::scalar(QStringLiteral("SELECT MAX(beasiswa_id) FROM data_trans_beasiswa")).toString();
}
// A chain of school and meal money: the deposit and six pairs.
constexpr int kChainLegs = 13;
int legsOf(const QString& id) {
  return TestDb::count(
      QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = CONCAT('BEASISWA-', ?)"), {id});
}
Beasiswa::Accounts accounts() { return {kS, kK, kMA, kC}; }

}  // namespace

// Re-registration: found after seconds down (done), not known past the bound and then found by
// the same entry's second press, found after a silence; one posting every time.
TEST_F(ProgTest, ReRegistrationWhoseAnswerIsLostPostsOnce) {
  for (const LostAnswerCut& c : kLostAnswerCuts) {
    SCOPED_TRACE(c.name);
    EntryBook::instance().close();  // each case a day of its own: nothing told before it
    TestDb::reset();
    ProgFixture::seed();
    const DaftarUlang::PostingInput in = reRegistration();
    ThroughProxy net;
    PostingEntry entry(QStringLiteral("uji"), QStringLiteral("daftar uji"));
    PostingResult r;
    {
      std::optional<StatementBound> bound;
      if (c.boundMs) bound.emplace(c.boundMs);
      net.proxy.armAt(CutProxy::containing("PostingCommit"), c.mode, c.downMs);
      r = DaftarUlang::post(KoneksiUtama(), in, &entry);
    }
    EXPECT_EQ(net.proxy.breaks(), 1);
    EXPECT_EQ(reRegistrations(), 1);
    EXPECT_EQ(reRegistrationDebits(), 1);
    const QString under = QStringLiteral("daftar ulang %1, Rp 500.000").arg(kN);
    // the press's entry: its key stands under the posting (or is kept while not known)
    const QString key = c.notKnown ? entry.key()
                                   : TestDb::scalar(QStringLiteral("SELECT entri_kunci FROM set_entri WHERE "
                                                                   "entri_jenis = 'uji' AND entri_hasil = ?"),
                                                    {under})
                                         .toString();
    EXPECT_FALSE(key.isEmpty());
    if (c.notKnown) {
      EXPECT_EQ(r.outcome.kind, ServiceOutcome::NotKnown) << r.outcome.message.toStdString();
      EXPECT_EQ(r.outcome.message, notKnownText(QStringLiteral("daftar uji")));
      EXPECT_TRUE(entry.pending());
      net.backNow();
      r = DaftarUlang::post(KoneksiUtama(), in, &entry);
      EXPECT_EQ(r.outcome.kind, ServiceOutcome::Done) << r.outcome.message.toStdString();
      EXPECT_TRUE(r.outcome.earlier);
      EXPECT_EQ(r.outcome.message, under);
      EXPECT_EQ(reRegistrations(), 1);
      EXPECT_EQ(reRegistrationDebits(), 1);
    } else {
      EXPECT_EQ(r.outcome.kind, ServiceOutcome::Done) << r.outcome.message.toStdString();
      EXPECT_FALSE(r.outcome.earlier);
      EXPECT_EQ(
          TestDb::scalar(QStringLiteral("SELECT entri_hasil FROM set_entri WHERE entri_kunci = ?"), {key}).toString(),
          under);
      net.backNow();
    }
    EXPECT_FALSE(entry.pending());
    EXPECT_NE(entry.key(), key);
    EXPECT_EQ(stored(kN), 0);
    expectMoneyAddsUp();
  }
}

// The scholarships' run cut at its first row's commit: a row that stands is counted posted once
// the look-up finds it; one whose outcome no look could tell is counted not known (never failed),
// the run stops there and the rows it never sent are not processed (never failed), the run's words
// say so, and the run again skips it as posted; no chain is posted twice.
TEST_F(ProgTest, ScholarshipRunCountsARowWhoseAnswerIsLostByWhatStands) {
  for (const LostAnswerCut& c : kLostAnswerCuts) {
    SCOPED_TRACE(c.name);
    EntryBook::instance().close();  // each case a day of its own: nothing told before it
    TestDb::reset();
    ProgFixture::seed();
    const QString a = recipient(kA, 100000, 50000);
    const QString n = recipient(kN, 80000, 20000);
    ThroughProxy net;
    PostingEntry entry(QStringLiteral("uji"), QStringLiteral("daftar uji"));
    Beasiswa::RunResult r;
    {
      std::optional<StatementBound> bound;
      if (c.boundMs) bound.emplace(c.boundMs);
      net.proxy.armAt(CutProxy::containing("PostingCommit"), c.mode, c.downMs);
      r = Beasiswa::post(KoneksiUtama(), {a, n}, accounts(), QStringLiteral("admin"), {}, &entry);
    }
    EXPECT_EQ(net.proxy.breaks(), 1);
    EXPECT_EQ(legsOf(a), kChainLegs);  // the first row stands, whatever the run could tell
    bool warning = false;
    if (c.notKnown) {
      // the first row not known: the run stops; the second was never sent (not processed)
      EXPECT_EQ(r.posted, 0);
      EXPECT_EQ(r.notKnown, 1);
      EXPECT_EQ(r.failed, 0);
      EXPECT_EQ(r.notProcessed, 1);
      EXPECT_EQ(legsOf(n), 0);
      EXPECT_TRUE(entry.pending());
      const QString text = Beasiswa::runMessage(r, &warning);
      EXPECT_TRUE(warning);
      EXPECT_TRUE(
          text.startsWith(QStringLiteral("Validasi selesai: 0 data tervalidasi, 1 data belum diketahui hasilnya.")))
          << text.toStdString();
      EXPECT_TRUE(text.contains(notKnownText(QStringLiteral("daftar uji")))) << text.toStdString();
      EXPECT_TRUE(text.contains(notProcessedText(1, QStringLiteral("data")))) << text.toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("gagal"))) << text.toStdString();
      net.backNow();
      r = Beasiswa::post(KoneksiUtama(), {a, n}, accounts(), QStringLiteral("admin"), {}, &entry);
      EXPECT_EQ(r.posted, 1);
      EXPECT_EQ(r.skipped, 1);
      EXPECT_EQ(r.failed + r.notKnown, 0);
    } else {
      EXPECT_EQ(r.posted, 2);
      EXPECT_EQ(r.failed + r.notKnown + r.skipped, 0);
      EXPECT_EQ(Beasiswa::runMessage(r, &warning), QStringLiteral("Validasi Sukses"));
      net.backNow();
    }
    EXPECT_FALSE(entry.pending());
    EXPECT_EQ(legsOf(a), kChainLegs);
    EXPECT_EQ(legsOf(n), kChainLegs);
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_trans_beasiswa WHERE beasiswa_status = 1")), 2);
    expectMoneyAddsUp();
  }
}
