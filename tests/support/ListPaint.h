#pragma once
// What a test needs to see a list as the clerk sees it: which of its rows were painted, which rows
// the viewport shows, and a click on a column's header as the mouse gives it.

#include <algorithm>

#include <QEvent>
#include <QHeaderView>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>

#include "core/ui/ListView.h"

// What of the list's rows was painted since the last look.
struct PaintWatch : QObject {
  QRegion painted;
  explicit PaintWatch(QWidget* viewport) { viewport->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
  bool paintedAll(const QRect& r) const { return !r.isEmpty() && QRegion(r).subtracted(painted).isEmpty(); }
};

// The rows on screen, from the first row the viewport shows to the last.
inline QRect rowsOnScreen(const ListView& list) {
  const QModelIndex top = list.indexAt(QPoint(1, 1));
  QRect r;
  for (int row = std::max(top.row(), 0); row < list.rowCount(); ++row) {
    const QRect cell = list.visualRect(list.model()->index(row, 1));
    if (!cell.intersects(list.viewport()->rect())) break;
    r = r.united(cell);
  }
  return r.intersected(list.viewport()->rect());
}

// A click on a column's header, as the mouse gives it.
inline void clickHeader(ListView& list, int column) {
  QHeaderView* h = list.header();
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                    QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
}
