/*
 * Builds the statements, row cells, header texts and page layouts of the savings reports. Each
 * statement builder returns SQL text with positional parameters appended in the same order as
 * their placeholders, and filter skips empty boxes so they add no condition. readRekap picks the
 * recap statement by code; for the daily recap it first calls a server procedure that fills a work
 * table and then reads that table. The printouts are composed from kepala, tabel and kaki on legal
 * paper, with detail items bound by name to the columns of the matching statement.
 */
#include "passbook/SavingsReports.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/browse/SqlFragments.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/report/ReportEngine.h"

namespace SavingsReports {

namespace {

// Clause and value are appended together, so each ? lines up with its parameter. An empty value
// leaves both out and means no restriction.
void filter(Statement& s, const char* clause, const QString& value) {
  if (value.isEmpty()) return;
  s.sql += QString::fromLatin1(clause);
  s.params << value;
}

// Reads a column by name from the current row and formats it the way the report engine prints it.
QString cell(const DbRecordSource& rs, const char* column, FieldFormat f = FieldFormat::Text) {
  return ReportEngine::formatValue(rs.Value(QString::fromLatin1(column)), f);
}

}  // namespace

// Parameter order follows the text: the two period dates, then office, owner, code, class and
// account when given, and last the clerk.
Statement rinci(const RinciFilter& f) {
  Statement s;
  const QString columns = QStringLiteral(
      "t.trans_id, t.trans_tanggal, t.trans_kode, t.trans_kuitansi, t.trans_jumlah_masuk, "
      "t.trans_jumlah_keluar, t.trans_reg_time, t.trans_reg_alias, t.trans_uraian, "
      "t.trans_rekening, GetStatusTrans(t.trans_status) AS Status, "
      "COALESCE(n.nasabah_nama_lengkap, '') AS Nama, COALESCE(n.nasabah_kelas, '') AS Kelas, "
      "COALESCE(n1.nasabah_nama_lengkap, '') AS Nama1, COALESCE(n1.nasabah_kelas, '') AS Kelas1 ");
  const QString names = QStringLiteral(
      "LEFT JOIN data_tabungan_master m ON m.tab_rekening = t.trans_rekening "
      "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
      "LEFT JOIN data_tabungan_master m1 ON m1.tab_rekening = t.trans_ob_rekening "
      "LEFT JOIN data_nasabah_master n1 ON n1.nasabah_id = m1.tab_nasabah ");
  // Record order is never read off the record number's own key: with a LIMIT (a printout's
  // first block) the server would walk that key from the first leg ever recorded to reach a
  // recent period, every earlier leg read for nothing.
  const bool byPeriod = f.rekening.isEmpty() && f.trans.isEmpty();
  QString legs = QStringLiteral("t");  // where the period, status and clerk are read
  if (byPeriod) {
    // The period's legs are put in record order from the days' index alone, and only then
    // joined to their rows: the first rows cost a sort of small keys, not a read of the period.
    s.sql = QStringLiteral("SELECT STRAIGHT_JOIN ") + columns +
            QStringLiteral("FROM data_tabungan_trans k FORCE INDEX (ix_trans_tanggal_urut) "
                           "JOIN data_tabungan_trans t ON t.trans_id = k.trans_id ") +
            names;
    // Period, clerk, status and order are then read from k, the row found through the forced
    // index. STRAIGHT_JOIN keeps the tables in the written order, so k is read first.
    legs = QStringLiteral("k");
  } else {
    // One account's or one code's legs come through their own indexes and are sorted.
    s.sql = QStringLiteral("SELECT ") + columns +
            QStringLiteral("FROM data_tabungan_trans t IGNORE INDEX FOR ORDER BY (uq_trans_urut) ") + names;
  }
  // The period is inclusive at both ends, and the dates go as parameters in Fmt::tanggalSql form.
  s.sql += QStringLiteral("WHERE (%1.trans_tanggal BETWEEN ? AND ?) ").arg(legs);
  s.params << Fmt::tanggalSql(f.awal) << Fmt::tanggalSql(f.akhir);
  // Office, owner and class are read from the LEFT JOINed master and customer rows. A filter on
  // them therefore also drops legs whose account has no master row, because NULL never equals the
  // value.
  filter(s, " AND m.tab_kantor = ? ", f.kantor);
  filter(s, " AND m.tab_pemilik = ? ", f.pemilik);
  filter(s, " AND t.trans_kode = ? ", f.trans);
  filter(s, " AND n.nasabah_kelas = ? ", f.kelas);
  filter(s, " AND t.trans_rekening = ? ", f.rekening);
  if (!f.user.isEmpty()) {
    s.sql += QStringLiteral(" AND %1.trans_reg_alias = ? ").arg(legs);
    s.params << f.user;
  }
  // Only validated legs (status 1) are listed, ordered by trans_urut. With no filter given, the
  // statement carries just the two date parameters.
  s.sql += QStringLiteral("AND %1.trans_status = 1 ORDER BY %1.trans_urut ASC").arg(legs);
  return s;
}

// Returns 17 cells in list column order. Positions 1 and 9 are empty strings, so every later
// column keeps its place.
QStringList rinciCells(const DbRecordSource& rs) {
  return {QString(),
          cell(rs, "trans_id"),
          cell(rs, "trans_tanggal", FieldFormat::Tanggal),
          cell(rs, "trans_kode"),
          cell(rs, "trans_kuitansi"),
          cell(rs, "trans_uraian"),
          cell(rs, "trans_jumlah_masuk", FieldFormat::Angka),
          cell(rs, "trans_jumlah_keluar", FieldFormat::Angka),
          QString(),
          cell(rs, "Status"),
          cell(rs, "trans_reg_time", FieldFormat::TanggalJam),
          cell(rs, "trans_reg_alias"),
          cell(rs, "trans_rekening"),
          cell(rs, "Nama"),
          cell(rs, "Kelas"),
          cell(rs, "Nama1"),
          cell(rs, "Kelas1")};
}

// kode picks the report. 01, 02 and 03 rank accounts by number of legs, money in and money out; 04
// lists accounts with no validated leg. Any other code returns an empty statement, which readRekap
// treats as nothing to read.
Statement rekap(const QString& kode, const QDate& awal, const QDate& akhir) {
  Statement s;
  const QString names =
      QStringLiteral(
          "COALESCE(n.nasabah_nama_lengkap, '') AS Nama, %1 AS Alamat, COALESCE(n.nasabah_kelas, '') AS Kelas ")
          .arg(SqlFragments::holderAddress());
  QString order;
  if (kode == QLatin1String("01"))
    order = QStringLiteral("g.Jumlah DESC");
  else if (kode == QLatin1String("02"))
    order = QStringLiteral("g.Masuk DESC");
  else if (kode == QLatin1String("03"))
    order = QStringLiteral("g.Keluar DESC");
  // Accounts with an equal ranking value are ordered by the trans_urut of their earliest validated
  // leg in the period (g.urut).
  if (!order.isEmpty()) {
    // Grouped first, then one join per account: valid under ONLY_FULL_GROUP_BY.
    s.sql = QStringLiteral(
                "SELECT g.Jumlah, %1, g.Masuk, g.Keluar, g.trans_rekening "
                "FROM (SELECT trans_rekening, COUNT(*) AS Jumlah, SUM(trans_jumlah_masuk) AS Masuk, "
                "SUM(trans_jumlah_keluar) AS Keluar, MIN(trans_urut) AS urut "
                "FROM data_tabungan_trans WHERE trans_status = 1 AND (trans_tanggal BETWEEN ? AND ?) "
                "GROUP BY trans_rekening) g "
                "LEFT JOIN data_tabungan_master m ON m.tab_rekening = g.trans_rekening "
                "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                "ORDER BY %2, g.urut")
                .arg(names, order);
    // Only the grouped branch takes parameters. The 04 branch has no period and looks at all
    // validated legs ever recorded.
    s.params << Fmt::tanggalSql(awal) << Fmt::tanggalSql(akhir);
  } else if (kode == QLatin1String("04")) {
    // Accounts without any validated leg (NOT EXISTS: a NULL account number cannot empty it).
    s.sql = QStringLiteral(
                "SELECT m.tab_rekening AS trans_rekening, %1, 0 AS Jumlah, 0 AS Masuk, 0 AS Keluar "
                "FROM data_tabungan_master m "
                "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                "WHERE NOT EXISTS (SELECT 1 FROM data_tabungan_trans t "
                "WHERE t.trans_rekening = m.tab_rekening AND t.trans_status = 1) "
                "ORDER BY m.tab_rekening")
                .arg(names);
  }
  return s;
}

// Runs the server procedure for the account and period, whose output rekapHarianRows reads from
// temp_tab_lap_bulanan. readRekap calls both on the same connection, procedure first. A failed
// call returns the server error.
ServiceOutcome rekapHarian(DbConnection& conn, const QString& rekening, const QDate& awal, const QDate& akhir) {
  if (!conn.Execute(QStringLiteral("CALL LaporanTabRekapBulanan(?, ?, ?)"),
                    {rekening, Fmt::tanggalSql(awal), Fmt::tanggalSql(akhir)}))
    return ServiceOutcome::serverError(conn.lastError());
  return {};
}

// Takes no parameters: it reads whatever the procedure left in the work table, by date and then
// temp_urut.
Statement rekapHarianRows() {
  return {QStringLiteral("SELECT temp_tanggal, temp_rekening, temp_nama, temp_masuk, temp_keluar, temp_jumlah "
                         "FROM temp_tab_lap_bulanan "
                         "ORDER BY temp_tanggal, temp_urut"),
          {}};
}

ServiceOutcome readRekap(DbConnection& conn, const QString& kode, const QString& rekening, const QDate& awal,
                         const QDate& akhir, DbRecordSource* rows) {
  // rows is closed first, so after a failure or an unknown code the caller holds no rows from an
  // earlier load.
  rows->Close();
  // work lives until return, so it spans both the procedure call and the read.
  LongWork work(conn, kRekapBoundSeconds);
  // Code 05 is the daily recap. The procedure runs first, and its failure is returned before any
  // read is tried.
  const bool harian = kode == QLatin1String("05");
  if (harian) {
    const ServiceOutcome o = rekapHarian(conn, rekening, awal, akhir);
    if (!o.ok()) return o;
  }
  const Statement s = harian ? rekapHarianRows() : rekap(kode, awal, akhir);
  // An empty statement, from a code rekap does not know, returns success with rows left closed.
  if (s.sql.isEmpty()) return {};
  if (!rows->Open(s.sql, conn, s.params)) return ServiceOutcome::serverError(rows->lastError());
  return {};
}

Result<QString> namaRekening(DbConnection& conn, const QString& rekening) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT n.nasabah_nama_lengkap AS Nama FROM data_tabungan_master m "
                              "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                              "WHERE m.tab_rekening = ?"),
               conn, {rekening}))
    return Result<QString>::failure(rs.lastError());
  // An account with no master row gives an empty string rather than a failure; only a failed query
  // returns the server error.
  return rs.AtEnd() ? QString() : rs.text(QStringLiteral("Nama"));
}

// The balance date for GetTabSaldoAktif is the first ?, so it must be appended before any filter.
// Only accounts with status 1 and a positive tab_saldo_efektif are listed, by account number.
Statement nominatif(const NominatifFilter& f) {
  Statement s;
  s.sql = QStringLiteral(
              "SELECT m.tab_rekening, GetTabSaldoAktif(m.tab_rekening, ?) AS Saldo, "
              "n.nasabah_nama_lengkap, m.tab_produk, m.tab_tgl_buka, n.nasabah_alamat_lengkap, n.nasabah_kelas, "
              "m.tab_pemilik, %1 AS Alamat "
              "FROM data_tabungan_master m "
              "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
              "WHERE m.tab_status = 1 AND m.tab_saldo_efektif > 0 ")
              .arg(SqlFragments::holderAddress());
  s.params << Fmt::tanggalSql(f.tanggal);
  filter(s, " AND m.tab_kantor = ? ", f.kantor);
  filter(s, " AND m.tab_produk = ? ", f.produk);
  filter(s, " AND m.tab_pemilik = ? ", f.pemilik);
  filter(s, " AND n.nasabah_kelas = ? ", f.kelas);
  s.sql += QStringLiteral(" ORDER BY m.tab_rekening");
  return s;
}

// All four parameters are always bound. bagianKelas matches when it occurs anywhere in the
// customer's class, and legs come in order of registration time, then trans_urut.
Statement khusus(const QDate& awal, const QDate& akhir, const QString& obRekening, const QString& bagianKelas) {
  return {QStringLiteral("SELECT t.trans_id, t.trans_tanggal, t.trans_kode, t.trans_kuitansi, t.trans_jumlah_masuk, "
                         "t.trans_jumlah_keluar, t.trans_reg_time, t.trans_reg_alias, t.trans_reg_date, "
                         "t.trans_uraian, t.trans_rekening, COALESCE(n.nasabah_kelas, '') AS Kelas, "
                         "COALESCE(n.nasabah_nama_lengkap, '') AS Nama, GetStatusTrans(t.trans_status) AS Status "
                         "FROM data_tabungan_trans t "
                         "LEFT JOIN data_tabungan_master m ON m.tab_rekening = t.trans_rekening "
                         "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                         "WHERE t.trans_status = 1 AND (t.trans_tanggal BETWEEN ? AND ?) "
                         "AND t.trans_ob_rekening = ? AND INSTR(COALESCE(n.nasabah_kelas, ''), ?) > 0 "
                         "ORDER BY t.trans_reg_time ASC, t.trans_urut ASC"),
          {Fmt::tanggalSql(awal), Fmt::tanggalSql(akhir), obRekening, bagianKelas}};
}

// Both dates are in Fmt::tanggal form, giving "Periode: <awal> s/d <akhir>".
QString periode(const QDate& awal, const QDate& akhir) {
  return QStringLiteral("Periode: ") + Fmt::tanggal(awal) + QStringLiteral(" s/d ") + Fmt::tanggal(akhir);
}

// Reads the clock and the session's user alias at call time; kaki calls it when a layout is built,
// so that is the time printed.
QString dicetak() {
  const QDateTime now = Clock::now();
  return QStringLiteral("Dicetak oleh ") + session().xUserAlias + QStringLiteral(", Tanggal ") +
         Fmt::tanggal(now.date()) + QStringLiteral(", Jam ") + Fmt::jam(now.time());
}

// ---- printouts -------------------------------------------------------------------------------

namespace {

// One printout column: caption, width in twips, the detail item's name (also used after "cap" for
// the caption label), the bound column, format and alignment.
struct Kolom {
  const char* caption;
  int width;
  const char* name;    // detail item
  const char* column;  // "" = filled by the layout (the row number)
  FieldFormat format;
  Qt::Alignment align;
};

constexpr int kPad = 40;  // text inset from the rules

// Institution header, title and period, double rule: the report header of every printout.
void kepala(ReportLayout& l, int width, const QString& judul, const QString& periodeText, double namaPt = 11,
            double alamatPt = 9) {
  // The header is 1845 twips tall: the office name at the top, its address below, a double rule at
  // 709 and 750, then title and period centred over the given width.
  ReportBand& h = l.reportHeader;
  h.height = 1845;
  h.addLabel(QStringLiteral("lblNamaBank"), 0, 0, 8504, 425, session().xNamaKantor.toUpper(),
             ReportFont::of(namaPt, true));
  h.addLabel(QStringLiteral("lblAlamatBank"), 0, 425, 10205, 284, session().xAlamatKantor, ReportFont::of(alamatPt));
  h.addLine(QStringLiteral("lnAtas"), 0, 709, width, 709);
  h.addLine(QStringLiteral("lnBawah"), 0, 750, width, 750);
  h.addLabel(QStringLiteral("lblJudulLaporan"), 0, 1134, width, 283, judul, ReportFont::of(8.5, true),
             Qt::AlignHCenter);
  h.addLabel(QStringLiteral("lblPeriode"), 0, 1417, width, 284, periodeText, ReportFont::of(8.5, true),
             Qt::AlignHCenter);
}

// Vertical rules at every column border of a row of the given height.
void garis(ReportBand& b, const std::vector<Kolom>& cols, int height, const QString& prefix) {
  // Rule 0 sits at x = 0 and rule i+1 at the right edge of column i, so n columns give n+1 rules.
  // Widths 425 and 851, for example, put rules at 0, 425 and 1276.
  int x = 0;
  b.addLine(prefix + QStringLiteral("0"), 0, 0, 0, height);
  for (std::size_t i = 0; i < cols.size(); ++i) {
    x += cols[i].width;
    b.addLine(prefix + QString::number(i + 1), x, 0, x, height);
  }
}

// Column captions on every page and one ruled detail line per row, numbered from 1.
void tabel(ReportLayout& l, const std::vector<Kolom>& cols, int captionHeight, int detailHeight, double pt = 7) {
  int width = 0;
  // The table width is the sum of the column widths. rptTabTransaksi's columns sum to 10630, the
  // width it also passes to kepala.
  for (const Kolom& c : cols) width += c.width;
  ReportBand& ph = l.pageHeader;
  ph.height = captionHeight;
  ph.addLine(QStringLiteral("phAtas"), 0, 0, width, 0);
  ph.addLine(QStringLiteral("phBawah"), 0, captionHeight, width, captionHeight);
  garis(ph, cols, captionHeight, QStringLiteral("phV"));
  ReportBand& d = l.detail;
  d.height = detailHeight;
  int x = 0;
  for (const Kolom& c : cols) {
    ph.addLabel(QStringLiteral("cap") + QString::fromLatin1(c.name), x + kPad, 0, c.width - 2 * kPad, captionHeight,
                QString::fromUtf8(c.caption), ReportFont::of(pt), Qt::AlignHCenter | Qt::AlignVCenter);
    const QString name = QString::fromLatin1(c.name);
    // A column with an empty column name gets an empty label instead of a field; the handler below
    // fills only the one named lblNo.
    if (*c.column) {
      d.addField(name, x + kPad, 0, c.width - 2 * kPad, detailHeight, QString::fromLatin1(c.column), c.format,
                 ReportFont::of(pt), c.align | Qt::AlignVCenter);
    } else {
      d.addLabel(name, x + kPad, 0, c.width - 2 * kPad, detailHeight, QString(), ReportFont::of(pt),
                 c.align | Qt::AlignVCenter);
    }
    x += c.width;
  }
  d.addLine(QStringLiteral("dBawah"), 0, detailHeight, width, detailHeight);
  garis(d, cols, detailHeight, QStringLiteral("dV"));
  // The running number keeps its state in its own text, so every laying-out starts from 1.
  d.onFormat = [](ReportBand& b, ReportContext&) {
    ReportItem& no = b.item(QStringLiteral("lblNo"));
    // Empty text reads as 0, so the first row prints 1, and each later row adds one to what the
    // previous row left.
    no.text = QString::number(no.text.toInt() + 1);
  };
}

// Footer: the ruled total row (totals of the named detail items), the signature block and the
// printed-by line.
void kaki(ReportLayout& l, const std::vector<Kolom>& cols, const QStringList& totals, int rowHeight = 425) {
  int width = 0;
  for (const Kolom& c : cols) width += c.width;
  ReportBand& f = l.reportFooter;
  f.height = 2430;
  f.addLine(QStringLiteral("ftBawah"), 0, rowHeight, width, rowHeight);
  // "Total" spans the columns left of the first total.
  int x = 0, totalLeft = -1;
  // Vertical rules are drawn only from the first total column rightwards, at each column's right
  // edge. The columns left of it share the single Total cell.
  for (const Kolom& c : cols) {
    const QString name = QString::fromLatin1(c.name);
    if (totals.contains(name)) {
      if (totalLeft < 0) totalLeft = x;
      // Dropping the "lbl" prefix names the total after its column: lblMasuk gives lblTotalMasuk,
      // which sums the detail item lblMasuk.
      const QString totalName = QStringLiteral("lblTotal") + name.mid(3);
      ReportItem& t = f.addLabel(totalName, x + kPad, 0, c.width - 2 * kPad, rowHeight, QString(), ReportFont::of(7),
                                 Qt::AlignRight | Qt::AlignVCenter);
      t.sumOf = name;
    }
    x += c.width;
    if (totalLeft >= 0) f.addLine(QStringLiteral("ftV") + name, x, 0, x, rowHeight);
  }
  // With no total column, the Total label spans the whole table width.
  if (totalLeft < 0) totalLeft = width;
  f.addLine(QStringLiteral("ftV0"), 0, 0, 0, rowHeight);
  f.addLine(QStringLiteral("ftVT"), totalLeft, 0, totalLeft, rowHeight);
  f.addLabel(QStringLiteral("lblTotal"), 0, 0, totalLeft, rowHeight, QStringLiteral("Total"), ReportFont::of(7),
             Qt::AlignHCenter | Qt::AlignVCenter);
  // Signature block.
  const char* caps[] = {"Dibuat", "Diperiksa", "Disahkan"};
  const char* names[] = {"lblDibuat", "lblDiperiksa", "lblDisahkan"};
  for (int i = 0; i < 3; ++i) {
    // Three boxes side by side, 1701 twips each and the last 1700, span 5102 twips, the same width
    // as the printed-by line below them.
    const int left = i * 1701;
    const int w = i == 2 ? 1700 : 1701;
    f.addBox(QStringLiteral("boxCap%1").arg(i), left, 567, w, 283);
    f.addLabel(QStringLiteral("lblCap%1").arg(i), left, 567, w, 283, QString::fromLatin1(caps[i]), ReportFont::of(7),
               Qt::AlignHCenter | Qt::AlignVCenter);
    f.addBox(QStringLiteral("boxTtd%1").arg(i), left, 992, w, 1134);
    f.addLabel(QString::fromLatin1(names[i]), left, 1843, w, 283, QString(), ReportFont::of(8.5), Qt::AlignHCenter);
  }
  f.addLabel(QStringLiteral("lblDicetak"), 0, 2126, 5102, 283, dicetak(), ReportFont::of(7));
}

// Legal portrait, with a margin of 720 on every side.
void kertasLegal(ReportLayout& l) {
  l.page.size = QPageSize(QPageSize::Legal);
  l.page.orientation = QPageLayout::Portrait;
  l.page.setMargins(720, 720, 720, 720);
}

}  // namespace

// The detail fields are bound to columns of the rinci statement, so the layout is fed that query's
// rows. Masuk and Keluar are totalled in the footer.
ReportLayout rptTabTransaksi(const QDate& awal, const QDate& akhir) {
  ReportLayout l;
  l.caption = QStringLiteral("TRANSAKSI RINCI");
  kertasLegal(l);
  const std::vector<Kolom> cols = {
      {"No", 425, "lblNo", "", FieldFormat::Text, Qt::AlignHCenter},
      {"Tanggal", 851, "lblTanggal", "trans_tanggal", FieldFormat::Tanggal, Qt::AlignHCenter},
      {"No. Rekening", 992, "lblRekening", "trans_rekening", FieldFormat::Text, Qt::AlignHCenter},
      {"Jenis", 425, "lblJenis", "trans_kode", FieldFormat::Text, Qt::AlignHCenter},
      {"Nama", 1701, "lblNama", "Nama", FieldFormat::Text, Qt::AlignLeft},
      {"Keterangan", 3826, "lblKeterangan", "trans_uraian", FieldFormat::Text, Qt::AlignLeft},
      {"Masuk", 851, "lblMasuk", "trans_jumlah_masuk", FieldFormat::Angka, Qt::AlignRight},
      {"Keluar", 850, "lblKeluar", "trans_jumlah_keluar", FieldFormat::Angka, Qt::AlignRight},
      {"User", 709, "lblUser", "trans_reg_alias", FieldFormat::Text, Qt::AlignHCenter},
  };
  kepala(l, 10630, QStringLiteral("TRANSAKSI RINCI"), periode(awal, akhir));
  tabel(l, cols, 425, 283);
  kaki(l, cols, {QStringLiteral("lblMasuk"), QStringLiteral("lblKeluar")});
  return l;
}

// The bound names Jumlah, Nama, Alamat, Kelas, Masuk, Keluar and trans_rekening are produced by
// both branches of rekap. The widths sum to 10631, the width passed to kepala.
ReportLayout rptTabRekap(const QString& judul, const QDate& awal, const QDate& akhir) {
  ReportLayout l;
  l.caption = judul;
  kertasLegal(l);
  // Widths in centimetres (567 twips each).
  const std::vector<Kolom> cols = {
      {"No", 425, "lblNo", "", FieldFormat::Text, Qt::AlignHCenter},
      {"No. Rekening", 992, "lblRekening", "trans_rekening", FieldFormat::Text, Qt::AlignHCenter},
      {"Jumlah", 567, "lblJumlah", "Jumlah", FieldFormat::Text, Qt::AlignHCenter},
      {"Nama", 1843, "lblNama", "Nama", FieldFormat::Text, Qt::AlignLeft},
      {"Alamat", 3827, "lblAlamat", "Alamat", FieldFormat::Text, Qt::AlignLeft},
      {"Kelas", 567, "lblKelas", "Kelas", FieldFormat::Text, Qt::AlignHCenter},
      {"Masuk", 1276, "lblMasuk", "Masuk", FieldFormat::Angka, Qt::AlignRight},
      {"Keluar", 1134, "lblKeluar", "Keluar", FieldFormat::Angka, Qt::AlignRight},
  };
  kepala(l, 10631, judul, periode(awal, akhir));
  tabel(l, cols, 425, 283);
  kaki(l, cols, {QStringLiteral("lblMasuk"), QStringLiteral("lblKeluar")});
  return l;
}

// Columns are those of rekapHarianRows, and all three amounts are totalled. The widths sum to
// 10631, the header's width.
ReportLayout rptTabRekapHarian(const QDate& awal, const QDate& akhir) {
  ReportLayout l;
  l.caption = QStringLiteral("LAPORAN REKAP TABUNGAN");
  kertasLegal(l);
  const std::vector<Kolom> cols = {
      {"No", 425, "lblNo", "", FieldFormat::Text, Qt::AlignHCenter},
      {"Tanggal", 992, "lblTanggal", "temp_tanggal", FieldFormat::Tanggal, Qt::AlignHCenter},
      {"No. Rekening", 1418, "lblNorek", "temp_rekening", FieldFormat::Text, Qt::AlignHCenter},
      {"Nama", 4252, "lblNama", "temp_nama", FieldFormat::Text, Qt::AlignLeft},
      {"Masuk", 1276, "lblMasuk", "temp_masuk", FieldFormat::Angka, Qt::AlignRight},
      {"Keluar", 1134, "lblKeluar", "temp_keluar", FieldFormat::Angka, Qt::AlignRight},
      {"Jumlah", 1134, "lblJumlah", "temp_jumlah", FieldFormat::Angka, Qt::AlignRight},
  };
  kepala(l, 10631, QStringLiteral("LAPORAN REKAP TABUNGAN"), periode(awal, akhir));
  tabel(l, cols, 425, 283);
  kaki(l, cols, {QStringLiteral("lblMasuk"), QStringLiteral("lblKeluar"), QStringLiteral("lblJumlah")});
  return l;
}

// The header uses 12 pt for the office name and 7 pt for its address, and only Saldo is totalled.
// The "Jenis" column reads tab_pemilik under the item name lblProduk.
ReportLayout rptTabNominatif(const QDate& tanggal) {
  ReportLayout l;
  l.caption = QStringLiteral("NOMINATIF SIMPANAN");
  kertasLegal(l);
  const std::vector<Kolom> cols = {
      {"No", 425, "lblNo", "", FieldFormat::Text, Qt::AlignHCenter},
      {"No. Rekening", 1134, "lblRekening", "tab_rekening", FieldFormat::Text, Qt::AlignHCenter},
      {"Jenis", 425, "lblProduk", "tab_pemilik", FieldFormat::Text, Qt::AlignHCenter},
      {"Kelas", 567, "lblKelas", "nasabah_kelas", FieldFormat::Text, Qt::AlignHCenter},
      {"Nama", 2126, "lblNama", "nasabah_nama_lengkap", FieldFormat::Text, Qt::AlignLeft},
      {"Alamat", 3402, "lblAlamat", "nasabah_alamat_lengkap", FieldFormat::Text, Qt::AlignLeft},
      {"Saldo", 1275, "lblSaldo", "Saldo", FieldFormat::Angka, Qt::AlignRight},
      {"Tanggal Reg.", 992, "lblTglReg", "tab_tgl_buka", FieldFormat::Tanggal, Qt::AlignHCenter},
  };
  // The period line shows the single balance date, the same date nominatif passes to
  // GetTabSaldoAktif.
  kepala(l, 10205, QStringLiteral("NOMINATIF SIMPANAN"), QStringLiteral("Periode: ") + Fmt::tanggal(tanggal), 12, 7);
  tabel(l, cols, 425, 285);
  kaki(l, cols, {QStringLiteral("lblSaldo")});
  return l;
}

}  // namespace SavingsReports
