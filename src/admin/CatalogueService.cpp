/*
 * Serves the menu catalogue (data_menu_master) and the code lists (kode_komponen). Lists come from
 * rowsOf as padded string rows, and single entries are read together with a RowVersion digest of
 * their columns. A save first checks that required fields are filled, then, inside a transaction,
 * checks an edit's version, checks that the key is free with a locking read, and updates or
 * inserts. Menu saves and removals run through AdminAccess::save, which refuses a change that
 * would leave no active user able to open the group editor. Code saves use runTransaction
 * directly. Each success announces a DataKind::Settings change.
 */
#include "admin/CatalogueService.h"

#include "admin/AdminAccess.h"
#include "admin/AdminKeys.h"
#include "admin/RowVersion.h"
#include "core/DataEvents.h"
#include "core/browse/Cells.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

namespace {

// The message is read as UTF-8; the focus is the name of the editor widget that should take focus.
ServiceOutcome refused(const char* message, const char* focus) {
  return ServiceOutcome::refuse(QString::fromUtf8(message), QString::fromLatin1(focus));
}

// What the editors show and write of a row, read as its version digests them.
const char* const kMenuColumns = "SELECT menu_kode, menu_label, menu_status FROM data_menu_master WHERE menu_id = ?";
// The same query serves codeEntry and RowVersion::unchanged, so the stored digest and the recheck
// cover the same three columns.
const char* const kCodeColumns = "SELECT combo_komponen, combo_kode, combo_text FROM kode_komponen WHERE combo_id = ?";

// Inside the save's transaction: whether a row other than `id` (empty: a new row) holds the key
// that `select` (its "?" bound to `key`, then to the id) looks for, compared as the table's unique
// key compares it. A row of the key that another save adds at the same moment still meets the
// unique key when this one writes (failed()).
ServiceOutcome keyFree(DbConnection& conn, const QString& select, QVariantList key, const QString& id,
                       const QString& existsText, const QString& focus) {
  // The id is bound last, for the "<> ?" of the query. A new row binds 0 in its place, so it is
  // compared against every row whose id is not 0.
  key << (id.isEmpty() ? QVariant(0) : QVariant(id));
  DbRecordSource rs;
  if (!rs.Open(select, conn, key)) return ServiceOutcome::serverError(rs.lastError());
  // Any row found means the key is taken, and the save is refused with focus on the key field.
  if (!rs.AtEnd()) return ServiceOutcome::refuse(existsText, focus);
  return {};
}

// A statement's failure; a clash on the table's unique key (an entry of the same key added at
// the same moment by another administrator) is the plain refusal.
ServiceOutcome failed(DbConnection& conn, const QString& existsText, const QString& focus) {
  // A duplicate-key error is shown as the same "exists" refusal as the earlier check; any other
  // error is a server error.
  if (conn.lastErrorNumber() == DbErr::DuplicateKey) return ServiceOutcome::refuse(existsText, focus);
  return ServiceOutcome::serverError(conn.lastError());
}

// Each row starts with an empty cell, and trailing adds one at the end. Menu entries give six
// cells: "", id, kode, label, status, "".
Result<QList<QStringList>> rowsOf(DbConnection& conn, const QString& sql, const QStringList& columns, bool trailing) {
  QList<QStringList> rows;
  DbRecordSource rs;
  const bool ok = rs.OpenEach(sql, conn, {}, [&](const DbRecordSource& r) {
    QStringList cells{QString()};
    for (const QString& c : columns) cells << Cells::cell(r, c);
    if (trailing) cells << QString();
    rows.append(cells);
    return true;
  });
  if (!ok) return Result<QList<QStringList>>::failure(rs.lastError());
  return rows;
}

}  // namespace

CatalogueService::CatalogueService(DbConnection& conn) : conn_(conn) {}

ServiceOutcome CatalogueService::checkRemove(const QString& id) {
  // An empty id is refused before any statement runs, with focus on the list.
  if (id.isEmpty()) return refused("Pilih data!", "ListView1");
  return {};
}

Result<QList<QStringList>> CatalogueService::menuEntries() {
  return rowsOf(conn_,
                QStringLiteral("SELECT menu_id, menu_kode, menu_label, menu_status FROM data_menu_master "
                               "ORDER BY menu_kode ASC "),
                {QStringLiteral("menu_id"), QStringLiteral("menu_kode"), QStringLiteral("menu_label"),
                 QStringLiteral("menu_status")},
                true);
}

// The parent is the first four characters: "010203" gives "0102", and a code of four characters or
// fewer is its own parent.
QString CatalogueService::menuParent(const QString& kode) { return kode.left(4); }

QString CatalogueService::menuExistsText() { return QStringLiteral("Kode menu sudah ada!"); }
QString CatalogueService::codeExistsText() { return QStringLiteral("Kode komponen sudah ada!"); }

Result<std::optional<MenuEntryInput>> CatalogueService::menuEntry(const QString& id) {
  DbRecordSource rs;
  if (!rs.Open(QLatin1String(kMenuColumns), conn_, {id}))
    return Result<std::optional<MenuEntryInput>>::failure(rs.lastError());
  // No row of that id gives a successful empty optional.
  if (rs.AtEnd()) return std::optional<MenuEntryInput>();
  using Cells::cell;
  return std::optional<MenuEntryInput>(MenuEntryInput{id, cell(rs, "menu_kode"), cell(rs, "menu_label"),
                                                      cell(rs, "menu_status"), RowVersion::ofRow(rs)});
}

Result<std::optional<CodeListInput>> CatalogueService::codeEntry(const QString& id) {
  DbRecordSource rs;
  if (!rs.Open(QLatin1String(kCodeColumns), conn_, {id}))
    return Result<std::optional<CodeListInput>>::failure(rs.lastError());
  if (rs.AtEnd()) return std::optional<CodeListInput>();
  using Cells::cell;
  return std::optional<CodeListInput>(CodeListInput{id, cell(rs, "combo_komponen"), cell(rs, "combo_kode"),
                                                    cell(rs, "combo_text"), RowVersion::ofRow(rs)});
}

ServiceOutcome CatalogueService::saveMenu(const MenuEntryInput& in, const std::function<void()>& waiting) {
  // The checks run in field order, so only the first empty field is reported.
  if (in.kode.isEmpty()) return refused("Kode menu belum diisi!", "txtKode");
  if (in.label.isEmpty()) return refused("Nama menu belum diisi!", "txtNama");
  if (in.status.isEmpty()) return refused("Status menu belum diisi!", "txtStatus");
  const QString parent = menuParent(in.kode);
  const QString focus = QStringLiteral("txtKode");
  // Runs inside the transaction that AdminAccess::save opens, after it has taken the rights lock.
  // It captures in and the locals by reference, which holds because it is called before saveMenu
  // returns.
  const auto writes = [&]() -> ServiceOutcome {
    // The version is checked only on an edit, so a change saved by another editor since this one
    // read the entry is refused.
    if (!in.id.isEmpty())
      if (ServiceOutcome u = RowVersion::unchanged(conn_, QLatin1String(kMenuColumns), in.id, in.version); !u.ok())
        return u;
    // The code compares as the table's unique key compares it.
    if (ServiceOutcome k = keyFree(conn_,
                                   QStringLiteral("SELECT menu_id FROM data_menu_master WHERE menu_kode = ? "
                                                  "AND menu_id <> ? FOR UPDATE"),
                                   {in.kode}, in.id, menuExistsText(), focus);
        !k.ok())
      return k;
    if (!in.id.isEmpty()) {
      if (!conn_.Execute(QStringLiteral("UPDATE data_menu_master SET menu_kode = ?, menu_parent = ?, menu_label = ?, "
                                        "menu_status = ? WHERE menu_id = ?"),
                         {in.kode, parent, in.label, in.status, in.id}))
        return failed(conn_, menuExistsText(), focus);
      return {};
    }
    if (!conn_.Execute(QStringLiteral("INSERT INTO data_menu_master (menu_kode, menu_parent, menu_label, "
                                      "menu_status) VALUES (?, ?, ?, ?)"),
                       {in.kode, parent, in.label, in.status}))
      return failed(conn_, menuExistsText(), focus);
    return {};
  };
  // The menu takes its captions from the catalogue: a label made "-" turns an item into a
  // separator, so a save that would take the group editor from the last user who has it is
  // refused like a save of the rights.
  const ServiceOutcome r = AdminAccess::save(conn_, writes, QStringLiteral("txtNama"), waiting);
  if (r.ok()) DataEvents::announce(DataKind::Settings, in.kode);
  return r;
}

ServiceOutcome CatalogueService::removeMenu(const QString& id, const std::function<void()>& waiting) {
  if (ServiceOutcome c = checkRemove(id); !c.ok()) return c;
  const auto writes = [&]() -> ServiceOutcome {
    if (!conn_.Execute(QStringLiteral("DELETE FROM data_menu_master WHERE menu_id = ?"), {id}))
      return ServiceOutcome::serverError(conn_.lastError());
    // A statement that ran but deleted nothing means the entry was already gone, reported as
    // notFound.
    if (conn_.affectedRows() == 0) return ServiceOutcome::notFound();
    return {};
  };
  // No field to focus, because the removal comes from the list.
  const ServiceOutcome r = AdminAccess::save(conn_, writes, QString(), waiting);
  if (!r.ok()) return r;
  DataEvents::announce(DataKind::Settings, id);
  return {};
}

Result<QList<QStringList>> CatalogueService::codeLists() {
  // Sorting by length first puts the component "9" before "10", where a plain text sort would put
  // "10" first.
  return rowsOf(conn_,
                QStringLiteral("SELECT combo_id, combo_komponen, combo_kode, combo_text FROM kode_komponen "
                               "ORDER BY CHAR_LENGTH(combo_komponen), combo_komponen, combo_kode ASC "),
                {QStringLiteral("combo_id"), QStringLiteral("combo_komponen"), QStringLiteral("combo_kode"),
                 QStringLiteral("combo_text")},
                false);
}

ServiceOutcome CatalogueService::saveCode(const CodeListInput& in) {
  if (in.komponen.isEmpty()) return refused("Komponen harus diisi!", "txtKomponen");
  if (in.kode.isEmpty()) return refused("Kode harus diisi!", "txtKode");
  if (in.text.isEmpty()) return refused("Combo text belum diisi!", "txtText");
  const QString focus = QStringLiteral("txtKode");
  // Not through AdminAccess::save: a code save takes no rights lock and runs no lockout check,
  // only its own transaction.
  const ServiceOutcome r = runTransaction(conn_, [&]() -> ServiceOutcome {
    if (!in.id.isEmpty())
      if (ServiceOutcome u = RowVersion::unchanged(conn_, QLatin1String(kCodeColumns), in.id, in.version); !u.ok())
        return u;
    if (ServiceOutcome k = keyFree(conn_,
                                   QStringLiteral("SELECT combo_id FROM kode_komponen WHERE combo_komponen = ? "
                                                  "AND combo_kode = ? AND combo_id <> ? FOR UPDATE"),
                                   {in.komponen, in.kode}, in.id, codeExistsText(), focus);
        !k.ok())
      return k;
    if (!in.id.isEmpty()) {
      if (!conn_.Execute(QStringLiteral("UPDATE kode_komponen SET combo_komponen = ?, combo_kode = ?, combo_text = ? "
                                        "WHERE combo_id = ?"),
                         {in.komponen, in.kode, in.text, in.id}))
        return failed(conn_, codeExistsText(), focus);
      return {};
    }
    if (!conn_.Execute(QStringLiteral("INSERT INTO kode_komponen SET combo_komponen = ?, combo_kode = ?, "
                                      "combo_text = ?"),
                       {in.komponen, in.kode, in.text}))
      return failed(conn_, codeExistsText(), focus);
    return {};
  });
  // Announced with the component name, while removeCode announces with the row id.
  if (r.ok()) DataEvents::announce(DataKind::Settings, in.komponen);
  return r;
}

ServiceOutcome CatalogueService::removeCode(const QString& id) {
  if (ServiceOutcome c = checkRemove(id); !c.ok()) return c;
  // A single statement run outside any explicit transaction, followed by the same notFound check
  // as removeMenu.
  if (!conn_.Execute(QStringLiteral("DELETE FROM kode_komponen WHERE combo_id = ?"), {id}))
    return ServiceOutcome::serverError(conn_.lastError());
  if (conn_.affectedRows() == 0) return ServiceOutcome::notFound();
  DataEvents::announce(DataKind::Settings, id);
  return {};
}
