#include "core/ui/LongWorkRun.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/BackgroundThreads.h"
#include "core/db/DbConnection.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Messages.h"

namespace LongWorkRun {

namespace {
// What the work's thread and the window share; kept by both while either needs it.
struct State {
  DbConnection::OpenArgs login;
  std::atomic<qint64> session{0};
  std::atomic<bool> done{false};
  std::atomic<bool> stopped{false};  // the clerk stopped it (set before `session` is read)
  std::atomic<int> stepsDone{-1}, total{0};  // how far a run of steps is (runSteps)
  ServiceOutcome outcome;  // written by the work's thread before `done`
};

enum class End { Going, Stopped, Closed };

// The panel over the window while a work runs: what runs and for how long, Batal (and Esc, and the
// panel's close box) and Keluar. It opens with the focus on itself, not on a button: a key typed
// ahead for the window (an Enter, a Space) stops nothing; Tab reaches Batal and Keluar. The dialog
// is the window's child: a window that goes while the panel is open (deleted, closed with
// WA_DeleteOnClose, its sub-window closed by the work area) takes the dialog with it, and the panel
// then touches nothing of either.
class Panel {
public:
  Panel(QWidget* window, const QString& what, Qt::WindowModality modality)
      : what_(what), win_(window), shown_(window && window->isVisible()), dlg_(new QDialog(window)) {
    QDialog* d = dlg_;
    d->setObjectName(QStringLiteral("frmProsesBerjalan"));
    d->setWindowTitle(Messages::appTitle());
    d->setWindowModality(modality);
    label_ = DialogLook::label(d, "lblProses", QString());
    auto* cmdBatal = DialogLook::button(d, "cmdBatal", QStringLiteral("Batal"));
    auto* cmdKeluar = DialogLook::button(d, "cmdKeluar", QStringLiteral("Keluar"));
    auto* v = new QVBoxLayout(d);
    v->addWidget(label_);
    v->addLayout(DialogLook::buttonRow({cmdBatal, cmdKeluar}));
    d->setFocusPolicy(Qt::StrongFocus);
    d->setFocus();
    QObject::connect(cmdBatal, &QPushButton::clicked, d, [this] { end(End::Stopped); });
    QObject::connect(d, &QDialog::rejected, d, [this] { end(End::Stopped); });
    QObject::connect(cmdKeluar, &QPushButton::clicked, d, [this] {
      // a window that asks before it goes asks here too, while the work goes on; "no" leaves both
      if (end_ == End::Going && askLeave && !askLeave()) return;
      end(End::Closed);
    });
    took_.start();
    say();
  }
  ~Panel() { delete dlg_.data(); }
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;
  void open() {
    if (dlg_) dlg_->show();
  }
  void hide() {
    if (dlg_) dlg_->hide();
  }
  // "<what> sedang berjalan... m:ss" (with how far: "... i dari n, m:ss")
  void say(int done = -1, int total = 0) {
    if (!dlg_) return;
    const qint64 s = took_.elapsed() / 1000;
    const QString time = QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    label_->setText(
        done < 0 ? QStringLiteral("%1 sedang berjalan... %2").arg(what_, time)
                 : QStringLiteral("%1 sedang berjalan... %2 dari %3, %4").arg(what_).arg(done).arg(total).arg(time));
  }
  // The window went (deleted, or closed after it was shown).
  bool windowGone() const { return !win_ || (shown_ && !win_->isVisible()); }
  End ended() const { return end_; }
  QWidget* window() const { return win_; }
  std::function<void()> onEnd;  // after Batal, Esc or Keluar
  std::function<bool()> askLeave;  // asked at Keluar: false keeps the work and the window

private:
  void end(End e) {
    if (end_ == End::Going) end_ = e;
    if (onEnd) onEnd();
  }
  QString what_;
  QPointer<QWidget> win_;
  bool shown_;
  QPointer<QDialog> dlg_;  // the window's child: gone with the window
  QLabel* label_ = nullptr;  // the dialog's child
  QElapsedTimer took_;
  End end_ = End::Going;
};
}  // namespace

QString stoppedText(const QString& what) { return QStringLiteral("%1 dihentikan.").arg(what); }

namespace {
// The works under way (run() and runSteps() of the window's thread, nested ones included) and
// what waits for the last of them to end.
int g_running = 0;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> g_held;

// A work under way from its start to its end (its session stopped, Keluar's close done): the last
// one to end lets what waited run.
struct Running {
  Running() { ++g_running; }
  ~Running() {
    if (--g_running > 0) return;
    const auto held = std::exchange(g_held, {});
    for (const auto& [context, then] : held)
      if (context) then();
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
};
}  // namespace

bool panelOpen() { return g_running > 0; }

void whenNoPanel(QObject* context, std::function<void()> then) {
  if (g_running == 0) {
    then();
    return;
  }
  g_held.emplace_back(context, std::move(then));
}

namespace {
// Runs `work` on a connection of its own, opened with the login of `st`, in a thread of its own;
// `st->done` once it ended, its outcome in `st->outcome`, and `loop` is told at once (the window
// waits no tick for a work that ended; a loop gone meanwhile is told nothing).
void start(const std::shared_ptr<State>& st, const QString& what,
           const std::function<ServiceOutcome(DbConnection&)>& work, QEventLoop* loop) {
  // a stopped work ends before the program does
  QThread* thread = QThread::create([st, work, what, running = std::make_unique<BackgroundThreads::Running>()]() mutable {
    const auto held = std::move(running);
    DbConnection conn;
    // Batal reaches the session the work runs on now: its first, or one its connection opened again
    // for the work (a read run again after a lost connection); a session made known after Batal is
    // stopped at once.
    conn.setSessionWatch([st](qint64 session) {
      st->session = session;
      if (st->stopped) stopOnServer(st->login, session);
    });
    {
      // the open is bounded as a statement of the window's is; the work's statements by the work
      StatementBound bound(qBound(1, st->login.options.lockWait, 3600) * 1000 + DbConnection::answerMarginMs());
      conn.Open(st->login);
      if (conn.isOpen()) conn.makeAskable();  // so that Batal may stop its statement
    }
    if (!conn.isOpen()) {
      st->outcome = ServiceOutcome::serverError(conn.lastError());
    } else {
      // stopped before its session was known: nothing is started
      st->outcome = st->stopped ? ServiceOutcome::refuse(stoppedText(what)) : work(conn);
      conn.Close();
    }
    st->done = true;
  });
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  QObject::connect(thread, &QThread::finished, loop, [st, loop] {
    if (st->done) loop->quit();
  });
  thread->start();
}

// Shows the panel and lets it answer while the work runs, until `loop` quits.
void answerWhileRunning(Panel& panel, QEventLoop& loop, QTimer& tick, const State& st) {
  tick.start(100);
  if (!st.done) {
    panel.open();
    loop.exec();
  }
  tick.stop();
  panel.hide();
}

// The clerk stopped the work (or its window went): its session is ended on the server from a
// thread of its own (the window waits for nothing, a silent server included).
void stop(State& st) {
  if (!st.stopped.exchange(true)) stopOnServer(st.login, st.session);
}
}  // namespace

ServiceOutcome run(QWidget* window, DbConnection& main, const QString& what,
                   const std::function<ServiceOutcome(DbConnection&)>& work,
                   const std::function<bool()>& askLeave) {
  const Running running;  // ends last, after the stop and the close
  auto st = std::make_shared<State>();
  st->login = main.openArgs();
  QEventLoop loop;
  start(st, what, work, &loop);

  Panel panel(window, what, Qt::WindowModal);
  panel.askLeave = askLeave;
  bool closed = false;
  panel.onEnd = [&loop] { loop.quit(); };
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    if (st->done) {
      loop.quit();
    } else if (panel.windowGone()) {
      closed = true;
      loop.quit();
    } else {
      panel.say();
    }
  });
  answerWhileRunning(panel, loop, tick, *st);
  // Keluar leaves the window, also when the work ended while the clerk was asked whether to leave
  const bool leaving = !closed && panel.ended() == End::Closed && panel.window();
  if (st->done && !leaving) return st->outcome;
  const bool ended = st->done;
  // Stopped: the work's thread ends by itself once its session is gone.
  if (!ended) stop(*st);
  if (leaving) panel.window()->close();
  return ended ? st->outcome : ServiceOutcome::refuse(stoppedText(what));
}

StepsEnd runSteps(QWidget* window, DbConnection& main, const QString& what, const StepsWork& work,
                  const std::function<void(int done, int total)>& shown) {
  const Running running;  // ends last, after the run's own end
  auto st = std::make_shared<State>();
  st->login = main.openArgs();
  // a bound the window's thread holds around the run holds for its statements too
  const int bound = StatementBound::current();
  QEventLoop loop;
  start(
      st, what,
      [st, work, bound](DbConnection& conn) {
        std::optional<StatementBound> held;
        if (bound >= 0) held.emplace(bound);
        return work(conn, [st](int done, int total) {
          st->total = total;
          st->stepsDone = done;
          return !st->stopped;
        });
      },
      &loop);

  Panel panel(window, what, Qt::ApplicationModal);
  // Batal, Esc or Keluar: the step under way is stopped on the server; the window waits for the run
  // to count what stood and end
  panel.onEnd = [st] { stop(*st); };
  int seen = -1;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    if (st->done) {
      loop.quit();
      return;
    }
    if (panel.windowGone()) stop(*st);
    const int done = st->stepsDone;
    panel.say(done, st->total);
    if (done != seen && done >= 0 && shown && !panel.windowGone()) shown(done, st->total);
    seen = done;
  });
  answerWhileRunning(panel, loop, tick, *st);
  return {st->outcome, panel.ended() == End::Closed};
}

}  // namespace LongWorkRun
