#include "banking_legacy/rptTks.h"

#include <array>

namespace {

const int kRow = 250;                // one table row, twips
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

QString n(const char* prefix, int k) { return QString::fromLatin1(prefix) + QString::number(k); }
QString s(const char* text) { return QString::fromUtf8(text); }

}  // namespace

QString CaptionReport::caption(const QString& name) const {
  const ReportItem* it = labels_.value(name);
  return it ? it->text : QString();
}

void CaptionReport::setCaption(const QString& name, const QString& text) {
  ReportItem* it = labels_.value(name);
  if (!it) {
    qCWarning(lcReport) << "no label" << name << "on" << layout_.caption;
    return;
  }
  it->text = text;
}

void CaptionReport::addCaption(ReportBand& band, const QString& name, int x, int y, int w, int h,
                               const ReportFont& font, Qt::Alignment align) {
  ReportItem& it = band.addLabel(name, x, y, w, h, QString(), font, align);
  labels_.insert(name, &it);
  names_.push_back(name);
}

void CaptionReport::addText(ReportBand& band, int x, int y, int w, int h, const QString& text, const ReportFont& font,
                            Qt::Alignment align) {
  band.addLabel(QStringLiteral("Teks%1").arg(++fixed_), x, y, w, h, text, font, align);
}

void CaptionReport::addRule(ReportBand& band, int x1, int x2, int y) {
  band.addLine(QStringLiteral("Garis%1").arg(++fixed_), x1, y, x2, y);
}

rptTks::rptTks() {
  ReportLayout& l = layout_;
  l.caption = QStringLiteral("LAPORAN TINGKAT KESEHATAN");
  l.page.size = QPageSize(QPageSize::A4);
  l.page.orientation = QPageLayout::Portrait;
  l.page.setMargins(567, 567, 567, 567);

  // ---- first page: header, capital, earning assets, liquidity
  ReportBand& p1 = l.reportHeader;
  p1.height = l.page.printHeight();  // the second page's band starts a page of its own
  addCaption(p1, QStringLiteral("lblLembaga"), 0, 0, kWidth - 4000, 320, ReportFont::of(11, true));
  addCaption(p1, QStringLiteral("lblDicetak"), kWidth - 4000, 0, 4000, 250, kText, kRight);
  addCaption(p1, QStringLiteral("lblKantor"), 0, 320, kWidth, 280, ReportFont::of(10, true));
  addCaption(p1, QStringLiteral("lblAlamat"), 0, 600, kWidth, 250, ReportFont::of(8));
  addText(p1, 0, 900, kWidth, 320, s("LAPORAN TINGKAT KESEHATAN"), ReportFont::of(11, true), kCentre);
  addCaption(p1, QStringLiteral("lblPeriode"), 0, 1220, kWidth, 260, ReportFont::of(9), kCentre);
  addRule(p1, 0, kWidth, 1540);

  int y = 1640;
  addText(p1, 0, y, kWidth, 300, s("I. PERMODALAN"), kSection);
  y += 320;
  // core capital (left) and the risk-weighted assets (right)
  {
    int r = y;
    addText(p1, 0, r, 3000, kRow, s("Modal"), kBold);
    addText(p1, 3100, r, 2000, kRow, s("Jumlah"), kBold, kRight);
    addRule(p1, 0, 5100, r + kRow - 20);
    for (int k = 1; k <= 8; ++k) {
      r += kRow;
      addText(p1, 0, r, 3000, kRow, s("Modal inti %1").arg(k), kText);
      addCaption(p1, n("lblModalInti", k), 3100, r, 2000, kRow, kText, kRight);
    }
    const std::array<std::pair<const char*, const char*>, 3> totals = {
        {{"Jumlah modal inti", "lblModalIntiTotal"},
         {"Modal pelengkap", "lblModalPelengkap"},
         {"Modal inti + modal pelengkap", "lblModalIntiPelengkap"}}};
    for (const auto& [title, name] : totals) {
      r += kRow;
      addText(p1, 0, r, 3000, kRow, s(title), kBold);
      addCaption(p1, QString::fromLatin1(name), 3100, r, 2000, kRow, kBold, kRight);
    }

    r = y;
    addText(p1, 5500, r, 1250, kRow, s("ATMR"), kBold);
    addText(p1, 6800, r, 1450, kRow, s("Nilai"), kBold, kRight);
    addText(p1, 8300, r, 750, kRow, s("Bobot"), kBold, kRight);
    addText(p1, 9100, r, kWidth - 9100, kRow, s("Hasil"), kBold, kRight);
    addRule(p1, 5500, kWidth, r + kRow - 20);
    for (int k = 1; k <= 6; ++k) {
      r += kRow;
      addText(p1, 5500, r, 1250, kRow, s("Aktiva %1").arg(k), kText);
      addCaption(p1, n("lblAtmrNilai", k), 6800, r, 1450, kRow, kText, kRight);
      addCaption(p1, n("lblBobotAtmr", k), 8300, r, 750, kRow, kText, kRight);
      addCaption(p1, n("lblAtmrHasil", k), 9100, r, kWidth - 9100, kRow, kText, kRight);
    }
    r += kRow;
    addText(p1, 5500, r, 1250, kRow, s("Jumlah"), kBold);
    addCaption(p1, QStringLiteral("lblAtmrNilaiJumlah"), 6800, r, 1450, kRow, kBold, kRight);
    addCaption(p1, QStringLiteral("lblAtmrHasilJumlah"), 9100, r, kWidth - 9100, kRow, kBold, kRight);
    y += 12 * kRow + 150;
  }

  addText(p1, 0, y, kWidth, 300, s("II. KUALITAS AKTIVA PRODUKTIF"), kSection);
  y += 320;
  {
    int r = y;
    addText(p1, 0, r, 2200, kRow, s("Aktiva produktif"), kBold);
    addText(p1, 2250, r, 1400, kRow, s("Nilai"), kBold, kRight);
    addText(p1, 3700, r, 1400, kRow, s("Hasil"), kBold, kRight);
    addRule(p1, 0, 5100, r + kRow - 20);
    for (int k = 1; k <= 4; ++k) {
      r += kRow;
      addText(p1, 0, r, 2200, kRow, s("Golongan %1").arg(k), kText);
      addCaption(p1, n("lblKapNilai", k), 2250, r, 1400, kRow, kText, kRight);
      addCaption(p1, n("lblKapHasil", k), 3700, r, 1400, kRow, kText, kRight);
    }
    r += kRow;
    addText(p1, 0, r, 2200, kRow, s("Jumlah"), kBold);
    addCaption(p1, QStringLiteral("lblKapNilaiJumlah"), 2250, r, 1400, kRow, kBold, kRight);
    addCaption(p1, QStringLiteral("lblKapHasilJumlah"), 3700, r, 1400, kRow, kBold, kRight);
    r += kRow;
    addText(p1, 0, r, 2200, kRow, s("Total aktiva produktif"), kBold);
    addCaption(p1, QStringLiteral("lblTotalAp2"), 2250, r, 1400, kRow, kBold, kRight);

    // the allowance for earning-asset losses
    r = y;
    addText(p1, 5500, r, 1000, kRow, s("PPAP"), kBold);
    addText(p1, 6500, r, 700, kRow, s("Bobot"), kBold, kRight);
    addText(p1, 7250, r, 1150, kRow, s("Nilai"), kBold, kRight);
    addText(p1, 8450, r, 1150, kRow, s("Jaminan"), kBold, kRight);
    addText(p1, 9650, r, kWidth - 9650, kRow, s("Hasil"), kBold, kRight);
    addRule(p1, 5500, kWidth, r + kRow - 20);
    for (int k = 0; k <= 4; ++k) {
      r += kRow;
      const QString row = k == 0 ? QStringLiteral("Aba") : QString::number(k);
      addText(p1, 5500, r, 1000, kRow, k == 0 ? s("ABA") : s("Golongan %1").arg(k), kText);
      addCaption(p1, QStringLiteral("lblPpapBobot") + row, 6500, r, 700, kRow, kText, kRight);
      addCaption(p1, QStringLiteral("lblPpapNilai") + row, 7250, r, 1150, kRow, kText, kRight);
      addCaption(p1, QStringLiteral("lblPpapJaminan") + row, 8450, r, 1150, kRow, kText, kRight);
      addCaption(p1, QStringLiteral("lblPpapHasil") + row, 9650, r, kWidth - 9650, kRow, kText, kRight);
    }
    r += kRow;
    addText(p1, 5500, r, 1000, kRow, s("Jumlah"), kBold);
    addCaption(p1, QStringLiteral("lblPpapNilaiJumlah"), 7250, r, 1150, kRow, kBold, kRight);
    addCaption(p1, QStringLiteral("lblPpapJaminanJumlah"), 8450, r, 1150, kRow, kBold, kRight);
    addCaption(p1, QStringLiteral("lblPpapHasilJumlah"), 9650, r, kWidth - 9650, kRow, kBold, kRight);
    r += kRow;
    addText(p1, 5500, r, 2500, kRow, s("Total aktiva produktif"), kBold);
    addCaption(p1, QStringLiteral("lblTotalApJumlah"), 8450, r, kWidth - 8450, kRow, kBold, kRight);
    y += 8 * kRow + 150;
  }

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
      const int w = b.x == 7300 ? kWidth - 7300 : 3450;
      int r = y;
      addText(p1, b.x, r, w - 1500, kRow, s(b.title), kBold);
      addText(p1, b.x + w - 1500, r, 1500, kRow, s("Jumlah"), kBold, kRight);
      addRule(p1, b.x, b.x + w, r + kRow - 20);
      for (int k = 1; k <= b.rows; ++k) {
        r += kRow;
        addText(p1, b.x, r, w - 1500, kRow, s(b.row).arg(k), kText);
        addCaption(p1, n(b.prefix, k), b.x + w - 1500, r, 1500, kRow, kText, kRight);
      }
      r += kRow;
      addText(p1, b.x, r, w - 1500, kRow, s("Jumlah"), kBold);
      addCaption(p1, QString::fromLatin1(b.prefix) + QStringLiteral("Jumlah"), b.x + w - 1500, r, 1500, kRow, kBold,
                 kRight);
    }
  }

  // ---- second page: earnings, factor scores, management, summary and rating
  ReportBand& p2 = l.reportFooter;
  y = 0;
  addText(p2, 0, y, kWidth, 300, s("IV. RENTABILITAS"), kSection);
  y += 320;
  {
    struct Block {
      int x;
      const char* title;
      const char* month;
      const char* first;
      const char* second;
      const char* firstHead;
      const char* secondHead;
    };
    const Block blocks[] = {{0, "Biaya operasional / pendapatan operasional", "lblBopo", "lblBopoPend", "lblBopoBiaya",
                             "Pendapatan", "Biaya"},
                            {5500, "Laba / total aset", "lblRoa", "lblRoaLaba", "lblRoaAset", "Laba", "Aset"}};
    for (const Block& b : blocks) {
      const int w = b.x == 0 ? 5200 : kWidth - 5500;
      const int cw = (w - 1550) / 2;
      int r = y;
      addText(p2, b.x, r, w, kRow, s(b.title), kBold);
      r += kRow;
      addText(p2, b.x, r, 1500, kRow, s("Bulan"), kBold);
      addText(p2, b.x + 1550, r, cw, kRow, s(b.firstHead), kBold, kRight);
      addText(p2, b.x + 1550 + cw, r, cw, kRow, s(b.secondHead), kBold, kRight);
      addRule(p2, b.x, b.x + w, r + kRow - 20);
      for (int k = 1; k <= 12; ++k) {
        r += kRow;
        addCaption(p2, n(b.month, k), b.x, r, 1500, kRow, kText);
        addCaption(p2, n(b.first, k), b.x + 1550, r, cw, kRow, kText, kRight);
        addCaption(p2, n(b.second, k), b.x + 1550 + cw, r, cw, kRow, kText, kRight);
      }
      r += kRow;
      addText(p2, b.x, r, 1500, kRow, s("Jumlah"), kBold);
      addCaption(p2, QString::fromLatin1(b.first) + QStringLiteral("Jumlah"), b.x + 1550, r, cw, kRow, kBold, kRight);
      addCaption(p2, QString::fromLatin1(b.second) + QStringLiteral("Jumlah"), b.x + 1550 + cw, r, cw, kRow, kBold,
                 kRight);
    }
    y += 15 * kRow + 150;
  }

  addText(p2, 0, y, kWidth, 300, s("V. PENILAIAN FAKTOR"), kSection);
  y += 320;
  {
    struct Column {
      const char* suffix;
      const char* head;
      int x, w;
      Qt::Alignment align;
    };
    const Column cols[] = {{"A", "A", 1950, 1250, kRight},
                           {"B", "B", 3250, 1250, kRight},
                           {"Rasio", "Rasio", 4550, 900, kRight},
                           {"Bobot", "Bobot", 5500, 700, kRight},
                           {"Indikator", "Predikat", 6300, 1250, Qt::AlignLeft},
                           {"Nk", "NK", 7600, 900, kRight},
                           {"NkMax", "NK maks", 8550, 900, kRight},
                           {"NilaiAkhir", "Nilai akhir", 9500, kWidth - 9500, kRight}};
    int r = y;
    addText(p2, 0, r, 1900, kRow, s("Faktor / komponen"), kBold);
    for (const Column& c : cols) addText(p2, c.x, r, c.w, kRow, s(c.head), kBold, c.align);
    addRule(p2, 0, kWidth, r + kRow - 20);
    struct Row {
      const char* name;   // the row in the label names
      const char* title;  // its title on the page
      bool factor;        // a factor row: ratio, weight and score only
    };
    const Row rows[] = {{"Permodalan", "Permodalan", false},
                        {"Kap1", "KAP 1", false},
                        {"Kap2", "KAP 2", false},
                        {"Kap", "Kualitas aktiva produktif", true},
                        {"Rent1", "Rentabilitas (ROA)", false},
                        {"Rent2", "Rentabilitas (BOPO)", false},
                        {"Rent", "Rentabilitas", true},
                        {"Likuid1", "Likuiditas (Cash Ratio)", false},
                        {"Likuid2", "Likuiditas (LDR)", false},
                        {"Likuid", "Likuiditas", true}};
    for (const Row& row : rows) {
      r += kRow;
      const ReportFont& f = row.factor ? kBold : kText;
      addText(p2, 0, r, 1900, kRow, s(row.title), f);
      for (const Column& c : cols) {
        const QString suffix = QString::fromLatin1(c.suffix);
        if (row.factor && suffix != QLatin1String("Rasio") && suffix != QLatin1String("Bobot") &&
            suffix != QLatin1String("NilaiAkhir"))
          continue;
        // the capital row spells its credit value with a capital K
        const QString name =
            QStringLiteral("lbl") + QString::fromLatin1(row.name) +
            (suffix == QLatin1String("Nk") && qstrcmp(row.name, "Permodalan") == 0 ? QStringLiteral("NK") : suffix);
        addCaption(p2, name, c.x, r, c.w, kRow, f, c.align);
      }
    }
    y = r + kRow + 150;
  }

  addText(p2, 0, y, 5200, 300, s("VI. MANAJEMEN"), kSection);
  addText(p2, 5500, y, kWidth - 5500, 300, s("VII. RINGKASAN"), kSection);
  y += 320;
  {
    int r = y;
    addText(p2, 0, r, 2000, kRow, s("Kelompok"), kBold);
    addText(p2, 2050, r, 1500, kRow, s("Umum"), kBold, kRight);
    addText(p2, 3600, r, 1500, kRow, s("Risiko"), kBold, kRight);
    addRule(p2, 0, 5100, r + kRow - 20);
    for (int k = 0; k <= 4; ++k) {
      r += kRow;
      addText(p2, 0, r, 2000, kRow, s("Kelompok %1").arg(k), kText);
      addCaption(p2, n("lblUmum", k), 2050, r, 1500, kRow, kText, kRight);
      addCaption(p2, n("lblResiko", k), 3600, r, 1500, kRow, kText, kRight);
    }
    r += kRow;
    addText(p2, 0, r, 2000, kRow, s("Jumlah"), kBold);
    addCaption(p2, QStringLiteral("lblUmumJumlah"), 2050, r, 1500, kRow, kBold, kRight);
    addCaption(p2, QStringLiteral("lblResikoJumlah"), 3600, r, 1500, kRow, kBold, kRight);
    r += kRow;
    addText(p2, 0, r, 2000, kRow, s("Nilai"), kBold);
    addCaption(p2, QStringLiteral("lblUmumNilai"), 2050, r, 1500, kRow, kBold, kRight);
    addCaption(p2, QStringLiteral("lblResikoNilai"), 3600, r, 1500, kRow, kBold, kRight);
    const std::array<std::pair<const char*, const char*>, 3> tail = {{{"Jumlah umum + risiko", "lblManajemenJumlah"},
                                                                      {"Nilai manajemen", "lblManajemenNilai"},
                                                                      {"Predikat manajemen", "lblManajemenIndikator"}}};
    for (const auto& [title, name] : tail) {
      r += kRow;
      addText(p2, 0, r, 3000, kRow, s(title), kBold);
      addCaption(p2, QString::fromLatin1(name), 3100, r, 2000, kRow, kBold, kRight);
    }
    const int endLeft = r;

    r = y;
    addText(p2, 5500, r, 2700, kRow, s("Faktor"), kBold);
    addText(p2, 8250, r, 900, kRow, s("Nilai"), kBold, kRight);
    addText(p2, 9250, r, kWidth - 9250, kRow, s("Predikat"), kBold);
    addRule(p2, 5500, kWidth, r + kRow - 20);
    for (int k = 1; k <= 8; ++k) {
      r += kRow;
      addText(p2, 5500, r, 2700, kRow, s(kFaktor[size_t(k - 1)]), kText);
      addCaption(p2, n("lblNilaiA", k), 8250, r, 900, kRow, kText, kRight);
      addCaption(p2, n("lblPredikatA", k), 9250, r, kWidth - 9250, kRow, kText);
    }
    r += kRow;
    addText(p2, 5500, r, 2700, kRow, s("Jumlah"), kBold);
    addCaption(p2, QStringLiteral("lblNilaiAJumlah"), 8250, r, 900, kRow, kBold, kRight);
    addCaption(p2, QStringLiteral("lblPredikatAJumlah"), 9250, r, kWidth - 9250, kRow, kBold);
    y = std::max(endLeft, r) + kRow + 200;
  }

  addRule(p2, 0, kWidth, y - 60);
  addText(p2, 0, y, 4000, 300, s("NILAI TINGKAT KESEHATAN"), ReportFont::of(10, true));
  addCaption(p2, QStringLiteral("lblTksNilaiAkhir"), 4000, y, 1500, 300, ReportFont::of(10, true), kRight);
  addText(p2, 5800, y, 1500, 300, s("PREDIKAT"), ReportFont::of(10, true));
  addCaption(p2, QStringLiteral("lblTksIndikator"), 7300, y, kWidth - 7300, 300, ReportFont::of(10, true));
  p2.height = y + 400;
}

rptTks2::rptTks2() {
  ReportLayout& l = layout_;
  l.caption = QStringLiteral("LAPORAN PERBANDINGAN TINGKAT KESEHATAN");
  l.page.size = QPageSize(QPageSize::A4);
  l.page.orientation = QPageLayout::Portrait;
  l.page.setMargins(567, 567, 567, 567);

  ReportBand& b = l.reportHeader;
  addCaption(b, QStringLiteral("lblLembaga"), 0, 0, kWidth - 4000, 320, ReportFont::of(11, true));
  addCaption(b, QStringLiteral("lblDicetak"), kWidth - 4000, 0, 4000, 250, kText, kRight);
  addCaption(b, QStringLiteral("lblKantor"), 0, 320, kWidth, 280, ReportFont::of(10, true));
  addCaption(b, QStringLiteral("lblAlamat"), 0, 600, kWidth, 250, ReportFont::of(8));
  addText(b, 0, 900, kWidth, 320, s("LAPORAN PERBANDINGAN TINGKAT KESEHATAN"), ReportFont::of(11, true), kCentre);
  addCaption(b, QStringLiteral("lblPeriode"), 0, 1220, kWidth, 260, ReportFont::of(9), kCentre);
  addRule(b, 0, kWidth, 1540);

  const int row = 300;
  const ReportFont f = ReportFont::of(9);
  const ReportFont fb = ReportFont::of(9, true);
  int y = 1700;
  addText(b, 0, y, 400, row, s("No"), fb);
  addText(b, 450, y, 3500, row, s("Faktor"), fb);
  addCaption(b, QStringLiteral("lblPeriode1"), 4000, y, 3450, row, fb, kCentre);
  addCaption(b, QStringLiteral("lblPeriode2"), 7550, y, kWidth - 7550, row, fb, kCentre);
  y += row;
  addText(b, 4000, y, 1400, row, s("Nilai"), fb, kRight);
  addText(b, 5550, y, 1900, row, s("Predikat"), fb);
  addText(b, 7550, y, 1400, row, s("Nilai"), fb, kRight);
  addText(b, 9100, y, kWidth - 9100, row, s("Predikat"), fb);
  addRule(b, 0, kWidth, y + row - 20);
  for (int k = 1; k <= 8; ++k) {
    y += row;
    addText(b, 0, y, 400, row, QString::number(k), f);
    addText(b, 450, y, 3500, row, s(kFaktor[size_t(k - 1)]), f);
    addCaption(b, n("lblNilaiA", k), 4000, y, 1400, row, f, kRight);
    addCaption(b, n("lblPredikatA", k), 5550, y, 1900, row, f);
    addCaption(b, n("lblNilaiB", k), 7550, y, 1400, row, f, kRight);
    addCaption(b, n("lblPredikatB", k), 9100, y, kWidth - 9100, row, f);
  }
  y += row;
  addRule(b, 0, kWidth, y);
  y += 60;
  addText(b, 450, y, 3500, row, s("Jumlah"), fb);
  addCaption(b, QStringLiteral("lblNilaiAJumlah"), 4000, y, 1400, row, fb, kRight);
  addCaption(b, QStringLiteral("lblPredikatAJumlah"), 5550, y, 1900, row, fb);
  addCaption(b, QStringLiteral("lblNilaiBJumlah"), 7550, y, 1400, row, fb, kRight);
  addCaption(b, QStringLiteral("lblPredikatBJumlah"), 9100, y, kWidth - 9100, row, fb);
  b.height = y + row + 200;
}
