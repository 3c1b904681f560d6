// Amount boxes that post money read strictly: a sign, letters or a decimal comma are refused with
// the window's own text, and nothing is posted, rounded or picked out of the text.
#include <gtest/gtest.h>

#include "TransFixture.h"
#include "core/db/Koneksi.h"
#include "transactions/CollectiveRun.h"
#include "transactions/MigrationBalances.h"
#include "transactions/TellerService.h"

using namespace TransFixture;

namespace {

// The posting day shared by every check in this file.
const QDate kHari(2024, 5, 10);
// Each text must be refused by a strict whole-amount reader: a decimal comma, a leading or
// trailing sign, quotes and letters, a currency prefix, an exponent, and grouping followed by
// decimals.
const char* const kBad[] = {"12,5", "-5000", "' OR '1'='1", "Rp 10.000", "1e3", "5000-", "10.000,00"};

// Each test starts from Ahmad's account holding a single counted opening leg of 375,000.
class AmountText : public TransTest {
protected:
  void SetUp() override {
    TransTest::SetUp();
    // Code 00 with status 1 makes a counted leg, so stored(kA) is 375000 once addLeg has
    // recomputed.
    addLeg("0100202401010001", kA, QDate(2024, 1, 1), 375000, 0, 1, QStringLiteral("00"));
  }
  // Proof that nothing was written: still one leg, the balance is still 375,000, and stored still
  // matches the legs.
  void expectUntouched() {
    EXPECT_EQ(legCount(), 1);
    EXPECT_EQ(stored(kA), 375000);
    EXPECT_EQ(stored(kA), legsSum(kA));
  }
};

// Each bad text is tried as a deposit (code 01, setor box), as a withdrawal (code 02, tarik box),
// and as a top-up. Every attempt must give the same refusal and focus the box the text was typed
// in.
TEST_F(AmountText, TellerAndTopupRefuseWhatIsNoWholeAmount) {
  for (const char* bad : kBad) {
    SCOPED_TRACE(bad);
    for (const char* kode : {"01", "02"}) {
      SCOPED_TRACE(kode);
      TellerInput in;
      in.kantor = QStringLiteral("01");
      in.rekening = kA;
      in.nasabah = kCifA;
      in.kode = QLatin1String(kode);
      const bool setor = in.kode == QLatin1String("01");
      in.setor = setor ? QString::fromUtf8(bad) : QStringLiteral("0");
      in.tarik = setor ? QStringLiteral("0") : QString::fromUtf8(bad);
      in.biaya = QStringLiteral("0");
      in.saldoAkhir = QStringLiteral("375.000");
      in.tanggal = kHari;
      in.alias = QStringLiteral("kasir");
      // Only check is called, so a pass would not post anything either; expectUntouched checks
      // that no leg appeared.
      const ServiceOutcome o = Teller::check(KoneksiUtama(), in);
      EXPECT_EQ(o.message, QStringLiteral("Jumlah tidak valid!"));
      EXPECT_EQ(o.focus, setor ? QStringLiteral("txtJumlahSetor") : QStringLiteral("txtJumlahTarik"));
    }
    TopupInput t;
    t.kantor = QStringLiteral("01");
    t.rekening = kA;
    t.kode = QStringLiteral("01");
    t.setor = QString::fromUtf8(bad);
    t.tanggal = kHari;
    const ServiceOutcome o = Teller::checkTopup(KoneksiUtama(), t);
    EXPECT_EQ(o.message, QStringLiteral("Jumlah tidak valid!"));
    EXPECT_EQ(o.focus, QStringLiteral("txtJumlahSetor"));
  }
  expectUntouched();
  // what passes is posted as typed, grouping and all
  bool ok = false;
  // The dot is thousands grouping, so "12.500" reads as 12,500 rupiah, not twelve and a half.
  EXPECT_EQ(Teller::amount(QStringLiteral("12.500"), &ok), Money::fromRupiah(12500));
  EXPECT_TRUE(ok);
}

// The collective check names which of its two boxes is bad: code 01 reads the in box and code 02
// reads the out box.
TEST_F(AmountText, CollectiveRefusesEachBoxWithItsOwnText) {
  CollectiveRun run(KoneksiUtama());
  for (const char* bad : kBad) {
    SCOPED_TRACE(bad);
    KolektifInput in;
    in.kode = QStringLiteral("01");
    in.masukText = QString::fromUtf8(bad);
    in.keluarText = QStringLiteral("0");
    in.tanggal = kHari;
    in.alias = QStringLiteral("admin");
    // Three rows are passed so that the empty-list check, which comes earlier in the order, does
    // not answer first.
    ServiceOutcome o = run.check(in, 3);
    EXPECT_EQ(o.message, QStringLiteral("Jumlah masuk tidak valid!"));
    EXPECT_EQ(o.focus, QStringLiteral("txtMasuk"));
    // Switching to code 02 with 0 in the in box moves the bad text to the out box.
    in.kode = QStringLiteral("02");
    in.masukText = QStringLiteral("0");
    in.keluarText = QString::fromUtf8(bad);
    o = run.check(in, 3);
    EXPECT_EQ(o.message, QStringLiteral("Jumlah keluar tidak valid!"));
    EXPECT_EQ(o.focus, QStringLiteral("txtKeluar"));
  }
  expectUntouched();
}

// The counter top-up posts only under a code its kind list offers; any other typed code is not chosen.
TEST_F(AmountText, TopupTakesOnlyTheCodeItsListOffers) {
  // The kind list offers only code 01, so 01 is the only code a top-up may carry.
  EXPECT_EQ(Teller::topupItems(), QStringList{QStringLiteral("01 : Topup Saldo")});
  TopupInput t;
  t.kantor = QStringLiteral("01");
  t.rekening = kA;
  t.nasabah = kCifA;
  t.setor = QStringLiteral("5.000");
  t.tanggal = kHari;
  t.alias = QStringLiteral("kasir");
  // Near misses include a padded code, a short code, a long code, an empty code and the whole
  // combo item text; none matches "01" exactly, so each is treated as no kind chosen.
  for (const char* kode : {"02", "14", "00", "99", "1", "01 ", " 01", "010", "", "01 : Topup Saldo"}) {
    SCOPED_TRACE(kode);
    t.kode = QString::fromUtf8(kode);
    const ServiceOutcome o = Teller::checkTopup(KoneksiUtama(), t);
    EXPECT_EQ(o.message, QStringLiteral("Jenis transaksi belum dipilih!"));
    EXPECT_EQ(o.focus, QStringLiteral("cboJenis"));
  }
  expectUntouched();
  t.kode = QStringLiteral("01");
  // Once the code is exactly 01, the top-up of "5.000" passes and posts: 375,000 + 5,000 =
  // 380,000.
  ASSERT_TRUE(Teller::checkTopup(KoneksiUtama(), t).ok());
  ASSERT_TRUE(Teller::postTopup(KoneksiUtama(), t).ok());
  EXPECT_EQ(stored(kA), 380000);
  EXPECT_EQ(stored(kA), legsSum(kA));
}

// The opening-balance correction never replaces a balance with digits picked out of a text.
TEST_F(AmountText, OpeningBalanceCorrectionKeepsTheBalanceOnABadText) {
  MigrationBalances m(KoneksiUtama());
  // Empty and blank texts are refused here too, with the same message as the malformed ones.
  for (const char* bad : {"12,5", "-5000", "' OR '1'='1", "Rp 10.000", "", "  "}) {
    SCOPED_TRACE(bad);
    MigrasiKoreksi k{QStringLiteral("0100202401010001"),
                     kA,
                     kCifA,
                     QString::fromUtf8(bad),
                     QDate(2024, 1, 1),
                     kHari,
                     QStringLiteral("admin")};
    const ServiceOutcome o = m.correct(k);
    EXPECT_EQ(o.message, QStringLiteral("Saldo tidak valid!"));
    EXPECT_EQ(o.focus, QStringLiteral("txtSaldo"));
    // After each refusal, the opening leg keeps status 1, so the old balance still counts.
    EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT trans_status FROM data_tabungan_trans WHERE trans_id = ?"),
                             {QStringLiteral("0100202401010001")})
                  .toInt(),
              1);
  }
  expectUntouched();
  // A valid text "400.000" replaces the opening balance: stored becomes 400,000 and still equals
  // the sum of counted legs.
  MigrasiKoreksi k{QStringLiteral("0100202401010001"),
                   kA,
                   kCifA,
                   QStringLiteral("400.000"),
                   QDate(2024, 1, 1),
                   kHari,
                   QStringLiteral("admin")};
  ASSERT_TRUE(m.correct(k).ok());
  EXPECT_EQ(stored(kA), 400000);
  EXPECT_EQ(stored(kA), legsSum(kA));
}

}  // namespace
