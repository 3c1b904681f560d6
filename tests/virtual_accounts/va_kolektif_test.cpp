// Collective creation: each clerk's staging rows kept apart, the numbers made from the student
// numbers, and the create requests that link an account only to a number va_master holds for it.
#include <gtest/gtest.h>

#include "VaConnFixture.h"
#include "core/db/Koneksi.h"
#include "virtual_accounts/VaKolektifService.h"

using namespace VaConn;

namespace {
const QString kExp = QStringLiteral("2050-12-31 23:23:23");
const QString kDesc = QStringLiteral("Tabungan santri");

VaCandidate cand(const QString& rekening, const QString& stambuk, const QString& nama) {
  return {rekening, nama, stambuk, QString()};
}

QStringList staged(VaKolektifService& s) {
  QStringList out;
  const auto rows = s.staged();
  EXPECT_TRUE(rows.ok());
  for (const VaStagedRow& r : rows.valueOr({}))
    out << r.rekening + QLatin1Char('=') + r.number + QLatin1Char(':') + r.status;
  return out;
}
}  // namespace

TEST_F(VaConnTest, TwoClerksStagingIsKeptApartAndEachCreatesOnlyTheirOwn) {
  DbConnection other;
  TestDb::openAsApp(other);
  VaKolektifService admin(KoneksiUtama(), QStringLiteral("admin"));
  VaKolektifService kasir(other, QStringLiteral("kasir"));
  ASSERT_TRUE(admin
                  .post({cand(kA, QStringLiteral("01100001"), QStringLiteral("Ahmad"))}, QStringLiteral("98810000"),
                        kExp, kDesc)
                  .ok());
  ASSERT_TRUE(
      kasir
          .post({cand(kB, QStringLiteral("01100002"), QStringLiteral("Budi"))}, QStringLiteral("98810000"), kExp, kDesc)
          .ok());
  // The other clerk opening the form empties only their own rows.
  ASSERT_TRUE(kasir.clearOwn().ok());
  EXPECT_EQ(staged(admin), QStringList({"01.101.00001=9881000001100001:None"}));
  EXPECT_EQ(staged(kasir), QStringList());
  ASSERT_TRUE(
      kasir
          .post({cand(kB, QStringLiteral("01100002"), QStringLiteral("Budi"))}, QStringLiteral("98810000"), kExp, kDesc)
          .ok());
  VaCreateReport report;
  ASSERT_TRUE(admin.create(kExp, kDesc, &report).ok());
  EXPECT_EQ(report.created, 1);
  EXPECT_TRUE(report.notCreated.empty());
  EXPECT_EQ(link(kA), QStringLiteral("9881000001100001"));
  EXPECT_EQ(link(kB), QString());
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CONCAT_WS('|', va_rekening, va_stambuk, va_nama, va_description, "
                                          "va_expired, va_status, va_bank, va_type, va_reg_alias) FROM va_master "
                                          "WHERE va_number = '9881000001100001'"))
                .toString(),
            QStringLiteral("01.101.00001|01100001|Ahmad|Tabungan santri Ahmad|2050-12-31 23:23:23|0|01|o|admin"));
  EXPECT_EQ(staged(kasir), QStringList({"01.101.00002=9881000001100002:None"}));
  other.Close();
}

TEST_F(VaConnTest, PostingStagesTheTickedRowsAndCreateLinksOnlyNumbersHeldForTheAccount) {
  VaKolektifService svc(KoneksiUtama(), QStringLiteral("admin"));
  // The checks of both buttons, in order, write nothing.
  struct Case {
    QString expired, deskripsi, message;
  } checks[] = {
      {"", kDesc, QStringLiteral("Expired harus diisi!")},
      {kExp, " ", QStringLiteral("Deskripsi harus diisi!")},
      {"lusa", kDesc, QStringLiteral("Format Expired harus yyyy-mm-dd hh:mm:ss!")},
  };
  for (const Case& c : checks) {
    SCOPED_TRACE(c.message.toStdString());
    EXPECT_EQ(svc.post({cand(kA, QStringLiteral("01100001"), QStringLiteral("Ahmad"))}, QStringLiteral("98810000"),
                       c.expired, c.deskripsi)
                  .message,
              c.message);
    EXPECT_EQ(svc.create(c.expired, c.deskripsi).message, c.message);
  }
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM temp_va_kolektif")), 0);

  // "-" stays in a number; a wrong length is warned about and staged; the same number again
  // replaces its row; a backquote leaves the staged name.
  EXPECT_EQ(VaKolektifService::numberFor(QStringLiteral("9881"), QStringLiteral("01.100, 0-1")),
            QStringLiteral("9881011000-1"));
  EXPECT_EQ(VaKolektifService::lengthWarning(QStringLiteral("98811"), QStringLiteral("Ahmad")),
            QStringLiteral("Nomor VA harus 16 digit 98811 an. Ahmad"));
  EXPECT_EQ(VaKolektifService::lengthWarning(QStringLiteral("9881000001100001"), QStringLiteral("Ahmad")), QString());
  ASSERT_TRUE(svc.post({}, QStringLiteral("98810000"), kExp, kDesc).ok());
  ASSERT_TRUE(svc.post({cand(kA, QStringLiteral("01100001"), QStringLiteral("Ah`mad")),
                        cand(kB, QStringLiteral("0110000-2"), QStringLiteral("Budi")),
                        cand(kA, QStringLiteral("01100001"), QStringLiteral("Ahmad"))},
                       QStringLiteral("98810000"), kExp, kDesc)
                  .ok());
  EXPECT_EQ(staged(svc), QStringList({"01.101.00002=988100000110000-2:None", "01.101.00001=9881000001100001:None"}));
  EXPECT_EQ(
      TestDb::scalar(QStringLiteral("SELECT va_nama FROM temp_va_kolektif WHERE va_rekening = ?"), {kA}).toString(),
      QStringLiteral("Ahmad"));

  // Ahmad's number went to another account's request meanwhile: Ahmad is not linked to it, and
  // the 17-character number is sent as the bank's rules leave it to the bank.
  TestDb::exec(
      QStringLiteral("INSERT INTO va_master (va_number, va_rekening, va_status) VALUES "
                     "('9881000001100001', '01.101.00009', 0)"));
  VaCreateReport report;
  ASSERT_TRUE(svc.create(kExp, kDesc, &report).ok());
  EXPECT_EQ(report.created, 1);
  EXPECT_EQ(VaKolektifService::reportText(report),
            QStringLiteral("Create VA: 1 dibuat, 1 tidak dibuat:\n"
                           "- 9881000001100001 an. Ahmad: nomor VA sudah dipakai rekening 01.101.00009"));
  EXPECT_EQ(link(kA), QString());
  EXPECT_EQ(link(kB), QStringLiteral("988100000110000-2"));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM va_master")), 3);

  // Once the number is free, a second Create sends it; a third sends nothing new and says so.
  TestDb::exec(QStringLiteral("DELETE FROM va_master WHERE va_rekening = '01.101.00009'"));
  ASSERT_TRUE(svc.create(kExp, kDesc, &report).ok());
  EXPECT_EQ(report.created, 1);
  ASSERT_EQ(report.notCreated.size(), 1u);
  EXPECT_EQ(report.notCreated[0].reason, QStringLiteral("sudah dibuat sebelumnya"));
  EXPECT_EQ(link(kA), QStringLiteral("9881000001100001"));
  ASSERT_TRUE(svc.create(kExp, kDesc, &report).ok());
  EXPECT_EQ(report.created, 0);
  EXPECT_EQ(report.notCreated.size(), 2u);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM va_master")), 3);
  // The linked accounts left the candidates; the staged rows stay.
  const auto cands = svc.candidates();
  ASSERT_TRUE(cands.ok());
  EXPECT_TRUE(cands->empty());
  EXPECT_EQ(staged(svc).size(), 2);
}

TEST_F(VaConnTest, CreateSendsEveryStagedNumberItCanAndSaysWhichItDidNotAndWhy) {
  VaKolektifService svc(KoneksiUtama(), QStringLiteral("admin"));
  const QString p1 = QStringLiteral("98810000");
  ASSERT_TRUE(svc.post({cand(kA, QStringLiteral("01100001"), QStringLiteral("Ahmad")),
                        cand(kB, QStringLiteral("0110000-2"), QStringLiteral("Budi")),
                        cand(QStringLiteral("01.101.00077"), QStringLiteral("01100077"), QStringLiteral("Hilang")),
                        cand(kC, QStringLiteral("01100003"), QStringLiteral("Citra"))},
                       p1, kExp, kDesc)
                  .ok());
  // Ahmad staged again under another prefix: one account, a second number.
  ASSERT_TRUE(
      svc.post({cand(kA, QStringLiteral("01100001"), QStringLiteral("Ahmad"))}, QStringLiteral("98820000"), kExp, kDesc)
          .ok());
  VaCreateReport report;
  ASSERT_TRUE(svc.create(kExp, kDesc, &report).ok());
  EXPECT_EQ(report.created, 2);
  EXPECT_EQ(VaKolektifService::reportText(report),
            QStringLiteral("Create VA: 2 dibuat, 3 tidak dibuat:\n"
                           "- 9881000001100077 an. Hilang: rekening 01.101.00077 tidak ditemukan\n"
                           "- 9881000001100003 an. Citra: rekening 01.101.00003 sudah punya nomor VA "
                           "9881000000000003\n"
                           "- 9882000001100001 an. Ahmad: rekening 01.101.00001 sudah punya nomor VA "
                           "9881000001100001"));
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(va_rekening, '=', va_number) ORDER BY va_id "
                                          "SEPARATOR ' ') FROM va_master"))
                .toString(),
            QStringLiteral("01.101.00003=9881000000000003 01.101.00001=9881000001100001 "
                           "01.101.00002=988100000110000-2"));
  EXPECT_EQ(link(kA), QStringLiteral("9881000001100001"));
  EXPECT_EQ(link(kB), QStringLiteral("988100000110000-2"));
  EXPECT_EQ(link(kC), QStringLiteral("9881000000000003"));
  // The whole success keeps its own words; a long list of rows not created is cut with a count.
  EXPECT_EQ(VaKolektifService::reportText(VaCreateReport{3, {}}), QStringLiteral("Create VA Sukses"));
  VaCreateReport many;
  for (int i = 0; i < 25; ++i) many.notCreated.push_back({QString::number(i), QStringLiteral("N"), QStringLiteral("x")});
  const QString text = VaKolektifService::reportText(many);
  EXPECT_TRUE(text.startsWith(QStringLiteral("Create VA: 0 dibuat, 25 tidak dibuat:\n- 0 an. N: x\n")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("\n- 19 an. N: x\n... dan 5 lainnya")));
}

// A student number that makes the number longer than its column (20) is not staged, and never
// cut; the others are, and the clerk is told which row was left out and why.
TEST_F(VaConnTest, PostingLeavesOutANumberTooLongForItsColumnAndSaysWhich) {
  VaKolektifService svc(KoneksiUtama(), QStringLiteral("admin"));
  const QString p = QStringLiteral("98810000");
  VaPostReport report;
  ASSERT_TRUE(svc.post({cand(kA, QStringLiteral("01100001"), QStringLiteral("Ahmad")),
                        cand(kC, QStringLiteral("0110.0001.0000.001"), QStringLiteral("Ci`tra")),
                        cand(kB, QStringLiteral("011000010002"), QStringLiteral("Budi"))},  // 20: fits
                       p, kExp, kDesc, &report)
                  .ok());
  EXPECT_EQ(report.staged, 2);
  EXPECT_EQ(VaKolektifService::reportText(report),
            QStringLiteral("Posting: 2 diposting, 1 tidak diposting:\n"
                           "- 98810000011000010000001 an. Citra: nomor VA 23 karakter, paling banyak 20"));
  EXPECT_EQ(staged(svc), QStringList({"01.101.00001=9881000001100001:None", "01.101.00002=98810000011000010002:None"}));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM temp_va_kolektif WHERE va_rekening = ?"), {kC}), 0);
  // Every row fitting: the posting's own words.
  ASSERT_TRUE(svc.post({cand(kA, QStringLiteral("01100001"), QStringLiteral("Ahmad"))}, p, kExp, kDesc, &report).ok());
  EXPECT_EQ(report.staged, 1);
  EXPECT_EQ(VaKolektifService::reportText(report), QStringLiteral("Posting Sukses"));
}
