/*
 * Loads, adds, edits and resets the program's own users in data_pengguna_alias, and reads their
 * login history. load attaches a digest of group, office, name and status. An edit re-reads those
 * four columns under the row lock, refuses when they digest differently, then stores the digest of
 * the row it wrote so the editor can save again. Adds check that the alias is free, draw a
 * three-digit id and let the server take the password's MD5. Edits run through AdminAccess::save,
 * which may call the waiting callback. Every successful save announces a Users change.
 */
#include "admin/UserService.h"

#include <QCryptographicHash>

#include "admin/AdminAccess.h"
#include "admin/AdminKeys.h"
#include "core/DataEvents.h"
#include "core/Session.h"
#include "core/browse/Cells.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/KeyDraw.h"

namespace {

ServiceOutcome refused(const char* message, const char* focus) {
  return ServiceOutcome::refuse(QString::fromUtf8(message), QString::fromLatin1(focus));
}

// Trimmed, every apostrophe removed.
QString cleaned(const QString& text) {
  QString t = text.trimmed();
  t.remove(QLatin1Char('\''));
  return t;
}

// What an edit writes of a user, as one digest (UserInput::version).
QString versionOf(const QString& group, const QString& kantor, const QString& nama, const QString& status) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  for (const QString& t : {group, kantor, nama, status}) {
    const QByteArray b = t.toUtf8();
    h.addData(QByteArray::number(b.size()) + ':');
    h.addData(b);
  }
  return QString::fromLatin1(h.result().toHex());
}

}  // namespace

UserService::UserService(DbConnection& conn, const Session& session) : conn_(conn), session_(session) {}

Result<std::optional<UserRecord>> UserService::load(const QString& id) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT user_id, user_alias, user_group, user_kantor, user_nama, user_status, "
                              "user_reg_date, user_reg_alias, user_upd_date, user_upd_alias, user_exp_date, "
                              "user_last_login FROM data_pengguna_alias WHERE user_id = ?"),
               conn_, {id}))
    return Result<std::optional<UserRecord>>::failure(rs.lastError());
  if (rs.AtEnd()) return std::optional<UserRecord>();
  using Cells::cell;
  UserRecord r;
  r.input.id = cell(rs, "user_id");
  r.input.alias = cell(rs, "user_alias");
  r.input.group = cell(rs, "user_group");
  r.input.kantor = cell(rs, "user_kantor");
  r.input.nama = cell(rs, "user_nama");
  r.input.status = cell(rs, "user_status");
  r.regDate = cell(rs, "user_reg_date");
  r.regAlias = cell(rs, "user_reg_alias");
  r.updDate = cell(rs, "user_upd_date");
  r.updAlias = cell(rs, "user_upd_alias");
  r.expired = cell(rs, "user_exp_date");
  r.lastLogin = cell(rs, "user_last_login");
  // Digested from rs.text, the same reading the edit uses, rather than from the displayed cells.
  r.input.version = versionOf(rs.text(QStringLiteral("user_group")), rs.text(QStringLiteral("user_kantor")),
                              rs.text(QStringLiteral("user_nama")), rs.text(QStringLiteral("user_status")));
  return std::optional<UserRecord>(r);
}

// Every login of the alias, as rows made of an empty first cell followed by the ten selected
// columns as plain text.
Result<PackedRowsPtr> UserService::loginHistory(const QString& alias) {
  auto rows = std::make_shared<PackedRows>();
  DbRecordSource rs;
  // The (alias, time) index gives the rows newest first without a sort; the alias compares
  // exactly, as the login compares it ("Kasir" is another user than "kasir").
  const bool ok = rs.OpenEach(
      QStringLiteral("SELECT CAST(log_tanggal AS CHAR) AS log_tanggal, CAST(log_time AS CHAR) AS log_time, log_jenis, "
                     "log_alias, log_level, log_kantor, log_ip, log_mac, log_komputer, log_version "
                     "FROM log_login WHERE log_alias = ? "
                     "AND CAST(log_alias AS BINARY) = CAST(? AS BINARY) ORDER BY log_time DESC "),
      conn_, {alias, alias}, [&rows](const DbRecordSource& r) {
        // The columns in the statement's order; dates come as the server writes them.
        QStringList cells{QString()};
        // Ten matches the number of selected columns; a column added to the statement needs this
        // bound raised with it.
        for (int c = 0; c < 10; ++c) cells << Cells::plain(r.valueAt(0, c));
        rows->append(cells);
        return true;
      });
  if (!ok) return Result<PackedRowsPtr>::failure(rs.lastError());
  return PackedRowsPtr(std::move(rows));
}

ServiceOutcome UserService::save(const QString& view, UserInput& in, const std::function<void()>& waiting) {
  // Checks run in this order, and the first gap refuses with its widget. They read the texts
  // before cleaning.
  if (in.alias.trimmed().isEmpty()) return refused("User login belum diisi!", "txtLogin");
  if (in.group.isEmpty()) return refused("Level login belum diisi!", "cboLevel");
  if (in.kantor.isEmpty()) return refused("Kantor belum diisi!", "cboKantor");
  if (in.nama.isEmpty()) return refused("Nama pengguna belum diisi!", "txtNama");
  if (in.status.isEmpty()) return refused("Status pengguna belum diisi!", "cboStatus");
  // Cleaned after the checks. The password is cleaned too, so the stored hash is of the cleaned
  // text.
  in.nama = cleaned(in.nama);
  in.alias = cleaned(in.alias);
  in.password = cleaned(in.password);

  if (view == QLatin1String("tambah")) {
    // Only an add needs a password; the edit's UPDATE never writes one.
    if (in.password.isEmpty()) return refused("Password login belum diisi!", "txtPassword");
    QString id;
    TxOptions o;
    o.retryOnDuplicateKey = true;  // a user added at the same moment took the id first
    const ServiceOutcome r = runTransaction(
        conn_,
        [&]() -> ServiceOutcome {
          // One row per alias (the login looks a user up by alias): compared exactly, as the
          // login compares it, and held by the table's unique key against a concurrent add.
          DbRecordSource rs;
          if (!rs.Open(QStringLiteral("SELECT user_id FROM data_pengguna_alias WHERE user_alias = ? "
                                      "AND CAST(user_alias AS BINARY) = CAST(? AS BINARY) FOR UPDATE"),
                       conn_, {in.alias, in.alias}))
            return ServiceOutcome::serverError(rs.lastError());
          // A matching alias, with the same case, refuses before any id is drawn.
          if (!rs.AtEnd()) return ServiceOutcome::refuse(AdminKeys::userExistsText(), QStringLiteral("txtLogin"));
          const KeyDraw d =
              drawKey(conn_, {QStringLiteral("data_pengguna_alias"), QStringLiteral("user_id"), QString(), 3, false});
          if (d.status == KeyDraw::Full) return ServiceOutcome::refuse(AdminKeys::keyFullText());
          if (!d.ok()) return ServiceOutcome::serverError(conn_.lastError());
          id = d.key;
          // The password travels as a parameter and MD5 runs on the server. The registering alias
          // and address come from the session.
          if (!conn_.Execute(QStringLiteral("INSERT INTO data_pengguna_alias SET user_id = ?, user_kantor = ?, "
                                            "user_alias = ?, user_password = MD5(?), user_group = ?, user_nama = ?, "
                                            "user_status = ?, user_reg_date = NOW(), user_reg_alias = ?, "
                                            "user_reg_ip = ?"),
                             {id, in.kantor, in.alias, in.password, in.group, in.nama, in.status, session_.xUserAlias,
                              session_.xIp}))
            return ServiceOutcome::serverError(conn_.lastError());
          return {};
        },
        o);
    if (!r.ok()) return r;
    // The drawn id reaches the input only after the add succeeds.
    in.id = id;
  } else {
    QString saved;  // the user's version as this edit leaves him
    // The edit's steps, handed to AdminAccess::save to run: lock the row, compare versions,
    // update, and record the new version.
    const auto writes = [&]() -> ServiceOutcome {
      DbRecordSource rs;
      if (!rs.Open(QStringLiteral("SELECT user_id, user_group, user_kantor, user_nama, user_status "
                                  "FROM data_pengguna_alias WHERE user_id = ? FOR UPDATE"),
                   conn_, {in.id}))
        return ServiceOutcome::serverError(rs.lastError());
      // NotFound when the user has been deleted since the editor loaded him.
      if (rs.AtEnd()) return ServiceOutcome::notFound();
      // Another administrator's save since the editor read the user would be undone: refused.
      if (!in.version.isNull() &&
          versionOf(rs.text(QStringLiteral("user_group")), rs.text(QStringLiteral("user_kantor")),
                    rs.text(QStringLiteral("user_nama")), rs.text(QStringLiteral("user_status"))) != in.version)
        return ServiceOutcome::refuse(AdminKeys::userChangedText());
      // The locking read is closed before the UPDATE runs on the same connection.
      rs.Close();
      if (!conn_.Execute(QStringLiteral("UPDATE data_pengguna_alias SET user_kantor = ?, user_group = ?, "
                                        "user_nama = ?, user_status = ?, user_upd_date = NOW(), "
                                        "user_upd_alias = ?, user_upd_ip = ? WHERE user_id = ?"),
                         {in.kantor, in.group, in.nama, in.status, session_.xUserAlias, session_.xIp, in.id}))
        return ServiceOutcome::serverError(conn_.lastError());
      // the user as stored now, as load() would read him
      DbRecordSource now;
      if (!now.Open(QStringLiteral("SELECT user_group, user_kantor, user_nama, user_status FROM data_pengguna_alias "
                                   "WHERE user_id = ?"),
                    conn_, {in.id}))
        return ServiceOutcome::serverError(now.lastError());
      // Uses the same four fields in the same order as load, so the next save of this input
      // compares equal unless someone else writes in between.
      saved = versionOf(now.text(QStringLiteral("user_group")), now.text(QStringLiteral("user_kantor")),
                        now.text(QStringLiteral("user_nama")), now.text(QStringLiteral("user_status")));
      return {};
    };
    // Deactivating or regrouping the last user who can open the group editor is refused, decided
    // from the database inside the transaction.
    const QString focus = in.status == QLatin1String("1") ? QStringLiteral("cboLevel") : QStringLiteral("cboStatus");
    // With status "1" only the group can cause the refusal, so the level box gets focus; otherwise
    // the status box does.
    const ServiceOutcome r = AdminAccess::save(conn_, writes, focus, waiting);
    if (!r.ok()) return r;
    // Updated only after a successful save, so a refused edit keeps the version the editor read.
    in.version = saved;
  }
  // Add and edit both announce with the user's id, which an add has only just received.
  DataEvents::announce(DataKind::Users, in.id);
  return {};
}

// An empty id means the user has never been saved, so the refusal focuses the save button.
ServiceOutcome UserService::checkReset(const QString& id) {
  if (id.isEmpty()) return refused("Simpan data terlebih dahulu!", "cmdSimpan");
  return {};
}

ServiceOutcome UserService::reset(const QString& id, const QString& alias, const QString& kantor,
                                  const QString& resetPassword) {
  if (ServiceOutcome c = checkReset(id); !c.ok()) return c;
  // An empty reset password refuses before any transaction starts.
  if (resetPassword.isEmpty()) return ServiceOutcome::refuse(AdminKeys::resetOffText());
  return runTransaction(conn_, [&]() -> ServiceOutcome {
    DbRecordSource rs;
    // Locks the user's row; a missing user returns NotFound and writes neither a password nor a
    // log entry.
    if (!rs.Open(QStringLiteral("SELECT user_id FROM data_pengguna_alias WHERE user_id = ? FOR UPDATE"), conn_, {id}))
      return ServiceOutcome::serverError(rs.lastError());
    if (rs.AtEnd()) return ServiceOutcome::notFound();
    if (!conn_.Execute(QStringLiteral("UPDATE data_pengguna_alias SET user_password = MD5(?) WHERE user_id = ?"),
                       {resetPassword, id}))
      return ServiceOutcome::serverError(conn_.lastError());
    // The log names the reset user by the given alias and office, and the acting administrator by
    // the session's alias, address and version.
    if (!conn_.Execute(QStringLiteral("INSERT INTO log_reset SET log_tanggal = NOW(), log_time = NOW(), log_user = ?, "
                                      "log_kantor = ?, log_reg_date = NOW(), log_reg_alias = ?, log_reg_ip = ?, "
                                      "log_version = ?"),
                       {alias, kantor, session_.xUserAlias, session_.xIp, session_.xVersi}))
      return ServiceOutcome::serverError(conn_.lastError());
    return {};
  });
}
