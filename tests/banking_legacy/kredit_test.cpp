// The loan forms: the loan editor's checks, numbers, insert and update, the lock of active
// accounts and of a one-office user, the photograph, failures that keep the form open, two
// clerks drawing numbers at once; and the inert loan product form.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "banking_legacy/KreditService.h"
#include "banking_legacy/Register.h"
#include "banking_legacy/frmKreMaster.h"
#include "banking_legacy/frmKreProduk.h"
#include "core/AppPaths.h"
#include "core/DataEvents.h"
#include "core/Session.h"
#include "core/browse/BrowserView.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenArgs.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/PhotoBox.h"
#include "support/HiddenTable.h"
#include "support/MessageScript.h"
#include "support/PickerStandIn.h"
#include "support/TestDb.h"
#include "support/TwoClerks.h"

namespace {

// Reads one column of the account row with this number as text. The column name is spliced into
// the statement, and the account number is bound as a parameter.
QString column(const QString& rekening, const char* col) {
  return TestDb::scalar(QStringLiteral("SELECT %1 FROM data_tabungan_master WHERE tab_rekening = ?").arg(col),
                        {rekening})
      .toString();
}

// Counts every account row, whichever code wrote it. Tests use it to prove that a refused or
// failed save left the table untouched.
int accounts() { return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_master")); }

// An account as another screen would have written it.
void addAccount(const QString& rekening, const QString& nasabah, int status) {
  // The office is the first two characters of the number, the product is characters five and six,
  // and the collector is the office followed by "001". For example, "01.102.00090" gives office
  // "01", product "02" and collector "01001". The minimum deposit 7 and effective balance 1234567
  // are values the edit test tells apart from the product's terms.
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                              "tab_pemilik, tab_kolektor, tab_status, tab_alternatif, tab_tgl_buka, "
                              "tab_bunga_metode, tab_min_setoran, tab_saldo_efektif) VALUES (?, LEFT(?, 2), ?, "
                              "SUBSTRING(?, 5, 2), '1', CONCAT(LEFT(?, 2), '001'), ?, 'ALT-9', '2024-01-15', '1', 7, "
                              "1234567)"),
               {rekening, rekening, nasabah, rekening, rekening, status});
}

// Builds a solid-colour JPEG of 30 by 40 pixels at quality 90 in memory, through a QBuffer over
// the returned byte array, so the photo test can store it in the database without any file.
QByteArray jpeg(const QColor& colour) {
  QImage img(30, 40, QImage::Format_RGB32);
  img.fill(colour);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPG", 90);
  return bytes;
}

// Input that passes every save check: customer, product and collector all belong to office "01" as
// seeded in SetUp, and amounts use dots between thousands. Each check case blanks or spoils one
// field of this base.
KreditInput valid() {
  KreditInput in;
  in.kantor = QStringLiteral("01");
  in.nasabah = QStringLiteral("01.1.00001");
  in.produk = QStringLiteral("01");
  in.pemilik = QStringLiteral("874");
  in.kolektor = QStringLiteral("01001");
  in.bungaMetode = QStringLiteral("1");
  in.status = QStringLiteral("0");
  in.tglBuka = QDate(2024, 5, 6);
  in.setoranMinimal = QStringLiteral("50.000");
  in.saldoMinimal = QStringLiteral("10.000");
  in.adminBulanan = QStringLiteral("1.500");
  in.saldoMinBunga = QStringLiteral("0");
  in.bungaPersen = QStringLiteral("0");
  return in;
}

class KreditTest : public DbTest {
protected:
  // Settings are reloaded first so every test starts from the shipped alias setting, which the
  // lock test checks. The rows seeded below are the entries later expected on the form, such as "0
  // : NONE" for status and "874 : PERORANGAN" for owner kind.
  void SetUp() override {
    DbTest::SetUp();
    KreditSettings::reload();
    TestDb::exec(
        QStringLiteral("INSERT INTO kode_komponen (combo_komponen, combo_kode, combo_text) VALUES "
                       "('19','1','SALDO TERENDAH'),('19','2','SALDO RATA-RATA HARIAN'),"
                       "('99','0','NONE'),('99','1','AKTIF'),('99','2','BLOKIR')"));
    TestDb::exec(QStringLiteral(
        "INSERT INTO kode_pemilik (pemilik_kode, pemilik_nama) VALUES ('1','SANTRI PUTRA'),('874','PERORANGAN')"));
    // Product "02" carries terms unlike "01" (minimum deposit 100000, method "2", interest minimum
    // 100000, rate 2.5) so the edit test can see that a product change rewrites them.
    TestDb::exec(
        QStringLiteral("INSERT INTO data_tabungan_produk (produk_kode, produk_nama, produk_min_setoran_awal, "
                       "produk_min_setoran_berikut, produk_min_saldo, produk_adm_bulanan, produk_bunga_metode, "
                       "produk_bunga_minsaldo, produk_bunga_persen, produk_status) VALUES "
                       "('01','PINJAMAN SANTRI',50000,25000,10000,1500,'1',0,0,1),"
                       "('02','PINJAMAN KOPERASI',100000,40000,0,0,'2',100000,2.5,1)"));
    // One collector per office: a user pinned to office "02" must see exactly one entry in the
    // collector list.
    TestDb::exec(
        QStringLiteral("INSERT INTO ref_kolektor (kolektor_kode, kolektor_kantor, kolektor_nama) VALUES "
                       "('01001','01','UST. HASAN'),('02001','02','USTDZ. AMINAH')"));
    TestDb::exec(QStringLiteral(
        "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, "
        "nasabah_alamat_lengkap, nasabah_anggota, nasabah_pns, nasabah_status) VALUES "
        "('01.1.00001', '01', 'A-0001', 'Ahmad Fauzi', 'Jl. Mawar 1', '1', '0', 1),"
        "('02.1.00001', '02', 'B-0001', 'Budi Santoso', 'Kp. Asri', '0', '1', 1)"));
  }
  // The modal runner that registry tests set is cleared, and settings set by the lock test are
  // reloaded, so neither carries into the next test.
  void TearDown() override {
    ScreenRegistry::instance().setModalRunner(nullptr);
    KreditSettings::reload();
    DbTest::TearDown();
  }
  // The editor opened as its opener opens it.
  std::unique_ptr<frmKreMaster> open(const QString& mode, const QString& rekening = {}) {
    // The opener's row carries the account number in its second element, as a browser row does.
    // Form_Load is called directly so the load runs without showing the form.
    auto f = std::make_unique<frmKreMaster>();
    f->view = mode;
    f->openerRow = QStringList{QString(), rekening};
    f->Form_Load();
    return f;
  }
  // A complete new account on the form: office 01, the first customer, product 01, collector 01001.
  std::unique_ptr<frmKreMaster> filledNew() {
    // The office is set before the collector so office "01"'s collector list exists when "01001"
    // is typed.
    auto f = open(QStringLiteral("tambah"));
    f->txtKdKantor->setText(QStringLiteral("01"));
    // The row follows the picker's layout: id, office, alt1, name, address, status text, then the
    // two flags the form shows in txtAnggota and txtPns.
    f->takeCustomer({QString(), QStringLiteral("01.1.00001"), QStringLiteral("01"), QStringLiteral("A-0001"),
                     QStringLiteral("Ahmad Fauzi"), QStringLiteral("Jl. Mawar 1"), QStringLiteral("AKTIF"),
                     QStringLiteral("1"), QStringLiteral("0")});
    f->txtKdProduk->setText(QStringLiteral("01"));
    f->txtKdKolektor->setText(QStringLiteral("01001"));
    return f;
  }
};

}  // namespace

// Each case blanks or spoils fields of a valid input and expects the first failing check's message
// and focus target. "Everything empty" shows the customer is checked first. "Office and all after
// it" shows that once the office fails, the later product and status checks are not reported.
TEST_F(KreditTest, SaveChecksRunInTheirOrderWithTheirTextAndFocus) {
  struct Case {
    const char* what;
    void (*blank)(KreditInput&);
    const char* message;
    const char* focus;
  } cases[] = {
      {"everything empty", [](KreditInput& k) { k = KreditInput(); }, "Pilih nasabah!", "cmdCari"},
      {"customer", [](KreditInput& k) { k.nasabah.clear(); }, "Pilih nasabah!", "cmdCari"},
      {"office", [](KreditInput& k) { k.kantor.clear(); }, "Pilih kantor!", "cboKantor"},
      {"office and all after it",
       [](KreditInput& k) {
         k.kantor.clear();
         k.produk.clear();
         k.status.clear();
       },
       "Pilih kantor!", "cboKantor"},
      {"product", [](KreditInput& k) { k.produk.clear(); }, "Pilih produk!", "cboProduk"},
      {"owner kind", [](KreditInput& k) { k.pemilik.clear(); }, "Pilih jenis pemilik!", "cboPemilik"},
      {"collector", [](KreditInput& k) { k.kolektor.clear(); }, "Pilih kolektor!", "cboKolektor"},
      {"interest method", [](KreditInput& k) { k.bungaMetode.clear(); }, "Pilih metode hitung bunga!", "cboBunga"},
      {"status", [](KreditInput& k) { k.status.clear(); }, "Pilih status rekening!", "cboStatus"},
      {"an amount that is text", [](KreditInput& k) { k.adminBulanan = QStringLiteral("seribu"); },
       "Jumlah tidak valid!", "txtAdminBulanan"},
      {"a rate that is text", [](KreditInput& k) { k.bungaPersen = QStringLiteral("dua"); }, "Jumlah tidak valid!",
       "txtBunga"},
  };
  KreditService svc(KoneksiUtama(), session());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KreditInput in = valid();
    c.blank(in);
    // valid() has no account number, yet edit mode gets the same refusal rather than NotFound, so
    // the checks run before the account is looked up.
    for (const char* mode : {"tambah", "edit"}) {
      const ServiceOutcome o = svc.save(QLatin1String(mode), in);
      EXPECT_EQ(o.kind, ServiceOutcome::Refused);
      EXPECT_EQ(o.message, QLatin1String(c.message));
      EXPECT_EQ(o.focus, QLatin1String(c.focus));
    }
  }
  // No case, in either mode, wrote a row.
  EXPECT_EQ(accounts(), 0);

  // On the form: every box empty, then only the collector missing.
  auto f = open(QStringLiteral("tambah"));
  f->show();
  // Records the texts and icons of the messages the form shows from here on; clear() restarts the
  // record between clicks.
  MessageScript ms;
  f->cmdSimpan->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Pilih nasabah!")});
  EXPECT_EQ(ms.lastIcon(), MsgIcon::Warning);
  // ASSERT so the next line never dereferences a null focus widget.
  ASSERT_NE(f->focusWidget(), nullptr);
  EXPECT_EQ(f->focusWidget()->objectName(), QStringLiteral("cmdCari"));
  // A second, fully filled form with only the collector removed proves the form gets past every
  // earlier check and moves focus to the collector list, not to its text box.
  auto g = filledNew();
  g->show();
  g->txtKdKolektor->clear();
  ms.clear();
  g->cmdSimpan->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Pilih kolektor!")});
  ASSERT_NE(g->focusWidget(), nullptr);
  EXPECT_EQ(g->focusWidget()->objectName(), QStringLiteral("cboKolektor"));
  // A refused save leaves the dialog open.
  EXPECT_TRUE(g->isVisible());
  EXPECT_EQ(accounts(), 0);
}

TEST_F(KreditTest, NewAccountsTakeTheSharedNumberAndStartWithStatusZero) {
  KreditService svc(KoneksiUtama(), session());
  KreditInput in = valid();
  in.status = QStringLiteral("1");  // the status box does not decide a new account's status
  // A comma in the rate is read as the decimal mark: "2,5" is stored as 2.5.
  in.bungaPersen = QStringLiteral("2,5");
  // Leading and trailing blanks and the apostrophe are stored untouched, since the text goes to
  // the server as a bound value.
  in.alternatif = QStringLiteral("  O'Hara ");
  // Dots group thousands: "1.000.000" is stored as 1000000.00, and valid()'s fee "1.500" as
  // 1500.00.
  in.setoranMinimal = QStringLiteral("1.000.000");
  KreditInput saved;
  ASSERT_TRUE(svc.save(QStringLiteral("tambah"), in, &saved).ok());
  EXPECT_EQ(saved.rekening, QStringLiteral("01.101.00001"));
  const QString rek = saved.rekening;
  EXPECT_EQ(column(rek, "tab_status"), QStringLiteral("0"));
  EXPECT_EQ(column(rek, "tab_alternatif"), QStringLiteral("  O'Hara "));  // as typed
  EXPECT_EQ(column(rek, "tab_min_setoran"), QStringLiteral("1000000.00"));
  EXPECT_EQ(column(rek, "tab_adm_bulanan"), QStringLiteral("1500.00"));
  EXPECT_EQ(column(rek, "tab_bunga_persen"), QStringLiteral("2.5"));
  EXPECT_EQ(column(rek, "tab_pemilik"), QStringLiteral("874"));
  EXPECT_EQ(column(rek, "tab_tgl_buka"), QStringLiteral("2024-05-06"));
  // The register alias and address come from the session, and an insert leaves the update date
  // NULL.
  EXPECT_EQ(column(rek, "tab_reg_alias"), QStringLiteral("admin"));
  EXPECT_EQ(column(rek, "tab_reg_ip"), QStringLiteral("127.0.0.1"));
  EXPECT_TRUE(TestDb::scalar(QStringLiteral("SELECT tab_upd_date FROM data_tabungan_master")).isNull());

  // The sequence counts every account of the prefix, whichever screen wrote it.
  addAccount(QStringLiteral("01.101.00041"), QStringLiteral("02.1.00001"), 1);
  addAccount(QStringLiteral("01.102.00090"), QStringLiteral("02.1.00001"), 1);
  addAccount(QStringLiteral("02.101.00070"), QStringLiteral("02.1.00001"), 1);
  ASSERT_TRUE(svc.save(QStringLiteral("tambah"), valid(), &saved).ok());
  EXPECT_EQ(saved.rekening, QStringLiteral("01.101.00042"));
  // Past the five digits the number grows wider, as every writer of the table's numbers does.
  addAccount(QStringLiteral("01.101.99999"), QStringLiteral("02.1.00001"), 1);
  ASSERT_TRUE(svc.save(QStringLiteral("tambah"), valid(), &saved).ok());
  // The form's save further down then takes 100001, so the six-digit number keeps counting.
  EXPECT_EQ(saved.rekening, QStringLiteral("01.101.100000"));

  // The form shows the rate as saved, says so only after the commit and closes.
  auto f = filledNew();
  // The typed "3,75" is stored as 3.75 and comes back in the box in that stored form.
  f->txtBunga->setText(QStringLiteral("3,75"));
  // The spy counts DataEvents::changed emissions; exactly one, naming accounts, must follow the
  // save.
  QSignalSpy announced(&DataEvents::instance(), &DataEvents::changed);
  MessageScript ms;
  f->show();
  f->cmdSimpan->click();
  // Only the saved message appears, the dialog ends Accepted, and the number box shows the newly
  // drawn account number.
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Data telah disimpan")});
  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_EQ(f->txtBunga->text(), QStringLiteral("3.75"));
  EXPECT_EQ(f->txtNoRekening->text(), QStringLiteral("01.101.100001"));
  EXPECT_EQ(column(f->txtNoRekening->text(), "tab_bunga_persen"), QStringLiteral("3.75"));
  ASSERT_EQ(announced.size(), 1);
  EXPECT_EQ(announced[0][0].toString(), DataKind::Accounts);
}

TEST_F(KreditTest, EditKeepsTheNumberAndStoresTheProductsCurrentTerms) {
  const QString rek = QStringLiteral("02.101.00007");
  addAccount(rek, QStringLiteral("02.1.00001"), 2);
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_kolektor = '02001'"));
  auto f = open(QStringLiteral("edit"), rek);
  // The load fills every box from the stored row and the customer's record, and shows the
  // effective balance grouped as "1.234.567".
  EXPECT_EQ(f->txtNoRekening->text(), rek);
  EXPECT_EQ(f->txtKdKantor->text(), QStringLiteral("02"));
  EXPECT_EQ(f->txtKdKolektor->text(), QStringLiteral("02001"));  // set after the office listed its collectors
  EXPECT_EQ(f->cboKolektor->currentText(), QStringLiteral("02001 : USTDZ. AMINAH"));
  EXPECT_EQ(f->txtKdStatus->text(), QStringLiteral("2"));
  EXPECT_EQ(f->txtRekAlternatif->text(), QStringLiteral("ALT-9"));
  EXPECT_EQ(f->dtReg->date(), QDate(2024, 1, 15));
  EXPECT_EQ(f->txtNamaLengkap->text(), QStringLiteral("Budi Santoso"));
  EXPECT_EQ(f->txtAlamat->text(), QStringLiteral("Kp. Asri"));
  EXPECT_EQ(f->txtAlt1->text(), QStringLiteral("B-0001"));
  EXPECT_EQ(f->txtAnggota->text(), QStringLiteral("0"));
  EXPECT_EQ(f->txtPns->text(), QStringLiteral("1"));
  EXPECT_EQ(f->txtSetoranMinimal->text(), QStringLiteral("50.000"));  // the product's, not the stored 7
  EXPECT_EQ(f->txtSaldoEfektif->text(), QStringLiteral("1.234.567"));

  // Another product and office: the number stays, the new product's terms are written.
  f->txtKdKantor->setText(QStringLiteral("01"));
  f->txtKdKolektor->setText(QStringLiteral("01001"));
  f->txtKdProduk->setText(QStringLiteral("02"));
  EXPECT_EQ(f->txtSetoranMinimal->text(), QStringLiteral("100.000"));
  f->txtRekAlternatif->setText(QStringLiteral("d'Arc"));
  MessageScript ms;
  f->show();
  f->cmdSimpan->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Data telah disimpan")});
  EXPECT_EQ(accounts(), 1);
  EXPECT_EQ(column(rek, "tab_kantor"), QStringLiteral("01"));
  EXPECT_EQ(column(rek, "tab_produk"), QStringLiteral("02"));
  // The terms written are product "02"'s: deposit and interest minimum 100000, method "2", rate
  // 2.5. Status keeps its stored 2, unlike the insert above, which wrote 0 when given 1.
  EXPECT_EQ(column(rek, "tab_min_setoran"), QStringLiteral("100000.00"));
  EXPECT_EQ(column(rek, "tab_bunga_minsaldo"), QStringLiteral("100000.00"));
  EXPECT_EQ(column(rek, "tab_bunga_metode"), QStringLiteral("2"));
  EXPECT_EQ(column(rek, "tab_bunga_persen"), QStringLiteral("2.5"));
  EXPECT_EQ(column(rek, "tab_status"), QStringLiteral("2"));
  EXPECT_EQ(column(rek, "tab_alternatif"), QStringLiteral("d'Arc"));
  EXPECT_EQ(column(rek, "tab_upd_alias"), QStringLiteral("admin"));
  EXPECT_EQ(column(rek, "tab_saldo_efektif"), QStringLiteral("1234567.00"));  // never written

  // An account that went away is not reported as saved.
  KreditService svc(KoneksiUtama(), session());
  KreditInput gone = valid();
  gone.rekening = QStringLiteral("01.101.00999");
  EXPECT_EQ(svc.save(QStringLiteral("edit"), gone).kind, ServiceOutcome::NotFound);
}

// Locking happens only when the account is active (status 1) and the session alias differs from
// the setting. An empty setting matches no alias, so even the shipped one is locked.
TEST_F(KreditTest, ActiveAccountsLockTheTextBoxesExceptForTheSettingsAlias) {
  struct Case {
    const char* what;
    int status;
    const char* alias;
    const char* allowed;  // the setting
    bool locked;
  } cases[] = {
      {"active, another user", 1, "admin", "kovel", true},
      {"active, the shipped alias", 1, "kovel", "kovel", false},
      {"blocked account", 2, "admin", "kovel", false},
      {"status 0", 0, "admin", "kovel", false},
      {"setting names another alias", 1, "budi", "budi", false},
      {"the old alias once the setting changed", 1, "kovel", "budi", true},
      {"setting empty: nobody", 1, "kovel", "", true},
  };
  EXPECT_EQ(KreditSettings::current().activeEditAlias, QStringLiteral("kovel"));  // the shipped file
  const QString rek = QStringLiteral("01.101.00003");
  addAccount(rek, QStringLiteral("01.1.00001"), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The single account's status is rewritten for each case, so each open reads that case's
    // state.
    TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_status = ?"), {c.status});
    // The case's alias becomes the current setting; TearDown reloads the shipped one.
    KreditSettings s;
    s.activeEditAlias = QLatin1String(c.allowed);
    KreditSettings::setCurrent(s);
    session().xUserAlias = QLatin1String(c.alias);
    auto f = open(QStringLiteral("edit"), rek);
    // All six code boxes must follow the case's lock state together.
    for (QLineEdit* e :
         {f->txtKdKantor, f->txtKdProduk, f->txtKdPemilik, f->txtKdKolektor, f->txtKdStatus, f->txtRekAlternatif})
      EXPECT_EQ(e->isReadOnly(), c.locked) << e->objectName().toStdString();
    // the lists stay usable and still write their codes into the locked boxes
    EXPECT_TRUE(f->cboProduk->isEnabled());
    // Choosing product "02" in the list still writes its code into the read-only box, since
    // read-only stops only typing.
    f->cboProduk->setCurrentIndex(f->cboProduk->findText(QStringLiteral("02"), Qt::MatchStartsWith));
    EXPECT_EQ(f->txtKdProduk->text(), QStringLiteral("02"));
    EXPECT_TRUE(f->dtReg->isEnabled());
  }
}

TEST_F(KreditTest, AOneOfficeUserIsPinnedToTheOffice) {
  // A session office other than "00" pins the form: the office is filled and read-only, the office
  // list is disabled, and collectors are limited to that office.
  session().xKantor = QStringLiteral("02");
  auto f = open(QStringLiteral("tambah"));
  EXPECT_EQ(f->txtKdKantor->text(), QStringLiteral("02"));
  EXPECT_TRUE(f->txtKdKantor->isReadOnly());
  EXPECT_FALSE(f->cboKantor->isEnabled());
  QStringList collectors;
  for (int i = 0; i < f->cboKolektor->count(); ++i) collectors << f->cboKolektor->itemText(i);
  EXPECT_EQ(collectors, QStringList{QStringLiteral("02001 : USTDZ. AMINAH")});
  // A new account opens with status "0" and owner kind "874" preselected in both box and list.
  EXPECT_EQ(f->txtKdStatus->text(), QStringLiteral("0"));
  EXPECT_EQ(f->cboStatus->currentText(), QStringLiteral("0 : NONE"));
  EXPECT_EQ(f->txtKdPemilik->text(), QStringLiteral("874"));
  EXPECT_EQ(f->cboPemilik->currentText(), QStringLiteral("874 : PERORANGAN"));

  // The service holds the restriction too: no new account for another office, and an account
  // of another office is saved where it is but not moved elsewhere.
  KreditService svc(KoneksiUtama(), session());
  // valid() names office "01", so this user of office "02" is refused with the office message and
  // nothing is written.
  const ServiceOutcome o = svc.save(QStringLiteral("tambah"), valid());
  EXPECT_EQ(o.kind, ServiceOutcome::Refused);
  EXPECT_EQ(o.message, QStringLiteral("Pilih kantor!"));
  EXPECT_EQ(accounts(), 0);
  // An account of office "01" kept in office "01" saves even for this user. One of office "03"
  // sent to office "01" is refused, and its stored office stays "03".
  addAccount(QStringLiteral("01.101.00005"), QStringLiteral("01.1.00001"), 0);
  KreditInput in = valid();
  in.rekening = QStringLiteral("01.101.00005");
  EXPECT_TRUE(svc.save(QStringLiteral("edit"), in).ok());
  addAccount(QStringLiteral("03.101.00001"), QStringLiteral("01.1.00001"), 0);
  in.rekening = QStringLiteral("03.101.00001");
  EXPECT_EQ(svc.save(QStringLiteral("edit"), in).kind, ServiceOutcome::Refused);
  EXPECT_EQ(column(in.rekening, "tab_kantor"), QStringLiteral("03"));

  // A user of every office starts with no office and no collectors.
  session().xKantor = QStringLiteral("00");
  auto g = open(QStringLiteral("tambah"));
  EXPECT_TRUE(g->txtKdKantor->text().isEmpty());
  EXPECT_EQ(g->cboKolektor->count(), 0);
  g->cboKantor->setCurrentIndex(g->cboKantor->findText(QStringLiteral("01"), Qt::MatchStartsWith));
  EXPECT_EQ(g->txtKdKantor->text(), QStringLiteral("01"));
  EXPECT_EQ(g->cboKolektor->count(), 1);
}

// Only dot-grouped whole numbers pass. A decimal comma, a sign, an exponent, words or an empty box
// all give the amount message, with focus on the minimum balance box.
TEST_F(KreditTest, AmountsAreReadAsIndonesianNumbersAndTextIsRefused) {
  struct Case {
    const char* text;
    bool ok;
    const char* stored;
  } cases[] = {
      {"1.000.000", true, "1000000.00"},
      {"0", true, "0.00"},
      {"12.345", true, "12345.00"},
      {"satu juta", false, nullptr},
      {"", false, nullptr},
      {"1.000,5", false, nullptr},
      {"-5", false, nullptr},
      {"1e6", false, nullptr},
  };
  KreditService svc(KoneksiUtama(), session());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The table is emptied for each case so an earlier passing case's row cannot break a later
    // case's zero-row check, and numbering restarts.
    TestDb::exec(QStringLiteral("DELETE FROM data_tabungan_master"));
    KreditInput in = valid();
    in.saldoMinimal = QLatin1String(c.text);
    KreditInput saved;
    const ServiceOutcome o = svc.save(QStringLiteral("tambah"), in, &saved);
    EXPECT_EQ(o.ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(column(saved.rekening, "tab_min_saldo"), QLatin1String(c.stored));
    } else {
      EXPECT_EQ(o.message, QStringLiteral("Jumlah tidak valid!"));
      EXPECT_EQ(o.focus, QStringLiteral("txtSaldoMinimal"));
      EXPECT_EQ(accounts(), 0);
    }
  }
  // The amount boxes regroup what they are given; the rate box does not.
  auto f = open(QStringLiteral("tambah"));
  // The amount box regroups digits as soon as they are set, "1500000" to "1.500.000", while the
  // rate box keeps "1500" as given.
  f->txtSaldoAwal->setText(QStringLiteral("1500000"));
  EXPECT_EQ(f->txtSaldoAwal->text(), QStringLiteral("1.500.000"));
  f->txtBunga->setText(QStringLiteral("1500"));
  EXPECT_EQ(f->txtBunga->text(), QStringLiteral("1500"));
}

TEST_F(KreditTest, AProductWithoutAnInterestMethodEmptiesTheMethodAndTheSaveAsksForOne) {
  // Product "03" stores an empty interest method.
  TestDb::exec(
      QStringLiteral("INSERT INTO data_tabungan_produk (produk_kode, produk_nama, produk_min_setoran_awal, "
                     "produk_bunga_metode, produk_status) VALUES ('03', 'PINJAMAN TANPA METODE', 0, '', 1)"));
  auto f = filledNew();
  // Product "01" from filledNew sets method "1". Switching to "03" empties it and shows deposit
  // "0".
  EXPECT_EQ(f->txtKdBunga->text(), QStringLiteral("1"));
  f->txtKdProduk->setText(QStringLiteral("03"));
  EXPECT_TRUE(f->txtKdBunga->text().isEmpty());
  EXPECT_EQ(f->txtSetoranMinimal->text(), QStringLiteral("0"));
  f->show();
  MessageScript ms;
  f->cmdSimpan->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Pilih metode hitung bunga!")});  // its list is locked
  EXPECT_EQ(accounts(), 0);
}

TEST_F(KreditTest, EscAndKeluarCloseWithoutWriting) {
  for (const char* how : {"Esc", "Keluar"}) {
    SCOPED_TRACE(how);
    auto f = filledNew();
    f->show();
    // Focus sits in a text box so Esc is proven to close from inside a line edit, not only from
    // the dialog.
    f->txtRekAlternatif->setFocus();
    MessageScript ms;
    if (QLatin1String(how) == QLatin1String("Esc"))
      QTest::keyClick(f->txtRekAlternatif, Qt::Key_Escape);
    else
      f->cmdKeluar->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_EQ(ms.count(), 0);
  }
  EXPECT_EQ(accounts(), 0);
}

TEST_F(KreditTest, AModeOtherThanAddOrEditIsRefusedAndWritesNothing) {
  MessageScript ms;
  // The unknown mode is reported once during the load, disables the save button and skips the
  // new-account defaults.
  auto f = open(QStringLiteral("hapus"));
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Mode form tidak dikenal!")});
  EXPECT_FALSE(f->cmdSimpan->isEnabled());
  EXPECT_TRUE(f->txtKdStatus->text().isEmpty());  // no defaults
  f->txtKdKantor->setText(QStringLiteral("01"));
  f->takeCustomer({QString(), QStringLiteral("01.1.00001")});
  f->txtKdProduk->setText(QStringLiteral("01"));
  f->txtKdPemilik->setText(QStringLiteral("1"));
  f->txtKdKolektor->setText(QStringLiteral("01001"));
  f->txtKdStatus->setText(QStringLiteral("1"));
  f->show();
  ms.clear();
  // Simpan is called directly because the button is disabled. Even with every box filled, it
  // repeats the refusal, keeps the form open and writes nothing.
  f->Simpan();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Mode form tidak dikenal!")});
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(accounts(), 0);
}

TEST_F(KreditTest, AFailedSaveWarnsWithTheServersTextAndKeepsTheFormOpen) {
  // A BEFORE INSERT trigger makes the server reject each insert with its own message text.
  TestDb::exec(
      QStringLiteral("CREATE TRIGGER kredit_test_refuse BEFORE INSERT ON data_tabungan_master FOR EACH ROW "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ditolak oleh server'"));
  auto f = filledNew();
  f->txtRekAlternatif->setText(QStringLiteral("ALT-1"));
  f->show();
  MessageScript ms;
  f->cmdSimpan->click();
  // The trigger is dropped before any ASSERT, so an early return cannot leave it behind for later
  // tests.
  TestDb::exec(QStringLiteral("DROP TRIGGER kredit_test_refuse"));
  ASSERT_EQ(ms.count(), 1);
  EXPECT_TRUE(ms.last().contains(QStringLiteral("ditolak oleh server")));
  EXPECT_FALSE(ms.texts().contains(QStringLiteral("Data telah disimpan")));
  EXPECT_TRUE(f->isVisible());
  EXPECT_NE(f->result(), QDialog::Accepted);
  // The form keeps the typed alternative number and the customer, and gets no account number.
  EXPECT_EQ(f->txtRekAlternatif->text(), QStringLiteral("ALT-1"));
  EXPECT_EQ(f->txtKode->text(), QStringLiteral("01.1.00001"));
  EXPECT_TRUE(f->txtNoRekening->text().isEmpty());
  EXPECT_EQ(accounts(), 0);
  // the same form saves once the server takes it
  ms.clear();
  // The same form, unchanged, now saves, so a failed save leaves it fit to retry.
  f->cmdSimpan->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Data telah disimpan")});
  EXPECT_EQ(accounts(), 1);
}

TEST_F(KreditTest, ThePhotoIsShownStretchedWithoutAFile) {
  TestDb::exec(QStringLiteral("INSERT INTO data_nasabah_foto (foto_kode, foto_file) VALUES (?, ?)"),
               {QStringLiteral("01.1.00001"), jpeg(Qt::red)});
  auto f = open(QStringLiteral("tambah"));
  f->txtKdKantor->setText(QStringLiteral("01"));
  // a picker hands its row back; the form writes it into its own boxes
  QString mode;
  // pickerHandsBack makes the customer picker return this row and records the mode it was opened
  // with.
  pickerHandsBack(QStringLiteral("frmNasabahCari"),
                  {QString(), QStringLiteral("01.1.00001"), QStringLiteral("01"), QStringLiteral("A-0001"),
                   QStringLiteral("Ahmad Fauzi"), QStringLiteral("Jl. Mawar 1"), QStringLiteral("AKTIF"),
                   QStringLiteral("1"), QStringLiteral("0")},
                  &mode);
  f->cmdCari->click();
  // The editor opens the picker in mode "KreditMaster" and copies the returned fields into its own
  // boxes.
  EXPECT_EQ(mode, QStringLiteral("KreditMaster"));
  EXPECT_EQ(f->txtKode->text(), QStringLiteral("01.1.00001"));
  EXPECT_EQ(f->txtNamaLengkap->text(), QStringLiteral("Ahmad Fauzi"));
  EXPECT_EQ(f->txtAlt1->text(), QStringLiteral("A-0001"));
  EXPECT_EQ(f->txtAlamat->text(), QStringLiteral("Jl. Mawar 1"));
  EXPECT_EQ(f->txtAnggota->text(), QStringLiteral("1"));
  EXPECT_EQ(f->txtPns->text(), QStringLiteral("0"));
  // The picture fills the whole drawing area whatever its own 30 by 40 shape. The middle pixel is
  // checked with slack because JPEG shifts colours slightly.
  const QImage shown = f->picFoto->picture();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.size(), f->picFoto->drawingArea());  // stretched over the whole box
  const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
  EXPECT_GT(middle.red(), 200);
  EXPECT_LT(middle.green(), 60);
  // The photo is shown from the stored bytes, with no foto.jpg left in the program directory.
  EXPECT_FALSE(QDir(AppPaths::programDir()).exists(QStringLiteral("foto.jpg")));

  // a customer without a photo empties the box; an id of four characters or fewer changes nothing
  f->txtKode->setText(QStringLiteral("02.1.00001"));
  EXPECT_TRUE(f->picFoto->picture().isNull());
  f->txtKode->setText(QStringLiteral("01.1.00001"));
  ASSERT_FALSE(f->picFoto->picture().isNull());
  f->txtKode->setText(QStringLiteral("0001"));
  EXPECT_FALSE(f->picFoto->picture().isNull());
}

TEST_F(KreditTest, SearchAndProfileButtonsNeedTheirBoxesAndHandValues) {
  // With no office chosen, the customer search refuses and focuses the office list; with no
  // customer, the profile button refuses.
  session().xKantor = QStringLiteral("00");
  auto f = open(QStringLiteral("tambah"));
  f->show();
  MessageScript ms;
  f->cmdCari->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Pilih kantor!")});
  ASSERT_NE(f->focusWidget(), nullptr);
  EXPECT_EQ(f->focusWidget()->objectName(), QStringLiteral("cboKantor"));
  ms.clear();
  f->cmdProfil->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Pilih data!")});

  // The factory records the arguments the profile screen is opened with and returns a plain
  // dialog.
  ScreenArgs handed;
  ScreenRegistry::instance().addModal(QStringLiteral("frmNasabahMaster"),
                                      ScreenRegistry::Factory([&handed](QWidget* p, const ScreenArgs& a) -> QDialog* {
                                        handed = a;
                                        return new QDialog(p);
                                      }));
  // A runner that does nothing keeps the dialog from blocking the test.
  ScreenRegistry::instance().setModalRunner([](QDialog*) {});
  f->txtKode->setText(QStringLiteral("02.1.00001"));
  ms.clear();
  f->cmdProfil->click();
  EXPECT_EQ(ms.count(), 0);
  EXPECT_EQ(handed.view, QStringLiteral("KreMaster"));
  // The customer id travels in the std::any value as a CustomerArg. any_cast on a pointer gives
  // null on a type mismatch, which the ASSERT catches.
  const auto* customer = std::any_cast<CustomerArg>(&handed.value);
  ASSERT_NE(customer, nullptr);
  EXPECT_EQ(customer->nasabahId, QStringLiteral("02.1.00001"));
}

TEST_F(KreditTest, TwoClerksDrawingOnOnePrefixNeverShareANumber) {
  constexpr int kEach = 15;
  // Each clerk saves 15 new accounts on its own connection and session and hands back the number
  // drawn.
  const ClerksNumbers r = twoClerksSaving(kEach, [](DbConnection& conn, const Session& s, QString* number) {
    KreditInput saved;
    const ServiceOutcome o = KreditService(conn, s).save(QStringLiteral("tambah"), valid(), &saved);
    *number = saved.rekening;
    return o;
  });
  // No save failed, 30 numbers came back and 30 rows exist. The highest is "01.101.00030", that is
  // 30 padded to five digits, so the clerks' saves drew numbers in one shared sequence.
  EXPECT_EQ(r.failures, 0);
  EXPECT_EQ(r.numbers.size(), 2 * kEach);
  EXPECT_EQ(accounts(), 2 * kEach);
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT MAX(tab_rekening) FROM data_tabungan_master")).toString(),
            QStringLiteral("01.101.%1").arg(2 * kEach, 5, 10, QLatin1Char('0')));
}

TEST_F(KreditTest, TheBrowsersLoanViewOpensTheEditorThroughTheRegistry) {
  registerBankingLegacyScreens();
  EXPECT_TRUE(ScreenRegistry::instance().hasModal(QStringLiteral("frmKreMaster")));
  EXPECT_TRUE(ScreenRegistry::instance().hasModal(QStringLiteral("frmKreProduk")));
  // The browser's loan view names frmKreMaster as its editor and lists accounts among its data
  // kinds.
  const Browser::View* v = Browser::registeredView(QStringLiteral("KreditMaster"));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->editor, QStringLiteral("frmKreMaster"));
  EXPECT_TRUE(v->dataKinds.contains(DataKind::Accounts));
  addAccount(QStringLiteral("01.101.00009"), QStringLiteral("01.1.00001"), 0);
  frmKreMaster* seen = nullptr;
  QString number;
  // The runner shows the dialog instead of running it modally, and reads the number box right
  // after, proving the row's number reached the load.
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) {
    seen = qobject_cast<frmKreMaster*>(d);
    if (seen) {
      seen->show();  // the first show runs the load
      number = seen->txtNoRekening->text();
    }
  });
  // The mode and a row with the number in its second element are passed just as open() passes
  // them.
  EXPECT_TRUE(ScreenRegistry::instance().showModal(QStringLiteral("frmKreMaster"), nullptr, QStringLiteral("edit"),
                                                   {QString(), QStringLiteral("01.101.00009")}));
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(number, QStringLiteral("01.101.00009"));
}

TEST(KreditProduk, EscClosesFromAnyControlAndSimpanKeepsEverything) {
  // Esc closes the product form as Rejected from each of these controls, the save button included.
  for (const char* name : {"txtKode", "chkRencana", "txtNama", "txtSaldoBuka", "txtAdmRekening", "cmdSimpan"}) {
    SCOPED_TRACE(name);
    frmKreProduk f;
    f.show();
    QWidget* w = f.findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(w, nullptr);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
  }
  frmKreProduk f;
  f.show();
  // The code box is read-only and starts empty; the two amounts start at "0".
  EXPECT_TRUE(f.txtKode->isReadOnly());
  EXPECT_TRUE(f.txtKode->text().isEmpty());
  EXPECT_FALSE(f.chkRencana->isChecked());
  EXPECT_EQ(f.txtSaldoBuka->text(), QStringLiteral("0"));
  EXPECT_EQ(f.txtAdmRekening->text(), QStringLiteral("0"));
  // Simpan on this form neither closes, warns nor clears: every typed value and the check mark
  // remain, and only Keluar closes it.
  f.txtNama->setText(QStringLiteral("PINJAMAN"));
  QTest::keyClicks(f.txtSaldoBuka, QStringLiteral("1500000"));
  f.chkRencana->setChecked(true);
  MessageScript ms;
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(ms.count(), 0);
  EXPECT_EQ(f.txtNama->text(), QStringLiteral("PINJAMAN"));
  EXPECT_EQ(f.txtSaldoBuka->text(), QStringLiteral("01500000"));  // typed after the "0"; never regrouped
  EXPECT_TRUE(f.chkRencana->isChecked());
  QTest::mouseClick(f.cmdKeluar, Qt::LeftButton);
  EXPECT_FALSE(f.isVisible());
}

// The record's own load failing shows the server's text, and the form then saves nothing: its
// boxes do not hold the stored record, so a save would write their defaults over it.
TEST_F(KreditTest, AFailedLoadShowsTheServersTextAndSavesNothing) {
  const QString rek = QStringLiteral("02.101.00007");
  addAccount(rek, QStringLiteral("02.1.00001"), 2);
  MessageScript ms;
  std::unique_ptr<frmKreMaster> f;
  {
    // HiddenTable hides the accounts table only inside this block, so only the first open's load
    // fails.
    HiddenTable hidden(QStringLiteral("data_tabungan_master"));
    f = open(QStringLiteral("edit"), rek);
  }
  ASSERT_EQ(ms.count(), 1);
  // The message carries the database-error prefix and the server's text naming the table.
  EXPECT_TRUE(ms.last().startsWith(QStringLiteral("Terjadi kesalahan database:\n"))) << ms.last().toStdString();
  EXPECT_TRUE(ms.last().contains(QStringLiteral("data_tabungan_master")));
  EXPECT_FALSE(f->cmdSimpan->isEnabled());
  // a load that works leaves the save on
  ms.clear();
  // The same account, opened once the table is back, loads without a message and keeps save
  // enabled.
  auto g = open(QStringLiteral("edit"), rek);
  EXPECT_EQ(ms.count(), 0);
  EXPECT_TRUE(g->cmdSimpan->isEnabled());
}
