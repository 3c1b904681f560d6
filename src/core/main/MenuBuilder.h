#pragma once
// The menu of an access group, built from its kode_menu rows in key order.

#include <QList>
#include <QSet>
#include <QString>
#include <vector>

#include "core/Result.h"

class DbConnection;

struct MenuNode {
  QString key;  // "" for a separator
  QString caption;
  bool separator = false;
  std::vector<MenuNode> children;
};

struct MenuRow {
  QString kode;
  QString label;
};

namespace MenuBuilder {
// Reads the group's rows ("menu_set" 1, key order). Returns false when the query failed.
bool readRows(DbConnection& conn, const QString& group, QList<MenuRow>& rows);
// Builds the tree: a child attaches to the most recent item of the level above in key order.
std::vector<MenuNode> build(const QList<MenuRow>& rows);
// Every key the rows grant.
QSet<QString> grantedKeys(const QList<MenuRow>& rows);
// Whether the group holds the key now ("menu_set" 1), asked at every open so that a right
// revoked during a session counts at once. One lookup of the (group, key) index.
Result<bool> isGranted(DbConnection& conn, const QString& group, const QString& key);
}  // namespace MenuBuilder
