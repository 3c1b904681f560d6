/*
 * Builds the browser's definitions for three lists: accounts, savings products and inter-bank
 * accounts. Each view pairs headed, sized and aligned columns with a SELECT. setRow maps result
 * columns, by name, to cells in column order. dataKinds lists the announcements that concern the
 * view. registerAll hands each built view to Browser::registerView.
 */
#include "accounts/AccountViews.h"

#include <QDate>
#include <QDateTime>

#include "accounts/AccountService.h"
#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/browse/Cells.h"
#include "core/browse/SqlFragments.h"
#include "core/db/DbRecordSource.h"

namespace AccountViews {
namespace {

// One-letter alignment shorthands for the column tables below.
constexpr Qt::Alignment L = Qt::AlignLeft;
constexpr Qt::Alignment C = Qt::AlignHCenter;
constexpr Qt::Alignment R = Qt::AlignRight;

using Cells::amountOf;
using Cells::plainOf;

using Browser::withPlaceholder;

// Every view here uses the labels "TAMBAH" and "KOREKSI" for its editor.
Browser::View editorView(const char* code, const char* title, const char* editor) {
  return Browser::editorView(code, title, "TAMBAH", "KOREKSI", editor, true);
}

}  // namespace

// Views come out in this order: accounts, products, inter-bank.
std::vector<Browser::View> views() {
  std::vector<Browser::View> out;
  {
    Browser::View v = editorView("TabunganMaster", "DATA SIMPANAN", "frmTabMaster");
    v.search = Browser::SearchBox::Reloads;
    // A search reloads the list, and only once at least three characters are typed.
    v.searchMinLength = 3;
    // 15 headed columns; setRow below supplies 15 cells in the same order. Produk and VA-2 have
    // width 0.
    v.columns = withPlaceholder({{"No. Rekening", 1300, C},
                                 {"Kantor", 800, C},
                                 {"Alternatif", 1300, C},
                                 {"Nama", 3000, L},
                                 {"Alamat", 4000, L},
                                 {"Produk", 0, L},
                                 {"Status", 1000, C},
                                 {"Saldo", 1200, R},
                                 {"Kelas", 900, C},
                                 {"VA-1", 1800, C},
                                 {"RFID", 1100, L},
                                 {"Pemilik", 1000, L},
                                 {"Syahriah", 1000, R},
                                 {"VA-2", 0, C},
                                 {"Syahriah2", 1000, R}});
    // The LEFT JOINs with COALESCE keep accounts whose holder, product or owner row is missing,
    // showing "" instead. Status uses accountStatusSql so the label matches accountStatusText.
    v.statement =
        QStringLiteral(
            "SELECT m.tab_rekening, m.tab_kantor, m.tab_status, m.tab_alternatif, m.tab_va_bni, "
            "COALESCE(p.produk_nama, '') as Produk, m.tab_saldo_efektif, m.tab_rfid, "
            "COALESCE(n.nasabah_kelas, '') as Kelas, m.tab_syahriah, m.tab_syahriah2, m.tab_va_mandiri, %1 as Status, "
            "COALESCE(k.pemilik_nama, '') as Pemilik, COALESCE(n.nasabah_nama_lengkap, '') as Nama, %2 as Alamat "
            "FROM data_tabungan_master m "
            "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
            "LEFT JOIN data_tabungan_produk p ON p.produk_kode = m.tab_produk "
            "LEFT JOIN kode_pemilik k ON k.pemilik_kode = m.tab_pemilik ")
            .arg(accountStatusSql(QStringLiteral("m.tab_status")), SqlFragments::holderAddress());
    // Five placeholders, each given the search text. The address expression is repeated because a
    // WHERE clause cannot use a SELECT alias.
    v.searchCondition = QStringLiteral(
                            "WHERE m.tab_rekening LIKE ? OR m.tab_alternatif LIKE ? OR m.tab_nasabah LIKE ? "
                            "OR COALESCE(n.nasabah_nama_lengkap, '') LIKE ? OR %1 LIKE ? ")
                            .arg(SqlFragments::holderAddress());
    // Tests the raw name column, so a holder with a NULL name never matches a prefix search.
    v.prefixCondition = QStringLiteral("WHERE n.nasabah_nama_lengkap LIKE ? ");
    // amountOf formats the money columns; plainOf shows the text as it comes.
    Browser::setRow(v, {plainOf("tab_rekening"), plainOf("tab_kantor"), plainOf("tab_alternatif"),
                        plainOf("Nama"), plainOf("Alamat"), plainOf("Produk"), plainOf("Status"),
                        amountOf("tab_saldo_efektif"), plainOf("Kelas"), plainOf("tab_va_bni"), plainOf("tab_rfid"),
                        plainOf("Pemilik"), amountOf("tab_syahriah"), plainOf("tab_va_mandiri"),
                        amountOf("tab_syahriah2")});
    // Listed under customers and products too, since the rows show holder and product names.
    v.dataKinds = QStringList{DataKind::Accounts, DataKind::Customers, DataKind::Products};
    out.push_back(v);
  }
  {
    Browser::View v = editorView("TabunganProduk", "DATA PRODUK TABUNGAN", "frmTabProduk");
    v.columns = withPlaceholder({{"Kode", 800, C},
                                 {"Nama", 3500, L},
                                 {"Suku Bunga", 1500, C},
                                 {"Perk. Tab", 2000, L},
                                 {"Perk. Biaya", 2000, L},
                                 {"Status", 700, C},
                                 {"Reg. Date", 2000, L},
                                 {"Reg. Alias", 1000, L}});
    // Unlike the account list, this one is ordered by product code. The SELECT's column order
    // differs from the headings; setRow places each cell by name.
    v.statement = QStringLiteral(
        "SELECT produk_kode, produk_nama, produk_perk_tab, produk_perk_biaya, produk_bunga_persen, "
        "produk_status, produk_reg_date, produk_reg_alias FROM data_tabungan_produk ORDER BY produk_kode ASC ");
    // The rate cell gets " %" appended.
    Browser::setRow(v, {plainOf("produk_kode"), plainOf("produk_nama"), plainOf("produk_bunga_persen", " %"),
                        plainOf("produk_perk_tab"), plainOf("produk_perk_biaya"), plainOf("produk_status"),
                        plainOf("produk_reg_date"), plainOf("produk_reg_alias")});
    v.dataKinds = QStringList{DataKind::Products};
    out.push_back(v);
  }
  {
    Browser::View v = editorView("AbaMaster", "DATA ANTAR BANK (ABA)", "frmAbaMaster");
    v.search = Browser::SearchBox::Shown;  // shown, but the list does not search
    v.columns = withPlaceholder({{"Kode", 1300, C},
                                 {"Kantor", 800, C},
                                 {"Bank", 800, C},
                                 {"Nama Bank", 4000, L},
                                 {"Rekening", 2000, L},
                                 {"Atas Nama", 5000, L},
                                 {"Status", 1000, C}});
    // Status 1 shows "AKTIF"; every other value shows "DELETE".
    v.statement = QStringLiteral(
        "SELECT a.*, IF(a.aba_status=1, 'AKTIF', 'DELETE') as Status, COALESCE(b.bank_text, '') as NamaBank "
        "FROM data_aba_master a LEFT JOIN kode_bank b ON b.bank_kode = a.aba_bank ");
    Browser::setRow(v, {plainOf("aba_kode"), plainOf("aba_kantor"), plainOf("aba_bank"), plainOf("NamaBank"),
                        plainOf("aba_rekening"), plainOf("aba_atasnama"), plainOf("Status")});
    v.dataKinds = QStringList{DataKind::InterBank};
    out.push_back(v);
  }
  return out;
}

void registerAll() {
  // Registers each view returned by views().
  for (const Browser::View& v : views()) Browser::registerView(v);
}

}  // namespace AccountViews
