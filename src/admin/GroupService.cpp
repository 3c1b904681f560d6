#include "admin/GroupService.h"

#include <QCryptographicHash>
#include <algorithm>

#include "admin/AdminAccess.h"
#include "admin/AdminKeys.h"
#include "core/DataEvents.h"
#include "core/Session.h"
#include "core/TextParse.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

namespace {

ServiceOutcome refused(const char* message, const char* focus) {
  return ServiceOutcome::refuse(QString::fromUtf8(message), QString::fromLatin1(focus));
}

// Group codes are plain decimal numbers in a five-character column.
constexpr qint64 kLastGroupCode = 99999;
// Rows per insert of the rights rewrite.
constexpr int kRowsPerInsert = 500;

// What a save of a group writes over, as read at one moment: the group's row, its rights rows
// (key and tick) and the catalogue entries its editor's tree offers (key and label).
struct GroupState {
  bool exists = false;
  QString nama, akses, keterangan;
  QList<QPair<QString, QString>> rights;
  QList<CatalogueRow> catalogue;
};

// The state as one digest (GroupService::version), whatever order its rows were read in.
QString digest(GroupState s) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  const auto add = [&h](const QString& text) {
    const QByteArray b = text.toUtf8();
    h.addData(QByteArray::number(b.size()) + ':');
    h.addData(b);
  };
  if (s.exists) {
    add(s.nama);
    add(s.akses);
    add(s.keterangan);
  } else {
    add(QStringLiteral("-"));
  }
  std::sort(s.rights.begin(), s.rights.end());
  add(QString::number(s.rights.size()));
  for (const auto& [kode, set] : s.rights) {
    add(kode);
    add(set);
  }
  std::sort(s.catalogue.begin(), s.catalogue.end(),
            [](const CatalogueRow& a, const CatalogueRow& b) { return a.kode < b.kode; });
  add(QString::number(s.catalogue.size()));
  for (const CatalogueRow& c : s.catalogue) {
    add(c.kode);
    add(c.label);
  }
  return QString::fromLatin1(h.result().toHex());
}

// The columns as both readers give them, so that their texts agree.
const char* const kGroupColumns = "group_nama, CAST(group_akses AS CHAR) AS group_akses, group_keterangan";
const char* const kOffered = "FROM data_menu_master WHERE menu_status = '1'";

// The state under the save's locks: the group's row and its rights rows locked (the catalogue's
// writers queue on the rights lock the save holds).
Result<QString> lockedVersion(DbConnection& conn, const QString& group) {
  GroupState st;
  DbRecordSource g;
  if (!g.Open(QStringLiteral("SELECT %1 FROM data_pengguna_group WHERE group_kode = ? FOR UPDATE")
                  .arg(QLatin1String(kGroupColumns)),
              conn, {group}))
    return Result<QString>::failure(g.lastError());
  if (!g.AtEnd()) {
    st.exists = true;
    st.nama = g.text(QStringLiteral("group_nama"));
    st.akses = g.text(QStringLiteral("group_akses"));
    st.keterangan = g.text(QStringLiteral("group_keterangan"));
  }
  g.Close();
  DbRecordSource rs;
  bool ok = rs.OpenEach(QStringLiteral("SELECT menu_kode, CAST(menu_set AS CHAR) AS menu_set FROM kode_menu "
                                       "WHERE menu_group = ? FOR UPDATE"),
                        conn, {group}, [&st](const DbRecordSource& r) {
                          st.rights.append({r.text(QStringLiteral("menu_kode")), r.text(QStringLiteral("menu_set"))});
                          return true;
                        });
  if (!ok) return Result<QString>::failure(rs.lastError());
  DbRecordSource cat;
  ok = cat.OpenEach(QStringLiteral("SELECT menu_kode, menu_label ") + QLatin1String(kOffered), conn, {},
                    [&st](const DbRecordSource& r) {
                      st.catalogue.append({r.text(QStringLiteral("menu_kode")), r.text(QStringLiteral("menu_label"))});
                      return true;
                    });
  if (!ok) return Result<QString>::failure(cat.lastError());
  return digest(st);
}

}  // namespace

namespace RightsTree {

std::vector<RightsNode> build(const QList<CatalogueRow>& catalogue) {
  std::vector<RightsNode> nodes;
  int top = -1;     // the last top-level node
  int branch = -1;  // the last node added at the top level or the second
  for (const CatalogueRow& row : catalogue) {
    const QString d = row.kode.mid(2).left(20);
    QString s;
    if (d.startsWith(QLatin1Char('0')))
      s = d.mid(1);
    else if (d.startsWith(QLatin1Char('1')))
      s = d;
    else
      continue;
    RightsNode n;
    n.text = d + QStringLiteral(". ") + row.label;
    n.kode = QStringLiteral("mn") + d;
    n.bold = d.size() == 2;
    switch (s.size()) {
      case 1:
      case 2:
        nodes.push_back(n);
        top = branch = int(nodes.size()) - 1;
        break;
      case 3:
      case 4:
        if (top < 0) continue;
        n.parent = top;
        nodes.push_back(n);
        branch = int(nodes.size()) - 1;
        break;
      case 5:
        if (branch < 0) continue;
        n.parent = branch;
        nodes.push_back(n);
        break;
      default:
        break;
    }
  }
  return nodes;
}

QString rightName(const QString& kode, const QString& label) {
  QString name = AmbilBagian(label, QStringLiteral("."), 2);
  if (!label.contains(QLatin1Char('.'))) name = label;
  if (kode.size() == 6) return QStringLiteral("   ") + name;
  if (kode.size() == 8) return QStringLiteral("      ") + name;
  return name;
}

}  // namespace RightsTree

GroupService::GroupService(DbConnection& conn, const Session& session) : conn_(conn), session_(session) {}

Result<QList<CatalogueRow>> GroupService::catalogue() {
  QList<CatalogueRow> rows;
  DbRecordSource rs;
  const bool ok =
      rs.OpenEach(QStringLiteral("SELECT menu_kode, menu_label FROM data_menu_master WHERE menu_status = '1' "
                                 "ORDER BY menu_kode ASC"),
                  conn_, {}, [&rows](const DbRecordSource& r) {
                    rows.append({r.text(QStringLiteral("menu_kode")), r.text(QStringLiteral("menu_label"))});
                    return true;
                  });
  if (!ok) return Result<QList<CatalogueRow>>::failure(rs.lastError());
  return rows;
}

Result<QList<QStringList>> GroupService::rights(const QString& group) {
  QList<QStringList> rows;
  DbRecordSource rs;
  // The label as the menu shows it: the catalogue's, or the key itself when the catalogue has
  // no such entry.
  const bool ok = rs.OpenEach(
      QStringLiteral("SELECT k.menu_kode, COALESCE(m.menu_label, k.menu_kode) AS MenuLabel FROM kode_menu k "
                     "LEFT JOIN data_menu_master m ON m.menu_kode = k.menu_kode "
                     "WHERE k.menu_group = ? AND k.menu_set = '1' ORDER BY k.menu_id ASC"),
      conn_, {group}, [&rows](const DbRecordSource& r) {
        const QString kode = r.text(QStringLiteral("menu_kode"));
        rows.append({QString(), kode, kode, RightsTree::rightName(kode, r.text(QStringLiteral("MenuLabel")))});
        return true;
      });
  if (!ok) return Result<QList<QStringList>>::failure(rs.lastError());
  return rows;
}

Result<QString> GroupService::version(const QString& group) {
  const Result<std::optional<GroupRecord>> r = load(group);
  if (!r) return Result<QString>::failure(r.error());
  if (!*r) return digest({});
  return (*r)->input.version;
}

Result<std::optional<GroupRecord>> GroupService::load(const QString& group) {
  // One statement reads one moment of the table data: the group's row (part 0), its rights rows
  // in the order they were written (part 1) and the offered catalogue in key order (part 2).
  GroupState st;
  GroupRecord rec;
  DbRecordSource rs;
  const bool ok = rs.OpenEach(
      QStringLiteral("SELECT 0 AS part, 0 AS n, %1, NULL AS menu_kode, NULL AS menu_set, NULL AS menu_label "
                     "FROM data_pengguna_group WHERE group_kode = ? "
                     "UNION ALL SELECT 1, k.menu_id, NULL, NULL, NULL, k.menu_kode, CAST(k.menu_set AS CHAR), "
                     "COALESCE(m.menu_label, k.menu_kode) FROM kode_menu k "
                     "LEFT JOIN data_menu_master m ON m.menu_kode = k.menu_kode WHERE k.menu_group = ? "
                     "UNION ALL SELECT 2, 0, NULL, NULL, NULL, menu_kode, NULL, menu_label %2 "
                     "ORDER BY part, n, menu_kode")
          .arg(QLatin1String(kGroupColumns), QLatin1String(kOffered)),
      conn_, {group, group}, [&](const DbRecordSource& r) {
        const QString kode = r.text(QStringLiteral("menu_kode"));
        switch (r.integer(QStringLiteral("part"))) {
          case 0:
            st.exists = true;
            st.nama = r.text(QStringLiteral("group_nama"));
            st.akses = r.text(QStringLiteral("group_akses"));
            st.keterangan = r.text(QStringLiteral("group_keterangan"));
            break;
          case 1: {
            const QString set = r.text(QStringLiteral("menu_set"));
            st.rights.append({kode, set});
            if (set == QLatin1String("1"))
              rec.rights.append(
                  {QString(), kode, kode, RightsTree::rightName(kode, r.text(QStringLiteral("menu_label")))});
            break;
          }
          default: {
            const CatalogueRow c{kode, r.text(QStringLiteral("menu_label"))};
            st.catalogue.append(c);
            rec.catalogue.append(c);
            break;
          }
        }
        return true;
      });
  if (!ok) return Result<std::optional<GroupRecord>>::failure(rs.lastError());
  if (!st.exists) return std::optional<GroupRecord>();
  rec.input.kode = group;
  rec.input.nama = st.nama;
  rec.input.akses = st.akses;
  rec.input.keterangan = st.keterangan;
  rec.input.version = digest(st);
  return std::optional<GroupRecord>(std::move(rec));
}

ServiceOutcome GroupService::save(const QString& view, GroupInput& in, const std::vector<RightChoice>& nodes,
                                  const QString& loadError, const std::function<void()>& waiting) {
  // An editor that could not read the group shows boxes that are not the group's: whatever was
  // typed into them, the save says why it cannot go on.
  if (!loadError.isNull()) return ServiceOutcome::serverError(loadError);
  if (in.nama.isEmpty()) return refused("Nama group belum diisi!", "txtNama");
  if (in.akses.isEmpty()) return refused("Jenis Akses belum diisi!", "cboJenis");
  if (in.keterangan.isEmpty()) return refused("Keterangan belum diisi!", "txtKet");
  const bool adding = view == QLatin1String("tambah");

  QString kode = in.kode;
  QString saved;  // the group's version as this save leaves it
  const auto writes = [&]() -> ServiceOutcome {
    if (adding) {
      // The largest code read under lock: two administrators adding at once draw one after the
      // other.
      DbRecordSource rs;
      if (!rs.Open(QStringLiteral("SELECT MAX(CAST(group_kode AS UNSIGNED)) AS n FROM data_pengguna_group FOR UPDATE"),
                   conn_))
        return ServiceOutcome::serverError(rs.lastError());
      const qint64 next = rs.integer(QStringLiteral("n")) + 1;
      if (next > kLastGroupCode) return ServiceOutcome::refuse(AdminKeys::keyFullText());
      kode = QString::number(next);
      if (!conn_.Execute(QStringLiteral("INSERT INTO data_pengguna_group (group_kode, group_nama, group_akses, "
                                        "group_cadangan, group_keterangan, group_reg_date, group_reg_ip, "
                                        "group_reg_alias, group_upd_date, group_upd_ip, group_upd_alias) "
                                        "VALUES (?, ?, ?, '', ?, NOW(), ?, ?, NULL, '', '')"),
                         {kode, in.nama, in.akses, in.keterangan, session_.xIp, session_.xUserAlias}))
        return ServiceOutcome::serverError(conn_.lastError());
    } else {
      // The group's row is held until the commit: a second administrator saving the same group
      // waits and then writes a whole set of his own.
      DbRecordSource rs;
      if (!rs.Open(QStringLiteral("SELECT group_kode FROM data_pengguna_group WHERE group_kode = ? FOR UPDATE"), conn_,
                   {kode}))
        return ServiceOutcome::serverError(rs.lastError());
      if (rs.AtEnd()) return ServiceOutcome::notFound();
      rs.Close();
      // Another administrator's save since the editor read the group would be undone: refused.
      if (!in.version.isNull()) {
        const Result<QString> now = lockedVersion(conn_, kode);
        if (!now) return ServiceOutcome::serverError(now.error());
        if (*now != in.version) return ServiceOutcome::refuse(AdminAccess::changedText());
      }
      if (!conn_.Execute(QStringLiteral("UPDATE data_pengguna_group SET group_nama = ?, group_akses = ?, "
                                        "group_keterangan = ?, group_upd_date = NOW(), group_upd_ip = ?, "
                                        "group_upd_alias = ? WHERE group_kode = ?"),
                         {in.nama, in.akses, in.keterangan, session_.xIp, session_.xUserAlias, kode}))
        return ServiceOutcome::serverError(conn_.lastError());
    }
    if (!conn_.Execute(QStringLiteral("DELETE FROM kode_menu WHERE menu_group = ?"), {kode}))
      return ServiceOutcome::serverError(conn_.lastError());
    for (size_t from = 0; from < nodes.size(); from += kRowsPerInsert) {
      const size_t to = std::min(nodes.size(), from + kRowsPerInsert);
      QString sql = QStringLiteral(
          "INSERT INTO kode_menu (menu_group, menu_kode, menu_set, menu_reg_date, "
          "menu_reg_ip, menu_reg_alias) VALUES ");
      QVariantList params;
      params.reserve(int(to - from) * 5);
      for (size_t i = from; i < to; ++i) {
        if (i > from) sql += QLatin1Char(',');
        sql += QStringLiteral("(?, ?, ?, NOW(), ?, ?)");
        params << kode << nodes[i].kode << (nodes[i].set ? 1 : 0) << session_.xIp << session_.xUserAlias;
      }
      if (!conn_.Execute(sql, params)) return ServiceOutcome::serverError(conn_.lastError());
    }
    const Result<QString> after = lockedVersion(conn_, kode);
    if (!after) return ServiceOutcome::serverError(after.error());
    saved = *after;
    return {};
  };
  // Decided from the database inside the transaction: the rights as this save leaves them and
  // the active users of every group.
  const ServiceOutcome r = AdminAccess::save(conn_, writes, QStringLiteral("treeview1"), waiting);
  if (!r.ok()) return r;
  in.kode = kode;
  in.version = saved;
  DataEvents::announce(DataKind::Users, kode);
  return {};
}
