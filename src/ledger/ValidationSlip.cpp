/*
 * Reads one savings leg with its holder's name, amount, description, date and the server's
 * validation line, turns them into six display texts and prints them in the page header of an A4
 * layout. `read` fills `SlipTexts` from the database. `rptValidasiTabungan` places those texts at
 * fixed twip positions and takes the top and left margins from stored templates when usable rows
 * exist. `print` chains read, layout and `Report::show`, and `CetakValidasi` runs it on the main
 * connection and warns the clerk when nothing went out.
 */
#include "ledger/ValidationSlip.h"

#include "core/Format.h"
#include "core/Terbilang.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"

namespace {

// Margins of the layout itself, where the templates give none (twips).
constexpr int kOwnMargin = 360;

// A template value as twips; false for a missing, empty or non-numeric value.
bool templateTwips(const DbRecordSource& rs, int* out) {
  // The comma becomes a dot, so "567,9" reads as 567.9. The cast then truncates it to 567.
  bool ok = false;
  const double v =
      rs.text(QStringLiteral("template_nilai")).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  // Values outside 0..20000 are rejected, so a stray large or negative entry leaves the layout's
  // own margin in place.
  if (!ok || v < 0 || v > 20000) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

ReportLayout rptValidasiTabungan(DbConnection& conn, const SlipTexts& t) {
  ReportLayout l;
  l.caption = QStringLiteral("Validasi Tabungan");
  l.page.size = QPageSize(QPageSize::A4);
  // All four sides start at 360 twips. The template rows below can replace only the top and left.
  l.page.setMargins(kOwnMargin, kOwnMargin, kOwnMargin, kOwnMargin);
  ReportBand& h = l.pageHeader;
  h.height = 4335;
  const ReportFont normal = ReportFont::of(10);
  h.addLabel(QStringLiteral("lblNama"), 1984, 567, 5244, 283, t.nama, normal);
  h.addLabel(QStringLiteral("lblNilai"), 2409, 850, 3544, 284, t.nilai, normal);
  h.addLabel(QStringLiteral("lblKeterangan"), 1984, 1134, 6520, 850, t.keterangan, normal).wordWrap = true;
  h.addLabel(QStringLiteral("lblTerbilang"), 1984, 2551, 7796, 284, t.terbilang, normal);
  h.addLabel(QStringLiteral("lblTanggal"), 7370, 3118, 2410, 284, t.tanggal, normal);
  h.addLabel(QStringLiteral("lblValidasi"), 6378, 0, 3827, 425, t.validasi, ReportFont::of(8.5));

  DbRecordSource rs;
  // If this query fails, the slip still prints with the layout's own margins.
  if (rs.Open(QStringLiteral("SELECT template_nama, template_nilai FROM set_template WHERE template_jenis = ? "
                             "AND template_nama IN ('ValidasiMarginAtas', 'ValidasiMarginKiri')"),
              conn, {QStringLiteral("Tabungan")})) {
    for (; !rs.AtEnd(); rs.MoveNext()) {
      int v = 0;
      // The IN list admits only the two names, so any row that is not ValidasiMarginAtas sets the
      // left margin.
      if (!templateTwips(rs, &v)) continue;
      if (rs.text(QStringLiteral("template_nama")) == QLatin1String("ValidasiMarginAtas"))
        l.page.marginTop = v;
      else
        l.page.marginLeft = v;
    }
  }
  return l;
}

namespace ValidationSlip {

ServiceOutcome read(DbConnection& conn, const QString& id, SlipTexts* out) {
  DbRecordSource rs;
  // Jumlah is masuk plus keluar, so with one side zero the slip shows the other. Under SQL a null
  // on either side makes the sum null. The LEFT JOIN keeps the leg when no holder row matches,
  // leaving NamaNasabah null.
  if (!rs.Open(QStringLiteral("SELECT t.trans_uraian, t.trans_tanggal, "
                              "t.trans_jumlah_masuk + t.trans_jumlah_keluar AS Jumlah, "
                              "CetakValidasiTabungan(t.trans_id) AS Validasi, n.nasabah_nama_lengkap AS NamaNasabah "
                              "FROM data_tabungan_trans t "
                              "LEFT JOIN data_nasabah_master n ON n.nasabah_id = t.trans_nasabah "
                              "WHERE t.trans_id = ?"),
               conn, {id}))
    return ServiceOutcome::serverError(rs.lastError());
  if (rs.AtEnd()) return ServiceOutcome::notFound();
  SlipTexts& t = *out;
  t.validasi = rs.text(QStringLiteral("Validasi"));
  t.nama = rs.text(QStringLiteral("NamaNasabah"));
  const qint64 nilai = rs.money(QStringLiteral("Jumlah")).roundedRupiah();
  // A null sum shows an empty figure rather than a formatted zero.
  t.nilai = rs.isNull(QStringLiteral("Jumlah")) ? QString() : Fmt::angka(nilai);
  t.keterangan = rs.text(QStringLiteral("trans_uraian"));
  // the words of the amount as the slip shows it (whole rupiah)
  t.terbilang = Terbilang(nilai) + QStringLiteral(" rupiah");
  const QVariant tgl = rs.Value(QStringLiteral("trans_tanggal"));
  // A null date gives an empty text instead of formatting an invalid QDate.
  t.tanggal = tgl.isNull() ? QString() : Fmt::tanggal(tgl.toDate());
  return {};
}

ServiceOutcome print(DbConnection& conn, const QString& id, ReportOutput output, QWidget* parent,
                     const QString& pdfPath, bool* printed) {
  // Reset first, so a caller sees false on the early return of a failed read.
  if (printed) *printed = false;
  SlipTexts t;
  ServiceOutcome o = read(conn, id, &t);
  if (!o.ok()) return o;
  ReportLayout layout = rptValidasiTabungan(conn, t);
  // The show result only sets *printed. The outcome stays ok when nothing went out, so callers
  // tell the two cases apart by *printed.
  const bool done = Report::show(layout, nullptr, output, parent, pdfPath);
  if (printed) *printed = done;
  return {};
}

}  // namespace ValidationSlip

void CetakValidasi(const QString& transId, QWidget* parent) {
  bool printed = false;
  const ServiceOutcome o = ValidationSlip::print(KoneksiUtama(), transId, ReportOutput::Print, parent, {}, &printed);
  // The warning below is reached only when showOutcome returns true, that is after a read that
  // succeeded.
  if (!showOutcome(o, parent)) return;
  if (!printed)
    Messages::warning(QStringLiteral("Slip validasi tidak tercetak. Transaksi tetap tersimpan; slip dapat "
                                     "dicetak ulang dari Browse Transaksi (tombol \"Cetak \") setelah divalidasi."),
                      parent);
}
