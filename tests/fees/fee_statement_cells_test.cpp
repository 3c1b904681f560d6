// The printed fee statement keeps every text inside its cell: the headings break into two lines
// within the heading row, and amounts stand a little way from the cell's rules.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <algorithm>
#include <vector>

#include "core/report/ReportEngine.h"
#include "fees/rptSppMakan.h"

namespace {

// The rectangle a text takes when painted in its box (before any cutting at the box).
QRectF painted(const ReportItem& it, const QString& text) {
  int flags = int(it.align);
  if (it.wordWrap) flags |= Qt::TextWordWrap;
  return QFontMetricsF(ReportEngine::fontOf(it.font)).boundingRect(QRectF(it.x, it.y, it.w, it.h), flags, text);
}

// The vertical rules of a band, by their x.
std::vector<int> rules(const ReportBand& b) {
  std::vector<int> xs;
  for (const ReportItem& it : b.items())
    if (it.kind == ReportItemKind::Line && it.x == it.x2) xs.push_back(it.x);
  std::sort(xs.begin(), xs.end());
  return xs;
}

}  // namespace

TEST(FeeStatementCells, EveryTextStaysInsideItsCellWithAMargin) {
  SppCetak c;
  c.nama = QStringLiteral("Ahmad");
  c.kelas = QStringLiteral("P-7A");
  const ReportLayout l = rptSppMakan(c);
  constexpr int kMargin = 50;  // twips, a little under a millimetre
  struct Case {
    const char* what;
    const ReportBand* band;
    const char* item;
    QString text;  // the widest text the item prints
  } cases[] = {
      {"heading", &l.pageHeader, "Label4", "No"},
      {"heading", &l.pageHeader, "Label5", "Bulan"},
      {"heading", &l.pageHeader, "Label9", "Pembayaran Sekolah"},
      {"heading", &l.pageHeader, "Label367", "Pembayaran Makan"},
      {"heading", &l.pageHeader, "Label368", "Jumlah"},
      {"heading", &l.pageHeader, "Label366", "Keterangan Lunas"},
      {"amount", &l.detail, "lblSekolah", "9.999.999"},
      {"amount", &l.detail, "lblMakan", "9.999.999"},
      {"amount", &l.detail, "lblJumlah", "19.999.998"},
      {"status", &l.detail, "lblKeterangan", "BELUM"},
      {"total", &l.reportFooter, "lblTotalSekolah", "99.999.999"},
      {"total", &l.reportFooter, "lblTotalMakan", "99.999.999"},
      {"total", &l.reportFooter, "lblTotalJumlah", "199.999.998"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.what << " " << k.item);
    const ReportItem* it = k.band->find(QLatin1String(k.item));
    ASSERT_NE(it, nullptr);
    const QRectF r = painted(*it, k.text);
    // the cell: between the nearest rules left and right of the item's box
    const std::vector<int> xs = rules(*k.band);
    int left = 0, right = 1 << 30;
    for (int x : xs) {
      if (x <= it->x) left = std::max(left, x);
      if (x >= it->x + it->w) right = std::min(right, x);
    }
    EXPECT_GE(r.left(), left + kMargin) << r.left();
    EXPECT_LE(r.right(), right - kMargin) << r.right();
    // the box holds the text whole (nothing of it is cut at the box)
    EXPECT_GE(r.left(), it->x - 0.5);
    EXPECT_LE(r.right(), it->x + it->w + 0.5);
    // a heading keeps within its row
    if (k.band == &l.pageHeader) {
      EXPECT_GE(r.top(), 0);
      EXPECT_LE(r.bottom(), l.pageHeader.height);
    }
  }
}
