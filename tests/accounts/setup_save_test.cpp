// Products, collectors, self-service products and inter-bank accounts: saved and refused.
#include "AccountFixture.h"
#include "accounts/SetupService.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"

namespace {

// The same valid product as elsewhere, except the name has surrounding spaces. The saved name is
// later expected as "TABUNGAN PENDIDIKAN", so the service trims it.
ProductInput product() {
  ProductInput in;
  in.nama = QStringLiteral("  TABUNGAN PENDIDIKAN ");
  in.saldoBuka = QStringLiteral("1.500.000");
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

// Reads one value as text, with optional bound parameters for the `?` placeholders.
QString value(const char* sql, const QVariantList& p = {}) { return TestDb::scalar(QLatin1String(sql), p).toString(); }

}  // namespace

using SetupSave = AccountTest;

// Covers several things in order: refusals and the order in which checks run, how the next
// two-digit code is drawn, an edit and an edit of a missing code, and the refusal once code 99 is
// taken.
TEST_F(SetupSave, ProductsDrawTheNextCodeAndRefuseInOrder) {
  SetupService svc(KoneksiUtama(), session());
  // Where a case clears two fields, the expected message is the earlier check's. "No name, no
  // method" must say name, and "no method, no status" must say method, which pins the order name,
  // method, ..., status.
  struct Refusal {
    const char* what;
    void (*change)(ProductInput&);
    const char* message;
    const char* focus;
  } refusals[] = {
      {"no name, no method",
       [](ProductInput& in) {
         in.nama.clear();
         in.hitung.clear();
       },
       "Nama belum diisi!", "txtNama"},
      {"no method, no status",
       [](ProductInput& in) {
         in.hitung.clear();
         in.status.clear();
       },
       "Metode hitung belum diisi!", "cboHitung"},
      {"no savings account code", [](ProductInput& in) { in.perkTabungan.clear(); }, "Kode Perk Tabungan belum diisi!",
       "txtPerkTabungan"},
      {"no cost account code", [](ProductInput& in) { in.perkBiaya.clear(); }, "Kode Perk Biaya Tabungan belum diisi!",
       "txtPerkBiayaTabungan"},
      {"no status", [](ProductInput& in) { in.status.clear(); }, "Status produk belum diisi!", "cboStatus"},
      {"an amount that is no number", [](ProductInput& in) { in.admRekPasif = QStringLiteral("x"); },
       "Jumlah tidak valid!", "txtAdmRekPasif"},
      {"a month count that is no number", [](ProductInput& in) { in.jkwPasif = QStringLiteral("12a"); },
       "Jumlah tidak valid!", "txtJkwPasif"},
  };
  // Each case starts from a fresh valid product, so one case's change never reaches the next.
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    ProductInput in = product();
    r.change(in);
    const ServiceOutcome o = svc.saveProduct(in);
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message.toStdString(), r.message);
    EXPECT_EQ(o.focus.toStdString(), r.focus);
  }
  // No refusal wrote a row, so the table still holds only the fixture's two products.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_produk")), 2);

  // With "05" present, the next code is one above the highest, 05 + 1 = "06", written back as two
  // digits.
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_produk (produk_kode, produk_nama) VALUES ('05', 'LAMA')"));
  QString kode;
  // The drawn code is returned through the pointer argument, and the edit below uses it.
  ASSERT_TRUE(svc.saveProduct(product(), &kode).ok());
  EXPECT_EQ(kode, QStringLiteral("06"));
  EXPECT_EQ(value("SELECT produk_nama FROM data_tabungan_produk WHERE produk_kode = '06'"),
            QStringLiteral("TABUNGAN PENDIDIKAN"));
  // The rate typed as "2,5" is stored as 2.5. Rates take a decimal comma; amount boxes refuse one.
  EXPECT_EQ(value("SELECT produk_bunga_persen FROM data_tabungan_produk WHERE produk_kode = '06'"),
            QStringLiteral("2.5"));
  // The opening deposit "1.500.000" is stored as 1500000.00, with the dots read as grouping.
  EXPECT_EQ(value("SELECT produk_min_setoran_awal FROM data_tabungan_produk WHERE produk_kode = '06'"),
            QStringLiteral("1500000.00"));
  // An edit keeps the code and the registration stamp and stamps the update.
  ProductInput edit = product();
  // A non-empty `kode` turns the save into an edit of that row instead of drawing a new code.
  edit.kode = kode;
  edit.nama = QStringLiteral("PENDIDIKAN");
  edit.status = QStringLiteral("9");
  ASSERT_TRUE(svc.saveProduct(edit).ok());
  // The expected text is name, status "9", and "admin" twice. The registration alias survives the
  // edit and the update alias is the session's user.
  EXPECT_EQ(value("SELECT CONCAT(produk_nama, produk_status, produk_reg_alias, produk_upd_alias) "
                  "FROM data_tabungan_produk WHERE produk_kode = '06'"),
            QStringLiteral("PENDIDIKAN9adminadmin"));
  // Editing a code that has no row gives NotFound rather than adding a row.
  edit.kode = QStringLiteral("44");
  EXPECT_EQ(svc.saveProduct(edit).kind, ServiceOutcome::NotFound);
  // The two digits are full at 99: refused, nothing written.
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_produk (produk_kode, produk_nama) VALUES ('99', 'PENUH')"));
  // With "99" taken, the next code would need three digits, so the save is refused with the "key
  // full" text.
  const ServiceOutcome full = svc.saveProduct(product());
  EXPECT_EQ(full.kind, ServiceOutcome::Refused);
  EXPECT_EQ(full.message, setupKeyFullText());
  // Five rows: the two fixture products plus 05, 06 and 99. The refused save added none.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_produk")), 5);
}

// Covers collector codes, which are the office code followed by a per-office three-digit serial,
// an office change that keeps the code, and deletion.
TEST_F(SetupSave, CollectorsCountPerOfficeAndDelete) {
  SetupService svc(KoneksiUtama(), session());
  // The fields are code, office and name. A name with no office is refused for the office, so the
  // office is checked first.
  EXPECT_EQ(svc.saveCollector({QString(), QString(), QStringLiteral("X")}).message,
            QStringLiteral("Kantor belum dipilih!"));
  EXPECT_EQ(svc.saveCollector({QString(), QStringLiteral("01"), QString()}).message,
            QStringLiteral("Nama belum diisi!"));
  // With 01004 present, the next collector of office 01 is 01 + (004 + 1) = "01005".
  TestDb::exec(QStringLiteral("INSERT INTO ref_kolektor VALUES ('01004', '01', 'D')"));
  QString kode;
  // A name with an apostrophe must save as typed; it is read back unchanged further down.
  ASSERT_TRUE(svc.saveCollector({QString(), QStringLiteral("01"), QStringLiteral("Ust. O'Neil")}, &kode).ok());
  EXPECT_EQ(kode, QStringLiteral("01005"));
  // Once office 02 has no collectors left, its serial starts again at 001, giving "02001".
  TestDb::exec(QStringLiteral("DELETE FROM ref_kolektor WHERE kolektor_kantor = '02'"));
  ASSERT_TRUE(svc.saveCollector({QString(), QStringLiteral("02"), QStringLiteral("B")}, &kode).ok());
  EXPECT_EQ(kode, QStringLiteral("02001"));
  // Moving a collector to another office keeps its code.
  ASSERT_TRUE(svc.saveCollector({QStringLiteral("01005"), QStringLiteral("02"), QStringLiteral("Ust. O'Neil")}).ok());
  // The collector now belongs to office 02 but keeps its code 01005.
  EXPECT_EQ(value("SELECT CONCAT(kolektor_kantor, kolektor_nama) FROM ref_kolektor WHERE kolektor_kode = '01005'"),
            QStringLiteral("02Ust. O'Neil"));
  // Deleting with no code picked is refused before any database work.
  EXPECT_EQ(svc.deleteCollector(QString()).message, QStringLiteral("Pilih data!"));
  ASSERT_TRUE(svc.deleteCollector(QStringLiteral("01005")).ok());
  // A second delete of the same code finds nothing and reports NotFound.
  EXPECT_EQ(svc.deleteCollector(QStringLiteral("01005")).kind, ServiceOutcome::NotFound);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM ref_kolektor")), 3);
}

// Covers self-service product refusals in their check order, the next-code rule, and an edit that
// keeps the registration stamp.
TEST_F(SetupSave, SelfServiceProductsSavedAndRefused) {
  SetupService svc(KoneksiUtama(), session());
  AccountFixture::addAccount(QStringLiteral("01.102.00007"), QStringLiteral("01.1.00001"));
  AccountFixture::addAccount(QStringLiteral("01.102.00008"), QStringLiteral("01.1.00002"));
  // Each refusal is a full input plus its expected message. The cases step through name, account,
  // status and amount, each filling in what the previous case lacked.
  struct Refusal {
    SelfServiceInput in;
    const char* message;
  } refusals[] = {
      {{QString(), QString(), QString(), QStringLiteral("0"), false, QString()}, "Nama belum diisi!"},
      {{QString(), QStringLiteral("KANTIN"), QString(), QStringLiteral("0"), false, QString()},
       "Rekening harus diisi!"},
      // an account that does not exist counts as not filled in, as on the watch list
      {{QString(), QStringLiteral("KANTIN"), QStringLiteral("01.102.99999"), QStringLiteral("0"), false,
        QStringLiteral("1")},
       "Rekening harus diisi!"},
      {{QString(), QStringLiteral("KANTIN"), QStringLiteral("' OR '1'='1"), QStringLiteral("0"), false,
        QStringLiteral("1")},
       "Rekening harus diisi!"},
      {{QString(), QStringLiteral("KANTIN"), QStringLiteral("01.102.00007"), QStringLiteral("0"), false, QString()},
       "Status belum dipilih!"},
      {{QString(), QStringLiteral("KANTIN"), QStringLiteral("01.102.00007"), QStringLiteral("dua"), false,
        QStringLiteral("1")},
       "Jumlah tidak valid!"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.message);
    // Both the message and the account go on the trace, because three cases share "Rekening harus
    // diisi!".
    SCOPED_TRACE(r.in.rekening.toStdString());
    EXPECT_EQ(svc.saveSelfService(r.in).message, QLatin1String(r.message));
  }
  // This table starts empty here, and the refusals left it empty.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_mandiri_produk")), 0);
  // Codes 01 and 03 exist, so the next code is one above the highest, "04", and the gap at 02 is
  // not filled.
  TestDb::exec(
      QStringLiteral("INSERT INTO data_mandiri_produk (mandiri_kode, mandiri_nama) VALUES ('01','A'),('03','C')"));
  QString kode;
  ASSERT_TRUE(svc.saveSelfService({QString(), QStringLiteral("LAUNDRY"), QStringLiteral("01.102.00008"),
                                   QStringLiteral("25.000"), true, QStringLiteral("0")},
                                  &kode)
                  .ok());
  EXPECT_EQ(kode, QStringLiteral("04"));
  // The stored amount is "25.000" as 25000.00, the automatic flag is true as 1, and status "0" is
  // kept.
  EXPECT_EQ(value("SELECT CONCAT(mandiri_nominal, '|', mandiri_otomatis, '|', mandiri_status) FROM data_mandiri_produk "
                  "WHERE mandiri_kode = '04'"),
            QStringLiteral("25000.00|1|0"));
  // Code "04" makes this an edit of the product just added.
  ASSERT_TRUE(svc.saveSelfService({QStringLiteral("04"), QStringLiteral("LAUNDRY 2"), QStringLiteral("01.102.00008"),
                                   QStringLiteral("30.000"), false, QStringLiteral("1")})
                  .ok());
  // The expected text is the new name followed by "admin" twice: the registration alias kept and
  // the update alias stamped.
  EXPECT_EQ(value("SELECT CONCAT(mandiri_nama, mandiri_reg_alias, mandiri_upd_alias) FROM data_mandiri_produk "
                  "WHERE mandiri_kode = '04'"),
            QStringLiteral("LAUNDRY 2adminadmin"));
}

// Covers inter-bank account keys, which are the office (2 digits), the bank (3 digits) and a
// three-digit serial per office and bank. It also covers the refusal order and an edit that
// changes the office but keeps the key.
TEST_F(SetupSave, InterBankAccountsKeyPerOfficeAndBank) {
  SetupService svc(KoneksiUtama(), session());
  // The input carries status "9", yet the first add stores status 1, so an add does not take the
  // typed status.
  AbaInput in{QString(),
              QStringLiteral("01"),
              QStringLiteral("002"),
              QStringLiteral("4510307"),
              QStringLiteral("BANK NUSANTARA"),
              QStringLiteral("Jl. Raya 2"),
              QStringLiteral("7012345678"),
              QStringLiteral("YAYASAN"),
              QStringLiteral("15.000.000"),
              QStringLiteral("9")};
  // Each refusal changes the valid input, names the save mode and gives the message. Paired clears
  // prove the order: office before bank, bank before sort code.
  struct Refusal {
    const char* what;
    void (*change)(AbaInput&);
    const char* mode;
    const char* message;
  } refusals[] = {
      {"no office",
       [](AbaInput& a) {
         a.kantor.clear();
         a.bank.clear();
       },
       "tambah", "Pilih kantor!"},
      {"no bank",
       [](AbaInput& a) {
         a.bank.clear();
         a.sandi.clear();
       },
       "tambah", "Pilih bank!"},
      {"no sort code", [](AbaInput& a) { a.sandi.clear(); }, "tambah", "Sandi bank harus diisi!"},
      {"no bank name", [](AbaInput& a) { a.namaBank.clear(); }, "tambah", "Nama bank harus diisi!"},
      {"no account number", [](AbaInput& a) { a.rekening.clear(); }, "tambah", "No. Rekening bank harus diisi!"},
      {"no holder", [](AbaInput& a) { a.atasNama.clear(); }, "tambah", "Atas nama rekening harus diisi!"},
      {"empty status in edit",
       [](AbaInput& a) {
         // The status is checked in "edit" mode. The edit uses a code that does not exist yet, so
         // this refusal comes before any lookup of the row.
         a.status.clear();
         a.kode = QStringLiteral("01002001");
       },
       "edit", "Status belum dipilih!"},
      {"balance no number", [](AbaInput& a) { a.saldoMigrasi = QStringLiteral("abc"); }, "tambah",
       "Jumlah tidak valid!"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    AbaInput a = in;
    r.change(a);
    EXPECT_EQ(svc.saveAba(QLatin1String(r.mode), a).message, QLatin1String(r.message));
  }
  QString kode;
  // The first account of office 01 at bank 002 gets the key 01 + 002 + 001 = "01002001".
  ASSERT_TRUE(svc.saveAba(QStringLiteral("tambah"), in, &kode).ok());
  EXPECT_EQ(kode, QStringLiteral("01002001"));
  EXPECT_EQ(value("SELECT CONCAT(aba_status, '|', aba_saldo_migrasi) FROM data_aba_master WHERE aba_kode = ?", {kode}),
            QStringLiteral("1|15000000.00"));
  // The same office and bank again give the next serial, "01002002".
  ASSERT_TRUE(svc.saveAba(QStringLiteral("tambah"), in, &kode).ok());
  EXPECT_EQ(kode, QStringLiteral("01002002"));
  in.bank = QStringLiteral("008");
  // A different bank restarts the serial, giving 01 + 008 + 001 = "01008001".
  ASSERT_TRUE(svc.saveAba(QStringLiteral("tambah"), in, &kode).ok());
  EXPECT_EQ(kode, QStringLiteral("01008001"));
  // An edit to another office keeps the key.
  in.kode = QStringLiteral("01002001");
  // This edit uses key 01002001 with office 02 and bank 008, the bank changed above for the third
  // add.
  in.kantor = QStringLiteral("02");
  ASSERT_TRUE(svc.saveAba(QStringLiteral("edit"), in).ok());
  // The expected "020089" is office 02, bank 008 and status 9. The key stays 01002001 even though
  // the office and bank changed, and an edit stores the typed status.
  EXPECT_EQ(value("SELECT CONCAT(aba_kantor, aba_bank, aba_status) FROM data_aba_master WHERE aba_kode = '01002001'"),
            QStringLiteral("020089"));
}
