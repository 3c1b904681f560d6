/*
 * Serves passbook printing for one account. `list` returns the validated legs in a date range with
 * a balance brought forward and a running balance. `check` tests the clerk's print request against
 * the lines the book page has. `writeLines` fills the work table that the mutation layout reads
 * through `linesStatement`. `barisMulai` and `slotTop` fix which book line printing starts on and
 * how far down that line sits, and `rptMutasiTabungan` and `rptCoverTabungan` build the page and
 * cover layouts from template values.
 */
#include "passbook/PassbookService.h"

#include <QRegularExpression>

#include "core/Format.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

namespace Passbook {

// Takes the leading integer after optional spaces and sign: "12abc" gives 12, " -3" gives -3,
// "3.7" gives 3. Text without a leading digit, or a number too big for int, gives 0.
int val(const QString& text) {
  static const QRegularExpression lead(QStringLiteral("^\\s*([+-]?\\d+)"));
  const auto m = lead.match(text);
  if (!m.hasMatch()) return 0;
  bool ok = false;
  const int v = m.captured(1).toInt(&ok);
  return ok ? v : 0;
}

// Only legs with status 1 count, and bea is not subtracted here, unlike the balance TransStatus
// recomputes over statuses 0 and 1.
Result<PassbookList> list(DbConnection& conn, const QString& rekening, const QDate& from, const QDate& to) {
  DbRecordSource rs;
  // The balance brought forward: validated legs before the first day.
  if (!rs.Open(QStringLiteral("SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar), 0) AS saldo "
                              "FROM data_tabungan_trans "
                              "WHERE trans_rekening = ? AND trans_status = 1 AND trans_tanggal < ?"),
               conn, {rekening, Fmt::tanggalSql(from)}))
    return Result<PassbookList>::failure(rs.lastError());
  PassbookList out;
  // Amounts are added as shown: whole rupiah.
  qint64 saldo = rs.money(QStringLiteral("saldo")).roundedRupiah();
  out.opening = Money::fromRupiah(saldo);
  // Same-day legs are ordered by registration time and then trans_urut, which keeps the running
  // balance in a stable order.
  if (!rs.Open(QStringLiteral("SELECT trans_id, trans_tanggal, trans_kode, trans_jumlah_masuk, trans_jumlah_keluar, "
                              "trans_uraian, trans_reg_alias "
                              "FROM data_tabungan_trans "
                              "WHERE trans_rekening = ? AND trans_status = 1 AND (trans_tanggal BETWEEN ? AND ?) "
                              "ORDER BY trans_tanggal ASC, trans_reg_time ASC, trans_urut ASC"),
               conn, {rekening, Fmt::tanggalSql(from), Fmt::tanggalSql(to)}))
    return Result<PassbookList>::failure(rs.lastError());
  out.rows.reserve(rs.Count());
  for (; !rs.AtEnd(); rs.MoveNext()) {
    PassbookRow r;
    r.id = rs.text(QStringLiteral("trans_id"));
    r.tanggal = rs.Value(QStringLiteral("trans_tanggal")).toDate();
    r.kode = rs.text(QStringLiteral("trans_kode"));
    r.masuk = Money::fromRupiah(rs.money(QStringLiteral("trans_jumlah_masuk")).roundedRupiah());
    r.keluar = Money::fromRupiah(rs.money(QStringLiteral("trans_jumlah_keluar")).roundedRupiah());
    saldo += r.masuk.roundedRupiah() - r.keluar.roundedRupiah();
    r.saldo = Money::fromRupiah(saldo);
    r.uraian = rs.text(QStringLiteral("trans_uraian"));
    r.user = rs.text(QStringLiteral("trans_reg_alias"));
    out.rows.push_back(std::move(r));
  }
  return out;
}

// True when the group has the menu row mn020601 with menu_set 1, false when it has none. A failed
// query gives a failure result, not false.
Result<bool> mayEditTemplates(DbConnection& conn, const QString& group) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT 1 AS ada FROM kode_menu WHERE menu_group = ? AND menu_kode = 'mn020601' "
                              "AND menu_set = 1"),
               conn, {group}))
    return Result<bool>::failure(rs.lastError());
  return !rs.AtEnd();
}

int barisMulai(bool halamanBaru, const QString& barisKe) { return halamanBaru ? 1 : val(barisKe) + 1; }

// Refusals are tested in this order: no rows, none ticked, a start of "0", not enough room, then a
// start past the page.
ServiceOutcome check(const PassbookPrintCheck& c) {
  if (c.listRows == 0) return ServiceOutcome::refuse(QStringLiteral("Tidak ada mutasi!"));
  if (c.ticked == 0) return ServiceOutcome::refuse(QStringLiteral("Tidak ada mutasi yang dipilih!"));
  // Only the exact text "0" is caught here. Other text goes through val below.
  if (c.barisMulai == QLatin1String("0"))
    return ServiceOutcome::refuse(QStringLiteral("Baris mulai tidak valid!"), QStringLiteral("txtBarisKe"));
  const int jumlahBaris = val(c.jumlahBaris);
  // For example, with 20 lines on the page, barisKe 15 and 6 lines ticked, 21 are needed and the
  // request is refused. The message shows 21 as the line count and the page's own text as the
  // maximum.
  const int perlu = val(c.barisKe) + c.ticked;
  if (jumlahBaris < perlu)
    return ServiceOutcome::refuse(QStringLiteral("Jumlah baris melebihi jumlah baris yang tersedia!\n"
                                                 "Jumlah baris = %1 baris, baris maksimal = %2")
                                      .arg(perlu)
                                      .arg(c.jumlahBaris));
  if (jumlahBaris < val(c.barisMulai))
    return ServiceOutcome::refuse(QStringLiteral("Baris mulai melebihi jumlah baris yang tersedia!"),
                                  QStringLiteral("txtBarisKe"));
  return {};
}

// The work table is emptied and refilled inside one transaction, and an empty list leaves it
// emptied. All lines go in one multi-row INSERT with seven parameters per line, in the order of
// the column list.
ServiceOutcome writeLines(DbConnection& conn, const std::vector<PassbookLine>& lines) {
  return runTransaction(conn, [&]() -> ServiceOutcome {
    if (!conn.Execute(QStringLiteral("CALL olvenix_kerja_kosong('temp_tabungan_mutasi')")))
      return ServiceOutcome::serverError(conn.lastError());
    if (lines.empty()) return {};
    QString sql = QStringLiteral(
        "INSERT INTO temp_tabungan_mutasi (temp_no, temp_tanggal, temp_sandi, temp_debet, "
        "temp_kredit, temp_saldo, temp_user) VALUES ");
    QVariantList params;
    params.reserve(int(lines.size()) * 7);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const PassbookLine& l = lines[i];
      if (i) sql += QLatin1Char(',');
      sql += QStringLiteral("(?, ?, ?, ?, ?, ?, ?)");
      params << l.no << Fmt::tanggalSql(l.tanggal) << l.sandi << l.debet.toDecimalText() << l.kredit.toDecimalText()
             << l.saldo.toDecimalText() << l.user;
    }
    if (!conn.Execute(sql, params)) {
      // A work table keeps what a refused statement wrote before it stopped (a full table, 1114,
      // part way): the lines go with the refusal, as the clerk is told nothing was saved.
      const QString error = conn.lastError();
      const int number = conn.lastErrorNumber();
      conn.Execute(QStringLiteral("CALL olvenix_kerja_kosong('temp_tabungan_mutasi')"));
      conn.setLastError(error, number);  // the refusal is the statement's, whatever the emptying met
      return ServiceOutcome::serverError(error);
    }
    return {};
  });
}

// Rows that share a temp_no keep the order of temp_urut.
QString linesStatement() {
  return QStringLiteral(
      "SELECT temp_no, temp_tanggal, temp_sandi, temp_debet, temp_kredit, temp_saldo, temp_user "
      "FROM temp_tabungan_mutasi ORDER BY temp_no, temp_urut");
}

namespace {
constexpr int kLead = 15;  // the page header's own height: line 1 starts this far below the margin
}

int slotTop(int line, int atas, int spasi, int spasiTengah) {
  // Slots of lines 1 .. line-1; the slot of line atas + 1 is spasiTengah high.
  const int before = qMax(0, line - 1);
  int top = kLead + before * spasi;
  if (line > atas + 1) top += spasiTengah - spasi;
  return top;
}

ReportLayout rptMutasiTabungan(const TemplateValues& t, int firstLine) {
  ReportLayout l;
  l.caption = QStringLiteral("CETAK BUKU SIMPANAN");
  l.page.size = QPageSize(QPageSize::A4);
  l.page.orientation = QPageLayout::Portrait;
  const int atas = t.number(QStringLiteral("MutasiJumlahBarisAtas"));
  const int spasi = t.number(QStringLiteral("MutasiSpasiBaris"));
  const int tengah = t.number(QStringLiteral("MutasiSpasiTengah"));
  const double ukuran = t.decimal(QStringLiteral("MutasiUkuran"), 8);
  // Only the top margin comes from the template, and a negative value is clamped to 0. With a zero
  // left margin, each column's x is its template value.
  l.page.setMargins(0, qMax(0, t.number(QStringLiteral("MutasiMarginAtas"))), 0, 0);

  // The lines above the first printed one stay blank: the header is as high as their slots, and
  // keeps its own 15 twips on a continued page too, so a page printed in two sittings lines up
  // as one printed at once.
  l.pageHeader.height = slotTop(qMax(1, firstLine), atas, spasi, tengah);

  ReportBand& d = l.detail;
  d.height = spasi;
  // A size of zero or less from the template falls back to 8 points.
  const ReportFont f = ReportFont::of(ukuran > 0 ? ukuran : 8);
  struct Col {
    const char* name;
    const char* key;
    int width;
    Qt::Alignment align;
    const char* column;
    FieldFormat format;
  };
  const Col cols[] = {
      {"lblNo", "MutasiMarginNomor", 425, Qt::AlignHCenter, "temp_no", FieldFormat::Text},
      {"lblTanggal", "MutasiTanggal", 1276, Qt::AlignHCenter, "temp_tanggal", FieldFormat::Tanggal},
      {"lblKode", "MutasiKode", 425, Qt::AlignHCenter, "temp_sandi", FieldFormat::Text},
      {"lblDebet", "MutasiDebet", 1276, Qt::AlignRight, "temp_debet", FieldFormat::Angka},
      {"lblKredit", "MutasiKredit", 1275, Qt::AlignRight, "temp_kredit", FieldFormat::Angka},
      {"lblSaldo", "MutasiSaldo", 1559, Qt::AlignRight, "temp_saldo", FieldFormat::Angka},
      {"lblUser", "MutasiTeller", 709, Qt::AlignLeft, "temp_user", FieldFormat::Text},
  };
  // Each field sits at the x its template key gives, at y 0, spasi high and aligned to the top of
  // its slot.
  for (const Col& c : cols)
    d.addField(QString::fromLatin1(c.name), t.number(QString::fromLatin1(c.key)), 0, c.width, spasi,
               QString::fromLatin1(c.column), c.format, f, c.align | Qt::AlignTop);
  // The first line of the lower part has the middle slot.
  d.onFormat = [atas, spasi, tengah](ReportBand& b, ReportContext& ctx) {
    // Without rows in the context, no is 0, so the band keeps the spasi height.
    const int no = ctx.rows ? int(ctx.rows->integer(QStringLiteral("temp_no"))) : 0;
    // For example, with atas 10 the row numbered 11 gets the middle height, the same slot slotTop
    // gives line atas+1.
    b.height = no == atas + 1 ? tengah : spasi;
    for (ReportItem& it : b.items()) it.h = b.height;
  };
  return l;
}

ReportLayout rptCoverTabungan(const TemplateValues& t, const CoverText& text) {
  ReportLayout l;
  l.caption = QStringLiteral("CETAK COVER BUKU SIMPANAN");
  l.page.size = QPageSize(QPageSize::A4);
  l.page.orientation = QPageLayout::Portrait;
  if (t.has(QStringLiteral("CoverMarginAtas")))
    l.page.marginTop = qMax(0, t.number(QStringLiteral("CoverMarginAtas"), l.page.marginTop));
  const int kiri = t.number(QStringLiteral("CoverMarginKiri"));
  // Without a readable pitch the lines keep the layout's own spacing.
  bool ok = false;
  int spasi = t.number(QStringLiteral("CoverSpasi"), 0, &ok);
  if (!ok || spasi <= 0) spasi = 284;
  ReportBand& h = l.pageHeader;
  // The four labels stack one spasi apart from 283. The header is at least 3465 high, or taller
  // for a wide pitch: spasi 900 gives 283+3600=3883.
  h.height = qMax(3465, 283 + 4 * spasi);
  const ReportFont f = ReportFont::of(9);
  int top = 283;
  h.addLabel(QStringLiteral("lblAnggota"), kiri, top, 2410, spasi, text.nasabahId, f);
  top += spasi;
  h.addLabel(QStringLiteral("lblNorek"), kiri, top, 2410, spasi, text.rekening, f);
  top += spasi;
  h.addLabel(QStringLiteral("lblNama"), kiri, top, 3544, spasi, text.nama, f);
  top += spasi;
  h.addLabel(QStringLiteral("lblAlamat"), kiri, top, 6236, spasi, text.alamat, f);
  return l;
}

}  // namespace Passbook
