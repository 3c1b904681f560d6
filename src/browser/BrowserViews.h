#pragma once
// The views of the master-data browser: for each view code its title, buttons, search rule,
// columns, statement and how a result row becomes the cells of a list row. The browser window
// (frmData) shows what this table says; fill() runs a view's statement on a connection.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

#include "core/browse/BrowserView.h"
#include "core/db/PackedRows.h"
#include "core/ui/ListView.h"

class DbConnection;
class DbRecordSource;

namespace Browser {

// The view of a code (compared exactly, case included): a view a subsystem registered, else the
// browser's own table; nullptr for a code in neither.
const View* find(const QString& code);
// Every code: the browser's own table in table order, then the registered views.
QStringList codes();

// The number of characters of a search text, as the user counts them (blanks included, a
// character outside the basic plane counts once).
int searchLength(const QString& text);

struct FillResult {
  int count = 0;                        // rows of the result
  std::function<QStringList(int)> row;  // the cells of row i: cell 0 empty, then cells 1..n
  PackedRowsPtr rows;                   // the same rows, as read
  bool sent = false;                    // a statement went to the server
  bool ok = true;                       // false: the statement failed (rows empty)
  QString error;                        // the server's text when it failed (for the log)
};

// Runs the view's statement (with its search, when the view searches and the text asks for one)
// on conn and returns the rows. A text shorter than the view's minimum sends nothing.
FillResult fill(const View& view, const QString& searchText, DbConnection& conn);
// The same, reading only the first `limit` rows of the statement, in its own order (LIMIT).
FillResult fillFirst(const View& view, const QString& searchText, DbConnection& conn, int limit);

// The statement and values fill() would send for this text; empty statement: nothing is sent.
struct Statement {
  QString sql;
  QVariantList params;
  bool unlessFound = false;  // a search step skipped when an earlier step found rows
  QString error;             // why nothing can be sent (a code no view is registered under)
};
Statement statementFor(const View& view, const QString& searchText);
// The same for the view of a code; a code no view is registered under gives no statement and
// says so in `error`, instead of being taken for a view.
Statement statementFor(const QString& code, const QString& searchText);

// Rows a search shows before its whole result is in: a screenful at least.
inline constexpr int kFirstScreen = 100;

// The statements of a search as you type, run in order off the window's thread: the rows an
// index finds for a text typed from the start of a name (when the view has such a condition;
// they are among the search's rows), the first screenful of the search (when the index found
// none), then its whole result (the statement fill() sends, whose rows are the list's in the end).
std::vector<Statement> searchSteps(const View& view, const QString& searchText);

// A list opens with its first screenful (fillFirst) read at once; when that screenful is full,
// the whole statement is read off the window's thread.
inline bool openIsWhole(const FillResult& firstScreen) { return firstScreen.count < kFirstScreen; }

// A result row as the list holds it: cell 0 empty, then the view's cells.
std::function<QStringList(const DbRecordSource&)> rowCells(const View& view);
// The same row packed straight from the bytes of a row read row by row (the view's pack); empty
// for a view that has no packed form (its cells' texts are packed).
std::function<void(const DbRecordSource&, PackedRows&)> rowPacker(const View& view);

}  // namespace Browser
