#include "core/main/MenuBuilder.h"

#include "core/FormProcs.h"
#include "core/db/DbRecordSource.h"

namespace MenuBuilder {

bool readRows(DbConnection& conn, const QString& group, QList<MenuRow>& rows) {
  rows.clear();
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT menu_kode, GetMenuLabel(menu_kode) as menu_label FROM kode_menu "
                              "WHERE menu_group = ?  AND menu_set = 1 ORDER BY menu_kode ASC "),
               conn, {group}))
    return false;
  for (; !rs.AtEnd(); rs.MoveNext()) rows.append({rs.text(QStringLiteral("menu_kode")), rs.text(QStringLiteral("menu_label"))});
  return true;
}

std::vector<MenuNode> build(const QList<MenuRow>& rows) {
  std::vector<MenuNode> top;
  MenuNode* level1 = nullptr;
  MenuNode* level2 = nullptr;
  for (const MenuRow& r : rows) {
    const QString text = r.kode.mid(2) + QStringLiteral(". ") + r.label;
    const QString part = AmbilBagian(text, QStringLiteral("."), 2);
    switch (r.kode.size()) {
      case 4:
        top.push_back({r.kode, part, false, {}});
        level1 = &top.back();
        level2 = nullptr;
        break;
      case 6:
        if (!level1) { level2 = nullptr; break; }
        if (part == QLatin1String("-")) level1->children.push_back({QString(), QString(), true, {}});
        else level1->children.push_back({r.kode, text, false, {}});
        level2 = &level1->children.back();  // a separator row is the current second level too
        break;
      case 8:
        if (!level2) break;
        if (part == QLatin1String("-")) level2->children.push_back({QString(), QString(), true, {}});
        else level2->children.push_back({r.kode, text, false, {}});
        break;
      default:
        break;
    }
  }
  return top;
}

QSet<QString> grantedKeys(const QList<MenuRow>& rows) {
  QSet<QString> keys;
  for (const MenuRow& r : rows) keys.insert(r.kode);
  return keys;
}

}  // namespace MenuBuilder
