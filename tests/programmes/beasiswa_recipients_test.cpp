// Scholarship recipients: the editor's checks, the add that replaces a period's row of an account
// (never a posted one), edits, deletes and the list. (A posted row's refusals: beasiswa_paid_once_test.)
#include <gtest/gtest.h>

#include "ProgFixture.h"
#include "core/db/Koneksi.h"
#include "programmes/BeasiswaService.h"

using namespace ProgFixture;

namespace {

const QString kPeriode = QStringLiteral("2025/2026");

// Chain accounts passed to save; a saved row records the school account that is current at save
// time (see rekSekolah).
Beasiswa::Accounts accounts() { return {kS, kK, kMA, kC}; }

// An empty kode means a new row. Cash-out repeats the source so the two always agree in these
// inputs. Amounts are text with dot thousand separators, as the editor sends them.
Beasiswa::Input input(const QString& rekening, const QString& sumber, const QString& sekolah, const QString& makan,
                      const QString& periode = kPeriode) {
  return {QString(), periode, rekening, QStringLiteral("Ahmad Fauzi"), QStringLiteral("P-7A"), sumber,
          sekolah,   makan,   sumber};
}

// On an error the expectation fails and an empty vector comes back, so the callers' size asserts
// fail instead of indexing past the end.
std::vector<Beasiswa::Row> rows(const QString& periode = kPeriode) {
  auto r = Beasiswa::list(KoneksiUtama(), periode);
  EXPECT_TRUE(r.ok()) << r.error().toStdString();
  return r ? *r : std::vector<Beasiswa::Row>();
}

}  // namespace

// Each case breaks one check. Cases are ordered so that an earlier check would catch input the
// later cases still break, and the first failing check names the message and focus.
TEST_F(ProgTest, RecipientSaveRefusesInOrder) {
  struct Case {
    const char* what;
    Beasiswa::Input in;
    const char* message;
    const char* focus;
  } cases[] = {
      {"no account", {QString(), kPeriode, QString(), "", "", "0", "0", "0", "1"}, "Pilih rekening", "txtNoRekening"},
      {"source zero", {QString(), kPeriode, kA, "", "", "0", "1.000", "0", "0"}, "Sumber Rp. harus diisi", "txtSumber"},
      {"source text",
       {QString(), kPeriode, kA, "", "", "satu juta", "0", "0", "satu juta"},
       "Sumber Rp. harus diisi",
       "txtSumber"},
      {"source negative",
       {QString(), kPeriode, kA, "", "", "-1.000", "0", "0", "-1.000"},
       "Sumber Rp. harus diisi",
       "txtSumber"},
      {"cash-out changed",
       {QString(), kPeriode, kA, "", "", "1.500.000", "1.000.000", "500.000", "1.400.000"},
       "Sumber Rp. harus sama dengan Cashout Rp.",
       "txtSumber"},
      {"parts short",
       {QString(), kPeriode, kA, "", "", "1.500.000", "1.000.000", "400.000", "1.500.000"},
       "Sekolah Rp. + Makan Rp. harus sama dengan Cashout Rp.",
       "txtSekolah"},
      {"meal emptied",
       {QString(), kPeriode, kA, "", "", "1.500.000", "1.500.000", "", "1.500.000"},
       "Sekolah Rp. + Makan Rp. harus sama dengan Cashout Rp.",
       "txtSekolah"},
      {"school negative",
       {QString(), kPeriode, kA, "", "", "1.000", "-1.000", "2.000", "1.000"},
       "Sekolah Rp. + Makan Rp. harus sama dengan Cashout Rp.",
       "txtSekolah"},
  };
  // Worked cases: "cash-out changed" has 1.500.000 against 1.400.000. "parts short" has 1.000.000
  // + 400.000 = 1.400.000, which is not 1.500.000. "meal emptied" counts an empty meal as not
  // adding up. "school negative" adds up (-1.000 + 2.000 = 1.000) yet is refused with the same
  // message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ServiceOutcome o = Beasiswa::save(KoneksiUtama(), c.in, accounts(), QStringLiteral("admin"));
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message, QLatin1String(c.message));
    EXPECT_EQ(o.focus, QLatin1String(c.focus));
  }
  // No refused save left a row behind.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_trans_beasiswa")), 0);
}

TEST_F(ProgTest, RecipientAddReplacesThePeriodsRowButNeverAPostedOne) {
  ASSERT_TRUE(Beasiswa::save(KoneksiUtama(), input(kA, "1.500.000", "1.000.000", "500.000"), accounts(), "admin").ok());
  const auto first = rows();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].sumber, Money::fromRupiah(1500000));
  EXPECT_EQ(first[0].cashout, Money::fromRupiah(1500000));
  // The school account is taken from the accounts passed to save, here kK.
  EXPECT_EQ(first[0].rekSekolah, kK);
  EXPECT_EQ(first[0].status, 0);
  EXPECT_EQ(first[0].regAlias, QStringLiteral("admin"));
  // a second add of the account in the period replaces the row with a new one
  ASSERT_TRUE(Beasiswa::save(KoneksiUtama(), input(kA, "2.000.000", "2.000.000", "0"), accounts(), "kasir").ok());
  // The replaced row is gone, not merely updated: one row remains, under a new id.
  auto second = rows();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0].id, first[0].id);
  EXPECT_EQ(second[0].sekolah, Money::fromRupiah(2000000));
  // another period keeps its own row
  ASSERT_TRUE(Beasiswa::save(KoneksiUtama(), input(kA, "1.000", "1.000", "0", "2026/2027"), accounts(), "kasir").ok());
  // The 2026/2027 row is separate, so the kPeriode list still holds one row.
  EXPECT_EQ(rows().size(), 1u);
  // once posted (its chain counts), the row stays and the add is refused
  ASSERT_EQ(Beasiswa::post(KoneksiUtama(), {second[0].id}, accounts(), QStringLiteral("admin")).posted, 1);
  const ServiceOutcome o = Beasiswa::save(KoneksiUtama(), input(kA, "9.000", "9.000", "0"), accounts(), "kasir");
  EXPECT_EQ(o.kind, ServiceOutcome::Refused);
  EXPECT_EQ(o.message, Beasiswa::kSudahDivalidasi);
  second = rows();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].status, 1);
  EXPECT_EQ(second[0].sumber, Money::fromRupiah(2000000));
}

TEST_F(ProgTest, RecipientAddThatFailsKeepsTheOldRow) {
  ASSERT_TRUE(Beasiswa::save(KoneksiUtama(), input(kA, "1.000", "1.000", "0"), accounts(), "admin").ok());
  // This trigger refuses every insert into the recipients table, so the replacing add fails at its
  // insert.
  TestDb::exec(
      QStringLiteral("CREATE OR REPLACE TRIGGER t_uji_gagal BEFORE INSERT ON data_trans_beasiswa FOR EACH ROW "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'uji gagal'"));
  const ServiceOutcome o = Beasiswa::save(KoneksiUtama(), input(kA, "2.000", "2.000", "0"), accounts(), "admin");
  TestDb::exec(QStringLiteral("DROP TRIGGER t_uji_gagal"));
  EXPECT_EQ(o.kind, ServiceOutcome::ServerError);
  const auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  // The old 1.000 row survives, so its removal was undone together with the failed insert.
  EXPECT_EQ(r[0].sumber, Money::fromRupiah(1000));
}

// An edit keeps the id, the status and the reg alias. It takes the account, the name and the
// school account from this save; kR1 stands in for the school account of now.
TEST_F(ProgTest, RecipientEditKeepsStatusAndTakesTheParametersOfNow) {
  ASSERT_TRUE(Beasiswa::save(KoneksiUtama(), input(kA, "1.000", "1.000", "0"), accounts(), "admin").ok());
  const QString id = rows()[0].id;
  Beasiswa::Input in = input(kN, "3.000", "1.000", "2.000");
  in.kode = id;
  // An apostrophe and a backslash in the name must round-trip unchanged.
  in.nama = QStringLiteral("Nu'man Hakim\\");
  Beasiswa::Accounts now = accounts();
  now.sekolah = kR1;
  ASSERT_TRUE(Beasiswa::save(KoneksiUtama(), in, now, "kasir").ok());
  const auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].id, id);
  EXPECT_EQ(r[0].status, 0);
  EXPECT_EQ(r[0].rekening, kN);
  EXPECT_EQ(r[0].nama, QStringLiteral("Nu'man Hakim\\"));
  EXPECT_EQ(r[0].rekSekolah, kR1);
  EXPECT_EQ(r[0].makan, Money::fromRupiah(2000));
  EXPECT_EQ(r[0].updAlias, QStringLiteral("kasir"));
  EXPECT_EQ(r[0].regAlias, QStringLiteral("admin"));
}

TEST_F(ProgTest, RecipientDeleteHidesTheRowAndSaysWhenItIsGone) {
  // A period containing an apostrophe is used for both the saves and the list query.
  ASSERT_TRUE(Beasiswa::save(KoneksiUtama(), input(kA, "1.000", "1.000", "0", "2025/'26"), accounts(), "admin").ok());
  ASSERT_TRUE(Beasiswa::save(KoneksiUtama(), input(kN, "2.000", "0", "2.000", "2025/'26"), accounts(), "admin").ok());
  auto r = rows(QStringLiteral("2025/'26"));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_TRUE(Beasiswa::remove(KoneksiUtama(), r[0].id).ok());
  // A second delete of the same id finds nothing visible and says NotFound.
  EXPECT_EQ(Beasiswa::remove(KoneksiUtama(), r[0].id).kind, ServiceOutcome::NotFound);
  Beasiswa::Input edit = input(kA, "5.000", "5.000", "0", "2025/'26");
  edit.kode = r[0].id;
  // Editing a deleted row is also NotFound, not a re-insert.
  EXPECT_EQ(Beasiswa::save(KoneksiUtama(), edit, accounts(), "admin").kind, ServiceOutcome::NotFound);
  r = rows(QStringLiteral("2025/'26"));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].rekening, kN);
  // The delete keeps the row with status 9 and the list hides it.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_trans_beasiswa WHERE beasiswa_status = 9")), 1);
}
