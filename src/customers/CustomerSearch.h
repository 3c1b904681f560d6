#pragma once
// The customer picker's search and its hand-over: the rows that match a text, and the boxes of
// the opening form that each mode writes, in their order.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/db/BackgroundList.h"

class DbConnection;
class DbRecordSource;
class QWidget;

class CustomerSearch {
public:
  explicit CustomerSearch(DbConnection& conn) : conn_(conn) {}

  // Rows of cells 0..9 as the picker lists them (cell 0 empty): customer number, office,
  // Alt-1, name, address, status, membership text, civil-servant text, class. The text is
  // matched anywhere in the number, Alt-1, name or address, exactly as typed ("%" and "_" stay
  // wildcards, a backslash is itself). false when the statement failed (lastError()).
  bool search(const QString& text, std::vector<QStringList>& rows);
  // The same search as you type, run off the window's thread: the names that begin with the
  // text (an index finds them), the first screenful when the index found none, then the
  // whole result, whose rows are those of search(). cells() makes a result row's cells.
  static std::vector<BackgroundList::Step> steps(const QString& text);
  static QStringList cells(const DbRecordSource& rs, int row = 0);
  static constexpr int kFirstScreen = 100;
  QString lastError() const { return error_; }

  // The list's columns, in the order of the cells above.
  enum Column { Nasabah = 1, Kantor, Alt1, Nama, Alamat, Status, Anggota, Pns, Kelas };

  // Typing searches once the text, trimmed of blanks, has three characters or more.
  static bool searchesOnTyping(const QString& text);

private:
  DbConnection& conn_;
  QString error_;
};

// One box of a target form and the list column written into it.
struct PickerTarget {
  QString box;
  int column;
};

// The hand-over of a picked row into the form that opened the picker.
namespace PickerHandOver {
// The form each mode writes into ("" for a mode that writes nothing). Compared exactly.
QString targetForm(const QString& mode);
// The boxes a mode writes, in their order (empty for a mode that writes nothing).
QList<PickerTarget> targets(const QString& mode);
// The target form of a mode: the opener itself when its objectName is the form's name, else an
// open window of that name. nullptr when none is open.
QWidget* findTarget(const QString& mode, QWidget* opener);
// Writes the row's cells into the target's boxes one after the other (a box's change handler
// runs before the next box is written). Returns the boxes written.
QStringList write(QWidget* target, const QString& mode, const QStringList& row);
// A box of a form found by its objectName: a one-line or a multi-line text box.
QWidget* box(QWidget* form, const QString& name);
QString boxText(QWidget* form, const QString& name);
bool setBoxText(QWidget* form, const QString& name, const QString& text);
}  // namespace PickerHandOver
