/*
 * Checks a back-date request and, when the logged-in user's password matches, records it in
 * log_backdate and sets the session's working date. The field checks run first, in a fixed order;
 * the first to fail returns a refusal that names the box to fix. The password check and the log
 * insert share one transaction. The session changes only after that transaction succeeds.
 */
#include "core/screens/BackDateService.h"

#include "core/Format.h"
#include "core/Session.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

namespace {
// True for a string of spaces only, and also for an empty one because the loop never runs. For
// example, "" and "   " give true, while " a" gives false. Only the space counts as a blank; a tab
// is a character.
bool onlyBlanks(const QString& s) {
  for (QChar c : s)
    if (c != QLatin1Char(' ')) return false;
  return true;
}
}  // namespace

ServiceOutcome BackDateService::apply(DbConnection& conn, Session& ses, const BackDateRequest& in) {
  // The emptiness test sits beside isValid, so an empty date string is refused whatever
  // parseTanggal makes of it.
  const QDate current = Fmt::parseTanggal(in.currentDate);
  if (in.currentDate.isEmpty() || !current.isValid())
    return ServiceOutcome::refuse(QStringLiteral("Tanggal current tidak valid!"));
  const QDate back = Fmt::parseTanggal(in.backDate);
  if (in.backDate.isEmpty() || !back.isValid())
    return ServiceOutcome::refuse(QStringLiteral("Tanggal backdate belum di set!"), QStringLiteral("dtBackdate"));
  // An equal date passes, so the working date may be set back to the current day itself.
  if (back > current)
    return ServiceOutcome::refuse(QStringLiteral("Tanggal backdate tidak boleh lebih besar dari tanggal current!"),
                                  QStringLiteral("dtBackdate"));
  // A password of blanks is refused, but a password with real characters is sent exactly as typed,
  // blanks included.
  if (onlyBlanks(in.password))
    return ServiceOutcome::refuse(QStringLiteral("Password belum diisi!"), QStringLiteral("txtPassword"));

  // The check and the log row in one transaction, run again when the server aborts it.
  const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    // The logged-in user's own password: the alias matched exactly (case and blanks count).
    DbRecordSource rs;
    // The plain comparison uses the column's collation; the binary casts also demand the same
    // bytes. So "Admin" never matches "admin", and a trailing blank is not ignored. The typed
    // password reaches the server only as a bound value and is compared as its MD5 digest.
    if (!rs.Open(QStringLiteral("SELECT user_password FROM data_pengguna_alias "
                                "WHERE user_alias = ? AND CAST(user_alias AS BINARY) = CAST(? AS BINARY) "
                                "AND user_password = MD5(?)"),
                 conn, {ses.xUserAlias, ses.xUserAlias, in.password}))
      return ServiceOutcome::serverError(rs.lastError());
    // The result is read before Close so the cursor is released before the insert on the same
    // connection.
    const bool found = !rs.AtEnd();
    rs.Close();
    if (!found) return ServiceOutcome::refuse(QStringLiteral("Password salah!"));

    // The log row first: a back-date without its trace never takes effect.
    if (!conn.Execute(QStringLiteral("INSERT INTO log_backdate SET "
                                     "log_tanggal = CURDATE(), log_time = NOW(), log_backdate = ?, log_alias = ?, "
                                     "log_level = ?, log_kantor = ?, log_ip = ?, log_komputer = ?, log_mac = ?, "
                                     "log_version = ?"),
                      {Fmt::tanggalSql(back), ses.xUserAlias, ses.xUserGroup, ses.xKantor, ses.xIp, ses.xKomputer,
                       ses.xMac, ses.xVersi}))
      return ServiceOutcome::serverError(conn.lastError());
    return {};
  });
  // Any refusal or server error returns here with the session untouched.
  if (!o.ok()) return o;
  // The session keeps the date text as the dialog gave it ("dd-mm-yyyy"), not the parsed QDate. It
  // is set outside the transaction, so a rerun of the transaction cannot touch it.
  ses.xTanggalKerja = in.backDate;
  return {};
}
