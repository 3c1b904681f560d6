#pragma once
// Runs a service's writes as one database transaction, again from its start when the server
// aborts it with a deadlock at any statement, COMMIT included (a Galera cluster reports a clash
// between two nodes this way, at COMMIT), and, for writers that draw keys, on a duplicate key:
// clashes that cost milliseconds. A lock wait that ran out (another session holds a row, a table
// or a lock for longer than the connection's wait, DbOptions::lockWait) is never waited out
// again: the work is rolled back and the outcome is lockWaitText(). What the action waits, its
// runs again included, is bounded: once the runs that clashed have waited longer than the
// connection's wait in all (plus a short margin; a run waited in the statement it clashed in, its
// COMMIT included), or once another run that waited a whole wait would end past the action's
// minute (kActionBoundSeconds), a clash is not run again but reported as lockWaitText(). The work
// is not bounded: a long run whose clash cost milliseconds runs again. A work table that is full (DbErr::TableFull) is reported as workTableFullText(), not run again.
// A table whose triggers the server could not read (a cluster node's
// spoilt open table) is closed on the server once and the work runs again; when the server could
// not close it, or the work meets it again, the outcome is unreadableTriggerText().

#include <functional>

#include "core/ServiceOutcome.h"
#include "core/db/DbConnection.h"

class PostingEntry;

// How the program's words for an entry whose outcome is not known yet begin (PostingEntry.h).
inline constexpr const char* kNotKnownHead = "Hasil penyimpanan belum diketahui.";

struct TxOptions {
  int attempts = 6;
  bool retryOnDuplicateKey = false;  // the body draws a key (KeyDraw.h)
  // Legacy: when the connection died during COMMIT, does the work stand? Used only without entry.
  std::function<bool()> landed;
  // The entry the work posts (PostingEntry.h): its key is written with the work, right before the
  // commit (in the commit's own trip when the calls have one, TxCalls::commitEntry), with what
  // entryResult() says the entry stands under. The clerk's file holds the entry before the commit
  // leaves (EntryBook::OnItsWay, written beside the work's statements). A key that stood already ends the
  // work with Done and `earlier` (rolled back: nothing posted twice). When the answer to the commit
  // is lost, lookEntry() tells before the clerk is told anything: it stands (Done), it is not there
  // (a ServerError: nothing saved), or not known (NotKnown, with where to see it). On Done the
  // entry gets a new key (unless entryKey, a run's part, was used), on NotKnown it keeps it.
  PostingEntry* entry = nullptr;
  QString entryKey;  // a part's key (PostingEntry::partKey) instead of the entry's own
  std::function<QString()> entryResult;
};

// Begins a transaction, runs body, commits when body returns Done. Any other outcome rolls back
// and is returned, except a ServerError whose error number (conn.lastErrorNumber()) is one that
// retries: then the whole body runs again after a short, growing pause. A lost connection is
// not retried: the outcome is the server error (the server undid the transaction), and the
// connection opens itself again for the next action; when it was lost during COMMIT, `landed`
// (when given) decides first. Called while conn is already inside a transaction, body simply
// runs as a part of that transaction.
ServiceOutcome runTransaction(DbConnection& conn, const std::function<ServiceOutcome()>& body,
                              const TxOptions& options = {});
// The same, each run begun and ended by `calls` instead of the plain statements
// (DbConnection::beginTransaction).
ServiceOutcome runTransaction(DbConnection& conn, const std::function<ServiceOutcome()>& body,
                              const TxOptions& options, const TxCalls& calls);

// A server whose routines are older than the program (db/ not applied to it yet) holds no commit call
// that writes a posting's key (TxCalls::commitEntry): it refuses the call as a routine it does not
// hold or the login may not call (DbErr::isRoutineNotCallable), ending nothing. runTransaction then
// writes the key by its own statement (writeEntry) and commits by the plain call, in the same
// transaction, as on a cluster node, and keeps to that road for the rest of the program's run (the
// log says once that db/ should be applied). This forgets it (a test that puts the routine back).
void forgetMissingCommitEntry();

// Called by a connection when a statement of the thread failed: what it took since it began is
// kept as what a clash in it waited at most (runTransaction).
void noteStatementFailed();

// A clash the server ended at once and that another run gets past: a deadlock (1213; a cluster's
// certification conflict too). Not a lock wait that ran out (1205).
bool isTransientError(int errorNumber);

// Milliseconds a look-up after a lost commit answer goes on at least, whatever the commit took: a
// share of the try's bound `pressMs` (runTransaction), between 2 and 5 s. The commit of a posting
// waits for its answer at most until that share of the try's deadline is left; the look-up goes on
// what is left of the deadline then (its share at least), and its connects, statements and closes
// end by that deadline too.
constexpr int kLookAtLeastMs = 5000;
constexpr qint64 lookShareOf(qint64 pressMs) { return pressMs / 4 < 2000 ? 2000 : pressMs / 4 > kLookAtLeastMs ? kLookAtLeastMs : pressMs / 4; }

// A part of a run (a chunk, a row) whose outcome is not known, or that met a server that could not
// be reached, did not answer or is not ready: the run goes no further (each part would meet the same
// in turn), and the parts it never sent are counted as not processed (notProcessedText()).
bool stopsRun(const ServiceOutcome& o);
// The program's words for the parts of a run never sent after it stopped: "belum diproses", never
// "gagal"; `what` is what a part is ("santri", "rekening", "data").
QString notProcessedText(int count, const QString& what);
// The same for a run the clerk stopped (Batal, Keluar): "belum diproses", stopped at the clerk's asking.
QString stoppedByClerkText(int count, const QString& what);

// Seconds within which an action that waits ends (its waits and runs again included).
constexpr int kActionBoundSeconds = 60;

// Runs one statement outside a transaction that may meet many rows other sessions hold, one
// after another (a routine that changes every account waits for each posting under way in
// turn; each wait is short of the connection's wait, so none ends it): the statement as a whole
// runs at most boundSeconds (the session's max_statement_time for that statement alone). A
// statement cut there is undone whole by the server; conn.lastError() is then lockWaitText() and
// conn.lastErrorNumber() DbErr::LockWaitTimeout. Otherwise as DbConnection::Execute (affectedRows() not kept).
bool executeWithinBound(DbConnection& conn, const QString& sql, const QVariantList& params = {},
                        int boundSeconds = kActionBoundSeconds);

// What the clerk is told when another session held what the action waited for (a row, a table,
// a named lock) past the connection's wait: a ServerError outcome, nothing was saved.
QString lockWaitText();

// What the clerk is told when a work table of the server's routines is full (the server's error
// 1114): nothing was saved, try again in a few minutes, and what the database's administrator
// does when it stays full (end the session that filled it, or set the server's room).
QString workTableFullText();

// The program's words for a server that could not be reached or did not answer (the server's own
// text goes to the log). noAnswerText: a statement's answer did not come within its bound (the
// connection was cut); connectionLostText: the connection was lost or ended under a statement;
// cannotConnectText: no connection could be opened; notReadyText: a cluster node not ready for
// clients yet.
QString noAnswerText();
// workTooLongText: a long work (LongWork) went past its own bound while the server still worked on
// it, and was stopped (on the server too).
QString workTooLongText();
// silentServerText: a statement outside a transaction (a read, a list, a sign-in) not answered within
// its bound: nothing is said of what was saved. commitNotAnsweredText: the commit itself not
// answered: whether it stands is not known (an entry's look-up tells; without an entry the clerk is
// asked to look before pressing again).
QString silentServerText();
QString commitNotAnsweredText();
QString connectionLostText();
QString cannotConnectText();
QString notReadyText();

// The program's own texts of a busy or short server (lockWaitText(), workTableFullText(),
// unreadableTriggerText()): shown as they are, not headed as a database error.
bool isOwnServerText(const QString& text);

// Milliseconds past the connection's wait: once the runs that clashed waited this much longer
// than the wait in all, a clash is no longer run again.
constexpr int kRetryMarginMs = 2000;

// What the window shows while a statement of its thread runs (the busy pointer): the hook is
// called with `starting` true before the outermost statement or transaction of a thread starts,
// and with false after it ended; `mayProcessEvents` is false inside an open transaction (nothing
// may run in between then). Installed by the user interface (core/ui/BusyCursor.cpp); none: nothing.
using StatementWaitHook = void (*)(bool starting, bool mayProcessEvents);
void setStatementWaitHook(StatementWaitHook hook);
// True while a statement or transaction of this thread is under way (a press in progress).
bool statementWaitActive();
// Shows the hook's sign for its lifetime; nested scopes of one thread show it once.
class StatementWait {
public:
  explicit StatementWait(bool mayProcessEvents);
  ~StatementWait();
  StatementWait(const StatementWait&) = delete;
  StatementWait& operator=(const StatementWait&) = delete;
};

// What the clerk is told when a table's triggers stayed unreadable (a ServerError outcome, so
// nothing was written): the server is mending its tables, try again in a few seconds.
QString unreadableTriggerText();
