/*
 * Manages mobile login accounts in data_pengguna_alias. load() reads one user with a version
 * digest of the columns an edit writes. save() either edits name and status behind that version
 * check, or adds a user with a hashed password once the login is found unused. reset() sets the
 * password to the hash of the login. Both the add and the reset store MobileHash::of. A successful
 * save announces a Users change with the user's id; reset() announces nothing.
 */
#include "admin/MobileUserService.h"

#include <QCryptographicHash>

#include "admin/AdminKeys.h"
#include "admin/RowVersion.h"
#include "core/DataEvents.h"
#include "core/Session.h"
#include "core/browse/Cells.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

namespace {

ServiceOutcome refused(const char* message, const char* focus) {
  return ServiceOutcome::refuse(QString::fromUtf8(message), QString::fromLatin1(focus));
}

// The server's PASSWORD(): "*" and the upper-case hex of SHA-1 over the raw SHA-1 digest of the
// text's bytes; empty for the empty text.
QByteArray serverPassword(const QByteArray& text) {
  // Empty input yields empty bytes rather than a digest, so of() on an empty text hashes the MD5
  // of no bytes.
  if (text.isEmpty()) return {};
  const QByteArray inner = QCryptographicHash::hash(text, QCryptographicHash::Sha1);
  return '*' + QCryptographicHash::hash(inner, QCryptographicHash::Sha1).toHex().toUpper();
}

// What an edit writes of a mobile user, as his version digests it (load() reads the same columns).
const char* const kWritten =
    "SELECT user_nama, user_status, user_group, user_group_web, user_kantor FROM `wenara-pelk`.data_pengguna_alias "
    "WHERE user_id = ?";

// The version of the user of `id` as stored now; null when there is none.
Result<QString> versionOf(DbConnection& conn, const QString& id) {
  DbRecordSource rs;
  if (!rs.Open(QLatin1String(kWritten), conn, {id})) return Result<QString>::failure(rs.lastError());
  // A missing row is a success holding a null string, kept apart from a failed read.
  return rs.AtEnd() ? QString() : RowVersion::ofRow(rs);
}

}  // namespace

namespace MobileHash {
// Layers three hashes: the PASSWORD() form of the text, its MD5 as 32 lower-case hex characters,
// and the PASSWORD() form of those characters. The result is "*" followed by 40 upper-case hex
// digits, and it is never empty.
QString of(const QString& text) {
  const QByteArray md5 = QCryptographicHash::hash(serverPassword(text.toUtf8()), QCryptographicHash::Md5).toHex();
  return QString::fromLatin1(serverPassword(md5));
}
}  // namespace MobileHash

MobileUserService::MobileUserService(DbConnection& conn, const Session& session) : conn_(conn), session_(session) {}

Result<std::optional<MobileUserRecord>> MobileUserService::load(const QString& id) {
  DbRecordSource rs;
  if (!rs.Open(
          QStringLiteral("SELECT user_id, user_alias, user_nama, user_status, user_group, user_group_web, "
                         "user_kantor, user_reg_date, user_reg_alias, user_upd_date, user_upd_alias, user_exp_date, "
                         "user_last_login FROM `wenara-pelk`.data_pengguna_alias WHERE user_id = ?"),
          conn_, {id}))
    return Result<std::optional<MobileUserRecord>>::failure(rs.lastError());
  if (rs.AtEnd()) return std::optional<MobileUserRecord>();
  using Cells::cell;
  MobileUserRecord r;
  r.input.id = cell(rs, "user_id");
  // Both the stambuk and the login boxes show the stored alias. An edit writes back neither the
  // alias nor the password.
  r.input.stambuk = r.input.login = cell(rs, "user_alias");
  r.input.nama = cell(rs, "user_nama");
  r.input.status = cell(rs, "user_status");
  r.regDate = cell(rs, "user_reg_date");
  r.regAlias = cell(rs, "user_reg_alias");
  r.updDate = cell(rs, "user_upd_date");
  r.updAlias = cell(rs, "user_upd_alias");
  r.expired = cell(rs, "user_exp_date");
  r.lastLogin = cell(rs, "user_last_login");
  // of the same row, as kWritten reads it
  QStringList written;
  for (const char* c : {"user_nama", "user_status", "user_group", "user_group_web", "user_kantor"})
    written << rs.text(QLatin1String(c));
  r.input.version = RowVersion::of(written);
  return std::optional<MobileUserRecord>(r);
}

ServiceOutcome MobileUserService::save(MobileUserInput& in) {
  // Both the stambuk and the login must be filled. After these checks, whether the id is empty
  // alone decides between an edit and an add.
  if (in.stambuk.isEmpty() || in.login.isEmpty()) return refused("Pilih stambuk", "cboStambuk");
  if (in.nama.isEmpty()) return refused("Nama Harus diisi", "txtNama");
  if (in.status.isEmpty()) return refused("Status Harus diisi", "cboStatus");
  ServiceOutcome r;
  if (!in.id.isEmpty()) {
    QString saved;  // the user's version as this edit leaves him
    r = runTransaction(conn_, [&]() -> ServiceOutcome {
      if (ServiceOutcome u =
              RowVersion::unchanged(conn_, QLatin1String(kWritten), in.id, in.version, AdminKeys::userChangedText());
          !u.ok())
        return u;
      // Group, web group and office are forced to 2, 2 and '01' on every edit, as on every add,
      // whatever they held before.
      if (!conn_.Execute(QStringLiteral("UPDATE `wenara-pelk`.data_pengguna_alias SET user_group = 2, "
                                        "user_group_web = 2, user_kantor = '01', user_nama = ?, user_status = ?, "
                                        "user_upd_date = NOW(), user_upd_alias = ? WHERE user_id = ?"),
                         {in.nama, in.status, session_.xUserAlias, in.id}))
        return ServiceOutcome::serverError(conn_.lastError());
      // The version is reread inside the transaction after the update. This lets in.version match
      // the row as this edit left it, so a following save from the same editor is compared against
      // its own write.
      const Result<QString> now = versionOf(conn_, in.id);
      if (!now) return ServiceOutcome::serverError(now.error());
      saved = *now;
      return {};
    });
    // in.version changes only when the transaction succeeded. On a refusal the editor keeps the
    // version it loaded.
    if (r.ok()) in.version = saved;
  } else {
    // An empty password would store the hash of the empty text: refused.
    if (in.password.isEmpty()) return refused("Password login belum diisi!", "txtPassword");
    const QString hash = MobileHash::of(in.password);
    r = runTransaction(conn_, [&]() -> ServiceOutcome {
      DbRecordSource rs;
      if (!rs.Open(QStringLiteral("SELECT COUNT(user_alias) AS Jumlah FROM `wenara-pelk`.data_pengguna_alias "
                                  "WHERE user_alias = ? FOR UPDATE"),
                   conn_, {in.login}))
        return ServiceOutcome::serverError(rs.lastError());
      // Refuses a login already in use. A user added between this count and the insert is caught
      // by the duplicate-key branch below.
      if (rs.integer(QStringLiteral("Jumlah")) != 0) return ServiceOutcome::refuse(AdminKeys::userExistsText());
      if (!conn_.Execute(
              QStringLiteral("INSERT INTO `wenara-pelk`.data_pengguna_alias SET user_alias = ?, user_pwd = ?, "
                             "user_group = 2, user_group_web = 2, user_kantor = '01', user_nama = ?, "
                             "user_status = 1, user_reg_date = NOW(), user_reg_alias = ?"),
              {in.login, hash, in.nama, session_.xUserAlias})) {
        // A user added for the same student a moment ago.
        if (conn_.lastErrorNumber() == DbErr::DuplicateKey) return ServiceOutcome::refuse(AdminKeys::userExistsText());
        return ServiceOutcome::serverError(conn_.lastError());
      }
      // The new id is written back into in.id, so the announcement and a later edit or reset use
      // it. in.version is left as it was.
      in.id = conn_.lastInsertId().toString();
      return {};
    });
  }
  if (!r.ok()) return r;
  DataEvents::announce(DataKind::Users, in.id);
  return {};
}

ServiceOutcome MobileUserService::checkReset(const QString& id) {
  if (id.isEmpty()) return refused("Simpan data terlebih dahulu!", "cmdSimpan");
  return {};
}

ServiceOutcome MobileUserService::reset(const QString& id, const QString& login) {
  if (ServiceOutcome c = checkReset(id); !c.ok()) return c;
  // The reset password is the login itself, hashed the same way an add hashes a typed password.
  const QString hash = MobileHash::of(login);
  return runTransaction(conn_, [&]() -> ServiceOutcome {
    if (!conn_.Execute(QStringLiteral("UPDATE `wenara-pelk`.data_pengguna_alias SET user_pwd = ? WHERE user_id = ?"),
                       {hash, id}))
      return ServiceOutcome::serverError(conn_.lastError());
    // An update that leaves user_pwd unchanged can also report zero rows. So only a missing row,
    // confirmed by a second read, is reported as not found.
    if (conn_.affectedRows() == 0) {
      DbRecordSource rs;
      if (!rs.Open(QStringLiteral("SELECT 1 AS ada FROM `wenara-pelk`.data_pengguna_alias WHERE user_id = ?"), conn_,
                   {id}))
        return ServiceOutcome::serverError(rs.lastError());
      if (rs.AtEnd()) return ServiceOutcome::notFound();
    }
    return {};
  });
}
