// Boxes whose text reaches a server routine or a filter take at most what their column holds
// (a longer text would only meet "Data too long" from the server, or never match).
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "app/AppStart.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/BoxLength.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

// Reads a column's declared character width from the server's schema, looked up by table and
// column name in the 'dizurizo-adm' schema. The caller demands a result above zero, so a name that
// matches no text column stops that case instead of passing with a limit of zero.
int columnLength(const char* table, const char* column) {
  return TestDb::count(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.columns "
                                      "WHERE table_schema = 'dizurizo-adm' AND table_name = ? AND column_name = ?"),
                       {QLatin1String(table), QLatin1String(column)});
}

}  // namespace

// Adds nothing to DbTest's database setup; it only gives the test its own name.
class BoxLengths : public DbTest {};

TEST_F(BoxLengths, BoxesFeedingRoutinesAndFiltersTakeWhatTheirColumnHolds) {
  // Every screen is registered first so that createModal below can build each screen named in the
  // table by its name.
  registerAllScreens();
  // Each row ties one named line edit on a screen to the table column its text reaches. The same
  // column, such as tab_rekening, recurs under several screens, and one screen can list several
  // boxes.
  struct Case {
    const char* screen;
    const char* box;
    const char* table;
    const char* column;
  } cases[] = {
      {"frmTabLapRekap", "txtNorek", "data_tabungan_master", "tab_rekening"},  // report "05"
      {"frmTabLapKhusus", "txtNorek", "data_tabungan_master", "tab_rekening"},
      {"frmTabLapRinci", "txtNoRekening", "data_tabungan_master", "tab_rekening"},
      {"frmTabLapRinci", "txtKdKantor", "data_kantor_master", "kantor_kode"},
      {"frmTabLapRinci", "txtKdPemilik", "kode_pemilik", "pemilik_kode"},
      {"frmTabLapRinci", "txtKdTrans", "kode_transaksi", "trans_kode"},
      {"frmTabLapNominatif", "txtKdKantor", "data_kantor_master", "kantor_kode"},
      {"frmTabLapNominatif", "txtKdProduk", "data_tabungan_produk", "produk_kode"},
      {"frmTabLapNominatif", "txtKdPemilik", "kode_pemilik", "pemilik_kode"},
      {"frmTabBukuCetak", "txtNoRekening", "data_tabungan_master", "tab_rekening"},
      {"frmTabKartu", "txtRfid", "data_tabungan_master", "tab_rfid"},
      {"frmTabTrans", "txtKdKantor", "data_kantor_master", "kantor_kode"},
      {"frmTabTrans", "txtKdJenis", "kode_transaksi", "trans_kode"},
      {"frmTabTrans", "txtOBRekening", "data_tabungan_master", "tab_rekening"},
      {"frmTabTransHarian", "txtKdKantor", "data_kantor_master", "kantor_kode"},
      {"frmTabTransHarian", "txtKdPemilik", "kode_pemilik", "pemilik_kode"},
      {"frmTabTransKolektif", "txtKdTransaksi", "kode_transaksi", "trans_kode"},
      {"frmTabTransKolektif", "txtKdPemilik", "kode_pemilik", "pemilik_kode"},
      {"frmTabTransKolektif", "txtNorek", "data_tabungan_master", "tab_rekening"},
      {"frmMigrasiTabungan", "txtKdProduk", "data_tabungan_produk", "produk_kode"},
      {"frmProsesTabBunga", "txtKdKantor", "data_kantor_master", "kantor_kode"},
      {"frmProsesTabBunga", "txtKdProduk", "data_tabungan_produk", "produk_kode"},
      {"frmTabCari", "txtCari", "data_nasabah_master", "nasabah_nama_lengkap"},
      {"frmAbaCari", "txtCari", "data_nasabah_master", "nasabah_nama_lengkap"},
      {"frmNasabahCari", "txtCari", "data_nasabah_master", "nasabah_nama_lengkap"},
      {"frmTabMonitor", "txtNorek", "data_tabungan_monitor", "monitor_rekening"},
      {"frmTabMadamat", "txtRekening", "data_madamat_master", "madamat_rekening"},
      {"frmTabMandiri", "txtRekening", "data_mandiri_produk", "mandiri_rekening"},
      {"frmTemplateKredit", "txtSlipMarginNama", "set_template", "template_nilai"},
      {"frmTemplateKredit", "txtRealisasiUkuran", "set_template", "template_nilai"},
      {"frmTemplateTabungan", "txtSlipTtd4", "set_template", "template_nilai"},
      {"frmSetupBpr", "txtIp", "data_bpr_master", "server_ip"},
      {"frmSetupBpr", "txtNama", "data_bpr_master", "server_nama"},
      {"frmSetupBpr", "txtKota", "data_bpr_master", "server_kota"},
      {"frmSetupAplikasi", "txtNama", "data_aplikasi_master", "aplikasi_nama"},
      {"frmSetupAplikasi", "txtKeterangan", "data_aplikasi_master", "aplikasi_keterangan"},
      {"frmDatabase", "txtNama", "data_database_master", "database_nama"},
      {"frmDatabase", "txtUser", "data_database_master", "database_user"},
      {"frmDatabase", "txtPassword", "data_database_master", "database_password"},
      {"frmDatabase", "txtKeterangan", "data_database_master", "database_keterangan"},
      {"frmSetupPassword", "txtUser", "data_bpr_master", "server_username"},
      {"frmSetupPassword", "txtPassword", "data_bpr_master", "server_password"},
  };
  MessageScript msg;  // a screen that warns while it loads answers here
  for (const Case& c : cases) {
    // Failures are labelled like "frmTabLapRinci.txtKdKantor". Each ASSERT below ends the whole
    // test at the first bad case, so the label names the box that stopped it.
    SCOPED_TRACE(testing::Message() << c.screen << "." << c.box);
    // The unique_ptr owns the dialog, so each screen is destroyed at the end of its pass even when
    // an ASSERT returns early.
    std::unique_ptr<QDialog> d(ScreenRegistry::instance().createModal(QLatin1String(c.screen), nullptr));
    ASSERT_NE(d, nullptr);
    // findChild matches by object name and also searches nested children, so a box inside group
    // frames is still found.
    auto* box = d->findChild<QLineEdit*>(QLatin1String(c.box));
    ASSERT_NE(box, nullptr);
    const int limit = columnLength(c.table, c.column);
    ASSERT_GT(limit, 0);
    // The width the box reports must equal the column's width exactly, so a shorter limit fails
    // here as well as a longer one.
    EXPECT_EQ(BoxLength::limitOf(box), limit);
    // typing far beyond it keeps what fits
    const bool wasReadOnly = box->isReadOnly();
    box->setReadOnly(false);
    // Any text the screen filled in while loading is cleared so that it does not count toward the
    // length.
    box->clear();
    // Three hundred '7's exceed each listed column. With a column of 20, the box keeps the first
    // 20 characters, and text().size() is 20.
    QTest::keyClicks(box, QString(300, QLatin1Char('7')));
    EXPECT_EQ(box->text().size(), limit);
    box->setReadOnly(wasReadOnly);
  }
}
