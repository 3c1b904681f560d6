#pragma once
// Database access: one connection to the MariaDB server over Qt Sql (QMYSQL).
// Every value reaches SQL as a bound parameter; statements are fixed text.

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/db/SocketCut.h"

Q_DECLARE_LOGGING_CATEGORY(lcDb)

// A transaction begun and ended by calls of the caller's instead of the plain statements: server
// procedures that begin, commit or roll back and do more in the same trip (a posting takes its
// named locks before it begins and lets them go after it ends). Each runs with `params`.
struct TxCalls {
  QString begin, commit, rollback;
  QVariantList params;
  // The commit that writes a posting entry's key in its own trip (DbConnection::commit(entry)):
  // `params`, then the key, its kind and what it stands under. Empty: none.
  QString commitEntry;
  bool isEmpty() const { return begin.isEmpty(); }
};

struct DbOptions {
  QString socket;    // unix socket for the local server (empty = the client library's default)
  bool tls = false;  // ask for an encrypted connection
  // Seconds a statement waits for a row, a table or a named lock another session holds before
  // it fails with DbErr::LockWaitTimeout (the session's innodb_lock_wait_timeout and
  // lock_wait_timeout, and the posting's prefix locks).
  int lockWait = kDefaultLockWait;
  static constexpr int kDefaultLockWait = 20;
  // Seconds an open waits for the server to take the connection and greet it.
  int connectTimeout = 10;
};

class DbConnection {
public:
  DbConnection();
  ~DbConnection();
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  // Opens the connection; a failure raises nothing and leaves State() at 1. What it was opened
  // with is kept: a connection the server dropped (restart, timeout, KILL) opens itself again
  // before the next statement that runs outside a transaction, with the same session settings
  // (character set, a cluster node's read synchronisation). Never inside a transaction: the
  // transaction was the server's and is gone; every statement fails until it is rolled back.
  void Open(const QString& host, const QString& user, const QString& password, const QString& database, int port,
            const DbOptions& options = {});
  // What Open was given, so that another connection (a list's background reader, in its own
  // thread) can be opened with the same login and settings.
  struct OpenArgs {
    QString host, user, password, database;
    int port = 0;
    DbOptions options;
  };
  OpenArgs openArgs() const { return args_; }
  void Open(const OpenArgs& a) { Open(a.host, a.user, a.password, a.database, a.port, a.options); }
  int State() const { return isOpen() ? 0 : 1; }  // 0 open, 1 not open
  bool isOpen() const;

  // Runs one statement that returns no rows. Values are bound to the "?" placeholders.
  // Returns false on failure; lastError() then holds the server's message.
  bool Execute(const QString& sql, const QVariantList& params = {});
  qint64 affectedRows() const { return affected_; }
  // Runs a statement on a query of this connection, values bound to its "?" placeholders; on a
  // failure lastError() holds the server's message. Used by Execute and by record sources.
  bool run(QSqlQuery& q, const QString& sql, const QVariantList& params);
  QVariant lastInsertId() const { return lastInsertId_; }
  // Runs a statement kept prepared on this connection, for the few statements that run again
  // and again (a posting's): the first run prepares it, later runs only bind and execute. Values
  // are bound as in Execute; DECIMAL columns come back as exact text. The returned query (its
  // rows, affected rows) is valid until the next run of the same statement; nullptr on failure,
  // with lastError() set. Kept statements are let go when the connection closes or opens again.
  QSqlQuery* runKept(const QString& sql, const QVariantList& params = {});

  // Closes the connection; its work rows on the server go with it (the server's
  // olvenix_kerja_tutup). The close waits for the server until `deadline` at the latest (inside an
  // action's deadline, DbAction::remainingMs(), no longer than that): past it
  // the socket is cut (SocketCut) and the connection closed without an answer, so a server that
  // does not answer never holds the program up; the rows are then the server's upkeep's.
  void Close(QDeadlineTimer deadline = QDeadlineTimer(kCloseWaitMs));
  static constexpr int kCloseWaitMs = 2500;
  void release();  // closes and forgets the driver connection

  bool beginTransaction();
  // Begins with calls.begin; the transaction's commit() and rollback() then run calls.commit and
  // calls.rollback. Empty calls: beginTransaction(). Not on a connection that guards its
  // transactions (false).
  bool beginTransaction(const TxCalls& calls);
  // `entry` (the key, its kind, what it stands under): written by calls.commitEntry in the
  // commit's trip, for a transaction begun with such calls.
  bool commit(const QVariantList& entry = {});
  bool rollback();
  bool inTransaction() const { return inTransaction_; }

  // Makes a cluster node catch up with the other nodes before the next read, for reads that must
  // see the latest writes (sign-in, the session watch, a key draw): one statement that waits
  // until the node has applied what the cluster committed before it. Nothing to do on a single
  // server (isClusterNode(), from @@wsrep_on at Open). False when the statement failed.
  bool catchUp();
  bool isClusterNode() const { return clusterNode_; }

  // A transaction guarded against being ended under the program's feet. A cluster node may roll
  // a transaction back when a write replicated from another node aborts it and still let the
  // next statements of the program succeed, each one committed on its own: half a posting would
  // stand. A guarded transaction runs with autocommit off (statements after such a rollback stay
  // uncommitted) and carries a mark row, keyed by a random key drawn for that transaction, in the
  // work schema's table of marks: commit() first takes the mark out and, when it is gone, rolls
  // back and fails with a deadlock (DbErr::Deadlock), so the caller's retry runs the whole work
  // again. The login holds no right on the table: the mark is put and taken by the server's
  // olvenix_tx_begin and olvenix_tx_commit, one call each way. On for cluster nodes; a test turns
  // it on for a single server.
  bool guardsTransactions() const { return clusterNode_ || guardForced_; }
  void setGuardTransactions(bool on) { guardForced_ = on; }

  // Seconds past the lock wait within which the server must answer a statement of the window's
  // thread: a statement may wait for a row as long as the lock wait, and past that and this
  // margin the connection is cut (SocketCut) and the statement fails with noAnswerText(), so a
  // server or a network gone silent never freezes the window, unless the server, asked on another
  // connection by then, answers that it still works on the statement: the wait then goes on, up to
  // workBoundMs(). Statements of other threads are bounded only inside a StatementBound or a
  // LongWork.
  static constexpr int kAnswerMarginSeconds = 10;
  // Seconds the server waits for the next statement of a session's open transaction before it
  // rolls the transaction back and ends the session (its idle_transaction_timeout): a statement's
  // bound, so a session the program lost mid-transaction holds rows and locks no longer than that.
  static constexpr int idleTransactionLimitSeconds(int lockWait) { return lockWait + kAnswerMarginSeconds; }
  // Milliseconds a statement of this thread may wait for its answer now (-1: no bound): its own
  // bound, and no more than what is left of the action's deadline (DbAction::remainingMs()), so
  // that a server gone silent is said within the press's one deadline, a look-up's statements
  // after a lost answer included.
  int statementBoundMs() const;
  // Milliseconds a statement of this thread may run while the server, asked on another connection
  // past statementBoundMs(), answers that it still works on it (SocketCut::Ask): the innermost
  // LongWork's bound, else for the window's statements the action's minute; inside a
  // StatementBound (a short look, a statement the server bounds itself) no more than that bound.
  int workBoundMs() const;
  // The margin past the lock wait (kAnswerMarginSeconds; tests shorten it, milliseconds).
  static void setAnswerMarginMs(int ms);
  static int answerMarginMs();

  // The server's number of this session (from its open; 0 when unknown), and whether the session
  // made itself known so that the program may ask about its statement, or stop it, from another
  // connection of its login (olvenix_batal_daftar), by its number and the mark it was made known
  // under (sessionMark(), olvenix_batal_tanda), which no other session of that number carries.
  qint64 sessionId() const { return sessionId_; }
  qint64 sessionMark() const { return sessionMark_; }
  bool askable() const { return askable_ && sessionId_ > 0; }
  // Makes the session known (once per session; the window's connections do it when they open). A
  // login that may not is said in the log, once: its statements are neither asked about nor stopped.
  bool makeAskable();
  // The question a statement's cut asks past its bound (AnswerBound); none when nothing may be
  // asked (a session not known, a statement with no longer bound than its own).
  SocketCut::Ask askFor() const;

  // Called with the session's number each time a session of the connection is made known (at its
  // open, by makeAskable, or opened again under a long work), on the connection's thread: a long
  // work's Batal reaches the session its statement runs on now (LongWorkRun).
  void setSessionWatch(std::function<void(qint64 session)> watch) { sessionWatch_ = std::move(watch); }

  // The server dropped the connection (error 2006, 2013, ...) and it has not been opened again.
  bool isDropped() const { return dropped_; }
  // Opens a dropped or open connection again with what Open was last called with.
  bool reopen();
  // A connection idle for longer than this (milliseconds) is checked with a cheap statement
  // before its next use outside a transaction, so that a connection the server dropped while
  // nobody used it is opened again instead of failing the clerk's next action. Negative: never.
  static void setIdleCheckAfter(int ms);
  // The server's id of this connection (for KILL in tests); 0 when unknown.
  qint64 serverConnectionId();

  QString lastError() const { return lastError_; }
  int lastErrorNumber() const { return lastErrorNumber_; }
  void setLastError(const QString& text, int number = 0) {
    lastError_ = text;
    lastErrorNumber_ = number;
  }
  QSqlDatabase database() const;
  QString connectionName() const { return name_; }

private:
  friend class DbRecordSource;
  // Called before a statement: opens a dropped connection again when outside a transaction.
  // False (with the error set) when the statement must not run.
  bool ready();
  // Whether a dropped connection may be opened again for the next statement: not inside a
  // transaction (its work went with the connection), a NoReopen or an action that met a cut, nor
  // inside a long work the clerk stopped (stopOnServer): a stopped work never runs again.
  bool mayOpenAgain() const;
  // The session is gone for the program (the connection lost or cut): noted dropped, and what the
  // server may still work on of it is stopped there (SessionStop).
  void noteDropped();
  bool makeKnown(QSqlDatabase& db);
  // The session noted for SessionStop as one a long work runs on (once per session while works_).
  void noteWorkSession();
  int ownBoundMs() const;  // statementBoundMs() before the action's deadline
  // The client library's connect options: the connect waits no longer than the action's
  // deadline leaves (rounded up to whole seconds); false (the error set) when nothing is left.
  bool connectOptions(QSqlDatabase& db);
  bool setUpSession(QSqlDatabase& db);
  void restoreAutocommit();  // after a guarded transaction ended; keeps the last error
  void noteFailure(const QSqlError& e);
  void noteOpenFailure(const QSqlError& e);
  friend class AnswerBound;
  friend class LongWork;

  OpenArgs args_;
  bool haveArgs_ = false;
  bool dropped_ = false;
  QElapsedTimer lastUse_;
  QString name_;
  QString lastError_;
  int lastErrorNumber_ = 0;
  qint64 affected_ = 0;
  QVariant lastInsertId_;
  bool inTransaction_ = false;
  bool committing_ = false;  // the statement under way ends the transaction (commit())
  bool clusterNode_ = false;
  bool guardForced_ = false;
  qint64 sessionId_ = 0;
  qint64 sessionMark_ = 0;
  bool askable_ = false;
  int works_ = 0;             // LongWork scopes on this connection
  bool workStopped_ = false;  // the clerk stopped their session (stopOnServer)
  int workSeconds_ = 0;       // the innermost work's bound the server holds (max_statement_time); 0 none
  qint64 workNoted_ = 0;      // the session noted as a long work's (SessionStop::workBegins); 0 none
  qint64 workNotedMark_ = 0;  // and its mark
  std::function<void(qint64)> sessionWatch_;
  TxCalls calls_;                                       // how the open transaction ends
  QByteArray markKey_;  // the open guarded transaction's key among the marks (16 random bytes)
  std::map<QString, std::unique_ptr<QSqlQuery>> kept_;  // runKept's statements of this session
};

// The bound of the statements this thread sends while it lives (milliseconds; nested scopes: the
// innermost), in place of the lock wait and its margin: the session watch's short look, a
// statement the server itself bounds (executeWithinBound), a look-up on a fresh connection.
// Threads other than the window's are bounded only inside such a scope.
class StatementBound {
public:
  explicit StatementBound(int ms);
  ~StatementBound();
  StatementBound(const StatementBound&) = delete;
  StatementBound& operator=(const StatementBound&) = delete;
  static int current();  // -1: none on this thread

private:
  int before_;
};

// A work a clerk starts that runs long by its nature (the fee run's Preview and its chunks, the
// twelve-period report, the recaps): while it lives, a statement of this thread on `conn` that is
// not answered within its bound is waited for as long as the server, asked on another connection,
// answers that it still works on it, up to `boundSeconds` (and a margin for the answer to come);
// the server holds the same bound (the session's max_statement_time, put back afterwards), so a
// work the program stops waiting for stops on the server too. A statement the server ends at the
// bound fails with workTooLongText() (its error number kept). A work whose connection is lost has
// its session stopped on the server (SessionStop) before the connection opens again, also after a
// program killed part way; a work the clerk stopped (stopOnServer) ends there: its connection is
// not opened again while it lives. A work whose connection opens again (a read run again after a
// lost connection) is the same work on the new session: made known (so that it is asked about and
// Batal stops it), noted for SessionStop, and under the work's bound again (max_statement_time).
class LongWork {
public:
  LongWork(DbConnection& conn, int boundSeconds);
  ~LongWork();
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;
  static int current();  // milliseconds of the innermost on this thread; -1: none

private:
  DbConnection& conn_;
  int before_;
  int secondsBefore_ = 0;  // the connection's work bound before this work (DbConnection::workSeconds_)
  double limitBefore_ = 0;
  bool limitSet_ = false;
};

// Stops on the server a work the clerk stopped (Batal, Keluar): the session `session` of the
// login `login` is ended (olvenix_batal_putus) from a
// fresh connection as soon as the server can be reached, tried again for up to `forSeconds`, and
// by the next connection the program opens to that route. Its rows, locks and markers then go
// with it; the work's connection is not opened again for it. Returns at once (SessionStop::stopWork).
void stopOnServer(const DbConnection::OpenArgs& login, qint64 session, int forSeconds = 900);

// While it lives, no connection of this thread is opened again: a statement on a dropped
// connection fails at once (connectionLostText()). For a look that must never wait as long as a
// connect allows (the session watch); the clerk's next action opens the connection again.
class NoReopen {
public:
  NoReopen();
  ~NoReopen();
  NoReopen(const NoReopen&) = delete;
  NoReopen& operator=(const NoReopen&) = delete;
};

// One clerk's action (a press, a run) on this thread, while it lives. Once a statement of it was cut
// for no answer or a connection could not be opened again, no connection of the thread opens again
// until the outermost action ends or a new connection of the action (a look-up's) reached the
// server: a statement on the dropped connection fails at once
// (connectionLostText()) instead of waiting as long as a connect allows, and the action ends with
// its word. With `deadlineMs`: the deadline of one try of a posting (runTransaction), within which
// its commit and the look-up after a lost answer give the clerk the word (remainingMs()).
class DbAction {
public:
  DbAction();
  explicit DbAction(int deadlineMs);
  ~DbAction();
  DbAction(const DbAction&) = delete;
  DbAction& operator=(const DbAction&) = delete;
  // Milliseconds left of the innermost action's deadline on this thread (-1: none).
  static qint64 remainingMs();
  // Whether a connection was cut or could not be opened in the action under way.
  static bool cutMet();
  static void noteCut();

private:
  qint64 before_;
};

// Cuts a connection whose server has not answered the statement under way within the statement's
// bound (DbConnection::statementBoundMs): armed for one statement (or one stretch of a read), let
// go before the connection may close or open again. After a failed statement, noteFailure reads a
// cut connection as a server that did not answer (noAnswerText(), DbErr::NoAnswer).
class AnswerBound {
public:
  explicit AnswerBound(DbConnection& c);
  void noteFailure(const QSqlError& e);
  bool fired() const { return firedBefore_ || (cut_ && cut_->fired()); }
  // Lets the running bound go and arms a new one from now (a long read's next stretch); a cut
  // that fired stays noted.
  void rearm();

private:
  DbConnection& conn_;
  bool firedBefore_ = false;
  bool pastWorkBefore_ = false;
  int boundMs_ = -1;  // the statement's bound when it was armed (statementBoundMs())
  std::optional<SocketCut> cut_;
};

// A value as it is bound: a null QString is sent as '' (most text columns are NOT NULL); pass an
// invalid QVariant() to send SQL NULL.
QVariant dbBindValue(const QVariant& v);

// Rolls back on scope exit unless commit() succeeded. A commit() that failed rolls back at once,
// unless it was a commit call the server holds no routine for that the login may call
// (DbErr::isRoutineNotCallable): that ended nothing, and the transaction stays open for the caller
// to end by the plain commit() or to roll back.
class DbTransaction {
public:
  explicit DbTransaction(DbConnection& conn);
  DbTransaction(DbConnection& conn, const TxCalls& calls);
  ~DbTransaction();
  DbTransaction(const DbTransaction&) = delete;
  DbTransaction& operator=(const DbTransaction&) = delete;
  bool ok() const { return started_; }
  bool commit(const QVariantList& entry = {});  // DbConnection::commit
  void rollback();

private:
  DbConnection& conn_;
  bool started_ = false;
  bool done_ = false;
};

// MariaDB error numbers worth reacting to.
namespace DbErr {
constexpr int DuplicateKey = 1062;
// ER_STATEMENT_TIMEOUT: the server ended a statement at its max_statement_time.
constexpr int StatementTimeout = 1969;
constexpr int Deadlock = 1213;
// A row, a table or a named lock another session holds was not had within the session's wait
// (DbOptions::lockWait). The connection reports it in the program's words (lockWaitText()).
constexpr int LockWaitTimeout = 1205;
// "The table '…' is full": a work table (MEMORY) of the server's routines reached the room its
// first opener gave it. Reported in the program's words (workTableFullText()), never retried.
constexpr int TableFull = 1114;
// A table's trigger that could not be read: "Trigger '…' has an error in its body: …" (sent as
// 1710, or as the parse error 1064 with that text) or "Unknown trigger has an error in its body"
// (1711). On a cluster node, an open table whose triggers a replicated abort cut off
// (olvenix_reopen_trigger_tables).
constexpr int TriggerBody = 1710;
constexpr int UnknownTriggerBody = 1711;
constexpr int ParseError = 1064;
bool isUnreadableTrigger(int errorNumber, const QString& serverText);
constexpr int ServerGone = 2006;    // CR_SERVER_GONE_ERROR
constexpr int ServerLost = 2013;    // CR_SERVER_LOST
constexpr int LocalConnect = 2002;  // CR_CONNECTION_ERROR: no server on the local socket
constexpr int HostConnect = 2003;   // CR_CONN_HOST_ERROR
constexpr int AccessDenied = 1045;
// ER_SP_DOES_NOT_EXIST: the server holds no routine of that name; ER_PROCACCESS_DENIED_ERROR: none
// the login may call (a login granted routine by routine, as db/grants.sql grants, hears this of a
// routine the server does not hold). Either, of a routine the program calls, is a server whose
// routines are older than the program (db/ not applied to it yet). A CALL so refused ran nothing:
// an open transaction stays as it was.
constexpr int NoSuchRoutine = 1305;
constexpr int RoutineDenied = 1370;
constexpr bool isRoutineNotCallable(int errorNumber) {
  return errorNumber == NoSuchRoutine || errorNumber == RoutineDenied;
}
// A cluster node that is not ready for clients yet ("WSREP has not yet prepared node for
// application use", ER_UNKNOWN_COM_ERROR).
constexpr int NodeNotReady = 1047;
// A statement of the window's thread whose answer did not come within its bound: the connection
// was cut (a lost connection).
constexpr int NoAnswer = 2013;
// The connection is gone: the client lost it, or the server ended it (killed, shut down, idle).
bool isConnectionLost(int errorNumber);
}  // namespace DbErr
