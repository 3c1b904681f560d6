#pragma once
// Two small catalogues edited row by row: the menu catalogue (data_menu_master) and the code
// lists (kode_komponen). A row is loaded from the list by its id; a save updates that row or,
// with no id, adds one; a delete removes the row of the id.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;

struct MenuEntryInput {
  QString id, kode, label, status;
  // The entry as the editor read it (menuEntry()): a save of an entry another administrator
  // changed since is refused and writes nothing. Null: not compared.
  QString version = {};
};

struct CodeListInput {
  QString id, komponen, kode, text;
  QString version = {};  // as MenuEntryInput::version (codeEntry())
};

class CatalogueService {
public:
  explicit CatalogueService(DbConnection& conn);

  // Menu catalogue, in code order: "", id, code, label, status, "".
  Result<QList<QStringList>> menuEntries();
  // One entry by its id as it is now (an editor loads what it edits afresh, not the list's copy);
  // nothing when it is gone.
  Result<std::optional<MenuEntryInput>> menuEntry(const QString& id);
  // The branch's level-1 code of a menu code: its first four characters.
  static QString menuParent(const QString& kode);
  // A save whose code another entry has is refused (menuExistsText(), decided inside the save's
  // transaction, a clash with an entry added at the same moment included), and so is an edit of an
  // entry changed since in.version was read (AdminKeys::changedText()). A save or delete that
  // would leave no active user able to open the group editor (a label "-" makes a separator of the
  // menu's item) is refused (AdminAccess), and so is one that waited as long as it may for another
  // administrator's save (`waiting` is called when it starts to wait).
  ServiceOutcome saveMenu(const MenuEntryInput& in, const std::function<void()>& waiting = {});
  ServiceOutcome removeMenu(const QString& id, const std::function<void()>& waiting = {});

  // Code lists, shorter group codes first, then group and code: "", id, group, code, text.
  Result<QList<QStringList>> codeLists();
  Result<std::optional<CodeListInput>> codeEntry(const QString& id);
  // A group and code another row has is refused (codeExistsText()), as the menu's code is; so is
  // an edit of a row changed since in.version was read.
  ServiceOutcome saveCode(const CodeListInput& in);
  ServiceOutcome removeCode(const QString& id);

  // A delete with no row loaded.
  static ServiceOutcome checkRemove(const QString& id);

  // The refusals of a code that exists.
  static QString menuExistsText();
  static QString codeExistsText();

private:
  DbConnection& conn_;
};
