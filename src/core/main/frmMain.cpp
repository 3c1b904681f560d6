#include "core/main/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Parameters.h"
#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"
#include "core/main/BalanceRecompute.h"
#include "core/main/MenuBuilder.h"
#include "core/main/MenuDispatch.h"
#include "core/main/ScreenRegistry.h"
#include "core/main/SessionService.h"
#include "core/ui/EntryQuestion.h"
#include "core/ui/LongWorkRun.h"
#include "core/ui/Messages.h"
#include "core/ui/PanelText.h"

namespace {
frmMain* g_main = nullptr;
constexpr int kPanelWidthPx[11] = {0, 229, 96, 133, 96, 1, 1, 200, 163, 96, 96};  // twips / 15

// The frame of a child window in the work area. The window and its frame go together, whichever
// of them is closed (a window's own "Keluar" or Esc closes the window, the menu closes the frame);
// once the frame has gone, the work area is as it was before the window opened: the window that
// was active there is active again and the keyboard is back on what had it.
class ChildFrame : public QObject {
public:
  // `activeBefore` and `focusBefore`: the work area's active window and the control that had the
  // keyboard before the window was made.
  ChildFrame(QMdiArea* area, QMdiSubWindow* frame, QWidget* window, QMdiSubWindow* activeBefore,
             QWidget* focusBefore)
      : QObject(frame),
        area_(area),
        frame_(frame),
        window_(window),
        activeBefore_(activeBefore),
        focusBefore_(focusBefore) {
    window->installEventFilter(this);
    frame->installEventFilter(this);
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    // A close that went through hides its widget; a hide of any other cause (the main window
    // minimised, the frame maximised) is none.
    if (e->type() == QEvent::Close) {
      if (o == window_) windowClosing_ = true;
      if (o == frame_) frameClosing_ = true;
    } else if (e->type() == QEvent::Hide) {
      if (o == window_ && windowClosing_ && window_->isHidden() && frame_ && frame_->isVisible())
        frame_->close();  // an empty frame never stays behind
      else if (o == frame_ && frameClosing_ && frame_->isHidden())
        restore();
    }
    return false;
  }

private:
  void restore() {
    if (!area_) return;
    if (activeBefore_ && activeBefore_ != frame_ && activeBefore_->isVisible() &&
        area_->subWindowList().contains(activeBefore_.data()))
      area_->setActiveSubWindow(activeBefore_);
    if (focusBefore_ && focusBefore_->isVisible() && focusBefore_->isEnabled()) {
      focusBefore_->setFocus(Qt::OtherFocusReason);
      return;
    }
    // What had the keyboard has gone meanwhile: the active window's own control, else the work area.
    QMdiSubWindow* active = area_->activeSubWindow();
    QWidget* w = active && active != frame_ ? active->widget() : nullptr;
    if (w && w->focusWidget())
      w->focusWidget()->setFocus(Qt::OtherFocusReason);
    else if (w)
      w->setFocus(Qt::OtherFocusReason);
    else
      area_->setFocus(Qt::OtherFocusReason);
  }

  QPointer<QMdiArea> area_;
  QPointer<QMdiSubWindow> frame_;
  QPointer<QWidget> window_;
  QPointer<QMdiSubWindow> activeBefore_;
  QPointer<QWidget> focusBefore_;
  bool windowClosing_ = false;
  bool frameClosing_ = false;
};
}  // namespace

frmMain* frmMain::instance() { return g_main; }

QFont frmMain::programFont(const QFont& base) {
  // Arial is Liberation Sans here (fonts-liberation2: the same widths), so windows keep their
  // designed sizes.
  QFont font = base;
  font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), base.family()});
  font.setPointSizeF(8.25);
  return font;
}

QIcon frmMain::programIcon() {
  // The resource lives in the core library: make sure it is registered in any program that
  // links it.
  Q_INIT_RESOURCE(olvenix_core);
  return QIcon(QStringLiteral(":/olvenix/olvenix.png"));
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
  g_main = this;
  setObjectName(QStringLiteral("frmMain"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  session().xVersi = runningVersion();
  setWindowTitle(Messages::appTitle() + QStringLiteral(" Version ") + session().xVersi);
  setWindowIcon(programIcon());

  // the work area, with the notice of what was told above it
  auto* centre = new QWidget(this);
  auto* centreLayout = new QVBoxLayout(centre);
  centreLayout->setContentsMargins(0, 0, 0, 0);
  centreLayout->setSpacing(0);
  toldNotice = new ToldNotice(centre);
  mdi = new QMdiArea(centre);
  mdi->setObjectName(QStringLiteral("mdi"));
  // at the foot: the rows of a list above keep their places under the pointer when it comes
  centreLayout->addWidget(mdi, 1);
  centreLayout->addWidget(toldNotice);
  setCentralWidget(centre);
  connect(toldNotice, &ToldNotice::listAsked, this, &frmMain::showTold);
  entryWatch = new EntryWatch(this);
  // the same figures as an entry told "it stood" today ask before they post
  EntryQuestion::install();
  connect(entryWatch, &EntryWatch::finished, this, &frmMain::watched);

  SmartMenuXP1 = menuBar();
  SmartMenuXP1->setObjectName(QStringLiteral("SmartMenuXP1"));
  // The drop-down menus hang from the menu bar and take its colours: background
  // RGB(128,128,255), selection box RGB(255,128,0) on RGB(255,192,128), separators RGB(192,64,0),
  // check boxes on the button face.
  SmartMenuXP1->setStyleSheet(QStringLiteral(
      "QMenuBar { background-color: rgb(128,128,255); }"
      "QMenuBar::item { background: transparent; }"
      "QMenuBar::item:selected { background-color: rgb(255,192,128); border: 1px solid rgb(255,128,0); }"
      "QMenu { background-color: rgb(128,128,255); color: black; border: 1px solid rgb(64,64,128); }"
      "QMenu::item { background-color: transparent; padding: 3px 20px 3px 20px; border: 1px solid transparent; }"
      "QMenu::item:selected { background-color: rgb(255,192,128); border: 1px solid rgb(255,128,0); color: black; }"
      "QMenu::indicator { background-color: palette(button); }"
      "QMenu::separator { height: 1px; background: rgb(192,64,0); margin: 2px 4px; }"));

  Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
  Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
  Toolbar1->setMovable(false);
  // the day's told outcomes: on the toolbar, as the menu comes from the group's rights
  actTold = Toolbar1->addAction(QStringLiteral("Hasil Penyimpanan (F12)"));
  actTold->setObjectName(QStringLiteral("actTold"));
  actTold->setShortcut(QKeySequence(Qt::Key_F12));
  connect(actTold, &QAction::triggered, this, &frmMain::showTold);

  StatusBar1 = statusBar();
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  for (int i = 1; i <= 10; ++i) {
    auto* l = new QLabel(StatusBar1);
    l->setObjectName(QStringLiteral("Panel%1").arg(i));
    l->setMinimumWidth(kPanelWidthPx[i]);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (i == 5 || i == 6) l->setFixedWidth(1);
    StatusBar1->addWidget(l);
    panels_[i] = l;
  }

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &frmMain::tickClock);
  Timer1->start();

  Timer2 = new QTimer(this);
  Timer2->setObjectName(QStringLiteral("Timer2"));
  Timer2->setInterval(150);
  Timer2->setSingleShot(true);
  connect(Timer2, &QTimer::timeout, this, &frmMain::startUp);
  Timer2->start();

  timerSession = new QTimer(this);
  timerSession->setObjectName(QStringLiteral("timerSession"));
  timerSession->setInterval(6000);
  connect(timerSession, &QTimer::timeout, this, &frmMain::checkSession);
}

frmMain::~frmMain() {
  if (g_main == this) g_main = nullptr;
}

QLabel* frmMain::panel(int n) const { return n >= 1 && n <= 10 ? panels_[n] : nullptr; }

void frmMain::paintPanel(int n, const QString& text) { PanelText(panel(n), text, 0x000000, 0x00FFFF, 3); }

void frmMain::tickClock() {
  if (panels_[4]) panels_[4]->setText(Clock::now().time().toString(QStringLiteral("HH:mm:ss")));
}

void frmMain::startUp() {
  Timer2->stop();
  Session& s = session();
  paintPanel(1, QStringLiteral("   ") + s.xDatabase + QStringLiteral("   "));
  if (!LoadParameter()) Messages::dbError(KoneksiUtama().lastError(), this);
  s.xTanggalKerja = Fmt::tanggal(Clock::today());
  paintPanel(7, QStringLiteral("   ") + s.xNamaKantor + QStringLiteral("   "));
  paintPanel(8, QStringLiteral(" Network : ") + s.xNetwork + QStringLiteral("   "));
  paintPanel(9, QStringLiteral("   ") + s.xKantor + QStringLiteral("   "));
  paintPanel(10, QStringLiteral("   VIZ-OZOZ   "));
  addMenuXP();
  if (!SessionService::LogLogin(KoneksiUtama(), s)) Messages::dbError(KoneksiUtama().lastError(), this);
  timerSession->start();
  if (CekVersi()) return;
  if (s.xNetwork == QLatin1String("99")) Messages::plain(QStringLiteral("ANDA TERHUBUNG KE JARINGAN 99"), this);
  // the clerk's entries whose outcome was not known when the program last ended, kept for this
  // database: its identity is read off the window's thread, then the book opens (watched())
  waitSaid_ = false;
  s.entryBook().await(s.xUserAlias, KoneksiUtama().openArgs());
  tellEntries(5000);
}

// Adds menu items to the menu bar or to a submenu (both offer addAction, addMenu and
// addSeparator). An item with children and a command of its own becomes a submenu that starts
// with that command.
template <typename Container>
void frmMain::addNodes(Container* into, const std::vector<MenuNode>& nodes) {
  auto command = [this](auto* where, const MenuNode& n) {
    QAction* a = where->addAction(n.caption);
    a->setObjectName(n.key);
    a->setData(n.key);
    connect(a, &QAction::triggered, this, [this, key = n.key] { dispatch(key); });
  };
  for (const MenuNode& n : nodes) {
    if (n.separator) {
      into->addSeparator();
    } else if (n.children.empty()) {
      command(into, n);
    } else {
      QMenu* sub = into->addMenu(n.caption);
      sub->setObjectName(n.key);
      if (menuCommand(n.key).kind != MenuCommand::None) command(sub, n);
      addNodes(sub, n.children);
    }
  }
}

void frmMain::addMenuXP() {
  QList<MenuRow> rows;
  if (!MenuBuilder::readRows(KoneksiUtama(), session().xUserGroup, rows)) {
    Messages::dbError(KoneksiUtama().lastError(), this);
    return;
  }
  granted_ = MenuBuilder::grantedKeys(rows);
  SmartMenuXP1->clear();
  for (QMenu* old : SmartMenuXP1->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) delete old;
  addNodes(SmartMenuXP1, MenuBuilder::build(rows));
}

bool frmMain::CekVersi() {
  if (!SessionService::NewerVersion(session().xVersiServer, session().xVersi)) return false;
  Messages::warning(QStringLiteral("Terdapat versi baru, Silahkan mengupdate ke versi baru!"), this);
  ProgramControl::endNow();
  return true;
}

void frmMain::tellEntries(int withinMs) { watch(false, withinMs); }

void frmMain::watch(bool askSession, int withinMs) {
  if (entryWatch->busy()) return;
  EntryBook& book = EntryBook::instance();
  EntryWatch::Round round;
  round.args = KoneksiUtama().openArgs();
  round.withinMs = withinMs;
  if (askSession) {
    round.alias = session().xUserAlias;
    round.session = session().xSession;
  }
  if (!book.clerk().isEmpty()) {
    round.identity = book.awaiting();
    round.book = book.weak_from_this().lock();
  }
  if (round.alias.isEmpty() && !round.identity && !round.book) return;
  entryWatch->start(round);
}

void frmMain::watched(const DatabaseIdentity& identity, bool sessionEnded, bool awaitedMatters) {
  if (sessionEnded) {
    // the watch rests while the clerk is asked whether to leave, and ends the session once only:
    // the next round finds it again
    if (askingExit_ || sessionOver_) return;
    sessionOver_ = true;
    timerSession->stop();
    Messages::warning(QStringLiteral("Maaf, sesi user telah habis/digunakan ditempat lain!"), this);
    ProgramControl::endNow();
    return;
  }
  EntryBook& book = EntryBook::instance();
  if (book.awaiting()) {
    if (identity.state == DatabaseIdentity::Unknown) {
      // "could not read" is never "this database has none": the book waits, the watch reads again.
      // Said once while it lasts, and only when the wait holds something of the clerk's back (an
      // entry not known yet, an outcome that stood today): a "Tutup" is not undone by the next round.
      if (!awaitedMatters || waitSaid_) return;
      waitSaid_ = true;
      toldNotice->say(QStringLiteral(
          "Program belum dapat memeriksa data yang hasilnya belum diketahui: server database belum menjawab. "
          "Program memeriksanya begitu server database menjawab. Sampai saat itu, data yang sama dengan data yang "
          "hasilnya belum diketahui tidak disimpan sebagai data baru."));
      return;
    }
    book.signInTo(identity);
    waitSaid_ = false;
    toldNotice->say({});
    // a book that cannot be kept, or a file that could not be read, is said once here; over a long
    // work's panel it waits until the work ends
    if (!book.signInText().isEmpty())
      LongWorkRun::whenNoPanel(this, [this, text = book.signInText()] { Messages::warning(text, this); });
    showUnshown();  // learned before the program last ended, and not seen
    if (book.hasUntold()) QTimer::singleShot(0, this, [this] { tellEntries(5000); });
    return;
  }
  showUnshown();  // what the round learned
}

void frmMain::showUnshown() {
  EntryBook& book = EntryBook::instance();
  const QStringList lines = book.unshown();
  if (lines.isEmpty()) return;
  toldNotice->tell(lines);
  book.markShown();
}

void frmMain::showTold() {
  toldNotice->dismiss();  // all it says is in the list
  showToldList(this, EntryBook::instance().told());
}

void frmMain::checkSession() { watch(true, 3000); }

QWidget* frmMain::childWindow(const QString& formName) const {
  for (QMdiSubWindow* w : mdi->subWindowList()) {
    if (w->widget() && w->widget()->objectName() == formName) return w->widget();
  }
  return nullptr;
}

void frmMain::closeChildWindow(const QString& formName) {
  for (QMdiSubWindow* w : mdi->subWindowList()) {
    if (w->widget() && w->widget()->objectName() == formName) {
      w->close();
      mdi->removeSubWindow(w);
      w->deleteLater();
    }
  }
}

QWidget* frmMain::showChildWindow(const QString& formName, const QString& view) {
  QMdiSubWindow* activeBefore = mdi->activeSubWindow();
  QWidget* focusBefore = QApplication::focusWidget();
  QWidget* w = ScreenRegistry::instance().createChild(formName, nullptr, view);
  if (!w) return nullptr;
  w->setObjectName(formName);
  w->setAttribute(Qt::WA_DeleteOnClose);
  // The child windows have no control box: they close by their own buttons.
  QMdiSubWindow* sub = mdi->addSubWindow(w, Qt::SubWindow | Qt::FramelessWindowHint);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  new ChildFrame(mdi, sub, w, activeBefore, focusBefore);
  sub->showMaximized();
  w->show();
  return w;
}

QWidget* frmMain::openBrowser(const QString& view) {
  closeChildWindow(QStringLiteral("frmData"));
  return showChildWindow(QStringLiteral("frmData"), view);
}

bool frmMain::dispatch(const QString& key) {
  closeChildWindow(QStringLiteral("frmData"));
  closeChildWindow(QStringLiteral("frmTabTransBrowse"));
  const MenuCommand cmd = menuCommand(key);
  if (cmd.kind == MenuCommand::Exit) {
    // Leaving asks the server nothing (as the close box does): a server that does not answer
    // never keeps the clerk from ending the program. Leaving is harmless, so the menu's own
    // grant is enough.
    if (!granted_.contains(key)) return false;
    requestExit();
    return true;
  }
  // Only what the group holds at this moment: a right revoked since the menu was built counts.
  const Result<bool> granted = MenuBuilder::isGranted(KoneksiUtama(), session().xUserGroup, key);
  if (!granted) {
    Messages::dbError(granted.error(), this);
    return false;
  }
  if (!*granted) return false;
  switch (cmd.kind) {
    case MenuCommand::None:
      return false;
    case MenuCommand::Modal:
      return ScreenRegistry::instance().showModal(cmd.target, this);
    case MenuCommand::Browser:
      return openBrowser(cmd.target) != nullptr;
    case MenuCommand::Child:
      if (QWidget* open = childWindow(cmd.target)) {
        for (QMdiSubWindow* w : mdi->subWindowList())
          if (w->widget() == open) mdi->setActiveSubWindow(w);
        return true;
      }
      return showChildWindow(cmd.target) != nullptr;
    case MenuCommand::Exit:
      requestExit();
      return true;
    case MenuCommand::RecomputeBalances: {
      // Changes every account in one statement, waiting in turn for each posting under way: a long
      // work of its own bound, held by the server too, undone whole when cut; it runs under the
      // long-work panel on a connection of its own, so the window answers and Batal stops it. The
      // panel's Keluar leaves this window, that is the program: it asks as the menu's Keluar does.
      const ServiceOutcome o = BalanceRecompute::run(this, KoneksiUtama(), [this] { return askExit(); });
      if (o.ok())
        Messages::information(QStringLiteral("Eksekusi selesai"), this);
      else if (o.kind == ServiceOutcome::Refused)
        Messages::information(o.message, this);  // the clerk stopped it
      else
        Messages::dbError(o.message, this);
      return true;
    }
  }
  return false;
}

void frmMain::requestExit() {
  if (!askExit()) return;
  ProgramControl::endNow();
}

bool frmMain::askExit() {
  // The session watch rests while the question is open: it would ask the server, and a server that
  // stopped answering as the clerk leaves must not hold the box.
  const bool watching = timerSession->isActive();
  timerSession->stop();
  askingExit_ = true;  // a round under way that finds the session gone says nothing over the question
  const bool yes = Messages::question(QStringLiteral("Anda yakin akan keluar?"), MsgButtons::OkCancel, this);
  askingExit_ = false;
  if (!yes && watching) timerSession->start();
  return yes;
}

void frmMain::unload() {
  if (unloaded_) return;
  unloaded_ = true;
  timerSession->stop();
  closeConnectionsAtEnd();
  AppPaths::deleteTempFiles();
}

void frmMain::closeEvent(QCloseEvent* e) {
  // The close box asks; any other cause of closing (the session ending, the desktop logging
  // out) asks nothing.
  if (e->spontaneous() && !askExit()) {
    e->ignore();
    return;
  }
  unload();
  e->accept();
  // The close box ends the program as every other end does: at once, with nothing left to wait
  // for (a list's reader waiting for a server that does not answer included).
  ProgramControl::endNow();
  QApplication::quit();
}
