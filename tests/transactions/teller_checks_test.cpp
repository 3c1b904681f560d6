// The teller's checks before posting, in their order, with their texts and focus.
#include <gtest/gtest.h>

#include "TransFixture.h"
#include "core/Clock.h"
#include "core/db/Koneksi.h"
#include "transactions/TellerService.h"

using namespace TransFixture;

namespace {

// Builds an input for office 01, account kA and its customer, dated today, with every amount at 0.
// Each case below changes a few fields to reach one refusal.
TellerInput valid(const QString& kode) {
  TellerInput in;
  in.kantor = QStringLiteral("01");
  in.rekening = kA;
  in.nasabah = kCifA;
  in.kode = kode;
  in.setor = QStringLiteral("0");
  in.tarik = QStringLiteral("0");
  in.biaya = QStringLiteral("0");
  in.saldoAkhir = QStringLiteral("0");
  in.tanggal = Clock::today();
  in.alias = QStringLiteral("kasir");
  return in;
}

class TellerChecks : public TransTest {};

// Cases that clear two fields show which check comes first, because only the earlier refusal is
// expected.
TEST_F(TellerChecks, RefusalsInTheirOrderWithTextAndFocus) {
  struct Case {
    const char* name;
    std::function<void(TellerInput&)> edit;
    QString text;
    QString focus;
  };
  const QString harus = QStringLiteral("Rekening pemindahbukuan harus diisi!");
  const QString ob = QStringLiteral("txtOBRekening");
  const Case cases[] = {
      {"1 no office",
       [](TellerInput& i) {
         // With both office and account cleared, the office refusal is expected, so the office
         // check runs before the account check.
         i.kantor.clear();
         i.rekening.clear();
       },
       "Kantor belum dipilih!", "cboKantor"},
      {"1 office not stored (a typed '1')", [](TellerInput& i) { i.kantor = "1"; }, "Kantor belum dipilih!",
       "cboKantor"},
      {"2 no account",
       [](TellerInput& i) {
         // With both account and code cleared, the account refusal is expected ahead of the code
         // refusal.
         i.rekening.clear();
         i.kode.clear();
       },
       "Rekening tabungan belum dipilih!", "cmdCari"},
      {"3 no code", [](TellerInput& i) { i.kode.clear(); }, "Jenis transaksi belum dipilih!", "cboJenis"},
      {"3 a code without a mode",
       [](TellerInput& i) {
         // Code 03 is refused as no transaction type even when a deposit amount is filled in.
         i.kode = "03";
         i.setor = "5.000";
       },
       "Jenis transaksi belum dipilih!", "cboJenis"},
      {"4 code 13 without counter account", [](TellerInput& i) { i.kode = "13"; }, harus, ob},
      {"5 code 14 without counter account", [](TellerInput& i) { i.kode = "14"; }, harus, ob},
      {"6 transfer to itself, before the zero check",
       [](TellerInput& i) {
         // All amounts are still 0 here, yet the same-account refusal is expected, not a
         // zero-amount refusal.
         i.kode = "14";
         i.obRekening = kA;
       },
       "No. Rekening tidak boleh sama dengan sumber rekening!", ob},
      {"transfer to an account that does not exist",
       [](TellerInput& i) {
         i.kode = "14";
         i.obRekening = "09.999.99999";
         i.tarik = "1.000";
       },
       "Rekening pemindahbukuan tidak ditemukan!", ob},
      {"7 code 23 without counter account", [](TellerInput& i) { i.kode = "23"; }, harus, ob},
      {"deposit that is no number", [](TellerInput& i) { i.setor = "1O.000"; }, "Jumlah tidak valid!",
       "txtJumlahSetor"},
      {"negative deposit", [](TellerInput& i) { i.setor = "-5.000"; }, "Jumlah tidak valid!", "txtJumlahSetor"},
      {"withdrawal beyond the column",
       [](TellerInput& i) {
         // A withdrawal too large for the column is refused as an invalid amount, with focus on
         // the withdrawal field.
         i.kode = "02";
         i.tarik = "99.999.999.999.999.999";
       },
       "Jumlah tidak valid!", "txtJumlahTarik"},
      {"8 closing below zero, before the zero checks",
       [](TellerInput& i) {
         // Refusing a closing balance below zero sets no focus field, and this refusal comes
         // before the zero-amount checks.
         i.kode = "02";
         i.saldoAkhir = "-1";
       },
       "Saldo akhir kurang dari nol", ""},
      {"9 deposit zero (01)", [](TellerInput& i) { i.kode = "01"; }, "Jumlah setor tidak boleh NOL", "txtJumlahSetor"},
      {"9 deposit zero (13)",
       [](TellerInput& i) {
         i.kode = "13";
         i.obRekening = "01002001";
       },
       "Jumlah setor tidak boleh NOL", "txtJumlahSetor"},
      {"10 withdrawal zero (02)", [](TellerInput& i) { i.kode = "02"; }, "Jumlah tarik tidak boleh NOL",
       "txtJumlahTarik"},
      {"10 withdrawal zero (14)",
       [](TellerInput& i) {
         i.kode = "14";
         i.obRekening = kB;
       },
       "Jumlah tarik tidak boleh NOL", "txtJumlahTarik"},
      {"10 withdrawal zero (23)",
       [](TellerInput& i) {
         i.kode = "23";
         i.obRekening = "01002001";
       },
       "Jumlah tarik tidak boleh NOL", "txtJumlahTarik"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from code 01 with a deposit of "0" before its edit.
    TellerInput in = valid(QStringLiteral("01"));
    in.setor = QStringLiteral("0");
    c.edit(in);
    const ServiceOutcome o = Teller::check(KoneksiUtama(), in);
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message, c.text);
    EXPECT_EQ(o.focus, c.focus);
  }
}

// Each code passes with its own amount filled in and, where the code needs one, a counter account.
TEST_F(TellerChecks, PassingInputsAndTheDateQuestion) {
  struct Case {
    QString kode, setor, tarik, akhir, ob;
  };
  const Case cases[] = {
      {"01", "10.000", "0", "10.000", ""},
      {"02", "0", "10.000", "0", ""},  // a closing balance of exactly 0 passes
      {"13", "10.000", "0", "10.000", "01002001"},
      {"14", "0", "10.000", "0", kB},
      {"23", "0", "10.000", "0", "01002001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kode.toStdString());
    TellerInput in = valid(c.kode);
    in.setor = c.setor;
    in.tarik = c.tarik;
    in.saldoAkhir = c.akhir;
    in.obRekening = c.ob;
    // The check is called a second time only to show its message when the first call fails.
    EXPECT_TRUE(Teller::check(KoneksiUtama(), in).ok()) << Teller::check(KoneksiUtama(), in).message.toStdString();
  }
  // The clock is fixed at 10 May 2024, 09:00. The date question is expected for the previous day
  // and not for today.
  Clock::setNow(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
  EXPECT_FALSE(Teller::asksDate(QDate(2024, 5, 10)));
  EXPECT_TRUE(Teller::asksDate(QDate(2024, 5, 9)));
}

}  // namespace
