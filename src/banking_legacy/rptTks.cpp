/*
 * Builds the soundness report layouts out of fixed texts, rules and named caption labels, placed
 * in twips. CaptionReport's protected helpers add each item, and addCaption also records the label
 * in a name-to-item hash and an ordered name list, so a run can later set and read captions by
 * name. addTable draws a heading row, a rule and rows one kRow apart, then returns the y below
 * them; each constructor chains these returns to stack its sections downward. rptTks builds page
 * one in the report header band, which is sized to a full printable page, and page two in the
 * report footer. rptTks2 draws its single table by hand in the header band.
 */
#include "banking_legacy/rptTks.h"

#include <array>

namespace {

// With kRow at 250, a table's rows sit 250 twips apart and its heading rule lies 230 below the
// heading's top.
const int kRow = 250;                // one table row, twips
// 11906 twips is the A4 width and 567 twips is one centimetre, so kWidth is 10772; right-hand
// cells take kWidth minus their x as width so that they end at the right margin.
const int kWidth = 11906 - 2 * 567;  // A4 portrait inside 1 cm margins
const ReportFont kText = ReportFont::of(7.5);
const ReportFont kBold = ReportFont::of(7.5, true);
const ReportFont kSection = ReportFont::of(9, true);
const Qt::Alignment kRight = Qt::AlignRight;
const Qt::Alignment kCentre = Qt::AlignHCenter;

// The eight factor rows of the summary and of the comparison.
const std::array<const char*, 8> kFaktor = {
    "Permodalan (CAR)",   "Kualitas Aktiva Produktif 1", "Kualitas Aktiva Produktif 2", "Manajemen",
    "Rentabilitas (ROA)", "Rentabilitas (BOPO)",         "Likuiditas (Cash Ratio)",     "Likuiditas (LDR)"};

// n("lblNilaiA", 3) gives "lblNilaiA3".
QString n(const char* prefix, int k) { return QString::fromLatin1(prefix) + QString::number(k); }
QString s(const char* text) { return QString::fromUtf8(text); }

}  // namespace

QString CaptionReport::caption(const QString& name) const {
  const ReportItem* it = labels_.value(name);
  // A name that was never added yields the same empty string as a label whose caption is still
  // empty; hasLabel is what tells the two apart.
  return it ? it->text : QString();
}

void CaptionReport::setCaption(const QString& name, const QString& text) {
  ReportItem* it = labels_.value(name);
  // An unknown name changes nothing; the warning names the label and the layout's caption.
  if (!it) {
    qCWarning(lcReport) << "no label" << name << "on" << layout_.caption;
    return;
  }
  it->text = text;
}

void CaptionReport::addCaption(ReportBand& band, const QString& name, int x, int y, int w, int h,
                               const ReportFont& font, Qt::Alignment align) {
  ReportItem& it = band.addLabel(name, x, y, w, h, QString(), font, align);
  // QHash::insert replaces, so a name added twice would point at the later item while names_
  // listed it twice.
  labels_.insert(name, &it);
  names_.push_back(name);
}

void CaptionReport::addText(ReportBand& band, int x, int y, int w, int h, const QString& text, const ReportFont& font,
                            Qt::Alignment align) {
  // Fixed texts and rules share one counter, so their names (Teks1, Garis2, Teks3, ...) never
  // repeat within a layout.
  band.addLabel(QStringLiteral("Teks%1").arg(++fixed_), x, y, w, h, text, font, align);
}

void CaptionReport::addRule(ReportBand& band, int x1, int x2, int y) {
  // Always horizontal: both ends lie at the same y.
  band.addLine(QStringLiteral("Garis%1").arg(++fixed_), x1, y, x2, y);
}

int CaptionReport::addTable(ReportBand& band, int x, int y, int width, int titleWidth, const QString& titleHead,
                            const std::vector<Column>& columns, const std::vector<Row>& rows) {
  // Column x values are absolute on the page, not relative to the table's x; only the title cells
  // and the rule start at x.
  addText(band, x, y, titleWidth, kRow, titleHead, kBold);
  for (const Column& c : columns) addText(band, c.x, y, c.w, kRow, c.head, kBold, c.align);
  // A heading at 1960 gets its rule at 1960 + 250 - 20 = 2190, just above the first row.
  addRule(band, x, x + width, y + kRow - 20);
  for (const Row& r : rows) {
    y += kRow;
    const ReportFont& f = r.bold ? kBold : kText;
    // An empty title leaves the title cell blank; a titleWidth of 0 falls back to the table's
    // width.
    if (!r.title.isEmpty()) addText(band, x, y, r.titleWidth ? r.titleWidth : titleWidth, kRow, r.title, f);
    // Labels beyond the column count are dropped, and missing labels leave their columns empty.
    for (int i = 0; i < int(columns.size()) && i < r.labels.size(); ++i) {
      if (r.labels.at(i).isEmpty()) continue;
      const Column& c = columns[size_t(i)];
      addCaption(band, r.labels.at(i), c.x, y, c.w, kRow, f, c.align);
    }
  }
  // The capital table starts at 1960 with eleven rows; the last row sits at 1960 + 11 x 250 =
  // 4710, so 4960 is returned. A table with no rows returns the line under its heading.
  return y + kRow;
}

void CaptionReport::addHeader(ReportBand& band, const QString& title) {
  // The institution's name takes the left 10772 - 4000 = 6772 twips and the printing time the
  // right 4000 on the same line. The lines below run full width down to the rule at 1540, under
  // which each report starts its body.
  addCaption(band, QStringLiteral("lblLembaga"), 0, 0, kWidth - 4000, 320, ReportFont::of(11, true));
  addCaption(band, QStringLiteral("lblDicetak"), kWidth - 4000, 0, 4000, 250, kText, kRight);
  addCaption(band, QStringLiteral("lblKantor"), 0, 320, kWidth, 280, ReportFont::of(10, true));
  addCaption(band, QStringLiteral("lblAlamat"), 0, 600, kWidth, 250, ReportFont::of(8));
  addText(band, 0, 900, kWidth, 320, title, ReportFont::of(11, true), kCentre);
  addCaption(band, QStringLiteral("lblPeriode"), 0, 1220, kWidth, 260, ReportFont::of(9), kCentre);
  addRule(band, 0, kWidth, 1540);
}

namespace {

using Row = CaptionReport::Row;

// Rows `from` to `to`: the title pattern with the row's number (no title for an empty pattern),
// and per column the prefix with it.
std::vector<Row> numbered(const QString& title, int from, int to, const QStringList& prefixes) {
  std::vector<Row> rows;
  for (int k = from; k <= to; ++k) {
    // With the title "Modal inti %1", k = 3 and the prefix "lblModalInti", this gives the row
    // "Modal inti 3" with the label lblModalInti3.
    Row r{title.isEmpty() ? QString() : title.arg(k), {}};
    for (const QString& p : prefixes) r.labels << p + QString::number(k);
    rows.push_back(r);
  }
  return rows;
}

std::vector<Row> operator+(std::vector<Row> a, const std::vector<Row>& b) {
  // The left list is taken by value, so a chain such as numbered(...) + std::vector<Row>{...}
  // appends to a copy.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Row total(const QString& title, const QStringList& labels, int titleWidth = 0) {
  // A bold row; a titleWidth of 0 keeps the table's own title width.
  return {title, labels, true, titleWidth};
}

}  // namespace

rptTks::rptTks() {
  ReportLayout& l = layout_;
  l.caption = QStringLiteral("LAPORAN TINGKAT KESEHATAN");
  l.page.size = QPageSize(QPageSize::A4);
  l.page.orientation = QPageLayout::Portrait;
  l.page.setMargins(567, 567, 567, 567);
  // Left tables span 0 to 5100 and right tables start at 5500, leaving a 400-twip gap; right
  // tables end at kWidth.
  const int half = 5100, right = 5500;  // the left table's width, the right table's start

  // ---- first page: header, capital, earning assets, liquidity
  ReportBand& p1 = l.reportHeader;
  p1.height = l.page.printHeight();  // the second page's band starts a page of its own
  addHeader(p1, s("LAPORAN TINGKAT KESEHATAN"));

  // The body starts 100 twips below the header's rule at 1540.
  int y = 1640;
  addText(p1, 0, y, kWidth, 300, s("I. PERMODALAN"), kSection);
  y += 320;
  // Eight numbered rows and three totals give end = 1960 + 12 x 250 = 4960.
  int end = addTable(p1, 0, y, half, 3000, s("Modal"), {{3100, 2000, s("Jumlah")}},
                     numbered(s("Modal inti %1"), 1, 8, {s("lblModalInti")}) +
                         std::vector<Row>{total(s("Jumlah modal inti"), {s("lblModalIntiTotal")}),
                                          total(s("Modal pelengkap"), {s("lblModalPelengkap")}),
                                          total(s("Modal inti + modal pelengkap"), {s("lblModalIntiPelengkap")})});
  // The ATMR table's seven rows end at 3960, above 4960, so its return is dropped and the next
  // section starts at 5110. Its Jumlah row leaves the weight column empty.
  addTable(p1, right, y, kWidth - right, 1250, s("ATMR"),
           {{6800, 1450, s("Nilai")}, {8300, 750, s("Bobot")}, {9100, kWidth - 9100, s("Hasil")}},
           numbered(s("Aktiva %1"), 1, 6, {s("lblAtmrNilai"), s("lblBobotAtmr"), s("lblAtmrHasil")}) +
               std::vector<Row>{total(s("Jumlah"), {s("lblAtmrNilaiJumlah"), QString(), s("lblAtmrHasilJumlah")})});
  y = end + 150;

  addText(p1, 0, y, kWidth, 300, s("II. KUALITAS AKTIVA PRODUKTIF"), kSection);
  y += 320;
  // Six rows from 5430 end at 7180.
  end = addTable(p1, 0, y, half, 2200, s("Aktiva produktif"), {{2250, 1400, s("Nilai")}, {3700, 1400, s("Hasil")}},
                 numbered(s("Golongan %1"), 1, 4, {s("lblKapNilai"), s("lblKapHasil")}) +
                     std::vector<Row>{total(s("Jumlah"), {s("lblKapNilaiJumlah"), s("lblKapHasilJumlah")}),
                                      total(s("Total aktiva produktif"), {s("lblTotalAp2")})});
  // the allowance for earning-asset losses
  {
    // Each family names one PPAP column; the ABA row adds the suffix Aba (lblPpapBobotAba) and the
    // numbered rows add their number (lblPpapBobot1).
    const QStringList families = {s("lblPpapBobot"), s("lblPpapNilai"), s("lblPpapJaminan"), s("lblPpapHasil")};
    Row aba{s("ABA"), {}};
    for (const QString& f : families) aba.labels << f + QStringLiteral("Aba");
    // The PPAP table's seven rows end at 7430, below the left table's 7180, so std::max keeps
    // 7430. Its last total stretches the title from 5500 to 8400 over the empty weight and value
    // columns.
    end = std::max(
        end, addTable(p1, right, y, kWidth - right, 1000, s("PPAP"),
                      {{6500, 700, s("Bobot")},
                       {7250, 1150, s("Nilai")},
                       {8450, 1150, s("Jaminan")},
                       {9650, kWidth - 9650, s("Hasil")}},
                      std::vector<Row>{aba} + numbered(s("Golongan %1"), 1, 4, families) +
                          std::vector<Row>{total(s("Jumlah"), {QString(), s("lblPpapNilaiJumlah"),
                                                               s("lblPpapJaminanJumlah"), s("lblPpapHasilJumlah")}),
                                           total(s("Total aktiva produktif"),
                                                 {QString(), QString(), QString(), s("lblTotalApJumlah")}, 2900)}));
  }
  y = end + 150;

  addText(p1, 0, y, kWidth, 300, s("III. LIKUIDITAS"), kSection);
  y += 320;
  {
    struct Block {
      int x;
      const char* title;
      const char* row;
      const char* prefix;
      int rows;
    };
    const Block blocks[] = {{0, "Dana pihak ketiga", "Dana %1", "lblDanaHasil", 5},
                            {3650, "Aktiva likuid", "Aktiva likuid %1", "lblLikuidHasil", 3},
                            {7300, "Hutang lancar", "Hutang lancar %1", "lblHutangHasil", 3}};
    for (const Block& b : blocks) {
      // The last block is 10772 - 7300 = 3472 wide, ending at the margin; the others are 3450. In
      // each block the amount column takes the last 1500 twips and the title takes the rest.
      const int w = b.x == 7300 ? kWidth - 7300 : 3450;
      const QString prefix = s(b.prefix);
      // These returns are dropped because page one ends with this section, and its band is already
      // a full page high.
      addTable(p1, b.x, y, w, w - 1500, s(b.title), {{b.x + w - 1500, 1500, s("Jumlah")}},
               numbered(s(b.row), 1, b.rows, {prefix}) +
                   std::vector<Row>{total(s("Jumlah"), {prefix + QStringLiteral("Jumlah")})});
    }
  }

  // ---- second page: earnings, factor scores, management, summary and rating
  ReportBand& p2 = l.reportFooter;
  // Page two's coordinates start again at 0, in the footer band.
  y = 0;
  addText(p2, 0, y, kWidth, 300, s("IV. RENTABILITAS"), kSection);
  y += 320;
  {
    struct Block {
      int x, w;
      const char* title;
      const char* month;
      const char* first;
      const char* second;
      const char* firstHead;
      const char* secondHead;
    };
    const Block blocks[] = {
        {0, half, "Biaya operasional / pendapatan operasional", "lblBopo", "lblBopoPend", "lblBopoBiaya", "Pendapatan",
         "Biaya"},
        {right, kWidth - right, "Laba / total aset", "lblRoa", "lblRoaLaba", "lblRoaAset", "Laba", "Aset"}};
    for (const Block& b : blocks) {
      // The two value columns split what is left after the 1500-wide month column and a 50-twip
      // gap: (5100 - 1550) / 2 = 1775 for BOPO and (5272 - 1550) / 2 = 1861 for ROA.
      const int cw = (b.w - 1550) / 2;
      // The block title takes one row, so the table's headings sit a kRow lower, at 570 when y is
      // 320.
      addText(p2, b.x, y, b.w, kRow, s(b.title), kBold);
      // the month of each row is a label of its own, in the title's place
      end = addTable(p2, b.x, y + kRow, b.w, 1500, s("Bulan"),
                     {{b.x, 1500, QString(), Qt::AlignLeft},
                      {b.x + 1550, cw, s(b.firstHead)},
                      {b.x + 1550 + cw, cw, s(b.secondHead)}},
                     numbered(QString(), 1, 12, {s(b.month), s(b.first), s(b.second)}) +
                         std::vector<Row>{total(s("Jumlah"), {QString(), s(b.first) + QStringLiteral("Jumlah"),
                                                              s(b.second) + QStringLiteral("Jumlah")})});
    }
    // Both blocks have twelve months and a total, so the last block's end, 570 + 14 x 250 = 4070,
    // serves for both, and y becomes 4220.
    y = end + 150;
  }

  addText(p2, 0, y, kWidth, 300, s("V. PENILAIAN FAKTOR"), kSection);
  y += 320;
  {
    // Every x is absolute and each column ends short of the next: A ends at 3200 and B starts at
    // 3250.
    const std::vector<Column> cols = {{1950, 1250, s("A")},
                                      {3250, 1250, s("B")},
                                      {4550, 900, s("Rasio")},
                                      {5500, 700, s("Bobot")},
                                      {6300, 1250, s("Predikat"), Qt::AlignLeft},
                                      {7600, 900, s("NK")},
                                      {8550, 900, s("NK maks")},
                                      {9500, kWidth - 9500, s("Nilai akhir")}};
    struct Component {
      const char* name;   // the row in the label names
      const char* title;  // its title on the page
      bool factor;        // a factor row: ratio, weight and score only
    };
    const Component comps[] = {{"Permodalan", "Permodalan", false},
                               {"Kap1", "KAP 1", false},
                               {"Kap2", "KAP 2", false},
                               {"Kap", "Kualitas aktiva produktif", true},
                               {"Rent1", "Rentabilitas (ROA)", false},
                               {"Rent2", "Rentabilitas (BOPO)", false},
                               {"Rent", "Rentabilitas", true},
                               {"Likuid1", "Likuiditas (Cash Ratio)", false},
                               {"Likuid2", "Likuiditas (LDR)", false},
                               {"Likuid", "Likuiditas", true}};
    std::vector<Row> rows;
    for (const Component& c : comps) {
      const QString lbl = QStringLiteral("lbl") + s(c.name);
      // the capital row spells its credit value with a capital K
      const QString nk = qstrcmp(c.name, "Permodalan") == 0 ? QStringLiteral("NK") : QStringLiteral("Nk");
      // The third field is bold, so each factor row prints in bold.
      Row r{s(c.title), {}, c.factor};
      // A factor row fills only Rasio, Bobot and Nilai akhir, such as lblKapRasio; a component row
      // fills all eight, from lblKap1A to lblKap1NilaiAkhir, including lblKap1Nk.
      if (c.factor)
        r.labels = {QString(), QString(), lbl + "Rasio", lbl + "Bobot",
                    QString(), QString(), QString(),     lbl + "NilaiAkhir"};
      else
        r.labels = {lbl + "A",         lbl + "B", lbl + "Rasio", lbl + "Bobot",
                    lbl + "Indikator", lbl + nk,  lbl + "NkMax", lbl + "NilaiAkhir"};
      rows.push_back(r);
    }
    // Ten rows from 4540 end at 7290, and 150 more put the next heading at 7440.
    y = addTable(p2, 0, y, kWidth, 1900, s("Faktor / komponen"), cols, rows) + 150;
  }

  addText(p2, 0, y, half, 300, s("VI. MANAJEMEN"), kSection);
  addText(p2, right, y, kWidth - right, 300, s("VII. RINGKASAN"), kSection);
  y += 320;
  {
    // Groups are numbered from 0, so there are five rows, Kelompok 0 to Kelompok 4 (lblUmum0
    // onward), followed by five totals; from 7760 the table ends at 10510. The last three totals
    // widen their title to 3500, over the empty Umum column.
    const int endLeft =
        addTable(p2, 0, y, half, 2000, s("Kelompok"), {{2050, 1500, s("Umum")}, {3600, 1500, s("Risiko")}},
                 numbered(s("Kelompok %1"), 0, 4, {s("lblUmum"), s("lblResiko")}) +
                     std::vector<Row>{total(s("Jumlah"), {s("lblUmumJumlah"), s("lblResikoJumlah")}),
                                      total(s("Nilai"), {s("lblUmumNilai"), s("lblResikoNilai")}),
                                      total(s("Jumlah umum + risiko"), {QString(), s("lblManajemenJumlah")}, 3500),
                                      total(s("Nilai manajemen"), {QString(), s("lblManajemenNilai")}, 3500),
                                      total(s("Predikat manajemen"), {QString(), s("lblManajemenIndikator")}, 3500)});
    std::vector<Row> summary;
    // These labels, lblNilaiA1 and lblPredikatA1 onward, bear the same names as rptTks2's column
    // A.
    for (int k = 1; k <= 8; ++k)
      summary.push_back({s(kFaktor[size_t(k - 1)]), {n("lblNilaiA", k), n("lblPredikatA", k)}});
    summary.push_back(total(s("Jumlah"), {s("lblNilaiAJumlah"), s("lblPredikatAJumlah")}));
    const int endRight =
        addTable(p2, right, y, kWidth - right, 2700, s("Faktor"),
                 {{8250, 900, s("Nilai")}, {9250, kWidth - 9250, s("Predikat"), Qt::AlignLeft}}, summary);
    // The summary's nine rows end at 10260 and the management table at 10510, so y becomes 10710.
    y = std::max(endLeft, endRight) + 200;
  }

  // The rule lies 60 twips above the rating line, at 10650.
  addRule(p2, 0, kWidth, y - 60);
  addText(p2, 0, y, 4000, 300, s("NILAI TINGKAT KESEHATAN"), ReportFont::of(10, true));
  addCaption(p2, QStringLiteral("lblTksNilaiAkhir"), 4000, y, 1500, 300, ReportFont::of(10, true), kRight);
  addText(p2, 5800, y, 1500, 300, s("PREDIKAT"), ReportFont::of(10, true));
  addCaption(p2, QStringLiteral("lblTksIndikator"), 7300, y, kWidth - 7300, 300, ReportFont::of(10, true));
  // The band ends 100 twips below the 300-high rating line, at 11110.
  p2.height = y + 400;
}

rptTks2::rptTks2() {
  ReportLayout& l = layout_;
  l.caption = QStringLiteral("LAPORAN PERBANDINGAN TINGKAT KESEHATAN");
  l.page.size = QPageSize(QPageSize::A4);
  l.page.orientation = QPageLayout::Portrait;
  l.page.setMargins(567, 567, 567, 567);

  // The whole report lies in the header band; nothing goes to the footer.
  ReportBand& b = l.reportHeader;
  addHeader(b, s("LAPORAN PERBANDINGAN TINGKAT KESEHATAN"));

  // Rows here are 300 twips high in 9 point, against rptTks's 250 twips and 7.5 point.
  const int row = 300;
  const ReportFont f = ReportFont::of(9);
  const ReportFont fb = ReportFont::of(9, true);
  // The table starts at 1700, 160 twips under the header's rule.
  int y = 1700;
  addText(b, 0, y, 400, row, s("No"), fb);
  addText(b, 450, y, 3500, row, s("Faktor"), fb);
  // Each period caption spans its column pair: period 1 from 4000 to 7450 over Nilai and Predikat
  // A, and period 2 from 7550 to the margin.
  addCaption(b, QStringLiteral("lblPeriode1"), 4000, y, 3450, row, fb, kCentre);
  addCaption(b, QStringLiteral("lblPeriode2"), 7550, y, kWidth - 7550, row, fb, kCentre);
  y += row;
  addText(b, 4000, y, 1400, row, s("Nilai"), fb, kRight);
  addText(b, 5550, y, 1900, row, s("Predikat"), fb);
  addText(b, 7550, y, 1400, row, s("Nilai"), fb, kRight);
  addText(b, 9100, y, kWidth - 9100, row, s("Predikat"), fb);
  addRule(b, 0, kWidth, y + row - 20);
  // Row k sits at 2000 + 300k, so 2300 for the first and 4400 for the eighth. Each row carries its
  // number, the factor title and four captions such as lblNilaiA1 and lblNilaiB1.
  for (int k = 1; k <= 8; ++k) {
    y += row;
    addText(b, 0, y, 400, row, QString::number(k), f);
    addText(b, 450, y, 3500, row, s(kFaktor[size_t(k - 1)]), f);
    addCaption(b, n("lblNilaiA", k), 4000, y, 1400, row, f, kRight);
    addCaption(b, n("lblPredikatA", k), 5550, y, 1900, row, f);
    addCaption(b, n("lblNilaiB", k), 7550, y, 1400, row, f, kRight);
    addCaption(b, n("lblPredikatB", k), 9100, y, kWidth - 9100, row, f);
  }
  // The rule goes under the last row at 4700, and the totals sit 60 lower, at 4760.
  y += row;
  addRule(b, 0, kWidth, y);
  y += 60;
  addText(b, 450, y, 3500, row, s("Jumlah"), fb);
  addCaption(b, QStringLiteral("lblNilaiAJumlah"), 4000, y, 1400, row, fb, kRight);
  addCaption(b, QStringLiteral("lblPredikatAJumlah"), 5550, y, 1900, row, fb);
  addCaption(b, QStringLiteral("lblNilaiBJumlah"), 7550, y, 1400, row, fb, kRight);
  addCaption(b, QStringLiteral("lblPredikatBJumlah"), 9100, y, kWidth - 9100, row, fb);
  // The band height becomes 4760 + 300 + 200 = 5260.
  b.height = y + row + 200;
}
