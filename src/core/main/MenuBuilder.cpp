#include "core/main/MenuBuilder.h"

#include "core/TextParse.h"
#include "core/db/DbRecordSource.h"

namespace MenuBuilder {

bool readRows(DbConnection& conn, const QString& group, QList<MenuRow>& rows) {
  rows.clear();
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT menu_kode, GetMenuLabel(menu_kode) as menu_label FROM kode_menu "
                              "WHERE menu_group = ?  AND menu_set = 1 ORDER BY menu_kode ASC "),
               conn, {group}))
    return false;
  for (; !rs.AtEnd(); rs.MoveNext())
    rows.append({rs.text(QStringLiteral("menu_kode")), rs.text(QStringLiteral("menu_label"))});
  return true;
}

std::vector<MenuNode> build(const QList<MenuRow>& rows) {
  std::vector<MenuNode> top;
  // The current item of each level, by position: a child hangs from the most recent row of the
  // level above in key order. A new top-level row does not end the current second level, so a
  // third-level row whose second-level row the group lacks lands under the preceding
  // second-level item, whichever top-level item that one is under.
  int level1 = -1;
  int level2Top = -1, level2 = -1;
  for (const MenuRow& r : rows) {
    const QString text = r.kode.mid(2) + QStringLiteral(". ") + r.label;
    const QString part = AmbilBagian(text, QStringLiteral("."), 2);
    const bool separator = part == QLatin1String("-");
    switch (r.kode.size()) {
      case 4:
        top.push_back({r.kode, part, false, {}});
        level1 = int(top.size()) - 1;
        break;
      case 6: {
        if (level1 < 0) {
          level2Top = level2 = -1;
          break;
        }
        std::vector<MenuNode>& into = top[size_t(level1)].children;
        if (separator)
          into.push_back({QString(), QString(), true, {}});
        else
          into.push_back({r.kode, text, false, {}});
        level2Top = level1;  // a separator row is the current second level too
        level2 = int(into.size()) - 1;
        break;
      }
      case 8: {
        if (level2 < 0) break;
        std::vector<MenuNode>& into = top[size_t(level2Top)].children[size_t(level2)].children;
        if (separator)
          into.push_back({QString(), QString(), true, {}});
        else
          into.push_back({r.kode, text, false, {}});
        break;
      }
      default:
        break;
    }
  }
  return top;
}

Result<bool> isGranted(DbConnection& conn, const QString& group, const QString& key) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral(
                   "SELECT 1 AS ada FROM kode_menu WHERE menu_group = ? AND menu_kode = ? AND menu_set = 1 LIMIT 1"),
               conn, {group, key}))
    return Result<bool>::failure(rs.lastError());
  return !rs.AtEnd();
}

QSet<QString> grantedKeys(const QList<MenuRow>& rows) {
  QSet<QString> keys;
  for (const MenuRow& r : rows) keys.insert(r.kode);
  return keys;
}

}  // namespace MenuBuilder
