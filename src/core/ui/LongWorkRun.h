#pragma once
// A long work a clerk starts (the fee run's Preview, a report over a year) run off the window's
// thread, on a connection of its own opened with the window connection's login, while the window
// shows what runs and for how long and answers Batal and Keluar: either ends the work's session on
// the server (stopOnServer) and nothing of it is shown; Keluar closes the window too. The works run
// so are reads and reports: what the clerk reads when one is stopped says that it stopped. The work
// writes only into what it owns (values it captures by shared pointer): a window that goes meanwhile
// finds nothing written into it. The statements' bounds are the work's own (LongWork inside it).
//
//   auto rows = std::make_shared<std::vector<Row>>();
//   const ServiceOutcome o = LongWorkRun::run(this, KoneksiUtama(), QStringLiteral("Preview"),
//                                             [rows](DbConnection& c) { return load(c, rows.get()); });
//   if (!self) return;  // the window went

#include <QString>
#include <functional>

#include "core/ServiceOutcome.h"

class DbConnection;
class QObject;
class QWidget;

namespace LongWorkRun {

// The outcome of the work `what` the clerk stopped (Refused).
QString stoppedText(const QString& what);

// Runs `work` and returns its outcome once it ends; stoppedText(what) when the clerk stopped it or
// the window went away. `askLeave`, for a window that asks before it goes (the main window, whose
// going ends the program), is asked at Keluar while the work goes on: false keeps the work and the
// window as they were; true stops the work and closes the window, which then asks nothing more.
ServiceOutcome run(QWidget* window, DbConnection& main, const QString& what,
                   const std::function<ServiceOutcome(DbConnection&)>& work,
                   const std::function<bool()>& askLeave = {});

// A run of steps, each its own transaction (a posting run's chunks), run off the window's thread as
// run() runs a work, on a connection of its own, while the same panel shows what runs, how far and
// for how long, the rest of the program waiting meanwhile. Batal (Esc) and Keluar answer at any
// moment: the step under way is stopped on the server (its session ended, so its transaction is
// rolled back there and nothing of it stands) and the run goes no further. Unlike run(), the window
// waits for the run's own end, so that what the run counts is true (a step whose commit answer the
// stop cut is looked up before it is counted); the window then tells it, and goes when Keluar was
// pressed. `work` gets the connection and `step(done, total)`, which it calls between two steps,
// never inside a transaction: false once the clerk stopped the run or the window went. `shown`,
// on the window's thread, follows how far the run is (a progress bar). The work writes only into
// what outlives the window (values of the caller's frame, or captured by shared pointer).
//
//   const LongWorkRun::StepsEnd end = LongWorkRun::runSteps(this, KoneksiUtama(), QStringLiteral("Validasi"),
//       [&](DbConnection& c, const LongWorkRun::Step& step) { r = post(c, rows, step); return ServiceOutcome{}; });
//   tell(r);
//   if (end.leaving) close();
using Step = std::function<bool(int done, int total)>;
using StepsWork = std::function<ServiceOutcome(DbConnection&, const Step&)>;
struct StepsEnd {
  ServiceOutcome outcome;  // the work's, or the connection that could not be opened
  bool leaving = false;    // Keluar was pressed
};
StepsEnd runSteps(QWidget* window, DbConnection& main, const QString& what, const StepsWork& work,
                  const std::function<void(int done, int total)>& shown = {});

// Whether a long work's panel is up: from the start of run() or runSteps() to its end.
bool panelOpen();
// Runs `then` on the window's thread once no long work's panel is up: at once when none is, else
// when the last one ends (its session stopped, before run() or runSteps() returns), unless
// `context` went meanwhile. A box that must not come up over a running work waits so.
void whenNoPanel(QObject* context, std::function<void()> then);

}  // namespace LongWorkRun
