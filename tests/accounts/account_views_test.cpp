// The browser views of the account side: the joins list what the browser's function-call
// statements listed, row for row, and the views are registered for the browser.
#include "AccountFixture.h"
#include "accounts/AccountViews.h"
#include "accounts/Register.h"
#include "browser/BrowserViews.h"
#include "core/DataEvents.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"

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
