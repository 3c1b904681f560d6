#include "core/screens/PasswordService.h"

#include "core/Session.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

ServiceOutcome PasswordService::change(DbConnection& conn, const Session& ses, const PasswordChange& in) {
  if (in.oldPassword.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Password lama belum diisi!"), QStringLiteral("txtPasswordLama"));
  if (in.newPassword.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Password baru belum diisi!"), QStringLiteral("txtPasswordBaru"));
  if (in.confirmation.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Password konfirmasi belum diisi!"),
                                  QStringLiteral("txtPasswordUlang"));
  if (in.confirmation != in.newPassword)
    return ServiceOutcome::refuse(QStringLiteral("Password konfirmasi harus sama dengan password baru!"),
                                  QStringLiteral("txtPasswordBaru"));

  // Two clerks changing one password through two cluster nodes clash at COMMIT: the loser runs
  // again from the start and then meets the stored new password like any later clerk would.
  return runTransaction(conn, [&]() -> ServiceOutcome {
    // The user's row, locked until the change is stored. user_alias compares case-sensitively;
    // the binary cast also makes trailing blanks count, so no other user's row can match.
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT user_id FROM data_pengguna_alias "
                                "WHERE user_alias = ? AND CAST(user_alias AS BINARY) = CAST(? AS BINARY) "
                                "AND user_password = MD5(?) FOR UPDATE"),
                 conn, {in.alias, in.alias, in.oldPassword}))
      return ServiceOutcome::serverError(rs.lastError());
    if (rs.AtEnd()) return ServiceOutcome::refuse(QStringLiteral("Password lama tidak sesuai!"));
    const QVariant userId = rs.Value(QStringLiteral("user_id"));
    rs.Close();

    if (!conn.Execute(QStringLiteral("UPDATE data_pengguna_alias SET user_password = MD5(?) WHERE user_id = ?"),
                      {in.newPassword, userId}))
      return ServiceOutcome::serverError(conn.lastError());
    if (!conn.Execute(QStringLiteral("INSERT INTO log_password SET "
                                     "log_tanggal = NOW(), log_time = NOW(), log_user = ?, log_kantor = ?, "
                                     "log_reg_date = NOW(), log_reg_alias = ?, log_reg_ip = ?, log_version = ?"),
                      {in.alias, ses.xKantor, ses.xUserAlias, ses.xIp, ses.xVersi}))
      return ServiceOutcome::serverError(conn.lastError());
    return {};
  });
}
