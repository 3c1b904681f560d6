// The browser views of the account side: the joins list what the browser's function-call
// statements listed, row for row, and the views are registered for the browser.
#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <iterator>
#include <memory>

#include "AccountFixture.h"
#include "accounts/AccountViews.h"
#include "accounts/Register.h"
#include "core/DataEvents.h"
#include "core/db/Koneksi.h"
#include "core/db/LikePattern.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"

namespace {

// The lists as first written, with a lookup function per row.
struct FunctionForm {
  // code matches a view by its code. search is the condition appended when searching, and empty
  // means the list never searches. minLength is the shortest text that searches.
  const char* code;
  const char* statement;
  const char* search;
  int minLength;
};
// There must be as many forms as registered account views, each found by its code.
const FunctionForm kFunctionForms[] = {
    {"TabunganMaster",
     "SELECT tab_rekening, tab_kantor, tab_status, tab_alternatif, tab_va_bni, "
     "GetTabProdukNama(tab_produk) as Produk, tab_saldo_efektif, tab_rfid, "
     "GetNasabahKelas(tab_nasabah) as Kelas, tab_syahriah, tab_syahriah2, tab_va_mandiri, "
     "IF(tab_status=0, 'NONE', IF(tab_status=1, 'AKTIF', IF(tab_status=2, 'BLOKIR', "
     "IF(tab_status=4, 'TUTUP', 'DELETE')))) as Status, GetTabPemilik(tab_pemilik) as Pemilik, "
     "GetNasabahNama(tab_nasabah) as Nama, GetNasabahAlamat(tab_nasabah) as Alamat FROM data_tabungan_master ",
     "WHERE tab_rekening LIKE ? OR tab_alternatif LIKE ? OR tab_nasabah LIKE ? "
     "OR GetNasabahNama(tab_nasabah) LIKE ? OR GetNasabahAlamat(tab_nasabah) LIKE ? ",
     3},
    {"TabunganProduk",
     "SELECT produk_kode, produk_nama, produk_perk_tab, produk_perk_biaya, produk_bunga_persen, "
     "produk_status, produk_reg_date, produk_reg_alias FROM data_tabungan_produk ORDER BY produk_kode ASC ",
     "", 0},
    {"AbaMaster",
     "SELECT *, IF(aba_status=1, 'AKTIF', 'DELETE') as Status, GetBankNama(aba_bank) as NamaBank "
     "FROM data_aba_master ",
     "", 0},
};

// The rows a statement lists through a view's cells, the search text bound in each "?".
// The lookup functions' form runs as root: the program's login may call only what the program
// calls.
QStringList listed(const QString& sql, const QString& text,
                   const std::function<QStringList(const DbRecordSource&)>& cells,
                   DbConnection& conn = KoneksiUtama()) {
  QVariantList params;
  // One contains-pattern is bound for each "?" in the statement. The statement without its search
  // condition gets none.
  for (qsizetype i = sql.count(QLatin1Char('?')); i > 0; --i) params << likeContains(text);
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open(sql, conn, params)) << rs.lastError().toStdString();
  QStringList out;
  // Both statements are read through the same view's cells function, so they are compared on the
  // cells the browser shows.
  for (; !rs.AtEnd(); rs.MoveNext()) out << cells(rs).join(QLatin1Char('|'));
  return out;
}

}  // namespace

using AccountViewsTest = AccountTest;

TEST_F(AccountViewsTest, JoinsListWhatTheFunctionStatementsListed) {
  AccountFixture::addAccount(QStringLiteral("01.101.00001"), QStringLiteral("01.1.00001"), 1, QString(),
                             QStringLiteral("A-1"));
  AccountFixture::addAccount(QStringLiteral("01.101.00002"), QStringLiteral("01.1.00002"), 2, QStringLiteral("98810"));
  AccountFixture::addAccount(QStringLiteral("02.102.00001"), QStringLiteral("02.1.00001"), 4);
  // This account's product and holder are both absent, yet it still has to be listed.
  AccountFixture::addAccount(QStringLiteral("01.109.00001"), QStringLiteral("09.9.99999"),
                             3);  // product and holder gone
  TestDb::exec(
      QStringLiteral("UPDATE data_tabungan_master SET tab_saldo_efektif = 12345.5, tab_syahriah = 350000, "
                     "tab_rfid = 'R1', tab_va_mandiri = 'M' WHERE tab_rekening = '01.101.00001'"));
  TestDb::exec(
      QStringLiteral("INSERT INTO data_aba_master (aba_kode, aba_kantor, aba_bank, aba_rekening, aba_atasnama, "
                     "aba_status) VALUES ('01002001','01','002','70','Y',1), ('01007001','01','007','71','Z',9)"));
  const std::vector<Browser::View> views = AccountViews::views();
  ASSERT_EQ(views.size(), std::size(kFunctionForms));
  for (const FunctionForm& f : kFunctionForms) {
    SCOPED_TRACE(f.code);
    const Browser::View* mine = nullptr;
    for (const Browser::View& v : views)
      if (v.code == QLatin1String(f.code)) mine = &v;
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(mine->statement.contains(QLatin1String("GetNasabah")));
    EXPECT_FALSE(mine->dataKinds.isEmpty());
    for (const char* text : {"", "ahm", "'", "%", "01.1", "Melati No", "zz", "\\"}) {
      SCOPED_TRACE(text);
      // Searching needs a search condition, a text at least minLength bytes long, and a non-empty
      // text. With minLength 3 the master view searches for "ahm" but not for "zz" or "'".
      const bool searches =
          QByteArray(f.search).size() > 0 && QByteArray(text).size() >= f.minLength && QByteArray(text).size() > 0;
      const QString a = searches ? mine->statement + mine->searchCondition : mine->statement;
      const QString b = QLatin1String(f.statement) + (searches ? QLatin1String(f.search) : QLatin1String(""));
      const QStringList rowsA = listed(a, QString::fromUtf8(text), mine->cells);
      // The function form runs on the admin connection, because the program's login may not call
      // the lookup functions.
      EXPECT_EQ(rowsA, listed(b, QString::fromUtf8(text), mine->cells, TestDb::admin()));
      if (QByteArray(f.code) == "TabunganMaster" && !searches) {
        // Without a search, all four accounts are listed, including the one with an absent product
        // and holder.
        EXPECT_EQ(rowsA.size(), 4);
      }
    }
  }
}

// Every view except the product list must use a JOIN, and none may call the GetNasabah functions.
// The seven editor and picker screens must be registered as modal screens.
TEST_F(AccountViewsTest, RegisteringAddsTheViewsAndTheScreens) {
  registerAccountScreens();
  for (const char* code : {"TabunganMaster", "TabunganProduk", "AbaMaster"}) {
    SCOPED_TRACE(code);
    const Browser::View* v = Browser::registeredView(QLatin1String(code));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->statement.contains(QLatin1String("JOIN")) || v->code == QLatin1String("TabunganProduk"));
    EXPECT_FALSE(v->statement.contains(QLatin1String("GetNasabah")));
  }
  EXPECT_TRUE(Browser::registeredView(QStringLiteral("TabunganMaster"))->dataKinds.contains(DataKind::Accounts));
  for (const char* form : {"frmTabMaster", "frmTabCari", "frmAbaMaster", "frmAbaCari", "frmTabProduk",
                           "frmAfiliasiKolektor", "frmTabMandiri"})
    EXPECT_TRUE(ScreenRegistry::instance().hasModal(QLatin1String(form))) << form;
}

// Each editor gets the browser's row: an empty cell 0, the key, then a filler cell. The row must
// be loaded into the editor's key box and one data box. The inter-bank migration balance 1500000
// shows as "1.500.000".
TEST_F(AccountViewsTest, EditorsOpenedFromTheBrowserTakeItsSelectedRow) {
  AccountFixture::addAccount(QStringLiteral("01.101.00005"), QStringLiteral("01.1.00001"));
  TestDb::exec(
      QStringLiteral("INSERT INTO data_aba_master (aba_kode, aba_kantor, aba_bank, aba_atasnama, aba_status, "
                     "aba_saldo_migrasi) VALUES ('01002001', '01', '002', 'YAYASAN', 9, 1500000)"));
  registerAccountScreens();
  struct Case {
    const char* form;
    const char* key;
    const char* keyBox;
    const char* box;
    const char* shown;
  } cases[] = {
      {"frmTabMaster", "01.101.00005", "txtNoRekening", "txtNamaLengkap", "Ahmad Fauzi"},
      {"frmTabProduk", "02", "txtKode", "txtNama", "TABUNGAN QURBAN"},
      {"frmAbaMaster", "01002001", "txtID", "txtSaldoMigrasi", "1.500.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    QWidget browser;
    // The browser hands the cells of its selected row: cell 0 empty, then the key.
    std::unique_ptr<QDialog> d(
        ScreenRegistry::instance().createModal(QLatin1String(c.form), &browser, QStringLiteral("edit"),
                                               {QString(), QLatin1String(c.key), QStringLiteral("x")}));
    ASSERT_NE(d, nullptr);
    // The editor loads on its first show, so it must be shown before its boxes are read.
    d->show();  // loads on first showing
    auto* key = d->findChild<QLineEdit*>(QLatin1String(c.keyBox));
    auto* box = d->findChild<QLineEdit*>(QLatin1String(c.box));
    ASSERT_TRUE(key && box);
    EXPECT_EQ(key->text(), QLatin1String(c.key));
    EXPECT_EQ(box->text(), QLatin1String(c.shown));
    d->hide();
  }
}
