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
#include <memory>

#include "core/ServiceOutcome.h"

class DbConnection;
class QWidget;

namespace LongWorkRun {

// The outcome of the work `what` the clerk stopped (Refused).
QString stoppedText(const QString& what);

// Runs `work` and returns its outcome once it ends; stoppedText(what) when the clerk stopped it or
// the window went away.
ServiceOutcome run(QWidget* window, DbConnection& main, const QString& what,
                   const std::function<ServiceOutcome(DbConnection&)>& work);

// A run the window's own thread does step by step, each step its own transaction (a posting run's
// chunks): while it lives the same panel shows what runs, how far and for how long, and answers
// Batal (Esc) and Keluar between two steps, the rest of the program waiting meanwhile. What the
// steps posted stands; the run tells its end itself, then the window goes when Keluar was pressed.
//
//   LongWorkRun::RunPanel panel(this, QStringLiteral("Validasi"));
//   r = post(rows, [&panel](int done, int total) { return panel.step(done, total); });
//   tell(r);
//   if (panel.leaving()) close();
class RunPanel {
public:
  RunPanel(QWidget* window, const QString& what);
  ~RunPanel();
  RunPanel(const RunPanel&) = delete;
  RunPanel& operator=(const RunPanel&) = delete;
  // Between two steps, never inside a transaction: shows how far the run is and lets the panel
  // answer. False once the clerk stopped the run (Batal, Esc, Keluar) or the window went.
  bool step(int done, int total);
  // Keluar was pressed.
  bool leaving() const;

private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace LongWorkRun
