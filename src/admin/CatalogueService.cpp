#include "admin/CatalogueService.h"

#include "admin/AdminAccess.h"
#include "core/DataEvents.h"
#include "core/browse/Cells.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

namespace {

ServiceOutcome refused(const char* message, const char* focus) {
  return ServiceOutcome::refuse(QString::fromUtf8(message), QString::fromLatin1(focus));
}

// One statement that changes the row of an id; NotFound when the row is gone.
ServiceOutcome changeRow(DbConnection& conn, const QString& sql, const QVariantList& params, const QString& table,
                         const QString& idColumn, const QString& id) {
  if (!conn.Execute(sql, params)) return ServiceOutcome::serverError(conn.lastError());
  if (conn.affectedRows() > 0) return {};
  // Nothing changed: the row may hold these values already, or be gone.
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT 1 AS ada FROM %1 WHERE %2 = ?").arg(table, idColumn), conn, {id}))
    return ServiceOutcome::serverError(rs.lastError());
  return rs.AtEnd() ? ServiceOutcome::notFound() : ServiceOutcome{};
}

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

QString CatalogueService::menuParent(const QString& kode) { return kode.left(4); }

ServiceOutcome CatalogueService::saveMenu(const MenuEntryInput& in, const std::function<void()>& waiting) {
  if (in.kode.isEmpty()) return refused("Kode menu belum diisi!", "txtKode");
  if (in.label.isEmpty()) return refused("Nama menu belum diisi!", "txtNama");
  if (in.status.isEmpty()) return refused("Status menu belum diisi!", "txtStatus");
  const QString parent = menuParent(in.kode);
  const auto writes = [&]() -> ServiceOutcome {
    if (!in.id.isEmpty())
      return changeRow(conn_,
                       QStringLiteral("UPDATE data_menu_master SET menu_kode = ?, menu_parent = ?, menu_label = ?, "
                                      "menu_status = ? WHERE menu_id = ?"),
                       {in.kode, parent, in.label, in.status, in.id}, QStringLiteral("data_menu_master"),
                       QStringLiteral("menu_id"), in.id);
    if (!conn_.Execute(QStringLiteral("INSERT INTO data_menu_master (menu_kode, menu_parent, menu_label, "
                                      "menu_status) VALUES (?, ?, ?, ?)"),
                       {in.kode, parent, in.label, in.status}))
      return ServiceOutcome::serverError(conn_.lastError());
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
    if (conn_.affectedRows() == 0) return ServiceOutcome::notFound();
    return {};
  };
  const ServiceOutcome r = AdminAccess::save(conn_, writes, QString(), waiting);
  if (!r.ok()) return r;
  DataEvents::announce(DataKind::Settings, id);
  return {};
}

Result<QList<QStringList>> CatalogueService::codeLists() {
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
  ServiceOutcome r;
  if (!in.id.isEmpty()) {
    r = changeRow(conn_,
                  QStringLiteral("UPDATE kode_komponen SET combo_komponen = ?, combo_kode = ?, combo_text = ? "
                                 "WHERE combo_id = ?"),
                  {in.komponen, in.kode, in.text, in.id}, QStringLiteral("kode_komponen"), QStringLiteral("combo_id"),
                  in.id);
  } else if (!conn_.Execute(QStringLiteral("INSERT INTO kode_komponen SET combo_komponen = ?, combo_kode = ?, "
                                           "combo_text = ?"),
                            {in.komponen, in.kode, in.text})) {
    r = ServiceOutcome::serverError(conn_.lastError());
  }
  if (r.ok()) DataEvents::announce(DataKind::Settings, in.komponen);
  return r;
}

ServiceOutcome CatalogueService::removeCode(const QString& id) {
  if (ServiceOutcome c = checkRemove(id); !c.ok()) return c;
  if (!conn_.Execute(QStringLiteral("DELETE FROM kode_komponen WHERE combo_id = ?"), {id}))
    return ServiceOutcome::serverError(conn_.lastError());
  if (conn_.affectedRows() == 0) return ServiceOutcome::notFound();
  DataEvents::announce(DataKind::Settings, id);
  return {};
}
