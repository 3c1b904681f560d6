/*
 * Fills a shared print table and lays out the monthly payment report of one student. fill takes
 * the server's named lock, replaces the table's rows with the given periods in one transaction,
 * opens them back in the order written and only then releases the lock. cetak runs fill on the
 * main connection, shows a refusal as a warning and any other failure as a database error, then
 * shows the layout from rptSppMakan over the opened rows and closes them. In that layout the
 * detail band's onFormat fills each row from the current record, and the footer totals add up the
 * printed detail labels.
 */
#include "fees/rptSppMakan.h"

#include "core/Format.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/ui/Messages.h"

namespace FeePrint {

namespace {
const QString kLock = QStringLiteral("temp_spp_cetak");
}

ServiceOutcome fill(DbConnection& conn, const std::vector<FeePeriodRow>& periods, DbRecordSource& rows) {
  DbRecordSource lock;
  // GET_LOCK waits up to ten seconds for the lock and answers 1 only when it got it.
  if (!lock.Open(QStringLiteral("SELECT GET_LOCK(?, 10) AS ok"), conn, {kLock}))
    return ServiceOutcome::serverError(lock.lastError());
  // Any other answer, such as 0 after the ten seconds ran out, refuses. No lock is held here, so
  // nothing is released.
  if (lock.integer(QStringLiteral("ok")) != 1)
    return ServiceOutcome::refuse(QStringLiteral("Laporan sedang dicetak di komputer lain, silakan ulangi!"));
  // The delete and every insert run as one transaction. The first statement that fails returns its
  // server error out of the lambda.
  ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    // The table is shared by every print, so it is emptied only while the lock is held.
    if (!conn.Execute(QStringLiteral("DELETE FROM temp_spp_cetak ")))
      return ServiceOutcome::serverError(conn.lastError());
    for (const FeePeriodRow& p : periods) {
      // The values follow the order of the insert's placeholders. Amounts are whole rupiah as
      // text, the same figures the fee information shows.
      const QVariantList v{p.periode,
                           p.nama,
                           QString::number(p.spp.roundedRupiah()),
                           QString::number(p.makan.roundedRupiah()),
                           QString::number(p.jumlah.roundedRupiah()),
                           p.keterangan};
      if (!conn.Execute(QStringLiteral("INSERT INTO temp_spp_cetak SET temp_periode = ?, temp_nama = ?, "
                                       "temp_angsuran_spp = ?, temp_angsuran_makan = ?, temp_jumlah = ?, "
                                       "temp_keterangan = ?"),
                        v))
        return ServiceOutcome::serverError(conn.lastError());
    }
    return {};
  });
  // The rows are read only after the writes succeeded, and still under the lock, so another print
  // cannot empty the table between the commit and this read.
  if (o.ok() && !rows.Open(QStringLiteral("SELECT * FROM temp_spp_cetak ORDER BY temp_id"), conn))
    o = ServiceOutcome::serverError(rows.lastError());
  // Releasing runs on every path once the lock was taken, including failed writes or reads; its
  // own result is not checked.
  conn.Execute(QStringLiteral("DO RELEASE_LOCK(?)"), {kLock});
  return o;
}

bool cetak(const std::vector<FeePeriodRow>& periods, const SppCetak& c, QWidget* parent, ReportOutput output,
           const QString& pdfPath) {
  // The rows are opened into the report source from rsReport() and closed once the report has
  // shown them.
  DbRecordSource& rows = rsReport();
  const ServiceOutcome o = fill(KoneksiUtama(), periods, rows);
  if (!o.ok()) {
    if (o.kind == ServiceOutcome::Refused)
      Messages::warning(o.message, parent);
    else
      Messages::dbError(o.message, parent);
    return false;
  }
  ReportLayout layout = rptSppMakan(c);
  const bool shown = Report::show(layout, &rows, output, parent, pdfPath);
  rows.Close();
  return shown;
}

}  // namespace FeePrint

ReportLayout rptSppMakan(const SppCetak& c) {
  ReportLayout l;
  l.caption = QStringLiteral("LAPORAN PEMBAYARAN BULANAN");
  l.page.size = QPageSize(QPageSize::A4);
  l.page.orientation = QPageLayout::Portrait;
  l.page.setMargins(720, 720, 720, 720);
  const ReportFont f8 = ReportFont::of(8);
  const ReportFont f8b = ReportFont::of(8, true);
  // The table's right edge is the end of the last column: 9071 + 1559 = 10630 twips.
  const int right = 10630;

  ReportBand& rh = l.reportHeader;
  rh.height = 1701;
  rh.addLabel(QStringLiteral("lblNamaBank"), 0, 0, 8504, 425, c.namaKantor.toUpper(), ReportFont::of(11, true));
  rh.addLabel(QStringLiteral("lblAlamatBank"), 0, 425, 10205, 284, c.alamatKantor, ReportFont::of(9));
  rh.addLine(QStringLiteral("Line1"), 0, 709, right, 709);
  rh.addLine(QStringLiteral("Line2"), 0, 750, right, 750);
  rh.addLabel(QStringLiteral("lblJudulLaporan"), 0, 1134, right, 283, QStringLiteral("LAPORAN PEMBAYARAN BULANAN"),
              ReportFont::of(9, true), Qt::AlignHCenter);
  rh.addLabel(QStringLiteral("lblPeriode"), 0, 1417, right, 284, c.nama + QStringLiteral(" - ") + c.kelas,
              ReportFont::of(9, true), Qt::AlignHCenter);

  struct Col {
    int left, width;
    const char* capName;
    const char* caption;
    const char* field;
    Qt::Alignment align;
  };
  // The columns touch each other: each left is the previous left plus its width, e.g. 425 + 3969 =
  // 4394 and 4394 + 1559 = 5953.
  static const Col cols[] = {
      {0, 425, "Label4", "No", "lblNo", Qt::AlignHCenter},
      {425, 3969, "Label5", "Bulan", "lblBulan", Qt::AlignLeft},
      {4394, 1559, "Label9", "Pembayaran Sekolah", "lblSekolah", Qt::AlignRight},
      {5953, 1559, "Label367", "Pembayaran Makan", "lblMakan", Qt::AlignRight},
      {7512, 1559, "Label368", "Jumlah", "lblJumlah", Qt::AlignRight},
      {9071, 1559, "Label366", "Keterangan Lunas", "lblKeterangan", Qt::AlignHCenter},
  };
  // Every text keeps inside its cell, this far from the cell's rules (twips): a heading too
  // long for one line breaks into two within the heading row.
  constexpr int pad = 60;
  ReportBand& ph = l.pageHeader;
  ph.height = 425;
  ph.addLine(QStringLiteral("Line3"), 0, 0, right, 0);
  ph.addLine(QStringLiteral("Line4"), 0, 425, right, 425);
  ReportBand& d = l.detail;
  d.height = 283;
  d.addLine(QStringLiteral("Line56"), 0, 283, right, 283);
  for (const Col& col : cols) {
    // Each text is inset by pad on both sides. For example, Bulan starts at 425 + 60 = 485 and is
    // 3969 − 120 = 3849 wide.
    ph.addLabel(QString::fromLatin1(col.capName), col.left + pad, 0, col.width - 2 * pad, 425,
                QString::fromLatin1(col.caption), f8b, Qt::AlignHCenter | Qt::AlignVCenter)
        .wordWrap = true;
    // Rule names are made from the column's left edge: Line100, Line525, … in the page header and
    // Line200, Line625, … in the detail band.
    ph.addLine(QStringLiteral("Line%1").arg(100 + col.left), col.left, 0, col.left, 425);
    d.addLabel(QString::fromLatin1(col.field), col.left + pad, 0, col.width - 2 * pad, 283, QString(), f8,
               col.align | Qt::AlignVCenter);
    d.addLine(QStringLiteral("Line%1").arg(200 + col.left), col.left, 0, col.left, 283);
  }
  // Closes the table on the right; the loop only draws each column's left rule.
  ph.addLine(QStringLiteral("Line81"), right, 0, right, 425);
  d.addLine(QStringLiteral("Line82"), right, 0, right, 283);

  ReportBand& rf = l.reportFooter;
  rf.height = 2430;
  rf.addLine(QStringLiteral("Line66"), 0, 425, right, 425);
  // The total row has no rule at 425, so its first cell spans No and Bulan (0 to 4394) and holds
  // the word Total.
  for (int x : {0, 4394, 5953, 7512, 9071, right}) rf.addLine(QStringLiteral("Line%1").arg(300 + x), x, 0, x, 425);
  rf.addLabel(QStringLiteral("Label365"), 0, 71, 4394, 283, QStringLiteral("Total"), f8b, Qt::AlignHCenter);
  // the totals add the amounts as printed; empty until a row is printed
  const int cellWidth = 1559 - 2 * pad;
  // cellWidth is 1559 − 2 × 60 = 1439, the same inset as the detail amounts the total sits under.
  rf.addLabel(QStringLiteral("lblTotalSekolah"), 4394 + pad, 71, cellWidth, 283, QString(), f8b, Qt::AlignRight).sumOf =
      QStringLiteral("lblSekolah");
  rf.addLabel(QStringLiteral("lblTotalMakan"), 5953 + pad, 71, cellWidth, 283, QString(), f8b, Qt::AlignRight).sumOf =
      QStringLiteral("lblMakan");
  rf.addLabel(QStringLiteral("lblTotalJumlah"), 7512 + pad, 71, cellWidth, 283, QString(), f8b, Qt::AlignRight).sumOf =
      QStringLiteral("lblJumlah");
  // This label has no sumOf and no text, so the total row's Keterangan cell stays blank.
  rf.addLabel(QStringLiteral("lblTotalKeluar"), 9071 + pad, 71, cellWidth, 283, QString(), f8b, Qt::AlignRight);
  // The signature block has three columns of 1701 twips. The last is 1700 wide, so the three fit
  // the box's 5102.
  rf.addBox(QStringLiteral("Shape2"), 0, 567, 5102, 283);
  rf.addLine(QStringLiteral("Line46"), 1701, 567, 1701, 850);
  rf.addLine(QStringLiteral("Line47"), 3402, 567, 3402, 850);
  rf.addLabel(QStringLiteral("Label358"), 0, 600, 1701, 250, QStringLiteral("Dibuat"), f8, Qt::AlignHCenter);
  rf.addLabel(QStringLiteral("Label359"), 1701, 600, 1701, 250, QStringLiteral("Diperiksa"), f8, Qt::AlignHCenter);
  rf.addLabel(QStringLiteral("Label360"), 3402, 600, 1700, 250, QStringLiteral("Disahkan"), f8, Qt::AlignHCenter);
  rf.addBox(QStringLiteral("Shape1"), 0, 992, 5102, 1134);
  rf.addLine(QStringLiteral("Line44"), 1701, 992, 1701, 2126);
  rf.addLine(QStringLiteral("Line45"), 3402, 992, 3402, 2126);
  // The name slots are left blank for signing by hand.
  rf.addLabel(QStringLiteral("lblDibuat"), 0, 1843, 1701, 283, QString(), f8, Qt::AlignHCenter);
  rf.addLabel(QStringLiteral("lblDiperiksa"), 1701, 1843, 1701, 283, QString(), f8, Qt::AlignHCenter);
  rf.addLabel(QStringLiteral("lblDisahkan"), 3402, 1843, 1700, 283, QString(), f8, Qt::AlignHCenter);
  rf.addLabel(QStringLiteral("lblDicetak"), 0, 2126, 5102, 283,
              QStringLiteral("Dicetak oleh ") + c.alias + QStringLiteral(", Tanggal ") +
                  Fmt::tanggal(c.dicetak.date()) + QStringLiteral(", Jam ") + Fmt::jam(c.dicetak.time()),
              f8);

  // onFormat runs once per detail row. Without a record source it leaves the row as laid out.
  // Numbering comes from ctx.rowNumber, and the amounts are formatted here because the footer
  // totals add these printed texts.
  d.onFormat = [](ReportBand& b, ReportContext& ctx) {
    const DbRecordSource* r = ctx.rows;
    if (!r) return;
    b.setText(QStringLiteral("lblNo"), QString::number(ctx.rowNumber));
    b.setText(QStringLiteral("lblBulan"), QStringLiteral(" Bulan ") + r->text(QStringLiteral("temp_nama")));
    b.setText(QStringLiteral("lblKeterangan"), r->text(QStringLiteral("temp_keterangan")));
    b.setText(QStringLiteral("lblSekolah"), Fmt::angka(r->money(QStringLiteral("temp_angsuran_spp"))));
    b.setText(QStringLiteral("lblMakan"), Fmt::angka(r->money(QStringLiteral("temp_angsuran_makan"))));
    b.setText(QStringLiteral("lblJumlah"), Fmt::angka(r->money(QStringLiteral("temp_jumlah"))));
  };
  return l;
}
