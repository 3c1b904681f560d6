// The account editor's save road, driven through the service against the real server.
#include "AccountFixture.h"
#include "accounts/AccountService.h"
#include "core/DataEvents.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"

namespace {

// Amounts use dots for thousands and a comma for decimals. "50.000" is stored as 50000.00 and
// "2,5" as 2.5.
AccountInput valid() {
  AccountInput in;
  in.kantor = QStringLiteral("01");
  in.nasabah = QStringLiteral("01.1.00001");
  in.produk = QStringLiteral("01");
  in.pemilik = QStringLiteral("1");
  in.kolektor = QStringLiteral("01001");
  in.bungaMetode = QStringLiteral("1");
  in.status = QStringLiteral("1");
  in.tglBuka = QDate(2024, 5, 6);
  in.setoranMinimal = QStringLiteral("50.000");
  in.saldoMinimal = QStringLiteral("10.000");
  in.adminBulanan = QStringLiteral("1.500");
  in.saldoMinBunga = QStringLiteral("0");
  in.bungaPersen = QStringLiteral("2,5");
  in.vaAdmin = QStringLiteral("3.000");
  in.syahriah = QStringLiteral("350.000");
  in.syahriah2 = QStringLiteral("450.000");
  in.alternatif = QStringLiteral("ALT-1");
  in.rfid = QStringLiteral("A1B2C3");
  in.vaBni = QStringLiteral("988101100001");
  return in;
}

}  // namespace

using AccountSave = AccountTest;

// Each case breaks its field and also the field checked next, so the reported message proves which
// check comes first. For example, "no product, no owner" must report the product. The office "  "
// shows that a box of blanks counts as empty.
TEST_F(AccountSave, RefusesInTheFixedOrderAndWritesNothing) {
  struct Case {
    const char* what;
    void (*change)(AccountInput&);
    const char* message;
    const char* focus;
  } cases[] = {
      {"everything empty", [](AccountInput& in) { in = AccountInput(); }, "Pilih nasabah!", "cmdCari"},
      {"no customer, other boxes empty too",
       [](AccountInput& in) {
         in.nasabah.clear();
         in.kantor.clear();
         in.produk.clear();
       },
       "Pilih nasabah!", "cmdCari"},
      {"office of blanks", [](AccountInput& in) { in.kantor = QStringLiteral("  "); }, "Pilih kantor!", "cboKantor"},
      {"no product, no owner",
       [](AccountInput& in) {
         in.produk.clear();
         in.pemilik.clear();
       },
       "Pilih produk!", "cboProduk"},
      {"no owner kind",
       [](AccountInput& in) {
         in.pemilik.clear();
         in.kolektor.clear();
       },
       "Pilih jenis pemilik!", "cboPemilik"},
      {"no collector",
       [](AccountInput& in) {
         in.kolektor.clear();
         in.bungaMetode.clear();
       },
       "Pilih kolektor!", "cboKolektor"},
      {"no interest method",
       [](AccountInput& in) {
         in.bungaMetode.clear();
         in.status.clear();
       },
       "Pilih metode hitung bunga!", "cboBunga"},
      {"no status", [](AccountInput& in) { in.status.clear(); }, "Pilih status rekening!", "cboStatus"},
      {"an amount that is no number", [](AccountInput& in) { in.saldoMinimal = QStringLiteral("sepuluh"); },
       "Jumlah tidak valid!", "txtSaldoMinimal"},
      {"an empty amount box", [](AccountInput& in) { in.syahriah2.clear(); }, "Jumlah tidak valid!", "txtSyahriah2"},
      {"a rate that is no number", [](AccountInput& in) { in.bungaPersen = QStringLiteral("2,5%"); },
       "Jumlah tidak valid!", "txtBunga"},
  };
  AccountService svc(KoneksiUtama(), session());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AccountInput in = valid();
    // Each case changes a fresh valid copy, so only its own fields are broken.
    c.change(in);
    // Inserting and editing must refuse with the same message and focus box.
    for (const char* mode : {"tambah", "edit"}) {
      const ServiceOutcome o = svc.save(QString::fromLatin1(mode), in);
      EXPECT_EQ(o.kind, ServiceOutcome::Refused);
      EXPECT_EQ(o.message.toStdString(), c.message);
      EXPECT_EQ(o.focus.toStdString(), c.focus);
    }
  }
  // No refused save may have written a row.
  EXPECT_EQ(AccountFixture::accounts(), 0);
}

TEST_F(AccountSave, InsertWritesTheBoxesWithStatusOneAndWithoutVirtualAccount) {
  QStringList announced;
  // Records every DataEvents change as "kind/key". The connection is undone right after the save,
  // so only that save's announcement is counted.
  auto c =
      QObject::connect(&DataEvents::instance(), &DataEvents::changed,
                       [&](const QString& kind, const QString& key) { announced << kind + QLatin1Char('/') + key; });
  AccountService svc(KoneksiUtama(), session());
  AccountInput in = valid();
  // The insert stores status 1 whatever the box holds, here 9.
  in.status = QStringLiteral("9");  // the insert writes 1 whatever the box holds
  // The stored alternative is trimmed, with the apostrophe turned into a backtick: " O'Brien "
  // becomes "O`Brien".
  in.alternatif = QStringLiteral(" O'Brien ");
  AccountInput saved;
  ASSERT_TRUE(svc.save(QStringLiteral("tambah"), in, &saved).ok());
  QObject::disconnect(c);
  const QString rek = QStringLiteral("01.101.00001");
  EXPECT_EQ(saved.rekening, rek);
  EXPECT_EQ(announced, QStringList{QStringLiteral("tabungan/01.101.00001")});
  // On insert, the VA number is stored empty and the VA admin amount as 0.00, even though the
  // input carries both.
  struct Expect {
    const char* column;
    const char* value;
  } expected[] = {
      {"tab_status", "1"},
      {"tab_kantor", "01"},
      {"tab_nasabah", "01.1.00001"},
      {"tab_alternatif", "O`Brien"},
      {"tab_rfid", "A1B2C3"},
      {"tab_tgl_buka", "2024-05-06"},
      {"tab_min_setoran", "50000.00"},
      {"tab_min_saldo", "10000.00"},
      {"tab_adm_bulanan", "1500.00"},
      {"tab_bunga_persen", "2.5"},
      {"tab_syahriah", "350000.00"},
      {"tab_syahriah2", "450000.00"},
      {"tab_va_bni", ""},
      {"tab_va_admin", "0.00"},
      {"tab_reg_alias", "admin"},
      {"tab_reg_ip", "127.0.0.1"},
      {"tab_kolektor", "01001"},
      {"tab_pemilik", "1"},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.column);
    EXPECT_EQ(AccountFixture::column(rek, QLatin1String(e.column)), QLatin1String(e.value));
  }
  EXPECT_TRUE(TestDb::scalar(QStringLiteral("SELECT tab_pin FROM data_tabungan_master")).isNull());
  // After the save, the connection must have no open transaction.
  EXPECT_FALSE(KoneksiUtama().inTransaction());
}

// An update writes status 2 as given, unlike the insert. It also stores the VA number and VA admin
// amount the insert leaves out.
TEST_F(AccountSave, UpdateWritesEveryBoxButTheNumberAndWarnsWhenTheRowIsGone) {
  AccountFixture::addAccount(QStringLiteral("01.101.00007"), QStringLiteral("01.1.00001"));
  AccountService svc(KoneksiUtama(), session());
  AccountInput in = valid();
  in.rekening = QStringLiteral("01.101.00007");
  in.kantor = QStringLiteral("02");
  in.kolektor = QStringLiteral("02001");
  in.status = QStringLiteral("2");
  ASSERT_TRUE(svc.save(QStringLiteral("edit"), in).ok());
  const QString rek = in.rekening;
  EXPECT_EQ(AccountFixture::column(rek, QStringLiteral("tab_kantor")), QStringLiteral("02"));
  EXPECT_EQ(AccountFixture::column(rek, QStringLiteral("tab_status")), QStringLiteral("2"));
  EXPECT_EQ(AccountFixture::column(rek, QStringLiteral("tab_va_bni")), QStringLiteral("988101100001"));
  EXPECT_EQ(AccountFixture::column(rek, QStringLiteral("tab_va_admin")), QStringLiteral("3000.00"));
  EXPECT_EQ(AccountFixture::column(rek, QStringLiteral("tab_upd_alias")), QStringLiteral("admin"));
  EXPECT_EQ(AccountFixture::accounts(), 1);

  // Editing an account number that is absent reports not found and inserts nothing.
  in.rekening = QStringLiteral("01.101.00099");
  const ServiceOutcome o = svc.save(QStringLiteral("edit"), in);
  EXPECT_EQ(o.kind, ServiceOutcome::NotFound);
  EXPECT_EQ(o.message, QStringLiteral("Data tidak ditemukan!"));
  EXPECT_EQ(AccountFixture::accounts(), 1);
}

TEST_F(AccountSave, TheLoadTellsAnEmptyTextFromANullColumn) {
  // An empty text empties its box; only a NULL column leaves the box as it is.
  AccountFixture::addAccount(QStringLiteral("01.101.00007"), QStringLiteral("01.1.00001"));
  // One empty text and two NULL columns show the difference. The minimum balance checks how
  // amounts are formatted on load.
  TestDb::exec(
      QStringLiteral("UPDATE data_tabungan_master SET tab_alternatif = '', tab_status = NULL, "
                     "tab_saldo_efektif = NULL, tab_min_saldo = 1234567"));
  const Result<std::optional<AccountRecord>> r =
      AccountService(KoneksiUtama(), session()).load(QStringLiteral("01.101.00007"));
  ASSERT_TRUE(r && *r);
  const AccountRecord& rec = **r;
  // '' gives a non-null empty string, while NULL gives a null QString.
  EXPECT_FALSE(rec.input.alternatif.isNull());
  EXPECT_TRUE(rec.input.alternatif.isEmpty());
  EXPECT_TRUE(rec.input.status.isNull());
  EXPECT_TRUE(rec.saldoEfektif.isNull());
  // 1234567 is shown with dots for thousands.
  EXPECT_EQ(rec.input.saldoMinimal, QStringLiteral("1.234.567"));
}
