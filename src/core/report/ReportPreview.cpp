/*
 * Shows a report one page at a time in a dialog whose tool bar turns pages, zooms and prints.
 * showPage asks the pager for a page's items and count, copies them into items_, and the inner
 * PageView paints that copy through ReportEngine::paintPageItems at the current zoom. A
 * zero-interval timer calls countSome, which lays out kCountStep more pages per tick until the
 * pager is complete and waits kRowsWaitMs when a tick brings no new page. A rows failure found by
 * showPage, countSome or printing is reported once through failed_, and the window then closes.
 */
#include "core/report/ReportPreview.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/report/Report.h"
#include "core/ui/Messages.h"
#include "core/ui/DialogLook.h"

namespace {
constexpr int kCountStep = 8;   // pages laid out per pause while counting
constexpr int kRowsWaitMs = 50;  // how often counting looks again for rows still on their way
// The zoom buttons multiply or divide by 1.25, so from 1.0 four presses of "+" give about 2.44,
// and a fifth reaches 3.05.
constexpr double kMinZoom = 0.25, kMaxZoom = 4.0;

// A printer as the print control shows it (the desktop's own where it has one): a sheet going in
// at the top, the body, and a printed sheet coming out at the front.
QIcon printerIcon() {
  // Each size is drawn on a 32-unit grid and scaled, so the 16 px icon uses a factor of 0.5.
  QIcon drawn;
  for (const int side : {16, 24, 32, 48}) {
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(side / 32.0, side / 32.0);
    const QPen edge(QColor(60, 60, 60), 1.5);
    p.setPen(edge);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 2.5, 14, 9));  // the sheet going in
    p.setBrush(QColor(120, 124, 130));
    p.drawRoundedRect(QRectF(2.5, 10.5, 27, 12), 2.5, 2.5);  // the body
    p.setBrush(QColor(90, 200, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(25, 14.5), 1.5, 1.5);  // its light
    p.setPen(edge);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7.5, 18.5, 17, 11));  // the printed sheet
    p.setPen(QPen(QColor(110, 110, 110), 1.2));
    for (const double y : {22.0, 24.5, 27.0}) p.drawLine(QPointF(10, y), QPointF(22, y));
    p.end();
    drawn.addPixmap(pm);
  }
  // The drawn icon is used only when the desktop theme has no "document-print" icon.
  return QIcon::fromTheme(QStringLiteral("document-print"), drawn);
}
}  // namespace

// The paper with the shown page painted on it at the preview's zoom.
class ReportPreview::PageView : public QWidget {
public:
  explicit PageView(ReportPreview* owner) : QWidget(owner), owner_(owner) { setAutoFillBackground(false); }

  QSize paperPixels() const {
    const ReportPage& p = owner_->pager_.paper();
    const double s = scale();
    // Each side is at least 1 px. For example, paper 12240 twips wide at 96 dpi and zoom 1 gives
    // 12240 × 96 / 1440 = 816 px.
    return QSize(qMax(1, qRound(p.paperWidth() * s)), qMax(1, qRound(p.paperHeight() * s)));
  }
  // Pixels per twip at the zoom.
  double scale() const { return owner_->zoom_ * logicalDpiX() / 1440.0; }
  // kEdge pixels of dark surround on every side of the sheet.
  QSize sizeHint() const override { return paperPixels() + QSize(2 * kEdge, 2 * kEdge); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    const QSize paper = paperPixels();
    // The sheet is centred across the widget but never starts left of kEdge, so a narrow widget
    // scrolls instead of cutting off the sheet's left edge.
    const QRect sheet(qMax(kEdge, (width() - paper.width()) / 2), kEdge, paper.width(), paper.height());
    p.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 60));
    p.fillRect(sheet, Qt::white);
    // Items reaching past the paper are cut at its edge.
    p.setClipRect(sheet);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.translate(sheet.topLeft());
    const double s = scale();
    // Each axis uses its own DPI, so the items' twips land in pixels even where horizontal and
    // vertical DPI differ. The drawing origin is the paper's top-left corner.
    p.scale(s, owner_->zoom_ * logicalDpiY() / 1440.0);
    ReportEngine::paintPageItems(owner_->pager_.paper(), owner_->items_, p, owner_->page_, owner_->itemsCount_);
  }

private:
  static constexpr int kEdge = 12;
  ReportPreview* owner_;
};

// pager_ is held by reference, so the pager must outlive the dialog.
ReportPreview::ReportPreview(ReportPager& pager, QWidget* parent) : QDialog(parent), pager_(pager) {
  setObjectName(QStringLiteral("ReportPreview"));
  setWindowTitle(pager.caption().isEmpty() ? Messages::appTitle() : pager.caption());
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);

  bar_ = new QToolBar(this);
  bar_->setObjectName(QStringLiteral("tbPratinjau"));
  // Printing: the "Cetak" button (a Tab stop, pressed with Space or Enter) and Ctrl+P anywhere in
  // the window.
  auto* actPrint = new QAction(printerIcon(), QStringLiteral("Cetak"), this);
  actPrint->setObjectName(QStringLiteral("actCetak"));
  actPrint->setShortcut(QKeySequence::Print);
  // The action is added to the dialog itself, so Ctrl+P works wherever the focus is in the window.
  actPrint->setShortcutContext(Qt::WindowShortcut);
  addAction(actPrint);
  // The button only triggers the action (see the connection below), so the click and the shortcut
  // both lead to printPages.
  cmdCetak_ = DialogLook::button(bar_, "cmdCetak", actPrint->text());
  cmdCetak_->setIcon(actPrint->icon());
  cmdCetak_->setToolTip(QStringLiteral("Cetak (%1)").arg(actPrint->shortcut().toString(QKeySequence::NativeText)));
  cmdCetak_->setFocusPolicy(Qt::StrongFocus);
  bar_->addWidget(cmdCetak_);
  bar_->addSeparator();
  actFirst_ = bar_->addAction(style()->standardIcon(QStyle::SP_MediaSkipBackward), QStringLiteral("Halaman pertama"));
  actPrev_ = bar_->addAction(style()->standardIcon(QStyle::SP_MediaSeekBackward), QStringLiteral("Halaman sebelumnya"));
  spnHalaman_ = new QSpinBox(this);
  spnHalaman_->setObjectName(QStringLiteral("spnHalaman"));
  spnHalaman_->setRange(1, 1);
  // valueChanged fires only on Enter or on leaving the box, so typing "12" does not first jump to
  // page 1.
  spnHalaman_->setKeyboardTracking(false);
  bar_->addWidget(spnHalaman_);
  lblJumlah_ = new QLabel(this);
  lblJumlah_->setObjectName(QStringLiteral("lblJumlahHalaman"));
  bar_->addWidget(lblJumlah_);
  actNext_ = bar_->addAction(style()->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("Halaman berikutnya"));
  actLast_ = bar_->addAction(style()->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("Halaman terakhir"));
  bar_->addSeparator();
  QAction* actSmaller = bar_->addAction(QStringLiteral("-"));
  actSmaller->setToolTip(QStringLiteral("Perkecil"));
  QAction* actLarger = bar_->addAction(QStringLiteral("+"));
  actLarger->setToolTip(QStringLiteral("Perbesar"));
  QAction* actFit = bar_->addAction(QStringLiteral("Lebar halaman"));
  actFit->setToolTip(QStringLiteral("Selebar jendela"));

  view_ = new PageView(this);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("scrPratinjau"));
  scroll_->setWidget(view_);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(bar_);
  v->addWidget(scroll_, 1);
  resize(900, 700);

  // By keyboard: the page box, the page, then the print button. The window starts on the page,
  // whose keys turn its pages (PageDown, Ctrl+End).
  QWidget::setTabOrder(spnHalaman_, scroll_);
  QWidget::setTabOrder(scroll_, cmdCetak_);
  scroll_->setFocus(Qt::OtherFocusReason);

  connect(actPrint, &QAction::triggered, this, &ReportPreview::printPages);
  connect(cmdCetak_, &QPushButton::clicked, actPrint, &QAction::trigger);
  connect(actFirst_, &QAction::triggered, this, [this] { showPage(1); });
  connect(actPrev_, &QAction::triggered, this, [this] { showPage(page_ - 1); });
  connect(actNext_, &QAction::triggered, this, [this] { showPage(page_ + 1); });
  connect(actLast_, &QAction::triggered, this, [this] { showPage(pager_.pageCount()); });
  connect(spnHalaman_, &QSpinBox::valueChanged, this, [this](int n) {
    if (n != page_) showPage(n);
  });
  connect(actSmaller, &QAction::triggered, this, [this] { setZoom(zoom_ / 1.25); });
  connect(actLarger, &QAction::triggered, this, [this] { setZoom(zoom_ * 1.25); });
  connect(actFit, &QAction::triggered, this, [this] {
    // fitting_ keeps the width fit on later resizes; setZoom clears it.
    fitting_ = true;
    fitWidth();
  });

  counter_ = new QTimer(this);
  // An interval of 0 runs countSome whenever the event queue is idle.
  counter_->setInterval(0);
  connect(counter_, &QTimer::timeout, this, &ReportPreview::countSome);

  showPage(1);
  if (!pager_.complete()) counter_->start();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const {
  // While counting goes on, the shown page can lie past the pages counted so far, because showPage
  // lays out its page on request.
  return pager_.complete() ? pager_.pagesLaidOut() : qMax(page_, pager_.pagesLaidOut());
}
bool ReportPreview::countingDone() const { return pager_.complete(); }

void ReportPreview::showPage(int n) {
  n = qMax(1, n);
  const int count = pager_.countFor(n);
  const std::vector<ReportItem>* items = pager_.page(n);
  // For example, with 5 pages, showPage(9) shows page 5. Page 1 without items shows blank paper.
  if (!items && n > 1) {  // past the end: the last page
    n = pager_.pageCount();
    items = pager_.page(n);
  }
  page_ = n;
  items_ = items ? *items : std::vector<ReportItem>();
  // When the pager prints no page count, itemsCount_ is simply the page number.
  itemsCount_ = pager_.printsPageCount() ? count : n;
  updateControls();
  view_->update();
  // Each page change starts at the page's top.
  scroll_->verticalScrollBar()->setValue(0);
  // Laying out the requested page may have read rows that failed.
  endIfRowsFailed();
}

QStringList ReportPreview::shownTexts() const {
  QStringList out;
  for (const ReportItem& it : items_) {
    if (it.kind != ReportItemKind::Label && it.kind != ReportItemKind::Field) continue;
    QString t = it.text;
    // This is the same "%1"/"%2" substitution the painted page shows, so tests read what the clerk
    // sees.
    if (it.pageNumbers) {
      t.replace(QLatin1String("%1"), QString::number(page_));
      t.replace(QLatin1String("%2"), QString::number(itemsCount_));
    }
    if (!t.isEmpty()) out << t;
  }
  return out;
}

void ReportPreview::setZoom(double z) {
  fitting_ = false;
  zoom_ = qBound(kMinZoom, z, kMaxZoom);
  view_->resize(view_->sizeHint());
  view_->update();
}

void ReportPreview::fitWidth() {
  // 24 px leaves room for the two kEdge margins. Below 50 px, for example before the window is
  // laid out, the zoom is left as it is.
  const int avail = scroll_->viewport()->width() - 24;
  const double paper = pager_.paper().paperWidth() * view_->logicalDpiX() / 1440.0;
  // For example, a 840 px viewport gives 816 available, and an 816 px paper gives zoom 1.0.
  if (avail > 50 && paper > 0) zoom_ = qBound(kMinZoom, avail / paper, kMaxZoom);
  view_->resize(view_->sizeHint());
  view_->update();
}

void ReportPreview::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (fitting_) fitWidth();
}

void ReportPreview::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_PageDown:
      showPage(page_ + 1);
      return;
    case Qt::Key_PageUp:
      showPage(page_ - 1);
      return;
    case Qt::Key_Home:
      if (e->modifiers() & Qt::ControlModifier) {
        showPage(1);
        return;
      }
      break;
    case Qt::Key_End:
      if (e->modifiers() & Qt::ControlModifier) {
        showPage(pager_.pageCount());
        return;
      }
      break;
    default:
      break;
  }
  // Home and End without Ctrl, and all other keys, get the dialog's usual handling, where Escape
  // closes it.
  QDialog::keyPressEvent(e);
}

void ReportPreview::countSome() {
  const int before = pager_.pagesLaidOut();
  // A true result means the pager is complete, so counting ends.
  if (pager_.layOutMore(kCountStep)) counter_->stop();
  // No page further: the rows are still on their way from the server; look again a little later
  // rather than spin.
  counter_->setInterval(pager_.pagesLaidOut() == before && !pager_.complete() ? kRowsWaitMs : 0);
  updateControls();
  endIfRowsFailed();
}

void ReportPreview::endIfRowsFailed() {
  // failed_ makes the message appear once, although showPage and countSome both check.
  if (failed_ || pager_.failure().isEmpty()) return;
  // The pages from here on would not be the whole report (and its totals would be wrong): the
  // server's text is shown and the window closes.
  failed_ = true;
  counter_->stop();
  Messages::dbError(pager_.failure(), this);
  // The close is queued so the current call returns first. This includes a failure found by the
  // constructor's showPage(1) before the window is running.
  QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void ReportPreview::updateControls() {
  const int known = pageCount();
  const bool done = pager_.complete();
  {
    // Without the blocker, setValue would emit valueChanged and call showPage again.
    const QSignalBlocker block(spnHalaman_);
    // While counting, any page number can be typed; showPage then goes to the last page that
    // exists.
    spnHalaman_->setMaximum(done ? qMax(1, known) : std::numeric_limits<int>::max());
    spnHalaman_->setValue(page_);
  }
  // The "+" marks a count that may still grow.
  lblJumlah_->setText(done ? QStringLiteral(" dari %1 ").arg(known) : QStringLiteral(" dari %1+ ").arg(known));
  actFirst_->setEnabled(page_ > 1);
  actPrev_->setEnabled(page_ > 1);
  // Next and Last stay enabled while counting, since more pages may follow.
  actNext_->setEnabled(!done || page_ < known);
  actLast_->setEnabled(!done || page_ < known);
}

void ReportPreview::printPages() {
  // The print dialog runs its own event loop, during which this window may be deleted; self
  // becomes null if that happens.
  QPointer<ReportPreview> self(this);
  // The timer is stopped so no pages are laid out while printing uses the same pager.
  counter_->stop();
  Report::printWithDialog(pager_, this);
  if (!self) return;
  if (!pager_.failure().isEmpty()) {  // printing said so already
    // Setting failed_ keeps endIfRowsFailed from showing the printing's message a second time.
    failed_ = true;
    reject();
    return;
  }
  const int shown = page_;
  showPage(shown);  // printing laid other pages out: the shown one comes back
  // Counting resumes only if printing did not already lay out every page.
  if (!pager_.complete()) counter_->start();
}
