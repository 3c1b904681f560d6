#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/db/SessionStop.h"
#include "core/db/SideCall.h"
#include "core/db/SocketCut.h"

#include <QAtomicInt>
#include <QThread>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSqlError>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <chrono>
#include <optional>

Q_LOGGING_CATEGORY(lcDb, "olvenix.db", QtWarningMsg)

namespace {
// ER_QUERY_INTERRUPTED: a statement cancelled on purpose (KILL QUERY).
constexpr int kQueryInterrupted = 1317;
QAtomicInt g_counter;
QAtomicInt g_idleCheckMs(10000);
thread_local int t_boundMs = -1;
thread_local int t_workMs = -1;   // the innermost LongWork of this thread
thread_local int t_noReopen = 0;  // NoReopen scopes of this thread
QAtomicInt g_marginMs(DbConnection::kAnswerMarginSeconds * 1000);
thread_local int t_actions = 0;            // DbAction scopes of this thread
thread_local bool t_actionCut = false;     // a cut met in the outermost action under way
thread_local qint64 t_actionDeadline = -1;  // the innermost action's deadline (steady ms), -1 none

qint64 steadyNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool onWindowThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// A connection that could not be opened because no server answered it (none there, a network
// down or silent, a node refusing): the program's words; the server's own text is logged.
bool isUnreachable(int n) {
  switch (n) {
    case DbErr::LocalConnect:
    case DbErr::HostConnect:
    case DbErr::ServerGone:
    case DbErr::ServerLost:
    case 2005:  // CR_UNKNOWN_HOST
    case 2055:  // CR_SERVER_LOST_EXTENDED
    case 1040:  // ER_CON_COUNT_ERROR: too many connections
    case 1053:  // ER_SERVER_SHUTDOWN
      return true;
    default:
      return false;
  }
}

int errorNumber(const QSqlError& e) {
  bool ok = false;
  int n = e.nativeErrorCode().toInt(&ok);
  return ok ? n : -1;
}
}  // namespace

namespace DbErr {
bool isUnreadableTrigger(int n, const QString& serverText) {
  return (n == TriggerBody || n == UnknownTriggerBody || n == ParseError) &&
         serverText.contains(QLatin1String("has an error in its body"));
}

bool isConnectionLost(int n) {
  switch (n) {
    case ServerGone:
    case ServerLost:
    case 2055:  // CR_SERVER_LOST_EXTENDED
    case 1053:  // ER_SERVER_SHUTDOWN
    case 1927:  // ER_CONNECTION_KILLED
    case 4031:  // ER_CLIENT_INTERACTION_TIMEOUT
      return true;
    default:
      return false;
  }
}
}  // namespace DbErr

StatementBound::StatementBound(int ms) : before_(t_boundMs) { t_boundMs = ms; }
NoReopen::NoReopen() { ++t_noReopen; }
NoReopen::~NoReopen() { --t_noReopen; }
StatementBound::~StatementBound() { t_boundMs = before_; }
int StatementBound::current() { return t_boundMs; }

DbAction::DbAction() : before_(t_actionDeadline) {
  if (t_actions++ == 0) t_actionCut = false;
}

DbAction::DbAction(int deadlineMs) : DbAction() { t_actionDeadline = steadyNowMs() + qMax(0, deadlineMs); }

DbAction::~DbAction() {
  t_actionDeadline = before_;
  if (--t_actions == 0) t_actionCut = false;
}

qint64 DbAction::remainingMs() { return t_actionDeadline < 0 ? -1 : qMax<qint64>(0, t_actionDeadline - steadyNowMs()); }

bool DbAction::cutMet() { return t_actions > 0 && t_actionCut; }

void DbAction::noteCut() {
  if (t_actions > 0) t_actionCut = true;
}

void DbConnection::setAnswerMarginMs(int ms) { g_marginMs.storeRelaxed(qMax(0, ms)); }
int DbConnection::answerMarginMs() { return g_marginMs.loadRelaxed(); }

int DbConnection::ownBoundMs() const {
  if (t_boundMs >= 0) return t_boundMs;
  if (t_workMs < 0 && !onWindowThread()) return -1;
  return qBound(1, args_.options.lockWait, 3600) * 1000 + answerMarginMs();
}

int DbConnection::statementBoundMs() const {
  const int own = ownBoundMs();
  const qint64 left = DbAction::remainingMs();
  if (own < 0 || left < 0) return own;
  return int(qMin<qint64>(own, left));
}

int DbConnection::workBoundMs() const {
  const int statement = statementBoundMs();
  if (t_boundMs >= 0 || statement < 0) return statement;  // a bound of its own: no longer
  if (t_workMs >= 0) return qMax(statement, t_workMs);
  return qMax(statement, kActionBoundSeconds * 1000);
}

namespace {
// The time the server has to answer whether it still works on a statement of the given bound.
int askWithinMs(int statementMs) { return qBound(200, statementMs / 2, SocketCut::kAskMs); }

// Whether the server still works on the statement of `session`, asked on a connection of its own
// that must answer within `withinMs`.
SocketCut::Answer askServer(const DbConnection::OpenArgs& login, qint64 session, qint64 mark, int withinMs) {
  std::optional<qint64> working;
  const SideCall::Outcome o =
      SideCall::run(login, "SELECT olvenix_sesi_bekerja(?, ?)", {session, mark}, withinMs, &working);
  const SocketCut::Answer answer = o == SideCall::Outcome::Unreachable ? SocketCut::Answer::NoAnswer
                                   : working.value_or(0) == 1          ? SocketCut::Answer::Working
                                                                       : SocketCut::Answer::Idle;
  qCInfo(lcDb) << "asked whether session" << session << "is still worked on:" << int(answer);
  return answer;
}
}  // namespace

SocketCut::Ask DbConnection::askFor() const {
  SocketCut::Ask ask;
  const int work = workBoundMs();
  // the statement's own bound, whatever is left of the action's deadline: the server has as long
  // to answer the question
  const int statement = ownBoundMs();
  if (!askable() || work <= statementBoundMs()) return ask;
  // The question goes out early enough for its answer to be in by the statement's bound (or the
  // action's deadline), so that a silent server is still said within it.
  const int within = askWithinMs(statement);
  ask.ask = [login = args_, session = sessionId_, mark = sessionMark_, within] {
    return askServer(login, session, mark, within);
  };
  ask.workUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(work);
  ask.again = std::chrono::milliseconds(qMax(500, statement - within));
  ask.within = std::chrono::milliseconds(within);
  return ask;
}

bool DbConnection::makeAskable() {
  if (askable()) return true;
  if (!ready()) return false;
  AnswerBound bound(*this);
  QSqlDatabase db = database();
  return makeKnown(db);
}

// The session made known (olvenix_batal_daftar) and its mark read.
bool DbConnection::makeKnown(QSqlDatabase& db) {
  QSqlQuery k(db);
  askable_ = k.exec(QStringLiteral("CALL olvenix_batal_daftar()"));
  if (askable_) {
    k.finish();
    askable_ = k.exec(QStringLiteral("SELECT olvenix_batal_tanda()")) && k.next();
    sessionMark_ = askable_ ? k.value(0).toLongLong() : 0;
  }
  if (!askable_) {
    static QAtomicInt said;
    if (said.testAndSetRelaxed(0, 1))
      qCWarning(lcDb) << "the sessions of login" << args_.user
                      << "cannot make themselves known: a statement of theirs is neither asked about past its bound "
                         "nor stopped on the server when the program gives it up:"
                      << k.lastError().text();
    return false;
  }
  SessionStop::known(args_, sessionId_, sessionMark_);
  if (askable() && sessionWatch_) sessionWatch_(sessionId_);
  return askable();
}

void DbConnection::noteDropped() {
  dropped_ = true;
  if (works_ > 0 && SessionStop::workStopped(args_, sessionId_, sessionMark_)) workStopped_ = true;
  if (askable()) SessionStop::giveUp(args_, sessionId_, sessionMark_, 900);
  askable_ = false;
}

bool DbConnection::mayOpenAgain() const {
  return !inTransaction_ && t_noReopen == 0 && !DbAction::cutMet() && !workStopped_;
}

void stopOnServer(const DbConnection::OpenArgs& login, qint64 session, int forSeconds) {
  SessionStop::stopWork(login, session, forSeconds);
}

void DbConnection::noteWorkSession() {
  if (works_ == 0 || !askable() || (workNoted_ == sessionId_ && workNotedMark_ == sessionMark_)) return;
  // the session before, given up
  if (workNoted_ > 0) SessionStop::workEnds(args_, workNoted_, workNotedMark_);
  workNoted_ = sessionId_;
  workNotedMark_ = sessionMark_;
  SessionStop::workBegins(args_, workNoted_, workNotedMark_);
}

LongWork::LongWork(DbConnection& conn, int boundSeconds)
    : conn_(conn), before_(t_workMs), secondsBefore_(conn.workSeconds_) {
  const int seconds = qMax(1, boundSeconds);
  t_workMs = seconds * 1000 + DbConnection::answerMarginMs();
  ++conn.works_;
  if (!conn.inTransaction()) conn.makeAskable();
  conn.noteWorkSession();
  if (conn.inTransaction()) return;  // the work's transaction is the caller's: the server's limit stays
  const QString keep = conn.lastError();
  const int keepNo = conn.lastErrorNumber();
  QSqlQuery q(conn.database());
  if (conn.isOpen() && conn.run(q, QStringLiteral("SELECT @@SESSION.max_statement_time"), {}) && q.next()) {
    limitBefore_ = q.value(0).toDouble();
    q.finish();
    limitSet_ = conn.Execute(QStringLiteral("SET SESSION max_statement_time = ?"), {seconds});
  }
  if (limitSet_) conn.workSeconds_ = seconds;  // a session opened again for the work is held to it too
  conn.setLastError(keep, keepNo);
}

LongWork::~LongWork() {
  t_workMs = before_;
  conn_.workSeconds_ = secondsBefore_;
  if (--conn_.works_ == 0) {
    conn_.workStopped_ = false;
    if (conn_.workNoted_ > 0) SessionStop::workEnds(conn_.args_, conn_.workNoted_, conn_.workNotedMark_);
    conn_.workNoted_ = 0;
    conn_.workNotedMark_ = 0;
  }
  if (!limitSet_ || conn_.isDropped() || !conn_.isOpen() || conn_.inTransaction()) return;
  const QString keep = conn_.lastError();
  const int keepNo = conn_.lastErrorNumber();
  conn_.Execute(QStringLiteral("SET SESSION max_statement_time = ?"), {limitBefore_});
  conn_.setLastError(keep, keepNo);
}

int LongWork::current() { return t_workMs; }

namespace {
// The cut of a statement of bound `ms`: a plain one, or one that asks early enough for the answer
// to be in by the bound.
void armCut(std::optional<SocketCut>& cut, const DbConnection& c, int ms) {
  SocketCut::Ask ask = c.askFor();
  if (ask.ask) ms = qMax(0, ms - int(ask.within.count()));
  cut.emplace(c.database(), QDeadlineTimer(ms), std::move(ask));
}
}  // namespace

AnswerBound::AnswerBound(DbConnection& c) : conn_(c), boundMs_(c.statementBoundMs()) {
  if (boundMs_ >= 0) armCut(cut_, c, boundMs_);
}

void AnswerBound::rearm() {
  if (!cut_) return;
  firedBefore_ = firedBefore_ || cut_->fired();
  pastWorkBefore_ = pastWorkBefore_ || cut_->pastWork();
  cut_.reset();
  armCut(cut_, conn_, qMax(0, conn_.statementBoundMs()));
}

void AnswerBound::noteFailure(const QSqlError& e) {
  conn_.noteFailure(e);
  if (fired()) {
    const bool pastWork = pastWorkBefore_ || (cut_ && cut_->pastWork());
    qCWarning(lcDb) << (pastWork ? "still worked on at the work's bound of" : "no answer within")
                    << (pastWork ? conn_.workBoundMs() : boundMs_) << "ms:" << conn_.lastError_
                    << (conn_.committing_ ? "(a commit: whether the work stands is not known)"
                                          : conn_.inTransaction_ ? "(in a transaction: nothing of it stands)"
                                                                 : "");
    // Only true words: a work stopped past its own bound saved nothing; a transaction not committed
    // leaves nothing saved; a commit cut may have landed; a statement outside a transaction (a read,
    // a sign-in) says only that the server did not answer.
    conn_.lastError_ = pastWork                ? workTooLongText()
                       : conn_.committing_     ? commitNotAnsweredText()
                       : conn_.inTransaction_  ? noAnswerText()
                                               : silentServerText();
    conn_.lastErrorNumber_ = DbErr::NoAnswer;
    // What the program gave up stops on the server: its session is ended once the server answers.
    conn_.noteDropped();
    DbAction::noteCut();  // the rest of the action opens no connection
  }
}

QVariant dbBindValue(const QVariant& v) {
  if (v.typeId() == QMetaType::QString && v.toString().isNull()) return QVariant(QString(QLatin1String("")));
  return v;
}

DbConnection::DbConnection() : name_(QStringLiteral("olvenix-%1").arg(g_counter.fetchAndAddRelaxed(1))) {}

DbConnection::~DbConnection() {
  if (!QCoreApplication::instance()) {
    // the driver went with the application: the kept statements can no longer be finished
    for (auto& k : kept_) (void)k.second.release();
    kept_.clear();
  }
  release();
}

void DbConnection::setIdleCheckAfter(int ms) { g_idleCheckMs.storeRelaxed(ms); }

void DbConnection::release() {
  // Connections that outlive the application object (globals) are released before it ends;
  // after that the driver is gone and nothing may be touched.
  if (!QCoreApplication::instance()) return;
  Close();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase DbConnection::database() const {
  return QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false) : QSqlDatabase();
}

bool DbConnection::isOpen() const {
  return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

void DbConnection::Open(const QString& host, const QString& user, const QString& password, const QString& database,
                        int port, const DbOptions& options) {
  Close();
  args_ = {host, user, password, database, port, options};
  haveArgs_ = true;
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name_);
  db.setHostName(host);
  db.setUserName(user);
  db.setPassword(password);
  db.setDatabaseName(database);
  if (port > 0) db.setPort(port);
  if (!connectOptions(db)) return;
  if (!db.open()) {
    noteOpenFailure(db.lastError());
    return;
  }
  if (!setUpSession(db) && (isUnreachable(lastErrorNumber_) || lastErrorNumber_ == DbErr::NodeNotReady)) {
    // A node that took the connection but is not ready for clients (or went silent at once):
    // not open, said in the program's words.
    db.close();
    return;
  }
  // The server answers a new connection again (a look-up after a lost answer reached it): the rest of
  // the action may open its dropped connection again.
  if (t_actions > 0) t_actionCut = false;
}

bool DbConnection::connectOptions(QSqlDatabase& db) {
  int seconds = qBound(1, args_.options.connectTimeout, 60);
  const qint64 left = DbAction::remainingMs();
  if (left >= 0) {
    if (left == 0) {
      qCInfo(lcDb) << "no connection opened: the action's deadline has passed";
      setLastError(cannotConnectText(), DbErr::HostConnect);
      return false;
    }
    // the client library counts whole seconds: what is left, rounded up (a silent network's last
    // connect may end less than a second past the deadline; what follows it is held to it)
    seconds = int(qMin<qint64>(seconds, (left + 999) / 1000));
  }
  QStringList opts;
  // An empty host means the local server: reach it through its unix socket.
  if (args_.host.isEmpty() && !args_.options.socket.isEmpty())
    opts << QStringLiteral("UNIX_SOCKET=%1").arg(args_.options.socket);
  opts << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(seconds);
  if (args_.options.tls) opts << QStringLiteral("SSL_CIPHER=DEFAULT");
  db.setConnectOptions(opts.join(QLatin1Char(';')));
  return true;
}

void DbConnection::noteOpenFailure(const QSqlError& e) {
  lastError_ = e.databaseText().isEmpty() ? e.text() : e.databaseText();
  lastErrorNumber_ = errorNumber(e);
  qCWarning(lcDb) << "connection failed:" << lastErrorNumber_ << lastError_;
  if (isUnreachable(lastErrorNumber_)) lastError_ = cannotConnectText();
  else if (lastErrorNumber_ == DbErr::NodeNotReady) lastError_ = notReadyText();
}

// What every session of the program has set on it, at the first open and after a reopen.
bool DbConnection::setUpSession(QSqlDatabase& db) {
  lastError_.clear();
  lastErrorNumber_ = 0;
  dropped_ = false;
  inTransaction_ = false;
  calls_ = {};
  kept_.clear();  // a new session: its prepared statements are gone
  lastUse_.start();
  QSqlQuery q(db);
  AnswerBound bound(*this);
  // Transactions read committed rows: what they must see unchanged they lock (the account rows,
  // a key draw's largest key), and no gap locks are taken, so clerks posting on neighbouring
  // accounts or on one prefix never deadlock. A statement waits for a row (InnoDB) or a table
  // (the server routines' work tables, locked a statement at a time) another session holds at
  // most the set wait, then fails with DbErr::LockWaitTimeout: a clerk's action ends with a word
  // instead of waiting for the server's defaults (50 s a row, a day a table). The room of a work
  // table (MEMORY): a table that the server opens afresh after it starts takes the room of the
  // session that opens it first, so every session of the program gives it 1 GB (the server's
  // default of 16 MB would not hold a school's fee list; a table takes memory only as its rows
  // come, and the server's temporary tables stay bounded by tmp_table_size). A transaction the
  // server waits on for the next statement longer than a statement's bound (the lock wait and the
  // answer margin) belongs to a client that is gone (a network that dropped without telling the
  // server, a workstation switched off mid-posting): the server rolls it back and ends the session,
  // so its rows and named locks (a posting's office prefix) hold no other clerk past about the
  // bound. The program never waits between two statements of a transaction (no question, no box
  // inside one). Set once for the session.
  const int wait = qBound(1, args_.options.lockWait, 3600);
  bool ok = q.prepare(QStringLiteral("SET NAMES utf8mb4, SESSION tx_isolation = 'READ-COMMITTED', "
                                     "SESSION innodb_lock_wait_timeout = ?, SESSION lock_wait_timeout = ?, "
                                     "SESSION max_heap_table_size = 1073741824, SESSION idle_transaction_timeout = ?"));
  if (ok) {
    q.addBindValue(wait);
    q.addBindValue(wait);
    q.addBindValue(idleTransactionLimitSeconds(wait));
    ok = q.exec();
  }
  if (!ok) bound.noteFailure(q.lastError());
  q.finish();
  // A Galera node answers ON here; a single server OFF (or no such variable). The session's number
  // comes with it: a statement the server keeps long is asked about, or stopped, by it.
  SessionStop::forget(args_, sessionId_, sessionMark_);  // the session before, ended on purpose or given up
  QSqlQuery w(db);
  askable_ = false;
  sessionId_ = 0;
  sessionMark_ = 0;
  if (w.exec(QStringLiteral("SELECT @@GLOBAL.wsrep_on, CONNECTION_ID()")) && w.next()) {
    clusterNode_ = w.value(0).toInt() == 1;
    sessionId_ = w.value(1).toLongLong();
  } else {
    clusterNode_ = false;
  }
  w.finish();
  // The window's connections make themselves known at once, so that a statement of theirs not
  // answered within its bound can be asked about on another connection (AnswerBound); so does a
  // long work's connection opened again (its read run again), so that Batal reaches the new session.
  if (ok && sessionId_ > 0 && (onWindowThread() || works_ > 0) && db.databaseName() == QLatin1String(kDatabaseName))
    makeKnown(db);
  // What the program gave up on this route is stopped before anything of this session runs; a
  // window's connection (the sign-in's first) takes over what a program killed part way left.
  if (ok && db.databaseName() == QLatin1String(kDatabaseName)) {
    SessionStop::opened(
        args_, onWindowThread(),
        [&db](const char* sql, const char* answer, qint64 session, qint64 mark) -> std::optional<qint64> {
          QSqlQuery s(db);
          if (!s.prepare(QLatin1String(sql))) return std::nullopt;
          s.addBindValue(session);
          s.addBindValue(mark);
          if (!s.exec()) return std::nullopt;
          QSqlQuery a(db);
          if (!a.exec(QLatin1String(answer)) || !a.next() || a.value(0).isNull()) return std::nullopt;
          return a.value(0).toLongLong();
        });
  }
  if (ok && works_ > 0) {
    // A long work's session opened again: the same work, under its own bound.
    noteWorkSession();
    if (workSeconds_ > 0) {
      QSqlQuery m(db);
      if (!m.prepare(QStringLiteral("SET SESSION max_statement_time = ?"))) {
        bound.noteFailure(m.lastError());
        return false;
      }
      m.addBindValue(workSeconds_);
      if (!m.exec()) {
        bound.noteFailure(m.lastError());
        return false;
      }
    }
  }
  return ok;
}

bool DbConnection::reopen() {
  if (!haveArgs_) {
    setLastError(QStringLiteral("Koneksi database tidak terbuka"), -1);
    return false;
  }
  qCInfo(lcDb) << "opening the connection again";
  QSqlDatabase db = database();
  if (!db.isValid()) {
    const OpenArgs a = args_;
    Open(a.host, a.user, a.password, a.database, a.port, a.options);
    return isOpen() && !dropped_;
  }
  kept_.clear();
  db.close();
  inTransaction_ = false;
  calls_ = {};
  const bool timeLeft = connectOptions(db);
  if (!timeLeft || !db.open()) {
    if (timeLeft) noteOpenFailure(db.lastError());
    dropped_ = true;  // still gone: the next action tries again
    DbAction::noteCut();
    return false;
  }
  const bool ok = setUpSession(db);
  qCInfo(lcDb) << "opened again:" << ok;
  return ok;
}

bool DbConnection::ready() {
  if (dropped_) {
    // Inside a transaction the work is lost with the connection: nothing runs until the
    // transaction is ended, so no statement of it lands on a new connection on its own.
    if (inTransaction_) return false;
    if (!mayOpenAgain()) {
      setLastError(connectionLostText(), DbErr::ServerLost);
      return false;
    }
    return reopen();
  }
  if (!isOpen()) {
    setLastError(QStringLiteral("Koneksi database tidak terbuka"), -1);
    return false;
  }
  const int idle = g_idleCheckMs.loadRelaxed();
  if (!inTransaction_ && idle >= 0 && lastUse_.isValid() && lastUse_.elapsed() >= idle) {
    bool cut = false;
    {
      // The look's bound and query go before the connection may open again: a socket number the
      // new connection is given is never the old one's to cut.
      QSqlQuery q(database());
      AnswerBound bound(*this);
      if (q.exec(QStringLiteral("DO 1"))) {
        lastUse_.start();
        return true;
      }
      bound.noteFailure(q.lastError());
      cut = bound.fired();
    }
    if (!dropped_) return false;
    // A server that did not answer within the bound is not asked for a new connection in the same
    // breath (that would wait as long as the connect allows): the clerk has the word now, and the
    // next statement opens the connection again.
    if (cut || !mayOpenAgain()) return false;
    return reopen();
  }
  return true;
}

void DbConnection::noteFailure(const QSqlError& e) {
  noteStatementFailed();  // how long it ran: a clash in it waited at most that long (DbRetry.h)
  lastError_ = e.databaseText().isEmpty() ? e.text() : e.databaseText();
  lastErrorNumber_ = errorNumber(e);
  if (lastErrorNumber_ == DbErr::LockWaitTimeout) {
    // Another session holds what the statement waited for: the clerk reads it in the program's
    // words; the server's text goes to the log.
    qCInfo(lcDb) << "lock wait ended:" << lastError_;
    lastError_ = lockWaitText();
  }
  if (lastErrorNumber_ == DbErr::StatementTimeout) {
    // The server ended the statement at the work's bound (LongWork): said in the program's words.
    qCInfo(lcDb) << "statement ended at its bound:" << lastError_;
    lastError_ = workTooLongText();
  }
  if (lastErrorNumber_ == DbErr::TableFull) {
    // The server's work room ran out: the administrator must give it more; the clerk reads what
    // to do in the program's words, the server's text goes to the log.
    qCWarning(lcDb) << "work table full:" << lastError_;
    lastError_ = workTableFullText();
  }
  if (DbErr::isConnectionLost(lastErrorNumber_)) {
    noteDropped();
    qCWarning(lcDb) << "connection lost:" << lastErrorNumber_ << lastError_;
    lastError_ = connectionLostText();
  } else if (lastErrorNumber_ == DbErr::NodeNotReady) {
    qCWarning(lcDb) << "the node is not ready:" << lastError_;
    lastError_ = notReadyText();
  }
}

bool DbConnection::run(QSqlQuery& q, const QString& sql, const QVariantList& params) {
  StatementWait shown(!inTransaction_);  // the busy pointer while it runs (DbRetry.h)
  AnswerBound bound(*this);
  bool ok;
  if (params.isEmpty()) {
    ok = q.exec(sql);
  } else {
    ok = q.prepare(sql);
    if (ok) {
      for (const QVariant& v : params) q.addBindValue(dbBindValue(v));
      ok = q.exec();
    }
  }
  lastUse_.start();
  if (!ok) {
    bound.noteFailure(q.lastError());
    // A statement cancelled on purpose (a search overtaken by a newer text) is no fault.
    if (lastErrorNumber_ == kQueryInterrupted)
      qCDebug(lcDb) << "statement cancelled:" << sql;
    else
      qCWarning(lcDb) << "statement failed:" << sql << "-" << lastError_;
    return false;
  }
  lastError_.clear();
  lastErrorNumber_ = 0;
  return true;
}

bool DbConnection::Execute(const QString& sql, const QVariantList& params) {
  affected_ = 0;
  lastInsertId_.clear();
  if (!ready()) return false;
  QSqlQuery q(database());
  if (!run(q, sql, params)) return false;
  affected_ = q.numRowsAffected();
  lastInsertId_ = q.lastInsertId();
  return true;
}

QSqlQuery* DbConnection::runKept(const QString& sql, const QVariantList& params) {
  affected_ = 0;
  if (!ready()) return nullptr;
  StatementWait shown(!inTransaction_);  // the busy pointer while it runs (DbRetry.h)
  AnswerBound bound(*this);
  std::unique_ptr<QSqlQuery>& q = kept_[sql];
  if (!q) {
    auto fresh = std::make_unique<QSqlQuery>(database());
    fresh->setForwardOnly(true);
    fresh->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!fresh->prepare(sql)) {
      bound.noteFailure(fresh->lastError());
      kept_.erase(sql);
      if (dropped_) kept_.clear();
      qCWarning(lcDb) << "statement failed:" << sql << "-" << lastError_;
      return nullptr;
    }
    q = std::move(fresh);
  }
  QSqlQuery* query = q.get();
  query->finish();
  for (int i = 0; i < params.size(); ++i) query->bindValue(i, dbBindValue(params.at(i)));
  const bool ok = query->exec();
  lastUse_.start();
  if (!ok) {
    bound.noteFailure(query->lastError());
    qCWarning(lcDb) << "statement failed:" << sql << "-" << lastError_;
    // a statement of a lost session is gone with it; any other may run again
    if (dropped_) kept_.clear();
    return nullptr;
  }
  lastError_.clear();
  lastErrorNumber_ = 0;
  affected_ = query->numRowsAffected();
  return query;
}

void DbConnection::Close(QDeadlineTimer deadline) {
  // inside an action's deadline (a look-up after a lost answer) the close waits no longer than it
  const qint64 left = DbAction::remainingMs();
  if (left >= 0 && (deadline.isForever() || deadline.remainingTime() > left)) deadline = QDeadlineTimer(left);
  SessionStop::forget(args_, sessionId_, sessionMark_);
  kept_.clear();
  inTransaction_ = false;
  calls_ = {};
  dropped_ = false;
  haveArgs_ = false;  // closed on purpose: it stays closed
  if (!QSqlDatabase::contains(name_)) return;
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  if (db.isOpen()) {
    // The connection's own work rows (a printout's lines, a routine's lists) go with it; what a
    // connection that never closed left, or that the deadline cut off, is the server's event's to
    // empty.
    if (deadline.hasExpired()) {
      SocketCut::cutNow(db);  // no time left to ask the server anything: not even the farewell
    } else if (db.databaseName() == QLatin1String(kDatabaseName)) {
      SocketCut cut(db, deadline);
      // The server stops working for the close by the same deadline (a step of the emptying can
      // run long on a busy server), whether or not the client is still there to hear of it.
      const double seconds = qMax<qint64>(100, deadline.remainingTime()) / 1000.0;
      QSqlQuery q(db);
      if (!q.exec(QStringLiteral("SET STATEMENT max_statement_time = %1 FOR CALL olvenix_kerja_tutup()")
                      .arg(seconds, 0, 'f', 1)))
        qCDebug(lcDb) << "work rows not emptied at close:" << q.lastError().text();
    }
    db.close();
  }
}

qint64 DbConnection::serverConnectionId() {
  if (!ready()) return 0;
  QSqlQuery q(database());
  if (!run(q, QStringLiteral("SELECT CONNECTION_ID()"), {}) || !q.next()) return 0;
  return q.value(0).toLongLong();
}

bool DbConnection::catchUp() {
  if (!clusterNode_) return true;
  // One causal wait now: the node applies everything the cluster committed before this moment,
  // so the reads that follow see it. Only the reads that need it pay for it: measured on a
  // loopback cluster the wait costs a few milliseconds, which every read of every list would
  // pay if the session waited before each read (wsrep_sync_wait set for the session).
  if (!ready()) return false;
  QSqlQuery q(database());
  return run(q, QStringLiteral("SET STATEMENT wsrep_sync_wait = 1 FOR SELECT 1"), {});
}

bool DbConnection::beginTransaction() {
  if (inTransaction_ && dropped_) {
    // A transaction whose connection dropped and that was never ended: end it first.
    rollback();
  }
  if (!guardsTransactions()) {
    if (!Execute(QStringLiteral("START TRANSACTION"))) return false;
    inTransaction_ = true;
    return true;
  }
  // The mark: a row of a key drawn for this transaction alone, in an InnoDB table, so that it
  // goes with the transaction when the server rolls it back. No other transaction writes that
  // key, so no two transactions ever wait for each other or clash on a cluster over their marks;
  // a key seen once is never used again. olvenix_tx_begin turns autocommit off, begins the
  // transaction and puts the mark, in one trip; the login may not touch the table itself.
  markKey_.resize(16);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(markKey_.data()), 4);
  if (!runKept(QStringLiteral("CALL olvenix_tx_begin(?)"), {markKey_})) {
    rollback();
    return false;
  }
  inTransaction_ = true;
  return true;
}

bool DbConnection::beginTransaction(const TxCalls& calls) {
  if (calls.isEmpty()) return beginTransaction();
  if (inTransaction_ && dropped_) rollback();
  if (guardsTransactions()) {
    setLastError(QStringLiteral("Transaksi terjaga tidak dapat dimulai dengan prosedur"), -1);
    return false;
  }
  if (!runKept(calls.begin, calls.params)) return false;
  inTransaction_ = true;
  calls_ = calls;
  return true;
}

bool DbConnection::commit(const QVariantList& entry) {
  struct Committing {
    bool& on;
    explicit Committing(bool& b) : on(b) { on = true; }
    ~Committing() { on = false; }
  } committing(committing_);
  if (!calls_.isEmpty()) {
    // the transaction stays open on a failure: the caller rolls it back (by calls_.rollback)
    const bool ok = inTransaction_ && (entry.isEmpty() || calls_.commitEntry.isEmpty()
                                           ? runKept(calls_.commit, calls_.params)
                                           : runKept(calls_.commitEntry, calls_.params + entry));
    if (ok || dropped_) {
      inTransaction_ = false;
      calls_ = {};
    }
    return ok;
  }
  if (guardsTransactions() && inTransaction_) {
    // olvenix_tx_commit takes the mark out, commits and turns autocommit on again, in one trip.
    // When the mark is gone, the transaction the program began is gone: the server rolled it
    // back, and what ran after that is a transaction of its own, which must not stand alone. The
    // call rolls it back and fails with a deadlock, so that the work runs again.
    if (runKept(QStringLiteral("CALL olvenix_tx_commit(?)"), {markKey_})) {
      inTransaction_ = false;
      return true;
    }
    if (lastErrorNumber_ == DbErr::Deadlock)
      qCWarning(lcDb) << "the transaction was rolled back by the server; what ran after it is undone";
    rollback();
    return false;
  }
  bool ok = Execute(QStringLiteral("COMMIT"));
  inTransaction_ = false;
  return ok;
}

void DbConnection::restoreAutocommit() {
  if (dropped_ || !isOpen()) return;  // a new session starts with autocommit on
  const QString keep = lastError_;
  const int keepNo = lastErrorNumber_;
  Execute(QStringLiteral("SET autocommit = 1"));
  lastError_ = keep;
  lastErrorNumber_ = keepNo;
}

bool DbConnection::rollback() {
  const TxCalls calls = calls_;
  calls_ = {};
  if (dropped_ || !isOpen()) {
    // The server ended the transaction with the connection: nothing to undo here.
    inTransaction_ = false;
    return false;
  }
  QString keep = lastError_;
  int keepNo = lastErrorNumber_;
  bool ok = calls.isEmpty() ? Execute(QStringLiteral("ROLLBACK")) : runKept(calls.rollback, calls.params) != nullptr;
  if (!ok && !calls.isEmpty() && !dropped_) ok = Execute(QStringLiteral("ROLLBACK"));
  inTransaction_ = false;
  if (guardsTransactions()) restoreAutocommit();
  if (!keep.isEmpty()) {
    lastError_ = keep;
    lastErrorNumber_ = keepNo;
  }  // keep the cause
  return ok;
}

DbTransaction::DbTransaction(DbConnection& conn) : conn_(conn) { started_ = conn_.beginTransaction(); }

DbTransaction::DbTransaction(DbConnection& conn, const TxCalls& calls) : conn_(conn) {
  started_ = conn_.beginTransaction(calls);
}

DbTransaction::~DbTransaction() {
  if (started_ && !done_) conn_.rollback();
}

bool DbTransaction::commit(const QVariantList& entry) {
  if (!started_ || done_) return false;
  if (conn_.commit(entry)) {
    done_ = true;
    return true;
  }
  // a call of a routine the login may not call ran nothing: the transaction is still the caller's
  if (conn_.inTransaction() && DbErr::isRoutineNotCallable(conn_.lastErrorNumber())) return false;
  done_ = true;
  conn_.rollback();
  return false;
}

void DbTransaction::rollback() {
  if (started_ && !done_) {
    done_ = true;
    conn_.rollback();
  }
}
