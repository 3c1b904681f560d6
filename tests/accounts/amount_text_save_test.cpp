// The editors that store money (product, account, inter-bank account, self-service product) read
// their amount boxes strictly: a sign, letters or a decimal comma are refused and nothing is stored.
#include <functional>

#include "AccountFixture.h"
#include "accounts/AccountService.h"
#include "accounts/SetupService.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"

namespace {

// Builds a product that passes every check, so each editor case below can change one amount box
// and the only possible refusal is that box. Amounts are written with dot grouping ("1.500.000")
// and the rate with a decimal comma ("2,5").
ProductInput product() {
  ProductInput in;
  in.nama = QStringLiteral("TABUNGAN PENDIDIKAN");
  in.saldoBuka = QStringLiteral("1.500.000");
  // Every other amount and count box holds "0", so none of them is empty when the editor reads it.
  for (QString* s : {&in.setoranMinimal, &in.saldoMengendap, &in.admRekening, &in.admRekPasif, &in.admPenutupan,
                     &in.minSaldoBunga, &in.jkwPasif, &in.tglDapatBunga, &in.bonusBunga, &in.jkwBonusBunga, &in.premi})
    *s = QStringLiteral("0");
  in.hitung = QStringLiteral("2");
  in.sukuBunga = QStringLiteral("2,5");
  in.perkTabungan = QStringLiteral("2.1.1.01");
  in.perkBiaya = QStringLiteral("5.1.1.01");
  in.status = QStringLiteral("1");
  return in;
}

// Builds an account input that passes every check, for office "01", customer "01.1.00001" and
// product "01". Every amount box holds the grouped whole amount "10.000", so a refusal can only
// come from the box a case overwrites.
AccountInput account() {
  AccountInput in;
  in.kantor = QStringLiteral("01");
  in.nasabah = QStringLiteral("01.1.00001");
  in.produk = QStringLiteral("01");
  in.pemilik = QStringLiteral("1");
  in.kolektor = QStringLiteral("01001");
  in.bungaMetode = QStringLiteral("1");
  in.status = QStringLiteral("1");
  in.tglBuka = QDate(2024, 5, 6);
  for (QString* s : {&in.setoranMinimal, &in.saldoMinimal, &in.adminBulanan, &in.saldoMinBunga, &in.vaAdmin,
                     &in.syahriah, &in.syahriah2})
    *s = QStringLiteral("10.000");
  in.bungaPersen = QStringLiteral("2,5");
  return in;
}

}  // namespace

using AmountTextSave = AccountTest;

// Each of the five money editors gets eight bad texts in one box. Each text must be refused with
// the same message and a focus on that box, and must leave the editor's table unchanged. The
// grouped amount "12.500" must then save.
TEST_F(AmountTextSave, EditorsRefuseAmountsThatAreNoWholeRupiah) {
  // The self-service product needs an account that exists, so "01.102.00007" is created first and
  // the amount stays the only thing that can be refused.
  AccountFixture::addAccount(QStringLiteral("01.102.00007"), QStringLiteral("01.1.00001"));
  SetupService setup(KoneksiUtama(), session());
  AccountService accounts(KoneksiUtama(), session());
  // Each editor entry has four parts. `what` labels the trace and `focus` is the box a refusal
  // must point at. `save` puts one text into otherwise valid input and calls the service. `table`
  // is the table whose row count must not change on a refusal.
  struct Editor {
    const char* what;
    const char* focus;
    std::function<ServiceOutcome(const QString&)> save;
    const char* table;
  } editors[] = {
      {"product opening deposit", "txtSaldoBuka",
       [&](const QString& t) {
         ProductInput in = product();
         in.saldoBuka = t;
         return setup.saveProduct(in);
       },
       "data_tabungan_produk"},
      {"product closing fee", "txtAdmPenutupan",
       [&](const QString& t) {
         ProductInput in = product();
         in.admPenutupan = t;
         return setup.saveProduct(in);
       },
       "data_tabungan_produk"},
      {"account fee", "txtSyahriah",
       [&](const QString& t) {
         AccountInput in = account();
         in.syahriah = t;
         return accounts.save(QStringLiteral("tambah"), in);
       },
       "data_tabungan_master"},
      {"inter-bank balance", "txtSaldoMigrasi",
       [&](const QString& t) {
         // The text `t` goes in the ninth position, the one setup_save_test's refusal list calls
         // saldoMigrasi. The empty first field makes this an add under a drawn key.
         AbaInput in{QString(),
                     QStringLiteral("01"),
                     QStringLiteral("002"),
                     QStringLiteral("4510307"),
                     QStringLiteral("BANK NUSANTARA"),
                     QString(),
                     QStringLiteral("7012345678"),
                     QStringLiteral("YAYASAN"),
                     t,
                     QStringLiteral("1")};
         return setup.saveAba(QStringLiteral("tambah"), in);
       },
       "data_aba_master"},
      {"self-service amount", "txtNominal",
       [&](const QString& t) {
         // The fields are an empty code (so a new one is drawn), the name, an existing account,
         // the amount `t`, the automatic flag off and status "1".
         return setup.saveSelfService(
             {QString(), QStringLiteral("KANTIN"), QStringLiteral("01.102.00007"), t, false, QStringLiteral("1")});
       },
       "data_mandiri_produk"},
  };
  for (const Editor& e : editors) {
    SCOPED_TRACE(e.what);
    // The row count is taken before the bad texts, so any refused save that still wrote a row
    // makes the count after the loop differ.
    const int before = TestDb::count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(e.table));
    // The cases are a leading minus, a decimal comma, quote text meant for SQL, a currency prefix,
    // grouped digits with comma decimals, exponent notation and the empty string. Every one must
    // be refused.
    for (const char* bad : {"-5000", "-1", "12,5", "' OR '1'='1", "Rp 10.000", "10.000,00", "1e3", ""}) {
      SCOPED_TRACE(bad);
      const ServiceOutcome o = e.save(QString::fromUtf8(bad));
      EXPECT_EQ(o.kind, ServiceOutcome::Refused);
      EXPECT_EQ(o.message, QStringLiteral("Jumlah tidak valid!"));
      EXPECT_EQ(o.focus, QLatin1String(e.focus));
    }
    // All eight refusals together added no row to the editor's table.
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(e.table)), before);
    // a grouped whole amount is stored as typed
    EXPECT_TRUE(e.save(QStringLiteral("12.500")).ok());
  }
  // "12.500" comes back as 12500.00. The dot was read as a thousands separator, not a decimal
  // point, and the column keeps two decimals.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT mandiri_nominal FROM data_mandiri_produk")).toString(),
            QStringLiteral("12500.00"));
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT aba_saldo_migrasi FROM data_aba_master")).toString(),
            QStringLiteral("12500.00"));
}
