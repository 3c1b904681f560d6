// The browser views of the account side: the joins list what the browser's function-call
// statements listed, row for row, and the views are registered for the browser.
#include <QDialog>
#include <QLineEdit>
#include <memory>

#include "AccountFixture.h"
#include "accounts/AccountViews.h"
#include "accounts/Register.h"
#include "browser/BrowserViews.h"
#include "core/DataEvents.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"

namespace {

QStringList listed(const Browser::View& v, const QString& text) {
  const Browser::FillResult r = Browser::fill(v, text, KoneksiUtama());
  EXPECT_TRUE(r.ok) << r.error.toStdString();
  QStringList out;
  for (int i = 0; i < r.count; ++i) out << r.row(i).join(QLatin1Char('|'));
  return out;
}

}  // namespace

using AccountViewsTest = AccountTest;

TEST_F(AccountViewsTest, JoinsListWhatTheFunctionStatementsListed) {
  AccountFixture::addAccount(QStringLiteral("01.101.00001"), QStringLiteral("01.1.00001"), 1, QString(), QStringLiteral("A-1"));
  AccountFixture::addAccount(QStringLiteral("01.101.00002"), QStringLiteral("01.1.00002"), 2, QStringLiteral("98810"));
  AccountFixture::addAccount(QStringLiteral("02.102.00001"), QStringLiteral("02.1.00001"), 4);
  AccountFixture::addAccount(QStringLiteral("01.109.00001"), QStringLiteral("09.9.99999"), 3);  // product and holder gone
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_saldo_efektif = 12345.5, tab_syahriah = 350000, "
                              "tab_rfid = 'R1', tab_va_mandiri = 'M' WHERE tab_rekening = '01.101.00001'"));
  TestDb::exec(QStringLiteral("INSERT INTO data_aba_master (aba_kode, aba_kantor, aba_bank, aba_rekening, aba_atasnama, "
                              "aba_status) VALUES ('01002001','01','002','70','Y',1), ('01007001','01','007','71','Z',9)"));
  for (const Browser::View& mine : AccountViews::views()) {
    SCOPED_TRACE(mine.code.toStdString());
    const Browser::View* theirs = Browser::find(mine.code);
    ASSERT_NE(theirs, nullptr);
    ASSERT_EQ(theirs, Browser::find(mine.code));
    EXPECT_EQ(mine.columns.size(), theirs->columns.size());
    EXPECT_EQ(mine.editor, theirs->editor);
    for (const char* text : {"", "ahm", "'", "%", "01.1", "Melati No", "zz"}) {
      SCOPED_TRACE(text);
      const QStringList a = listed(mine, QString::fromUtf8(text)), b = listed(*theirs, QString::fromUtf8(text));
      EXPECT_EQ(a, b);
      if (mine.code == QLatin1String("TabunganMaster") && QByteArray(text).isEmpty()) {
        EXPECT_EQ(a.size(), 4);
      }
    }
    EXPECT_FALSE(mine.dataKinds.isEmpty());
  }
}

TEST_F(AccountViewsTest, RegisteringReplacesTheBrowserViewsAndAddsTheScreens) {
  registerAccountScreens();
  for (const char* code : {"TabunganMaster", "TabunganProduk", "AbaMaster"}) {
    SCOPED_TRACE(code);
    const Browser::View* v = Browser::registeredView(QLatin1String(code));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Browser::find(QLatin1String(code)), v);
    EXPECT_TRUE(v->statement.contains(QLatin1String("JOIN")) || v->code == QLatin1String("TabunganProduk"));
    EXPECT_FALSE(v->statement.contains(QLatin1String("GetNasabah")));
  }
  EXPECT_TRUE(Browser::registeredView(QStringLiteral("TabunganMaster"))->dataKinds.contains(DataKind::Accounts));
  for (const char* form : {"frmTabMaster", "frmTabCari", "frmAbaMaster", "frmAbaCari", "frmTabProduk",
                           "frmAfiliasiKolektor", "frmTabMandiri"})
    EXPECT_TRUE(ScreenRegistry::instance().hasModal(QLatin1String(form))) << form;
}

TEST_F(AccountViewsTest, EditorsOpenedFromTheBrowserTakeItsSelectedRow) {
  AccountFixture::addAccount(QStringLiteral("01.101.00005"), QStringLiteral("01.1.00001"));
  TestDb::exec(QStringLiteral("INSERT INTO data_aba_master (aba_kode, aba_kantor, aba_bank, aba_atasnama, aba_status, "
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
    auto* list = new ListView(&browser);
    list->setObjectName(QStringLiteral("ListView1"));
    list->setColumns({{QStringLiteral("0"), 1}, {QStringLiteral("Kode"), 1000}});
    list->addRow({QString(), QStringLiteral("other")});
    list->addRow({QString(), QLatin1String(c.key)});
    list->setCurrentRow(1);
    std::unique_ptr<QDialog> d(ScreenRegistry::instance().createModal(QLatin1String(c.form), &browser,
                                                                      QStringLiteral("edit")));
    ASSERT_NE(d, nullptr);
    d->show();  // loads on first showing
    auto* key = d->findChild<QLineEdit*>(QLatin1String(c.keyBox));
    auto* box = d->findChild<QLineEdit*>(QLatin1String(c.box));
    ASSERT_TRUE(key && box);
    EXPECT_EQ(key->text(), QLatin1String(c.key));
    EXPECT_EQ(box->text(), QLatin1String(c.shown));
    d->hide();
  }
}
