#pragma once
// The preview window of a report: one page at a time, laid out and painted when it is shown, so
// the first page of any report shows at once. While the clerk reads, the rest is laid out a few
// pages at a time between events to count the pages, never waiting for rows the server is still
// preparing; nothing but the shown page is painted. Rows that fail to be read half-way show the
// server's text and close the window.
// "Cetak" (Ctrl+P, or its button in the Tab order) prints through the same pager (the print
// dialog offers the page range).

#include <QDialog>
#include <vector>

#include "core/report/ReportEngine.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTimer;
class QToolBar;
class QAction;

class ReportPreview : public QDialog {
public:
  explicit ReportPreview(ReportPager& pager, QWidget* parent = nullptr);
  ~ReportPreview() override;

  int currentPage() const { return page_; }
  // Pages known so far; the final count once countingDone().
  int pageCount() const;
  bool countingDone() const;
  void showPage(int n);  // 1-based; beyond the known pages goes as far as there are pages
  // The texts drawn on the page shown, in their order on the page (what a test reads).
  QStringList shownTexts() const;
  double zoom() const { return zoom_; }
  // The window's tool bar, for an action of the caller's own (a save beside the print button).
  QToolBar* toolBar() const { return bar_; }
  void setZoom(double z);

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  class PageView;
  void countSome();
  // Rows that could not be read (ReportRowSource::failure): the message, and the window closes.
  void endIfRowsFailed();
  void updateControls();
  void fitWidth();
  void printPages();

  ReportPager& pager_;
  int page_ = 0;
  double zoom_ = 1.0;
  bool fitting_ = true;            // the page follows the window's width until the clerk zooms
  bool failed_ = false;            // the rows' failure was shown
  std::vector<ReportItem> items_;  // the page shown
  int itemsCount_ = 0;             // what "%2" printed on it
  QToolBar* bar_ = nullptr;
  QPushButton* cmdCetak_ = nullptr;
  QSpinBox* spnHalaman_ = nullptr;
  QLabel* lblJumlah_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  PageView* view_ = nullptr;
  QTimer* counter_ = nullptr;
  QAction* actFirst_ = nullptr;
  QAction* actPrev_ = nullptr;
  QAction* actNext_ = nullptr;
  QAction* actLast_ = nullptr;
};
