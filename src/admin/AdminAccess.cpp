#include "admin/AdminAccess.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/main/MenuBuilder.h"
#include "core/main/MenuDispatch.h"

namespace {

// The keys whose command opens the group list, from which the group editor is opened.
QStringList groupEditorKeys() {
  QStringList keys;
  for (const QString& k : menuKeys()) {
    const MenuCommand c = menuCommand(k);
    if (c.kind == MenuCommand::Browser && c.target == QLatin1String("04")) keys << k;
  }
  return keys;
}

// Whether the menu shows one of the keys as an item (the main window shows a separator alone,
// without what hangs under it).
bool carries(const std::vector<MenuNode>& nodes, const QStringList& keys) {
  for (const MenuNode& n : nodes) {
    if (n.separator) continue;
    if (keys.contains(n.key) || carries(n.children, keys)) return true;
  }
  return false;
}

}  // namespace

namespace AdminAccess {

QString lockoutText() {
  return QStringLiteral(
      "Data tidak dapat disimpan!\nSetelah perubahan ini tidak ada lagi pengguna aktif yang dapat membuka "
      "Group Pengguna dan mengatur hak akses menu.");
}

Result<bool> someoneManagesGroups(DbConnection& conn) {
  // The rows the main window reads at sign-in (granted, in key order, with the menu's labels),
  // for every group that has an active user.
  QList<QString> groups;
  QHash<QString, QList<MenuRow>> rows;
  DbRecordSource rs;
  const bool ok = rs.OpenEach(
      QStringLiteral("SELECT k.menu_group, k.menu_kode, GetMenuLabel(k.menu_kode) AS menu_label FROM kode_menu k "
                     "JOIN (SELECT DISTINCT user_group FROM data_pengguna_alias WHERE user_status = 1) u "
                     "ON u.user_group = k.menu_group "
                     "WHERE k.menu_set = 1 ORDER BY k.menu_group, k.menu_kode ASC"),
      conn, {}, [&](const DbRecordSource& r) {
        const QString group = r.text(QStringLiteral("menu_group"));
        if (!rows.contains(group)) groups << group;
        rows[group].append({r.text(QStringLiteral("menu_kode")), r.text(QStringLiteral("menu_label"))});
        return true;
      });
  if (!ok) return Result<bool>::failure(rs.lastError());
  const QStringList keys = groupEditorKeys();
  for (const QString& g : groups)
    if (carries(MenuBuilder::build(rows.value(g)), keys)) return true;
  return false;
}

QString changedText() {
  return QStringLiteral("Data hak akses telah diubah pengguna lain, muat ulang lalu simpan lagi.");
}

QString busyText() { return QStringLiteral("Data hak akses sedang disimpan pengguna lain, coba lagi."); }

namespace {

// The save in the open transaction; `busy` tells that the rights lock was not had within `waitSec`.
ServiceOutcome guard(DbConnection& conn, const std::function<ServiceOutcome()>& writes, const QString& focus,
                     int waitSec, bool* busy) {
  // One row that every such save writes first: saves of groups and users queue on its lock (on
  // a cluster, two nodes' saves clash at commit and the later one runs again). The wait for it is
  // bounded: the server's lock-wait time-out for this statement alone.
  *busy = false;
  if (!conn.Execute(QStringLiteral("SET STATEMENT innodb_lock_wait_timeout = %1 FOR "
                                   "INSERT INTO admin_rights_lock (lock_id, lock_count) VALUES (1, 1) "
                                   "ON DUPLICATE KEY UPDATE lock_count = lock_count + 1")
                        .arg(waitSec))) {
    if (conn.lastErrorNumber() != DbErr::LockWaitTimeout) return ServiceOutcome::serverError(conn.lastError());
    // a refusal, so the transaction is rolled back and not run again
    *busy = true;
    return ServiceOutcome::refuse(busyText());
  }
  const Result<bool> before = someoneManagesGroups(conn);
  if (!before) return ServiceOutcome::serverError(before.error());
  if (ServiceOutcome w = writes(); !w.ok()) return w;
  if (!*before) return {};  // nobody could before: this save takes nothing away
  const Result<bool> after = someoneManagesGroups(conn);
  if (!after) return ServiceOutcome::serverError(after.error());
  if (!*after) return ServiceOutcome::refuse(lockoutText(), focus);
  return {};
}

}  // namespace

ServiceOutcome save(DbConnection& conn, const std::function<ServiceOutcome()>& writes, const QString& focus,
                    const std::function<void()>& waiting) {
  bool busy = false;
  const auto attempt = [&](int waitSec) {
    return runTransaction(conn, [&]() -> ServiceOutcome { return guard(conn, writes, focus, waitSec, &busy); });
  };
  const ServiceOutcome first = attempt(0);
  if (!busy) return first;
  if (waiting) waiting();
  return attempt(kLockWaitSec);
}

}  // namespace AdminAccess
