#pragma once
// A view of the master-data browser: for a view code its title, buttons, search rule, columns,
// statement and how a result row becomes the cells of a list row. Each subsystem registers the
// views of its own data (registerView); the browser window shows whatever view it is given.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "core/browse/Cells.h"
#include "core/ui/ListView.h"

class DbRecordSource;
class PackedRows;

namespace Browser {

enum class SearchBox {
  Shown,    // box and "Cari" shown, typing does nothing
  Reloads,  // box and "Cari" shown, each change refills the list
  Hidden,
};

enum class Buttons {
  Design,  // add and edit keep their design captions " Cetak" / " Filter"
  Set,     // captions set by the view
  Hidden,  // both hidden
};

struct View {
  QString code;
  QString title;
  SearchBox search = SearchBox::Shown;
  int searchMinLength = 1;  // characters (blanks included) from which a search is sent
  Buttons buttons = Buttons::Design;
  QString addCaption;
  QString editCaption;
  QString editor;  // the form that add and edit open; empty: none
  bool doubleClickEdits = false;
  QString countText = QStringLiteral("JUMLAH : ");
  QList<ListColumn> columns;  // column 0 (the placeholder) included; empty: no layout/fill
  QString statement;          // the full list
  QString searchCondition;    // appended for a search; every "?" gets '%' + text + '%'
  // Optional: a condition an index answers, appended for a search to find at once the rows
  // whose name begins with the text (every "?" gets text + '%'). Its rows must be among those
  // of searchCondition; the full search still decides the list and its order.
  QString prefixCondition;
  // Extra values for the "?" of the statement itself (the activity log's client date).
  std::function<QVariantList()> statementParams;
  // Cells 1..n of one result row (cell 0 is left empty by fill()).
  std::function<QStringList(const DbRecordSource&)> cells;
  // The same cells added straight from the bytes of a row read row by row (PackedRows::addCell);
  // empty: the list packs the texts of `cells`. Set with `cells` by setRow().
  std::function<void(const DbRecordSource&, PackedRows&)> pack;
  // The kinds of data (DataEvents) whose change reloads this view while it is shown.
  QStringList dataKinds;

  bool hasSteps() const { return !columns.isEmpty(); }
};

// The columns of a list with the placeholder column 0 ("0", hidden) put in front.
QList<ListColumn> withPlaceholder(QList<ListColumn> columns);
// A view whose add and edit buttons open an editor: no search box, the buttons' own captions.
View editorView(const char* code, const char* title, const char* addCaption, const char* editCaption,
                const char* editor, bool doubleClickEdits);

// Sets a view's cells 1..n from its columns (Cells::Col): its texts and their packed form.
void setRow(View& view, std::vector<Cells::Col> cols);

// Adds (or replaces) the view of view.code. Subsystems call it when they register their screens.
void registerView(const View& view);
// The registered view of a code (compared exactly); nullptr when none is registered.
const View* registeredView(const QString& code);
// Every registered code, in registration order.
QStringList registeredCodes();

}  // namespace Browser
