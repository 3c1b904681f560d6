#pragma once
// The menu's recompute of every account's stored balance from its legs (HitungTabSaldoAll): one
// statement that changes every account, waiting in turn for each posting under way; at ten times a
// school with the server busy it runs for minutes. It is a long work of its own bound: waited for
// while the server, asked on another connection past the statement's bound, answers that it still
// works on it, and ended by the server at that bound (LongWork); a server that does not answer is
// said within the statement's bound, and what was given up is stopped there. Cut anywhere, the
// server undoes it whole.

class DbConnection;

namespace BalanceRecompute {

// What the recompute may take at most (seconds).
inline constexpr int kBoundSeconds = 900;

// Recomputes every balance; false with conn.lastError() in the program's words when it failed
// (workTooLongText() at the bound, noAnswerText() for a server that did not answer).
bool run(DbConnection& conn);

}  // namespace BalanceRecompute
