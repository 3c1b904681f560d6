#include "core/main/SessionService.h"

#include <QDate>

#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/KeyDraw.h"
#include "core/db/PostingEntry.h"
#include "core/net/NetInfo.h"

namespace SessionService {

static QString prefixOf(const QDate& today) { return QStringLiteral("SES") + today.toString(QStringLiteral("yyMMdd")); }

int GenerateCD(DbConnection& conn, const QDate& today) {
  // One index read of the largest session id of the day (the key-draw service).
  const KeyDraw d =
      drawKey(conn, {QStringLiteral("data_pengguna_alias"), QStringLiteral("user_session"), prefixOf(today), 4, true});
  if (!d.ok()) return -1;
  return static_cast<int>(d.number);
}

QString IdReg(DbConnection& conn, const QDate& today) {
  int n = GenerateCD(conn, today);
  if (n < 0) return {};
  return prefixOf(today) + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

bool LogLogin(DbConnection& conn, Session& ses) {
  const QString ip = NetInfo::localIp();
  if (ip.isEmpty()) {
    ses.xMac.clear();
  } else {
    QString mac;
    ses.xMac = NetInfo::AmbilMacAddress(ip, mac) ? mac : QStringLiteral("(SendARP call failed)");
  }
  ses.xKomputer = NetInfo::hostName();
  ses.xIp = ip;
  // The draw and the write share one transaction, run again when the server aborts it; two
  // logins of one moment may still share a number, which does no harm: the session check tells
  // users apart by alias.
  const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    ses.xSession = IdReg(conn, Clock::today());
    if (ses.xSession.isEmpty()) return ServiceOutcome::serverError(conn.lastError());
    if (!conn.Execute(
            QStringLiteral("INSERT INTO log_login SET log_tanggal = CURDATE(), log_time = NOW(), "
                           "log_alias = ?, log_level = ?, log_kantor = ?, log_ip = ?, log_komputer = ?, "
                           "log_mac = ?, log_version = ?, log_session = ?"),
            {ses.xUserAlias, ses.xUserGroup, ses.xKantor, ses.xIp, ses.xKomputer, ses.xMac, ses.xVersi, ses.xSession}))
      return ServiceOutcome::serverError(conn.lastError());
    if (!conn.Execute(QStringLiteral("UPDATE data_pengguna_alias SET user_session = ?, user_last_login = NOW() "
                                     "WHERE user_alias = ?"),
                      {ses.xSession, ses.xUserAlias}))
      return ServiceOutcome::serverError(conn.lastError());
    return {};
  });
  if (!o.ok()) {
    conn.setLastError(o.message, conn.lastErrorNumber());
    return false;
  }
  return true;
}

namespace {
const QString kHeldSql =
    QStringLiteral("SELECT user_session FROM data_pengguna_alias WHERE user_alias = ? AND user_session = ?");
}  // namespace

bool SessionHeld(DbConnection& conn, const Session& ses) {
  // On the caller's connection (the main window's watch asks on a connection of its own, below): a
  // server that does not answer (a hung server, a network gone silent) must not hold its caller
  // for longer than a moment. Each statement waits at most kWatchAnswerMs, then its connection is
  // cut; the session counts as held, and the next action opens the connection again. The check
  // opens no dropped connection again itself (a server that does not answer keeps a new
  // connection waiting as long as the connect allows).
  if (conn.isDropped()) return true;
  StatementBound bound(kWatchAnswerMs);
  NoReopen keepDropped;
  // Must see a sign-in made a moment ago through another cluster node.
  if (!conn.catchUp()) return true;
  // kept prepared, and never read again on a connection opened anew (as a list's read would be)
  QSqlQuery* q = conn.runKept(kHeldSql, {ses.xUserAlias, ses.xSession});
  if (!q) return true;
  const bool held = q->next();
  q->finish();
  return held;
}

bool SessionHeld(const DbConnection::OpenArgs& args, const QString& alias, const QString& session,
                 QDeadlineTimer deadline) {
  // every connect, statement and close of the check ends by its deadline
  const qint64 left = qMin<qint64>(deadline.remainingTime(), kWatchAnswerMs);
  if (left <= 0) return true;
  DbAction within{int(left)};
  StatementBound bound{int(left)};
  NoReopen once;
  DbConnection fresh;
  bool held = true;
  if (openForLook(fresh, args, left)) {
    DbRecordSource rs;
    if (rs.Open(kHeldSql, fresh, {alias, session}))
      held = !rs.AtEnd();
    else
      qCInfo(lcDb) << "the session check could not read the session:" << rs.lastError();
  } else {
    qCInfo(lcDb) << "the session check could not reach the server:" << fresh.lastError();
  }
  fresh.Close(QDeadlineTimer(500));
  return held;
}

bool NewerVersion(const QString& server, const QString& running) {
  return QString::compare(server, running, Qt::CaseSensitive) > 0;
}

bool PrepareNode(DbConnection& conn) { return conn.Execute(QStringLiteral("CALL olvenix_kerja_jaga()")); }

}  // namespace SessionService
