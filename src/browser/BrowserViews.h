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

#include "core/ui/ListView.h"

class DbConnection;
class DbRecordSource;

namespace Browser {

enum class SearchBox {
  Shown,    // box and "Cari" shown, typing does nothing
  Reloads,  // box and "Cari" shown, each change refills the list
  Hidden,
};

enum class Buttons {
  Design,   // add and edit keep their design captions " Cetak" / " Filter"
  Set,      // captions set by the view
  Hidden,   // both hidden
};

struct View {
  QString code;
  QString title;
  SearchBox search = SearchBox::Shown;
  int searchMinLength = 1;  // characters (blanks included) from which a search is sent
  Buttons buttons = Buttons::Design;
  QString addCaption;
  QString editCaption;
  QString editor;                // the form that add and edit open; empty: none
  bool doubleClickEdits = false;
  QString countText = QStringLiteral("JUMLAH : ");
  QList<ListColumn> columns;     // column 0 (the placeholder) included; empty: no layout/fill
  QString statement;             // the full list
  QString searchCondition;       // appended for a search; every "?" gets '%' + text + '%'
  // Extra values for the "?" of the statement itself (the activity log's client date).
  std::function<QVariantList()> statementParams;
  // Cells 1..n of one result row (cell 0 is left empty by fill()).
  std::function<QStringList(const DbRecordSource&)> cells;

  bool hasSteps() const { return !columns.isEmpty(); }
};

// The view of a code (compared exactly, case included); nullptr for a code not in the table.
const View* find(const QString& code);
// Every code in the table, in table order.
QStringList codes();

// The number of characters of a search text, as the user counts them (blanks included, a
// character outside the basic plane counts once).
int searchLength(const QString& text);

struct FillResult {
  int count = 0;                            // rows of the result
  std::function<QStringList(int)> row;      // the cells of row i: cell 0 empty, then cells 1..n
  bool sent = false;              // a statement went to the server
  bool ok = true;                 // false: the statement failed (rows empty)
  QString error;                  // the server's text when it failed (for the log)
};

// Runs the view's statement (with its search, when the view searches and the text asks for one)
// on conn and returns the rows. A text shorter than the view's minimum sends nothing.
FillResult fill(const View& view, const QString& searchText, DbConnection& conn);

// The statement and values fill() would send for this text; empty statement: nothing is sent.
struct Statement {
  QString sql;
  QVariantList params;
};
Statement statementFor(const View& view, const QString& searchText);

}  // namespace Browser
