#pragma once
// A long work under the long-work panel (LongWorkRun), measured from the clerk's side of a real
// window, shown and painted:
//  - its beats: a 10 ms timer on the window's thread while the press that starts the work has not
//    returned; the longest gap between two beats is the window's longest turn meanwhile (goal: a
//    frame, 16 ms). The turn after the last beat (the work's end shown: rows moved into the list,
//    the screen painted) is given on its own.
//  - Batal: pressed on the panel once the work's statement has run a while on the server, seen
//    from a connection of the benchmark's own on a thread of its own (the window's thread sends
//    nothing for it); timed to the moment the work's session is gone from the server's process
//    list (Batal ends it), and to the window's own return from the press.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BenchMain.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/ui/Messages.h"

namespace LongWorkWatch {

using Clk = std::chrono::steady_clock;
inline double msSince(Clk::time_point t) { return std::chrono::duration<double, std::milli>(Clk::now() - t).count(); }

struct Beats {
  double longest = 0;  // ms: the longest gap between two beats while the work ran
  double first = 0;    // ms: the first of them (the press until the first beat: the panel made and shown)
  double rest = 0;     // ms: the longest of the others
  // The window thread's own CPU time within a gap (the rest of a gap the thread waited: for its
  // timer, or for a core on a loaded machine): within the longest gap, and the most in any gap.
  double cpuOfLongest = 0, cpuMost = 0;
  int count = 0;       // beats while it ran
  int over = 0;        // of them, gaps over 16 ms
  double endTurn = 0;  // ms: from the last beat to the press's return (the end shown)
  double whole = 0;    // ms: the press, from its start to its return
};

// The CPU time the calling thread has used (ms).
inline double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs `press` (a click that starts the work and returns once its end is shown) with a 10 ms
// timer beating on the window's thread.
inline Beats beatsAround(const std::function<void()>& press) {
  Beats b;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(10);
  QElapsedTimer since;
  double cpuThen = threadCpuMs();
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const double gap = double(since.nsecsElapsed()) / 1e6;
    since.restart();
    const double cpuNow = threadCpuMs(), cpu = cpuNow - cpuThen;
    cpuThen = cpuNow;
    b.cpuMost = std::max(b.cpuMost, cpu);
    if (gap > b.longest) b.cpuOfLongest = cpu;
    if (b.count++ == 0)
      b.first = gap;
    else
      b.rest = std::max(b.rest, gap);
    b.longest = std::max(b.longest, gap);
    if (gap > 16) ++b.over;
  });
  const auto t0 = Clk::now();
  since.start();
  timer.start();
  press();
  timer.stop();
  b.endTurn = double(since.nsecsElapsed()) / 1e6;
  b.whole = msSince(t0);
  return b;
}

struct Stop {
  bool pressed = false;
  double statementRan = 0;  // ms the statement had run on the server when Batal was pressed
  double gone = -1;         // ms from the press until that session was gone from the server (-1: not within 60 s)
  double answered = -1;     // ms from the press until the window's press returned
  std::string statement;    // the first words of the statement stopped
};

// While it lives, a message box is answered Yes (the question before a work) and its text kept;
// then a box ends the benchmark again (endOnMessageBox).
class AnswerYes {
public:
  explicit AnswerYes(QStringList* told = nullptr) {
    Messages::setHandler([told](const MessageRecord& m) {
      if (told) *told << m.text;
      return true;
    });
  }
  ~AnswerYes() { endOnMessageBox(); }
  AnswerYes(const AnswerYes&) = delete;
  AnswerYes& operator=(const AnswerYes&) = delete;
};

// Runs `press` (the click that starts the work as the clerk does) and presses Batal on the panel
// over `window` once the work has run `afterMs` and a statement like `pattern` (LIKE, on a session
// other than the window's own `exclude`, not a busy loop's) runs on the server (a routine's session
// shows the statement of the routine under way, not its CALL); times the end of that statement and
// of the press. Message boxes meanwhile are answered Yes, their texts kept in `told`.
inline Stop batalAround(QWidget* window, const DbConnection::OpenArgs& login, qint64 exclude, const QString& pattern,
                        int afterMs, const std::function<void()>& press, QStringList* told = nullptr) {
  struct Shared {
    std::atomic<bool> over{false}, pressed{false}, asking{false};
    std::atomic<double> pressedAt{0}, goneAt{-1};  // ms since the start
    Clk::time_point t0 = Clk::now();
    Stop stop;  // statementRan and statement, written by the watcher before it asks for the press
  };
  auto sh = std::make_shared<Shared>();
  QPointer<QWidget> win(window);
  std::thread watcher([sh, win, login, exclude, pattern, afterMs] {
    DbConnection c;
    c.Open(login);
    if (!c.isOpen()) return;
    StatementBound bound(60000);
    qint64 session = 0;
    // the work's statement, once the work has run long enough; asked again while the panel is not up
    while (!sh->over && !sh->pressed) {
      DbRecordSource rs;
      if (!sh->asking && msSince(sh->t0) >= afterMs &&
          rs.Open(QStringLiteral(
                      "SELECT id, time_ms, LEFT(info, 60) AS info FROM information_schema.processlist "
                      "WHERE command IN ('Query', 'Execute') AND id <> CONNECTION_ID() AND id <> ? AND info LIKE ? "
                      "AND info NOT LIKE 'DO BENCHMARK%' "
                      "ORDER BY time_ms DESC LIMIT 1"),
                  c, {exclude, pattern}) &&
          !rs.AtEnd()) {
        session = rs.integer(QStringLiteral("id"));
        sh->stop.statementRan = rs.text(QStringLiteral("time_ms")).toDouble();
        sh->stop.statement = rs.text(QStringLiteral("info")).simplified().toStdString();
        sh->asking = true;
        QMetaObject::invokeMethod(
            qApp,
            [sh, win] {
              auto* panel = win ? win->findChild<QDialog*>(QStringLiteral("frmProsesBerjalan")) : nullptr;
              auto* batal = panel && panel->isVisible() ? panel->findChild<QAbstractButton*>(QStringLiteral("cmdBatal"))
                                                        : nullptr;
              if (batal && !sh->over) {
                sh->pressedAt = msSince(sh->t0);
                sh->pressed = true;
                batal->click();
              }
              sh->asking = false;
            },
            Qt::QueuedConnection);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // until that session is gone from the server (Batal ends it; at most a minute past the press's return)
    while (sh->pressed) {
      if (sh->over && msSince(sh->t0) > sh->pressedAt + 60000) break;
      DbRecordSource rs;
      if (rs.Open(QStringLiteral("SELECT COUNT(*) AS n FROM information_schema.processlist WHERE id = ?"), c,
                  {session}) &&
          rs.integer(QStringLiteral("n")) == 0) {
        sh->goneAt = msSince(sh->t0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    c.Close();
  });
  double returned = 0;
  {
    AnswerYes answer(told);
    press();
    returned = msSince(sh->t0);
  }
  sh->over = true;
  watcher.join();
  Stop s = sh->stop;
  s.pressed = sh->pressed;
  if (s.pressed) {
    s.answered = returned - sh->pressedAt;
    s.gone = sh->goneAt < 0 ? -1 : sh->goneAt - sh->pressedAt;
  }
  return s;
}

}  // namespace LongWorkWatch
