#pragma once
// A worksheet held in memory: texts by row and column (both from 1), column widths, and whole
// columns deleted with the columns to their right moving left. The workbook-template procedures
// fill one, the print preview paints it and a copy can be saved as .xlsx.

#include <QMap>
#include <QPair>
#include <QString>

class SheetModel {
public:
  void setCell(int row, int column, const QString& text);
  QString cell(int row, int column) const { return cells_.value({row, column}); }
  // Deletes sheet column k: every column right of it moves one to the left (its width too).
  void deleteColumn(int column);
  int lastRow() const;
  int lastColumn() const;
  void setColumnWidth(int column, int twips) { widths_[column] = twips; }
  int columnWidth(int column) const { return widths_.value(column, 1100); }
  void setBold(int row, bool on = true) { bold_[row] = on; }
  bool bold(int row) const { return bold_.value(row, false); }
  bool isEmpty() const { return cells_.isEmpty(); }
  const QMap<QPair<int, int>, QString>& cells() const { return cells_; }
  QString title;

private:
  QMap<QPair<int, int>, QString> cells_;  // (row, column) -> text
  QMap<int, int> widths_;
  QMap<int, bool> bold_;
};
