/*
 * Paints a label as a status-bar panel: the BGR colour values become QColors set through a style
 * sheet, the text is aligned and written, and the label's width is fixed to the text's pixel
 * advance plus 5.
 */
#include "core/ui/PanelText.h"

#include <QFontMetrics>
#include <QLabel>

// The low byte is red and the third byte blue: 0x00FF0000 gives red 0, green 0, blue 255.
QColor colorFromBgr(quint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

bool PanelText(QLabel* panel, const QString& text, quint32 back, quint32 fore, int alignment, const QFont* font) {
  if (!panel) return false;
  if (font) panel->setFont(*font);
  const QColor b = colorFromBgr(back);
  const QColor f = colorFromBgr(fore);
  panel->setAutoFillBackground(true);
  panel->setStyleSheet(
      QStringLiteral("QLabel { background-color: %1; color: %2; padding: 0px; margin: 0px; }").arg(b.name(), f.name()));
  Qt::Alignment a = Qt::AlignVCenter;
  a |= alignment == 3 ? Qt::AlignLeft : alignment == 4 ? Qt::AlignRight : Qt::AlignHCenter;
  panel->setAlignment(a);
  panel->setText(text);
  const int width = QFontMetrics(panel->font()).horizontalAdvance(text) + 5;  // 75 twips
  panel->setFixedWidth(width);
  panel->setVisible(true);
  return true;
}
