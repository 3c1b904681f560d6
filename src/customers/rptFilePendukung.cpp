/*
 * Builds the "File Pendukung" printout from a fixed layout and runs it over one customer's
 * supporting-document rows. The header's institution name and address and the footer's printed-by
 * line are filled when the report starts. Each detail band shows one document picture from the
 * foto_file column and its running number.
 */
#include "customers/rptFilePendukung.h"

#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/Messages.h"

namespace rptFilePendukung {

ReportLayout layout() {
  ReportLayout l;
  l.caption = QStringLiteral("File Pendukung");
  l.page.size = QPageSize(QPageSize::A4);
  l.page.setMargins(720, 720, 720, 720);  // room for the 10205 twips of the bands

  ReportBand& h = l.reportHeader;
  h.height = 1635;
  h.addLabel(QStringLiteral("lblNamaBank"), 0, 0, 8504, 425, {}, ReportFont::of(14.5, true));
  h.addLabel(QStringLiteral("lblAlamatBank"), 0, 425, 10205, 284, {}, ReportFont::of(10));
  h.addLine(QStringLiteral("Line1"), 0, 709, 10205, 709);
  h.addLine(QStringLiteral("Line2"), 0, 750, 10205, 750);
  h.addLabel(QStringLiteral("lblJudulLaporan"), 0, 1134, 10205, 283, QStringLiteral("FILE PENDUKUNG"),
             ReportFont::of(10, true));

  ReportBand& d = l.detail;
  d.height = 6510;
  // Each detail band draws the foto_file column of its row, zoomed to fit the frame.
  d.addPicture(QStringLiteral("imgFoto"), 0, 142, 10205, 5669, {}, QStringLiteral("foto_file"), PictureSizing::Zoom);
  d.addLabel(QStringLiteral("Label1"), 4535, 5811, 851, 283, QStringLiteral("Foto ke : "), ReportFont::of(9));
  d.addLabel(QStringLiteral("lblFotoKe"), 5386, 5811, 283, 283, {}, ReportFont::of(9));
  // Runs once per detail row, before the band is drawn.
  d.onFormat = [](ReportBand& b, ReportContext& ctx) {
    b.setText(QStringLiteral("lblFotoKe"), QString::number(ctx.rowNumber));  // 1 for the first document
  };

  ReportBand& f = l.reportFooter;
  f.height = 345;
  f.addLabel(QStringLiteral("lblDicetak"), 0, 0, 4394, 283, {}, ReportFont::of(8.5));

  // Runs when the report starts, so the footer carries the moment of printing and the user signed
  // in at that moment.
  l.onReportStart = [](ReportLayout& lay) {
    const Session& s = session();
    lay.reportHeader.setText(QStringLiteral("lblNamaBank"), s.xNamaKantor);
    lay.reportHeader.setText(QStringLiteral("lblAlamatBank"), s.xAlamatKantor);
    const QDateTime now = Clock::now();
    lay.reportFooter.setText(QStringLiteral("lblDicetak"),
                             QStringLiteral("Dicetak oleh ") + s.xUserAlias + QStringLiteral(", Tanggal ") +
                                 now.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(", Jam ") +
                                 now.toString(QStringLiteral("HH:mm:ss")));
  };
  return l;
}

// Opens the rows with the customer id bound as a parameter. If that fails, the user is told and
// nothing is printed. The shared report record source is closed after the report whether or not
// the report succeeded.
bool show(QWidget* parent, const QString& customerId, ReportOutput output, const QString& pdfPath) {
  // The server's order: no ORDER BY.
  if (!BukaReport(QStringLiteral("SELECT * FROM data_nasabah_pendukung WHERE foto_nasabah = ? "), {customerId})) {
    Messages::dbError(rsReport().lastError(), parent);
    return false;
  }
  ReportLayout l = layout();
  const bool ok = Report::show(l, &rsReport(), output, parent, pdfPath);
  rsReport().Close();
  return ok;
}

}  // namespace rptFilePendukung
