#include "core/main/SessionService.h"

#include <QDate>

#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/net/NetInfo.h"

namespace SessionService {

static QString prefixOf(const QDate& today) { return QStringLiteral("SES") + today.toString(QStringLiteral("yyMMdd")); }

int GenerateCD(DbConnection& conn, const QDate& today) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT MAX(RIGHT(user_session, 4)) as Nomor FROM data_pengguna_alias "
                              "WHERE LEFT(user_session, 9) = ?"),
               conn, {prefixOf(today)}))
    return -1;
  if (rs.AtEnd() || rs.isNull(QStringLiteral("Nomor"))) return 1;
  return static_cast<int>(rs.text(QStringLiteral("Nomor")).toLongLong() + 1);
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
  DbTransaction tx(conn);
  if (!tx.ok()) return false;
  // The draw and the write share one transaction; two logins of one moment may still share a
  // number, which does no harm: the session check tells users apart by alias.
  ses.xSession = IdReg(conn, Clock::today());
  if (ses.xSession.isEmpty()) return false;
  if (!conn.Execute(QStringLiteral("INSERT INTO log_login SET log_tanggal = CURDATE(), log_time = NOW(), "
                                   "log_alias = ?, log_level = ?, log_kantor = ?, log_ip = ?, log_komputer = ?, "
                                   "log_mac = ?, log_version = ?, log_session = ?"),
                    {ses.xUserAlias, ses.xUserGroup, ses.xKantor, ses.xIp, ses.xKomputer, ses.xMac, ses.xVersi,
                     ses.xSession}))
    return false;
  if (!conn.Execute(QStringLiteral("UPDATE data_pengguna_alias SET user_session = ?, user_last_login = NOW() "
                                   "WHERE user_alias = ?"),
                    {ses.xSession, ses.xUserAlias}))
    return false;
  return tx.commit();
}

bool SessionHeld(DbConnection& conn, const Session& ses) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT user_session FROM data_pengguna_alias WHERE user_alias = ? AND user_session = ?"),
               conn, {ses.xUserAlias, ses.xSession}))
    return true;
  return !rs.AtEnd();
}

bool NewerVersion(const QString& server, const QString& running) { return QString::compare(server, running, Qt::CaseSensitive) > 0; }

}  // namespace SessionService
