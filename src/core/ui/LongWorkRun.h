#pragma once
// A long work a clerk starts (the fee run's Preview, a report over a year) run off the window's
// thread, on a connection of its own opened with the window connection's login, while the window
// shows what runs and for how long and answers Batal and Keluar: either ends the work's session on
// the server (stopOnServer) and nothing of it is kept; Keluar closes the window too. The work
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
class QWidget;

namespace LongWorkRun {

// The outcome of a work the clerk stopped (Refused): nothing of it was kept.
QString stoppedText();

// Runs `work` and returns its outcome once it ends; stoppedText() when the clerk stopped it or the
// window went away.
ServiceOutcome run(QWidget* window, DbConnection& main, const QString& what,
                   const std::function<ServiceOutcome(DbConnection&)>& work);

}  // namespace LongWorkRun
