#pragma once
// The menu's recompute of every account's stored balance from its legs (HitungTabSaldoAll): one
// statement that changes every account, waiting in turn for each posting under way; at ten times a
// school with the server busy it runs for minutes. It is a long work of its own bound: waited for
// while the server, asked on another connection past the statement's bound, answers that it still
// works on it, and ended by the server at that bound (LongWork); a server that does not answer is
// said within the statement's bound, and what was given up is stopped there. Cut anywhere, the
// server undoes it whole.

#include <QString>
#include <functional>

#include "core/ServiceOutcome.h"

class DbConnection;
class QWidget;

namespace BalanceRecompute {

// What the recompute may take at most (seconds).
inline constexpr int kBoundSeconds = 900;
// What the long-work panel calls it.
inline const QString kWhat = QStringLiteral("Hitung ulang saldo");

// Recomputes every balance; false with conn.lastError() in the program's words when it failed
// (workTooLongText() at the bound, lostAnswerText() when its answer was lost).
bool run(DbConnection& conn);

// What the clerk reads when the answer to the recompute was lost (the connection cut, a server or a
// network that stopped answering): it may have stood. Running it again is harmless: it brings each
// stored balance to the sum of its legs, and changes nothing of a recompute that stood.
QString lostAnswerText();

// The menu's recompute: run on a connection of its own opened with `main`'s login, under the
// long-work panel over `window` (LongWorkRun::run), so that the window paints and answers Batal and
// Keluar while the server works: Batal stops the statement on the server, which undoes it whole,
// and the outcome says it stopped (LongWorkRun::stoppedText(kWhat)). Keluar leaves `window`: the
// main window's, whose going ends the program, asks first (`askLeave`, as its own Keluar asks).
ServiceOutcome run(QWidget* window, DbConnection& main, const std::function<bool()>& askLeave = {});

}  // namespace BalanceRecompute
