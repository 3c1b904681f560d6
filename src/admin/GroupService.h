#pragma once
// The access groups and their menu rights: the tree of grantable menu entries, the rights a
// group holds, and the save of a group with its rights.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;
struct Session;

struct CatalogueRow {
  QString kode;
  QString label;
};

// One node of the rights tree, in the catalogue's order.
struct RightsNode {
  QString text;     // the code's digits, ". " and the label
  QString kode;     // the menu key the node grants: "mn" and the digits
  int parent = -1;  // index of the parent node; -1 at the top
  bool bold = false;
};

namespace RightsTree {
// The grantable entries of the catalogue (active, in key order) as tree nodes. Top-level digits
// "00" to "09" give three levels, "10" to "19" two, others none; an entry whose parent has no
// node yet has none either.
std::vector<RightsNode> build(const QList<CatalogueRow>& catalogue);
// The rights list's name of a key: the part of its label between the first and the second ".",
// trimmed (the whole label when it holds no "."), indented three blanks on the second level and
// six on the third.
QString rightName(const QString& kode, const QString& label);
}  // namespace RightsTree

struct GroupInput {
  QString kode;  // drawn by the add
  QString nama;
  QString akses;  // chosen access code: "1" all offices, "2" own office
  QString keterangan;
  // What load() (or version()) gave when the editor read the group; an edit of a group whose
  // row, rights or offered catalogue changed since is refused and writes nothing. A successful
  // save sets it to the group as saved. Null: not compared (a new group).
  QString version = {};
};

// The group as its editor shows it and a save writes over it, read at one moment.
struct GroupRecord {
  GroupInput input;               // the group's row; input.version the digest of all of it
  QList<CatalogueRow> catalogue;  // the tree's entries (catalogue())
  QList<QStringList> rights;      // the rights list (rights())
};

// One node of the tree as the save writes it.
struct RightChoice {
  QString kode;
  bool set = false;
};

class GroupService {
public:
  GroupService(DbConnection& conn, const Session& session);

  // Active catalogue entries in key order.
  Result<QList<CatalogueRow>> catalogue();
  // The rights list of a group: the granted keys in the order they were written, each as the
  // list's cells (cell 0 empty, "Kode", "Menu", "Nama").
  Result<QList<QStringList>> rights(const QString& group);
  // The group as a save writes it over: its name, access and description, every rights row (key
  // and tick) and the catalogue entries its tree offers, as one digest.
  Result<QString> version(const QString& group);
  // What the editor shows of a group, read by one statement so that the boxes, the tree, the
  // rights list and the version are of one moment (never the list's copy of the group). Nothing
  // when the group is gone.
  Result<std::optional<GroupRecord>> load(const QString& group);

  // Checks in their order, then in one transaction: the group row (an add draws its code), the
  // group's old rights removed and one row per tree node written. `loadError` is the server's
  // text when the editor could not load the group, its tree or its rights: the save is then
  // refused before any other check, since it would write every right as not granted. An edit whose group another
  // administrator saved since the editor read it (in.version) is refused with
  // AdminAccess::changedText(), decided after the rights lock. A save that would leave no active user
  // able to open the group editor is refused (AdminAccess), and writes nothing; so is one that
  // waited as long as it may for another administrator's save (`waiting` is called when it starts
  // to wait).
  ServiceOutcome save(const QString& view, GroupInput& in, const std::vector<RightChoice>& nodes,
                      const QString& loadError = {}, const std::function<void()>& waiting = {});

private:
  DbConnection& conn_;
  const Session& session_;
};
