#pragma once
// The program's sessions that the server may still work on after the program let them go: a
// statement cut for no answer, a connection lost while it worked (a switch restarting), a work the
// clerk stopped, a program killed part way through a long work. Each is stopped on the server
// (olvenix_batal_putus, by its number and the mark it was made known under, so that a number the
// server gave again after a restart, or another node's of that number, is never reached) as soon
// as the program reaches the server again: a thread of its own tries, and the next connection the
// program opens to the same route stops it first, before anything of it runs, so that a retry
// meets no orphan of its own.
//
// A session counts as stopped only when the server answers that no session of that number and mark
// works on there any more (it ended it, or it was gone already); a refusal leaves it given up. The
// sessions are held by number and mark: a number the server gave again is another session, never
// stopped for the one given up.
//
// A long work under way is written to this program's own file of sessions (in the user's data
// folder, 0600, locked while the program runs) and taken out when it ends: what a program that ended
// without ending its work left there (killed, its machine switched off) is stopped by the next
// program of that login on the workstation when it opens its connection. The file is there only
// while it holds a session: a program that ends with nothing left to stop leaves none. No password
// is written.

#include <functional>
#include <optional>

#include "core/db/DbConnection.h"

namespace SessionStop {

// The session `session` of the login's route was made known under `mark` (olvenix_batal_tanda).
void known(const DbConnection::OpenArgs& login, qint64 session, qint64 mark);
// The session ended on purpose (closed, opened again): there is nothing of it to stop.
void forget(const DbConnection::OpenArgs& login, qint64 session, qint64 mark);
// A long work begins and ends on a known session (nested works counted).
void workBegins(const DbConnection::OpenArgs& login, qint64 session, qint64 mark);
void workEnds(const DbConnection::OpenArgs& login, qint64 session, qint64 mark);
// Given up: stopped on the server as soon as it can be reached; a thread tries for `forSeconds`,
// every connection the program opens to the route meanwhile tries too, and the program's file keeps
// it until then. Nothing for a session never made known.
void giveUp(const DbConnection::OpenArgs& login, qint64 session, qint64 mark, int forSeconds);
// A work the clerk stopped (Batal, Keluar): the session of that number a long work runs on is given
// up as above, and kept stopped for the rest of the run (workStopped), so that the work's
// connection, when its statement fails, does not run it again.
void stopWork(const DbConnection::OpenArgs& login, qint64 session, int forSeconds);
bool workStopped(const DbConnection::OpenArgs& login, qint64 session, qint64 mark);
// A connection of the program's database opened on `fresh`: runs `call` (a statement `sql` with the
// two values bound: number, mark; then `answer` on the same connection, which gives the first value
// of the answer, none when either failed) for each session given up on its route; with `takeOver`,
// first gives up the sessions that programs of its login no longer running left in their files.
void opened(const DbConnection::OpenArgs& fresh, bool takeOver,
            const std::function<std::optional<qint64>(const char* sql, const char* answer, qint64 session,
                                                      qint64 mark)>& call);
// Tests: while held, the threads that try the stops wait, so that what a connection's opening
// stops is seen alone.
void holdRetries(bool held);

}  // namespace SessionStop
