#include "browser/frmData.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

#include "browser/BrowserViews.h"
#include "core/AppPaths.h"
#include "core/DataEvents.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/ListSearch.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Twips.h"
#include "core/ui/TypingPause.h"

namespace {
using Twips::px;

// The reader of the rest of the browser's lists off the window's thread, and its connection.
QPointer<BackgroundList> g_reader;

QFont makeFont(const char* family, qreal points, bool bold = false) {
  QFont f{QString::fromLatin1(family)};
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}
}  // namespace

frmData::frmData(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmData"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0, 192, 0));
  setPalette(pal);
  setMinimumSize(px(10695), px(3300));

  lblJudul = new QLabel(this);
  lblJudul->setObjectName(QStringLiteral("lblJudul"));
  lblJudul->setFont(makeFont("Arial", 12, true));
  lblJudul->setAlignment(Qt::AlignCenter);
  lblJudul->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  lblJudul->setGeometry(px(120), px(120), px(4935), px(255));

  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  pb1->setTextVisible(false);
  pb1->setGeometry(px(8280), px(240), px(2295), px(150));

  ListView1 = new ListView(this);  // objectName "ListView1"
  ListView1->setGeometry(0, px(480), px(10695), px(2055));

  txtCari = new QLineEdit(this);
  txtCari->setObjectName(QStringLiteral("txtCari"));
  txtCari->setFont(makeFont("Arial", 9.75));
  txtCari->setAlignment(Qt::AlignCenter);
  txtCari->setGeometry(px(120), px(2760), px(2775), px(360));

  cmdCari = new QPushButton(QStringLiteral(" Cari"), this);
  cmdCari->setObjectName(QStringLiteral("cmdCari"));
  cmdCari->setFont(makeFont("Verdana", 8.25));
  cmdCari->setGeometry(px(3000), px(2760), px(615), px(375));

  lblJumlah = new QLabel(this);
  lblJumlah->setObjectName(QStringLiteral("lblJumlah"));
  lblJumlah->setFont(makeFont("Arial", 8.25, true));
  lblJumlah->setStyleSheet(QStringLiteral("background: transparent;"));
  lblJumlah->setGeometry(px(3840), px(2760), px(2895), px(255));

  cmdCetak = new QPushButton(QStringLiteral(" Cetak"), this);
  cmdCetak->setObjectName(QStringLiteral("cmdCetak"));
  cmdCetak->setFont(makeFont("Verdana", 8.25));
  cmdCetak->setGeometry(px(7080), px(2640), px(1095), px(615));

  cmdFilter = new QPushButton(QStringLiteral(" Filter"), this);
  cmdFilter->setObjectName(QStringLiteral("cmdFilter"));
  cmdFilter->setFont(makeFont("Verdana", 8.25));
  cmdFilter->setGeometry(px(8280), px(2640), px(1095), px(615));

  cmdKeluar = new QPushButton(QStringLiteral("KELUAR"), this);
  cmdKeluar->setObjectName(QStringLiteral("cmdKeluar"));
  cmdKeluar->setFont(makeFont("Verdana", 8.25, true));
  cmdKeluar->setGeometry(px(9480), px(2640), px(1095), px(615));

  // Typing waits for a pause: each key restarts the timer, so a newer key supersedes the search
  // still pending and only the final text is searched.
  searchTimer_ = typingPause(this, &frmData::searchInBackground);
  searchTimer_->setObjectName(QStringLiteral("searchTimer"));
  connect(txtCari, &QLineEdit::textChanged, this, [this] {
    const Browser::View* v = Browser::find(view);
    if (v && v->search == Browser::SearchBox::Reloads) {
      // A newer text: the search of the older one stops now, its rows would only be replaced.
      if (background_) background_->cancel();
      searchTimer_->start();
    }
  });
  connect(cmdCari, &QPushButton::clicked, this, &frmData::search);
  // A save elsewhere of data this view shows reloads it.
  connect(&DataEvents::instance(), &DataEvents::changed, this, &frmData::dataChanged);
  connect(cmdCetak, &QPushButton::clicked, this, &frmData::addClicked);
  connect(cmdFilter, &QPushButton::clicked, this, &frmData::editClicked);
  connect(cmdKeluar, &QPushButton::clicked, this, &frmData::closeBrowser);

  // F8 (with or without Shift, Ctrl or Alt) exports and Esc closes wherever the focus is in the
  // window; the keys never reach the box or list that has it.
  auto* exportKey = new QShortcut(this);
  QList<QKeySequence> f8;
  for (const int mods : {0, int(Qt::SHIFT), int(Qt::CTRL), int(Qt::ALT), int(Qt::SHIFT | Qt::CTRL),
                         int(Qt::SHIFT | Qt::ALT), int(Qt::CTRL | Qt::ALT), int(Qt::SHIFT | Qt::CTRL | Qt::ALT)})
    f8 << QKeySequence(mods | Qt::Key_F8);
  exportKey->setKeys(f8);
  exportKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(exportKey, &QShortcut::activated, this, &frmData::exportList);
  auto* closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  closeKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(closeKey, &QShortcut::activated, this, &frmData::closeBrowser);
  // A double-click anywhere on the list counts, rows or not; Enter (or Space) on the current row
  // picks it as the list's own keys do.
  ListView1->viewport()->installEventFilter(this);
  connect(ListView1, &ListView::rowDoubleClicked, this, &frmData::listDoubleClicked);
}

frmData::~frmData() { unload(); }

void frmData::Load() {
  BusyCursor busy;
  pb1->hide();
  if (const Browser::View* v = Browser::find(view)) {
    lblJudul->setText(v->title);
    const bool searchShown = v->search != Browser::SearchBox::Hidden;
    txtCari->setVisible(searchShown);
    cmdCari->setVisible(searchShown);
    if (v->buttons == Browser::Buttons::Set) {
      cmdCetak->setText(v->addCaption);
      cmdFilter->setText(v->editCaption);
    } else if (v->buttons == Browser::Buttons::Hidden) {
      cmdCetak->hide();
      cmdFilter->hide();
    }
    if (v->hasSteps()) {
      layoutView(v->code);
      fillView(v->code);
    }
  }
}

// ---- layout and fill -----------------------------------------------------------------------

void frmData::layoutView(const QString& code) {
  const Browser::View* v = Browser::find(code);
  if (!v) return;
  ListView1->setColumns(v->columns);
}

void frmData::fillView(const QString& code) {
  const Browser::View* v = Browser::find(code);
  if (!v) return;
  // This fill answers any open or search still running in the background, and the old rows go
  // before the new ones are read (nothing is painted in between).
  if (background_) background_->cancel();
  keptKey_ = ListView1->cell(ListView1->currentRow(), kKeyCell);
  // The first screenful is read at once by the statement's own order; when it is full, the rest
  // is read off the window's thread and added below it as it comes.
  Browser::FillResult r;
  ListView1->refill([&] {
    r = Browser::fillFirst(*v, txtCari->text(), KoneksiUtama(), Browser::kFirstScreen);
    return r.rows;
  });
  if (ListView1->rowCount() > 0) keepClerksRow();
  emit fillEnded();  // one waited for was cancelled
  const bool whole = Browser::openIsWhole(r);
  showCount(*v, !whole);
  // A failed statement leaves the list empty and says why.
  if (!r.ok) {
    Messages::dbError(r.error, this);
    return;
  }
  if (whole) {
    keptKey_.clear();
    return;
  }
  const Browser::Statement all = Browser::statementFor(*v, txtCari->text());
  backgroundList()->start({{all.sql, all.params, false}}, Browser::rowCells(*v), Browser::rowPacker(*v));
}

void frmData::showCount(const Browser::View& v, bool more) {
  // The rows shown; "+" while the rest of the list is still being read.
  lblJumlah->setText(v.countText + QString::number(ListView1->rowCount()) + (more ? QStringLiteral("+") : QString()));
}

void frmData::keepClerksRow() {
  // The row the clerk had selected, when it is listed again; else the first row. Until the list
  // is whole the key stays: a sorted list's rows move as the rest comes in.
  ListView1->selectByKey(kKeyCell, keptKey_);
  chosenKey_ = ListView1->cell(ListView1->currentRow(), kKeyCell);
  keptScanned_ = ListView1->rowCount();
}

void frmData::findClerksRowInNewRows() {
  const int current = ListView1->currentRow();
  const QString currentKey = ListView1->cell(current, kKeyCell);
  // Once the clerk has chosen another row than the browser chose, that row stays.
  if (current > 0 && currentKey != chosenKey_) keptKey_.clear();
  const bool look = !keptKey_.isEmpty() && currentKey != keptKey_;
  const int r = look ? ListView1->findRow(kKeyCell, keptKey_, keptScanned_) : -1;
  keptScanned_ = ListView1->rowCount();
  if (r < 0) return;
  ListView1->setCurrentRow(r);
  ListView1->scrollTo(ListView1->model()->index(r, 0));
  chosenKey_ = keptKey_;
}

ListSearch* frmData::backgroundList() {
  if (background_) return background_;
  // One reader, with its connection opened with the window's login, for the window the browser
  // is shown in: the main window puts each list it opens in a new browser, and every later open,
  // reload and search there reads on the same connection, which closes with that window. A
  // browser that is a window of its own (or another browser's, not yet placed) has its own.
  if (!g_reader || qobject_cast<frmData*>(g_reader->parent()))
    g_reader = new BackgroundList(KoneksiUtama(), window());
  background_ = new ListSearch(ListView1, false, g_reader);
  // Rows put in place of the list, or sorted again with the rest, are looked through for the
  // clerk's row from their first.
  connect(ListView1->model(), &QAbstractItemModel::modelReset, this, [this] { keptScanned_ = 0; });
  connect(ListView1->model(), &QAbstractItemModel::layoutChanged, this, [this] { keptScanned_ = 0; });
  // While the rest is read and added, the count says how many rows are shown so far, with a "+";
  // the clerk's row of a reload that was not among the first screenful is chosen as it comes,
  // unless the clerk has chosen another row since.
  connect(background_, &ListSearch::partShown, this, [this] {
    const Browser::View* shown = Browser::find(view);
    if (!shown || unloaded_) return;
    findClerksRowInNewRows();
    showCount(*shown, true);
  });
  connect(background_, &ListSearch::finished, this, [this](bool ok, const QString& error) {
    const Browser::View* shown = Browser::find(view);
    if (!shown || unloaded_) return;
    if (ok) findClerksRowInNewRows();
    keptKey_.clear();
    showCount(*shown, false);
    if (!ok) Messages::dbError(error, this);
    emit fillEnded();
  });
  return background_;
}

bool frmData::waitForWholeList() {
  if (!background_ || !background_->busy()) return true;
  BusyCursor busy;
  QEventLoop loop;
  connect(this, &frmData::fillEnded, &loop, &QEventLoop::quit);
  // A newer fill (it cancels the one waited for) or the window's closing ends the wait as well.
  while (background_->busy() && !unloaded_) loop.exec(QEventLoop::ExcludeUserInputEvents);
  return !unloaded_;
}

void frmData::TabelNasabah() { layoutView(QStringLiteral("NasabahMaster")); }
void frmData::DataNasabah() { fillView(QStringLiteral("NasabahMaster")); }
void frmData::TabelTabungan() { layoutView(QStringLiteral("TabunganMaster")); }
void frmData::DataTabungan() { fillView(QStringLiteral("TabunganMaster")); }
void frmData::TabelKredit() { layoutView(QStringLiteral("KreditMaster")); }
void frmData::DataKredit() { fillView(QStringLiteral("KreditMaster")); }
void frmData::TabelAba() { layoutView(QStringLiteral("AbaMaster")); }
void frmData::DataAba() { fillView(QStringLiteral("AbaMaster")); }
void frmData::TabelVA() { layoutView(QStringLiteral("VA")); }
void frmData::DataVA() { fillView(QStringLiteral("VA")); }
void frmData::TabelProdukTabungan() { layoutView(QStringLiteral("TabunganProduk")); }
void frmData::DataProdukTabungan() { fillView(QStringLiteral("TabunganProduk")); }
void frmData::TabelKantor() { layoutView(QStringLiteral("Kantor")); }
void frmData::DataKantor() { fillView(QStringLiteral("Kantor")); }
void frmData::TabelGroup() { layoutView(QStringLiteral("04")); }
void frmData::DataGroup() { fillView(QStringLiteral("04")); }
void frmData::TabelPengguna() { layoutView(QStringLiteral("07")); }
void frmData::DataPengguna() { fillView(QStringLiteral("07")); }
void frmData::TabelPenggunaMobile() { layoutView(QStringLiteral("PenggunaMobile")); }
void frmData::DataPenggunaMobile() { fillView(QStringLiteral("PenggunaMobile")); }
void frmData::TabelLogLogin() { layoutView(QStringLiteral("LogLogin")); }
void frmData::DataLogLogin() { fillView(QStringLiteral("LogLogin")); }
void frmData::TabelLogUser() { layoutView(QStringLiteral("03")); }
void frmData::DataLogUser() { fillView(QStringLiteral("03")); }
void frmData::TabelLogLoginMobile() { layoutView(QStringLiteral("LogLoginMobile")); }
void frmData::DataLogLoginMobile() { fillView(QStringLiteral("LogLoginMobile")); }
void frmData::TabelServer() { layoutView(QStringLiteral("06")); }
void frmData::DataServer() { fillView(QStringLiteral("06")); }
void frmData::TabelAplikasi() { layoutView(QStringLiteral("08")); }
void frmData::DataAplikasi() { fillView(QStringLiteral("08")); }
void frmData::TabelDatabase() { layoutView(QStringLiteral("09")); }
void frmData::DataDatabase() { fillView(QStringLiteral("09")); }

// ---- actions -------------------------------------------------------------------------------

void frmData::search() {
  searchTimer_->stop();  // a search now answers the pending one
  const Browser::View* v = Browser::find(view);
  if (v && v->search == Browser::SearchBox::Reloads) fillView(v->code);
}

void frmData::searchInBackground() {
  searchTimer_->stop();
  const Browser::View* v = Browser::find(view);
  if (!v || v->search != Browser::SearchBox::Reloads) return;
  const std::vector<Browser::Statement> steps = Browser::searchSteps(*v, txtCari->text());
  if (steps.empty()) {  // a text the view sends nothing for: the list empties at once
    fillView(v->code);
    return;
  }
  std::vector<BackgroundList::Step> run;
  for (const Browser::Statement& s : steps) run.push_back({s.sql, s.params, s.unlessFound});
  keptKey_.clear();  // a search chooses its first row
  backgroundList()->start(std::move(run), Browser::rowCells(*v), Browser::rowPacker(*v));
}

bool frmData::searchPending() const { return searchTimer_->isActive() || (background_ && background_->busy()); }

void frmData::dataChanged(const QString& kind, const QString& /*key*/) {
  if (unloaded_) return;  // closed, not yet deleted
  const Browser::View* v = Browser::find(view);
  if (!v || !v->hasSteps() || !v->dataKinds.contains(kind)) return;
  // The search still in the box applies; one pending is answered by this reload.
  if (v->search == Browser::SearchBox::Reloads) searchTimer_->stop();
  fillView(v->code);
}

QStringList frmData::selectedRowCells() const {
  const int row = ListView1->currentRow();
  QStringList cells;
  if (row < 0 || row >= ListView1->rowCount()) return cells;
  for (int c = 0; c < ListView1->columns().size(); ++c) cells << ListView1->cell(row, c);
  return cells;
}

void frmData::openEditor(const QString& form, const QString& mode) {
  // An editor that is not built yet opens nothing. It is handed the cells of the selected row.
  ScreenRegistry::instance().showModal(form, this, mode, selectedRowCells());
}

void frmData::addClicked() {
  const Browser::View* v = Browser::find(view);
  if (v && !v->editor.isEmpty()) openEditor(v->editor, QStringLiteral("tambah"));
}

void frmData::editClicked() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  if (view == QLatin1String("05")) {
    openEditor(QStringLiteral("frmFilterTanggal"), QStringLiteral("01"));
    return;
  }
  const Browser::View* v = Browser::find(view);
  if (v && !v->editor.isEmpty()) openEditor(v->editor, QStringLiteral("edit"));
}

void frmData::listDoubleClicked() {
  if (ListView1->rowCount() == 0) {
    Messages::information(QStringLiteral("Tidak ada data"), this);
    return;
  }
  const Browser::View* v = Browser::find(view);
  if (v && v->doubleClickEdits) editClicked();
}

void frmData::exportList() {
  // The export holds every row of the list: the rest of a list still being read is waited for.
  if (!waitForWholeList()) return;
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  pb1->show();
  ExportToXL(ListView1, pb1, lblJudul->text());
  pb1->hide();
}

void frmData::closeBrowser() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}

bool frmData::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && watched == ListView1->viewport()) {
    listDoubleClicked();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void frmData::closeEvent(QCloseEvent* event) {
  unload();
  event->accept();
}

void frmData::unload() {
  if (unloaded_) return;
  unloaded_ = true;
  if (background_) background_->cancel();
  emit fillEnded();
  AppPaths::deleteTempFiles();
}

void frmData::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // placed in the main window: the reader stays there for the browsers opened after this one
  if (g_reader && g_reader->parent() == this && window() != this) g_reader->setParent(window());
}

void frmData::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The window's rules in twips, each on what the rules before it have set.
  const int W = Twips::twips(width());
  const int H = Twips::twips(height());
  pb1->move(px(W - (2295 + 300)), pb1->y());
  const int listW = std::max(0, W - 120);
  const int listH = std::max(0, H - 1500);
  ListView1->setGeometry(0, px(480), px(listW), px(listH));
  const int keluarTop = listH + 600;
  const int keluarLeft = listW - 1400;
  cmdKeluar->move(px(keluarLeft), px(keluarTop));
  cmdFilter->move(px(keluarLeft - 1200), px(keluarTop));
  cmdCetak->move(px(keluarLeft - 2400), px(keluarTop));
  cmdCari->move(cmdCari->x(), px(keluarTop + 50));
  txtCari->move(txtCari->x(), px(keluarTop + 50));
  lblJumlah->move(lblJumlah->x(), px(keluarTop + 100));
  lblJudul->move(px(int(W / 2.6)), lblJudul->y());
}
