/*
 * Fills the screens' combo boxes with code lists, either from a SQL statement on the main
 * connection or from a fixed list of strings. Every public filler goes through fill() or fixed(),
 * which follow the same steps: block the box's signals, clear it and add the optional blank first
 * item, add all items in one call, then clear the selection. fill() turns each row into "code :
 * name" text, or into the bare value when no name column is given. The kode_komponen fillers
 * differ only in the component code they bind, so they share fillComponent() and a Component
 * record.
 */
#include "core/KodeKode.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"

namespace {

// Whether a blank item goes ahead of the listed items; with Yes the box holds one more item than
// the list, at index 0.
enum class Empty { No, Yes };

// Clearing first makes each call replace what an earlier call added, and the blank item always
// lands at index 0.
void startRefill(QComboBox* cbo, Empty empty) {
  cbo->clear();
  if (empty == Empty::Yes) cbo->addItem(QString());
}

// Index -1 leaves no item selected, even when a blank first item exists, so the box shows nothing
// chosen after every refill.
void endRefill(QComboBox* cbo) { cbo->setCurrentIndex(-1); }

// One item per row: "<code> : <name>" (a NULL column gives its empty text), or, with no name
// column, the one value (rows where it is NULL give no item).
bool fill(const char* filler, QComboBox* cbo, Empty empty, const QString& sql, const QString& codeColumn,
          const QString& nameColumn = QString(), const QVariantList& params = {}) {
  // A null box returns false with nothing logged, the same result a failed statement gives.
  if (!cbo) return false;
  // The blocker lasts until either return, so the clear, the added items and the index reset raise
  // no change signal, and no signal follows afterwards either.
  const QSignalBlocker quiet(cbo);
  startRefill(cbo, empty);
  DbRecordSource rs;
  // The record source is local to this call, and params fill the statement's ? placeholders in
  // order (IsiComboKolektor binds its kantor this way).
  if (!rs.Open(sql, KoneksiUtama(), params)) {
    // filler names the calling function so the warning tells which list failed; the box stays
    // cleared, holding only its blank item for Empty::Yes.
    qCWarning(lcDb) << filler << "could not read its code list:" << rs.lastError();
    endRefill(cbo);
    return false;
  }
  // Rows are gathered first and added with one addItems call; reserve uses the row count only as a
  // size hint.
  QStringList items;
  items.reserve(rs.Count());
  for (rs.MoveFirst(); !rs.AtEnd(); rs.MoveNext()) {
    if (nameColumn.isEmpty()) {
      // Skipping NULL values means the box can hold fewer items than the statement returned rows.
      if (!rs.isNull(codeColumn)) items << rs.text(codeColumn);
    } else {
      // For example code "01" with name "Umum" becomes the item "01 : Umum".
      items << rs.text(codeColumn) + QStringLiteral(" : ") + rs.text(nameColumn);
    }
  }
  rs.Close();
  cbo->addItems(items);
  endRefill(cbo);
  return true;
}

// Runs the same block, clear and deselect steps as fill(), but reads nothing, so it cannot fail
// and a null box is simply ignored.
void fixed(QComboBox* cbo, Empty empty, const QStringList& items) {
  if (!cbo) return;
  const QSignalBlocker quiet(cbo);
  startRefill(cbo, empty);
  cbo->addItems(items);
  endRefill(cbo);
}

// Column names of kode_komponen, used only by fillComponent for every component.
const QString kKode = QStringLiteral("combo_kode");
const QString kText = QStringLiteral("combo_text");

}  // namespace

bool IsiComboKantor(QComboBox* cbo) {
  return fill("IsiComboKantor", cbo, Empty::No,
              QStringLiteral("SELECT kantor_kode, kantor_nama FROM data_kantor_master ORDER BY kantor_kode ASC "),
              QStringLiteral("kantor_kode"), QStringLiteral("kantor_nama"));
}

bool IsiComboProduk(QComboBox* cbo) {
  return fill("IsiComboProduk", cbo, Empty::No,
              QStringLiteral("SELECT produk_kode, produk_nama FROM data_tabungan_produk ORDER BY produk_kode ASC "),
              QStringLiteral("produk_kode"), QStringLiteral("produk_nama"));
}

bool IsiComboPemilik(QComboBox* cbo) {
  return fill("IsiComboPemilik", cbo, Empty::No,
              QStringLiteral("SELECT pemilik_kode, pemilik_nama FROM kode_pemilik ORDER BY pemilik_kode ASC "),
              QStringLiteral("pemilik_kode"), QStringLiteral("pemilik_nama"));
}

// Only collectors whose kolektor_kantor equals kantor, bound as a parameter; calling again with
// another office replaces the whole list.
bool IsiComboKolektor(QComboBox* cbo, const QString& kantor) {
  return fill("IsiComboKolektor", cbo, Empty::No,
              QStringLiteral("SELECT kolektor_kode, kolektor_nama FROM ref_kolektor WHERE kolektor_kantor = ? "
                             "ORDER BY kolektor_kode ASC "),
              QStringLiteral("kolektor_kode"), QStringLiteral("kolektor_nama"), {kantor});
}

// Bare class names ordered by kelas_urut rather than by name, behind a blank item at index 0.
bool IsiComboKelas(QComboBox* cbo) {
  return fill("IsiComboKelas", cbo, Empty::Yes,
              QStringLiteral("SELECT kelas_nama FROM set_kelas ORDER BY kelas_urut ASC "),
              QStringLiteral("kelas_nama"));
}

// MID(kelas_nama, 3, 10) keeps up to ten characters from the third on, e.g. "ABCDEF" gives "CDEF";
// GROUP BY lists each such part once, and MIN(kelas_urut) places it where its first class stands
// in set_kelas order.
bool IsiComboBagianKelas(QComboBox* cbo) {
  return fill("IsiComboBagianKelas", cbo, Empty::Yes,
              QStringLiteral("SELECT MID(kelas_nama, 3, 10) as kelas FROM set_kelas GROUP BY MID(kelas_nama, 3, 10) "
                             "ORDER BY MIN(kelas_urut) ASC "),
              QStringLiteral("kelas"));
}

bool IsiComboPeriode(QComboBox* cbo) {
  return fill("IsiComboPeriode", cbo, Empty::Yes,
              QStringLiteral("SELECT periode_tahun FROM set_periode ORDER BY periode_id ASC "),
              QStringLiteral("periode_tahun"));
}

bool IsiComboTransaksi(QComboBox* cbo) {
  return fill("IsiComboTransaksi", cbo, Empty::No,
              QStringLiteral("SELECT trans_kode, trans_nama FROM kode_transaksi WHERE trans_jenis = 1 AND "
                             "trans_preview = 1 ORDER BY trans_kode ASC "),
              QStringLiteral("trans_kode"), QStringLiteral("trans_nama"));
}

bool IsiComboTransaksiKolektif(QComboBox* cbo) {
  // AND binds before OR: "01" only when it is a previewed kind-1 code, "02" and "14" always.
  return fill("IsiComboTransaksiKolektif", cbo, Empty::No,
              QStringLiteral("SELECT trans_kode, trans_nama FROM kode_transaksi WHERE trans_jenis = 1 AND "
                             "trans_preview = 1 AND trans_kode = '01' OR trans_kode = '02' OR trans_kode = '14' "
                             "ORDER BY trans_kode ASC "),
              QStringLiteral("trans_kode"), QStringLiteral("trans_nama"));
}

// The statement has no ORDER BY, so items come in the order the server returns the rows.
bool IsiComboProdukMandiri(QComboBox* cbo) {
  return fill("IsiComboProdukMandiri", cbo, Empty::Yes,
              QStringLiteral("SELECT mandiri_kode, mandiri_nama FROM data_mandiri_produk "),
              QStringLiteral("mandiri_kode"), QStringLiteral("mandiri_nama"));
}

// Each alias with at least one trans_status = 1 row appears once through GROUP BY; an alias with
// only other statuses does not appear.
bool IsiComboUser(QComboBox* cbo) {
  return fill("IsiComboUser", cbo, Empty::Yes,
              QStringLiteral("SELECT trans_reg_alias FROM data_tabungan_trans WHERE trans_status=1 GROUP BY "
                             "trans_reg_alias ORDER BY trans_reg_alias ASC "),
              QStringLiteral("trans_reg_alias"));
}

bool IsiComboLaporan(QComboBox* cbo) {
  return fill("IsiComboLaporan", cbo, Empty::No,
              QStringLiteral("SELECT laporan_kode, laporan_nama FROM set_laporan ORDER BY laporan_kode ASC "),
              QStringLiteral("laporan_kode"), QStringLiteral("laporan_nama"));
}

bool IsiComboPeriodeSpp(QComboBox* cbo) {
  return fill("IsiComboPeriodeSpp", cbo, Empty::No, QStringLiteral("SELECT temp_periode, temp_nama FROM temp_spp ORDER BY temp_id"),
              QStringLiteral("temp_periode"), QStringLiteral("temp_nama"));
}

bool IsiComboBank(QComboBox* cbo) {
  return fill("IsiComboBank", cbo, Empty::No,
              QStringLiteral("SELECT bank_kode, bank_text FROM kode_bank ORDER BY bank_kode ASC "),
              QStringLiteral("bank_kode"), QStringLiteral("bank_text"));
}

bool IsiComboBankVA(QComboBox* cbo) {
  return fill("IsiComboBankVA", cbo, Empty::No, QStringLiteral("SELECT bank_kode, bank_nama FROM va_bank"),
              QStringLiteral("bank_kode"), QStringLiteral("bank_nama"));
}

bool IsiComboJenisMonitor(QComboBox* cbo) {
  return fill("IsiComboJenisMonitor", cbo, Empty::No,
              QStringLiteral("SELECT jenis_kode, jenis_nama FROM data_tabungan_monitor_jenis "),
              QStringLiteral("jenis_kode"), QStringLiteral("jenis_nama"));
}

bool IsiComboGroup(QComboBox* cbo) {
  return fill("IsiComboGroup", cbo, Empty::No,
              QStringLiteral("SELECT group_kode, group_nama FROM data_pengguna_group ORDER BY group_kode ASC "),
              QStringLiteral("group_kode"), QStringLiteral("group_nama"));
}

// Sorted by full name, not by code, so the "nasabah_alt1 : name" items read alphabetically.
bool IsiComboNasabah(QComboBox* cbo) {
  return fill("IsiComboNasabah", cbo, Empty::No,
              QStringLiteral("SELECT nasabah_alt1, nasabah_nama_lengkap FROM data_nasabah_master ORDER BY "
                             "nasabah_nama_lengkap ASC "),
              QStringLiteral("nasabah_alt1"), QStringLiteral("nasabah_nama_lengkap"));
}

bool IsiComboDatabase(QComboBox* cbo) {
  return fill("IsiComboDatabase", cbo, Empty::No,
              QStringLiteral("SELECT database_id, database_nama FROM data_database_master "),
              QStringLiteral("database_id"), QStringLiteral("database_nama"));
}

namespace {

// The components of kode_komponen: one statement, the component code bound.
struct Component {
  const char* filler;
  const char* code;
  Empty empty;
};

// Every component runs this one statement with only the bound code changing, giving "combo_kode :
// combo_text" items in code order.
bool fillComponent(QComboBox* cbo, const Component& c) {
  return fill(c.filler, cbo, c.empty,
              QStringLiteral("SELECT combo_kode, combo_text FROM kode_komponen WHERE combo_komponen = ? "
                             "ORDER BY combo_kode ASC "),
              kKode, kText, {QString::fromLatin1(c.code)});
}

}  // namespace

// Each passes its own name, component code and blank-item choice; of these eight, only
// IsiComboHitungBunga asks for a blank first item.
bool IsiComboJenisNasabah(QComboBox* cbo) { return fillComponent(cbo, {"IsiComboJenisNasabah", "01", Empty::No}); }
bool IsiComboSex(QComboBox* cbo) { return fillComponent(cbo, {"IsiComboSex", "02", Empty::No}); }
bool IsiComboMarital(QComboBox* cbo) { return fillComponent(cbo, {"IsiComboMarital", "05", Empty::No}); }
bool IsiComboPendidikan(QComboBox* cbo) { return fillComponent(cbo, {"IsiComboPendidikan", "07", Empty::No}); }
bool IsiComboPekerjaan(QComboBox* cbo) { return fillComponent(cbo, {"IsiComboPekerjaan", "08", Empty::No}); }
bool IsiComboKota(QComboBox* cbo) { return fillComponent(cbo, {"IsiComboKota", "09", Empty::No}); }
bool IsiComboHitungBunga(QComboBox* cbo) { return fillComponent(cbo, {"IsiComboHitungBunga", "19", Empty::Yes}); }
bool IsiComboStatusRekening(QComboBox* cbo) { return fillComponent(cbo, {"IsiComboStatusRekening", "99", Empty::No}); }

// Built in code with no database read, so these fillers return nothing.
void IsiComboJenisBayar(QComboBox* cbo) {
  fixed(cbo, Empty::No,
        {QStringLiteral("1 : Pembayaran Pondok"), QStringLiteral("2 : Pembayaran Makan"),
         QStringLiteral("3 : Pembayaran Tahunan")});
}

// The blank item takes index 0, so "01 : Januari" sits at index 1 and "12 : Desember" at index 12.
void IsiComboBulan(QComboBox* cbo) {
  fixed(cbo, Empty::Yes,
        {QStringLiteral("01 : Januari"), QStringLiteral("02 : Februari"), QStringLiteral("03 : Maret"),
         QStringLiteral("04 : April"), QStringLiteral("05 : Mei"), QStringLiteral("06 : Juni"),
         QStringLiteral("07 : Juli"), QStringLiteral("08 : Agustus"), QStringLiteral("09 : September"),
         QStringLiteral("10 : Oktober"), QStringLiteral("11 : November"), QStringLiteral("12 : Desember")});
}

void IsiComboJenisPerkiraan(QComboBox* cbo) {
  fixed(cbo, Empty::Yes,
        {QStringLiteral("HARTA"), QStringLiteral("KEWAJIBAN"), QStringLiteral("EQUITY"), QStringLiteral("PENDAPATAN"),
         QStringLiteral("BIAYA"), QStringLiteral("PAJAK"), QStringLiteral("ADMINISTRATIF")});
}

void IsiComboDK(QComboBox* cbo) { fixed(cbo, Empty::Yes, {QStringLiteral("D"), QStringLiteral("K")}); }

void IsiComboJurnal(QComboBox* cbo) { fixed(cbo, Empty::Yes, {QStringLiteral("0"), QStringLiteral("1")}); }

void IsiComboStatus(QComboBox* cbo) {
  fixed(cbo, Empty::Yes, {QStringLiteral("1 : Aktif"), QStringLiteral("9 : Delete")});
}
