/*
 * Prints an account statement in two steps on one connection. fill writes the account's validated
 * legs for a date range into the work table temp_tab_mutasi, and the server computes each line's
 * running balance in one INSERT ... SELECT. The printout then reads those lines back ordered by
 * temp_urut. cetak runs the steps in this order on the main connection: fill, then a ReportRows
 * that fetches blocks as pages need them, then Report::show with the layout from rptTabMutasi.
 * That layout's detail band fills each line from the current row through its onFormat hook.
 */
#include "transactions/rptTabMutasi.h"

#include <memory>

#include "core/Format.h"
#include "core/TextParse.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/report/ReportRows.h"
#include "core/ui/Messages.h"
#include "transactions/TransLists.h"

namespace StatementPrint {

// The clearing and the insert run inside runTransaction, so they commit or fail together. Any
// failure comes back as a server error, and its message is copied into *error when error is not
// null.
bool fill(DbConnection& conn, const QString& rekening, const QDate& awal, const QDate& akhir, QString* error) {
  ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    // The balance at the end of the day before the range, read once for the whole printout.
    const Result<Money> opening = TransLists::openingBalance(conn, rekening, awal);
    // If the opening balance cannot be read, the function stops before the work table is touched.
    if (!opening) return ServiceOutcome::serverError(opening.error());
    // The balance goes to the server as decimal text and is cast there to DECIMAL(18,2), so the
    // running sum is built only from exact decimals.
    const QString saldoAwal = opening->toDecimalText();
    if (!conn.Execute(QStringLiteral("CALL olvenix_kerja_kosong('temp_tab_mutasi')")))
      return ServiceOutcome::serverError(conn.lastError());
    // The values match the placeholders in order: the opening balance, the account, then the first
    // and last dates in the form Fmt::tanggalSql gives.
    if (!conn.Execute(fillSql(), {saldoAwal, rekening, Fmt::tanggalSql(awal), Fmt::tanggalSql(akhir)})) {
      // A work table keeps what a refused statement wrote before it stopped (a full table, 1114,
      // part way): the lines go with the refusal, as the clerk is told nothing was saved.
      const QString error = conn.lastError();
      const int number = conn.lastErrorNumber();
      // The result of this second clearing is ignored. The error text and number were copied out
      // before it ran, so its own failure cannot replace the refusal.
      conn.Execute(QStringLiteral("CALL olvenix_kerja_kosong('temp_tab_mutasi')"));
      conn.setLastError(error, number);  // the refusal is the statement's, whatever the emptying met
      return ServiceOutcome::serverError(error);
    }
    return {};
  });
  // With a null error pointer the caller learns of a failure only from the returned false.
  if (!o.ok() && error) *error = o.message;
  return o.ok();
}

QString fillSql() {
  return QStringLiteral(
      "INSERT INTO temp_tab_mutasi (temp_id, temp_tanggal, temp_kode, temp_jumlah_masuk, "
      "temp_jumlah_keluar, temp_saldo_akhir, temp_uraian, temp_reg_alias, temp_reg_time, temp_ob_rekening) "
      "SELECT trans_id, trans_tanggal, trans_kode, trans_jumlah_masuk, trans_jumlah_keluar, "
      "CAST(? AS DECIMAL(18,2)) + SUM(trans_jumlah_masuk - trans_jumlah_keluar) "
      "OVER (ORDER BY trans_reg_time, trans_urut ROWS UNBOUNDED PRECEDING), "
      "trans_uraian, trans_reg_alias, trans_reg_time, trans_ob_rekening "
      "FROM data_tabungan_trans "
      "WHERE trans_rekening = ? AND trans_status = 1 AND trans_tanggal BETWEEN ? AND ? "
      "ORDER BY trans_reg_time, trans_urut");
}

namespace {
// The lines of this connection in the order written.
QString linesSql() {
  return QStringLiteral("SELECT * FROM temp_tab_mutasi ORDER BY temp_urut");
}
}  // namespace

// Both readers use the same query. open reads into a DbRecordSource on the given connection, while
// openInBlocks leaves the fetching to ReportRows.
bool open(DbConnection& conn, DbRecordSource& rows) { return rows.Open(linesSql(), conn); }

bool openInBlocks(ReportRows& rows) { return rows.OpenOrdered(linesSql()); }

// A failure to fill or to open is shown with Messages::dbError and returns false. Otherwise the
// result is whatever Report::show returns.
bool cetak(const MutasiCetak& m, QWidget* parent, ReportOutput output, const QString& pdfPath) {
  QString error;
  if (!fill(KoneksiUtama(), m.rekening, m.awal, m.akhir, &error)) {
    Messages::dbError(error, parent);
    return false;
  }
  // The lines are read a block at a time as the pages need them.
  auto rows = std::make_shared<ReportRows>(KoneksiUtama());
  if (!openInBlocks(*rows)) {
    Messages::dbError(rows->lastError(), parent);
    return false;
  }
  ReportLayout layout = rptTabMutasi(m);
  return Report::show(layout, std::shared_ptr<ReportRowSource>(rows), output, parent, pdfPath);
}

}  // namespace StatementPrint

// Every position and size is in the layout's own units. right (10630) is the edge that every
// border line and full-width label runs to.
ReportLayout rptTabMutasi(const MutasiCetak& m) {
  ReportLayout l;
  l.caption = QStringLiteral("MUTASI TABUNGAN");
  l.page.size = QPageSize(QPageSize::Legal);
  l.page.orientation = QPageLayout::Portrait;
  l.page.setMargins(720, 720, 720, 720);
  const ReportFont f7 = ReportFont::of(7);
  const ReportFont f7b = ReportFont::of(7, true);
  const ReportFont f85b = ReportFont::of(8.5, true);
  const int right = 10630;

  ReportBand& rh = l.reportHeader;
  rh.height = 2265;
  rh.addLabel(QStringLiteral("lblNamaBank"), 0, 0, 8504, 425, m.namaKantor.toUpper(), ReportFont::of(11, true));
  rh.addLabel(QStringLiteral("lblAlamatBank"), 0, 425, 10205, 284, m.alamatKantor, ReportFont::of(9));
  rh.addLine(QStringLiteral("lnAtas1"), 0, 709, right, 709);
  rh.addLine(QStringLiteral("lnAtas2"), 0, 750, right, 750);
  rh.addLabel(QStringLiteral("lblJudulLaporan"), 0, 1134, right, 283, QStringLiteral("MUTASI TABUNGAN"), f85b,
              Qt::AlignHCenter);
  rh.addLabel(QStringLiteral("lblPeriode"), 0, 1417, right, 284,
              QStringLiteral("Periode: ") + Fmt::tanggal(m.awal) + QStringLiteral(" s/d ") + Fmt::tanggal(m.akhir),
              f85b, Qt::AlignHCenter);
  rh.addLabel(QStringLiteral("lblCapSaldoAwal"), 0, 1984, 850, 284, QStringLiteral("Saldo Awal : "), f7);
  // The opening and closing balances are printed as the form's text in MutasiCetak. They are not
  // the figure fill read from the server.
  rh.addLabel(QStringLiteral("lblSaldoAwal"), 850, 1984, 1418, 284, m.saldoAwal, f7);
  rh.addLabel(QStringLiteral("lblCapNoRekening"), 6236, 1984, 992, 284, QStringLiteral("No. Rekening : "), f7);
  rh.addLabel(QStringLiteral("lblNoRekening"), 7228, 1984, 3402, 284, m.rekening + QStringLiteral(" a/n ") + m.nama,
              f7);

  // Each column gives its left edge, its width, its heading, the name of its detail label and its
  // alignment. Each left edge is the previous edge plus that column's width: 0+425=425,
  // 425+1418=1843, 1843+4960=6803, and so on up to 9496+1134=10630, which equals right. Changing a
  // width means shifting the later columns and the footer's x positions that match them.
  struct Col {
    int left, width;
    const char* heading;
    const char* field;
    Qt::Alignment align;
  };
  static const Col cols[] = {
      {0, 425, "No", "lblNo", Qt::AlignHCenter},
      {425, 1418, "Tanggal", "lblTanggal", Qt::AlignHCenter},
      {1843, 4960, "Keterangan", "lblKeterangan", Qt::AlignLeft},
      {6803, 851, "Masuk", "lblMasuk", Qt::AlignRight},
      {7654, 850, "Keluar", "lblKeluar", Qt::AlignRight},
      {8504, 992, "Saldo", "lblSaldo", Qt::AlignRight},
      {9496, 1134, "User", "lblUser", Qt::AlignLeft},
  };
  ReportBand& ph = l.pageHeader;
  ph.height = 425;
  ph.addLine(QStringLiteral("lnHeadTop"), 0, 0, right, 0);
  ph.addLine(QStringLiteral("lnHeadBottom"), 0, 425, right, 425);
  ReportBand& d = l.detail;
  d.height = 300;
  d.addLine(QStringLiteral("lnDetail"), 0, 300, right, 300);
  // For each column the header gets a centred caption and the detail band gets a label inset by 30
  // on each side (width minus 60). Both bands also get a vertical line at the column's left edge.
  // The right-hand border lines are added after the loop.
  for (const Col& c : cols) {
    ph.addLabel(QStringLiteral("cap") + QString::fromLatin1(c.heading), c.left, 71, c.width, 283,
                QString::fromLatin1(c.heading), f7b, Qt::AlignHCenter);
    ph.addLine(QStringLiteral("lnHead%1").arg(c.left), c.left, 0, c.left, 425);
    // The label takes the column's field name. onFormat's setText calls and the footer's sumOf
    // refer to these same names, so they must stay spelled alike.
    d.addLabel(QString::fromLatin1(c.field), c.left + 30, 8, c.width - 60, 283, QString(), f7, c.align);
    d.addLine(QStringLiteral("lnDet%1").arg(c.left), c.left, 0, c.left, 300);
  }
  ph.addLine(QStringLiteral("lnHeadRight"), right, 0, right, 425);
  d.addLine(QStringLiteral("lnDetRight"), right, 0, right, 300);

  ReportBand& rf = l.reportFooter;
  rf.height = 2430;
  rf.addLine(QStringLiteral("lnTotBottom"), 0, 425, right, 425);
  // The total row's vertical lines sit on the edges of the Masuk, Keluar, Saldo and User columns,
  // so they line up with the detail grid. Its "Total" caption spans the first three columns, 0 to
  // 6803.
  for (int x : {0, 6803, 7654, 8504, 9496, right}) rf.addLine(QStringLiteral("lnTot%1").arg(x), x, 0, x, 425);
  rf.addLabel(QStringLiteral("lblTotal"), 0, 71, 6803, 283, QStringLiteral("Total"), f7, Qt::AlignHCenter);
  // The totals of the printed figures, kept by the layer in the band (empty until a row prints),
  // so that a page laid out again counts nothing twice.
  rf.addLabel(QStringLiteral("lblTotalMasuk"), 6833, 71, 791, 283, QString(), f7, Qt::AlignRight).sumOf =
      QStringLiteral("lblMasuk");
  rf.addLabel(QStringLiteral("lblTotalKeluar"), 7684, 71, 790, 283, QString(), f7, Qt::AlignRight).sumOf =
      QStringLiteral("lblKeluar");
  // The Saldo total shows the closing balance text as given, not a sum.
  rf.addLabel(QStringLiteral("lblTotalSaldo"), 8534, 71, 932, 283, m.saldoAkhir, f7, Qt::AlignRight);
  // The signature area has three cells 1701 units wide: made by, checked by, approved by. Their
  // name labels are left empty.
  rf.addBox(QStringLiteral("boxTtdJudul"), 0, 567, 5102, 283);
  rf.addLine(QStringLiteral("lnTtd1"), 1701, 567, 1701, 2126);
  rf.addLine(QStringLiteral("lnTtd2"), 3402, 567, 3402, 2126);
  rf.addLabel(QStringLiteral("capDibuat"), 0, 600, 1701, 250, QStringLiteral("Dibuat"), f7, Qt::AlignHCenter);
  rf.addLabel(QStringLiteral("capDiperiksa"), 1701, 600, 1701, 250, QStringLiteral("Diperiksa"), f7, Qt::AlignHCenter);
  rf.addLabel(QStringLiteral("capDisahkan"), 3402, 600, 1700, 250, QStringLiteral("Disahkan"), f7, Qt::AlignHCenter);
  rf.addBox(QStringLiteral("boxTtd"), 0, 992, 5102, 1134);
  const ReportFont f85 = ReportFont::of(8.5);
  rf.addLabel(QStringLiteral("lblDibuat"), 0, 1843, 1701, 283, QString(), f85, Qt::AlignHCenter);
  rf.addLabel(QStringLiteral("lblDiperiksa"), 1701, 1843, 1701, 283, QString(), f85, Qt::AlignHCenter);
  rf.addLabel(QStringLiteral("lblDisahkan"), 3402, 1843, 1700, 283, QString(), f85, Qt::AlignHCenter);
  rf.addLabel(QStringLiteral("capSaldoAkhir"), 8362, 567, 851, 283, QStringLiteral("Saldo Akhir : "), f7);
  rf.addLabel(QStringLiteral("lblSaldoAkhir"), 9213, 567, 1417, 283, m.saldoAkhir, f7);
  rf.addLabel(QStringLiteral("lblDicetak"), 0, 2126, 5102, 283,
              QStringLiteral("Dicetak oleh ") + m.alias + QStringLiteral(", Tanggal ") +
                  Fmt::tanggal(m.dicetak.date()) + QStringLiteral(", Jam ") + Fmt::jam(m.dicetak.time()),
              f7);

  // Each line from its row, numbered on.
  d.onFormat = [](ReportBand& b, ReportContext& ctx) {
    const DbRecordSource* r = ctx.rows;
    // With no row source the band is left exactly as it is.
    if (!r) return;
    // The in and out amounts are rounded to whole rupiah before they are printed. The footer
    // totals are sums of these printed labels, so they are whole rupiah too. The Saldo column
    // prints the stored balance unrounded.
    const Money masuk = Money::fromRupiah(r->money(QStringLiteral("temp_jumlah_masuk")).roundedRupiah());
    const Money keluar = Money::fromRupiah(r->money(QStringLiteral("temp_jumlah_keluar")).roundedRupiah());
    b.setText(QStringLiteral("lblNo"), QString::number(ctx.rowNumber));
    // The date column shows the registration time, not temp_tanggal. A value that does not parse
    // leaves the cell blank.
    const QDateTime reg = NilaiTanggalWaktu(r->text(QStringLiteral("temp_reg_time")));
    b.setText(QStringLiteral("lblTanggal"),
              reg.isValid() ? Fmt::tanggal(reg.date()) + QLatin1Char(' ') + Fmt::jam(reg.time()) : QString());
    b.setText(QStringLiteral("lblKeterangan"), r->text(QStringLiteral("temp_uraian")) + QLatin1Char(' '));
    b.setText(QStringLiteral("lblMasuk"), Fmt::angka(masuk));
    b.setText(QStringLiteral("lblKeluar"), Fmt::angka(keluar));
    b.setText(QStringLiteral("lblSaldo"), Fmt::angka(r->money(QStringLiteral("temp_saldo_akhir"))));
    b.setText(QStringLiteral("lblUser"), r->text(QStringLiteral("temp_reg_alias")));
  };
  return l;
}
