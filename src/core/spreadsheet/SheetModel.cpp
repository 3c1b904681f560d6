/*
 * Keeps only non-empty cells, in a map keyed by (row, column). lastRow and lastColumn find the
 * sheet's extent by scanning those keys. Deleting a column rebuilds both the cell map and the
 * width map, with every later column shifted left by one.
 */
#include "core/spreadsheet/SheetModel.h"

#include <algorithm>

void SheetModel::setCell(int row, int column, const QString& text) {
  // Coordinates below 1 are ignored. An empty text removes the cell, so isEmpty, lastRow and
  // lastColumn see only real content.
  if (row < 1 || column < 1) return;
  if (text.isEmpty())
    cells_.remove({row, column});
  else
    cells_.insert({row, column}, text);
}

void SheetModel::deleteColumn(int column) {
  if (column < 1) return;
  QMap<QPair<int, int>, QString> moved;
  for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) {
    const int c = it.key().second;
    if (c == column) continue;
    // With column 5 deleted, column 4 keeps its number, column 6 becomes 5, and column 5's own
    // cells are dropped. Bold marks are keyed by row and stay as they are.
    moved.insert({it.key().first, c > column ? c - 1 : c}, it.value());
  }
  cells_ = std::move(moved);
  QMap<int, int> widths;
  for (auto it = widths_.cbegin(); it != widths_.cend(); ++it) {
    if (it.key() == column) continue;
    widths.insert(it.key() > column ? it.key() - 1 : it.key(), it.value());
  }
  widths_ = std::move(widths);
}

int SheetModel::lastRow() const {
  int r = 0;
  for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) r = std::max(r, it.key().first);
  return r;
}

int SheetModel::lastColumn() const {
  int c = 0;
  for (auto it = cells_.cbegin(); it != cells_.cend(); ++it) c = std::max(c, it.key().second);
  return c;
}
