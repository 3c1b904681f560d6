#pragma once
// The account picker's search and its hand-over: the accounts that match a text, and the boxes
// of the opening form that each of the eighteen modes writes, in their order.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/db/BackgroundList.h"

class DbConnection;
class DbRecordSource;
class QWidget;

class AccountSearch {
public:
  explicit AccountSearch(DbConnection& conn) : conn_(conn) {}

  // The list's columns (cell 0 is the empty placeholder).
  enum Column { Rekening = 1, Kantor, Alternatif, Nama, Alamat, Status, NasabahID, Produk, TglBuka, Kelas, Saldo, VA };

  // Rows of cells 0..12 as the picker lists them. The text is matched anywhere in the account
  // number, the alternative number, the holder's name or address, exactly as typed ("%" and "_"
  // stay wildcards). Mode "VA" offers only active accounts without a virtual-account number.
  // No ordering: rows come as the server returns them. false when the statement failed.
  bool search(const QString& text, const QString& mode, std::vector<QStringList>& rows);
  // The same search left in a result set, whose rows become cells when first needed (cellsOf).
  bool open(const QString& text, const QString& mode, DbRecordSource& result);
  static QStringList cellsOf(const DbRecordSource& result, int row);
  QString lastError() const { return error_; }

  // The statement and its values for a text and mode.
  static QString statement(const QString& mode);

  // The search as you type, run off the window's thread: the accounts whose holder's name begins
  // with the text (an index finds them), the first screenful when the index found none, then the
  // whole result, whose rows are those of open(). rowCells() makes a result row's cells.
  static std::vector<BackgroundList::Step> steps(const QString& text, const QString& mode);
  static QStringList rowCells(const DbRecordSource& rs);
  static constexpr int kFirstScreen = 100;

  // Typing searches once the text, trimmed of blanks, has three characters or more.
  static bool searchesOnTyping(const QString& text);

private:
  static QString statementOf(const QString& mode, bool prefixOnly);
  DbConnection& conn_;
  QString error_;
};

struct AccountTarget {
  QString box;
  int column;
};

namespace AccountPick {
// The form a mode writes into ("" for a text that names no mode). Compared exactly.
QString targetForm(const QString& mode);
// The boxes a mode writes, in their order.
QList<AccountTarget> targets(const QString& mode);
// Every mode, in the order of the table.
QStringList modes();
// The opener itself when its objectName (or an ancestor's) is the mode's form, else an open
// window of that name; nullptr when none is open.
QWidget* findTarget(const QString& mode, QWidget* opener);
// Writes the row's cells into the target's boxes one after the other; each box's change
// handling runs before the next box is written. Returns the boxes written.
QStringList write(QWidget* target, const QString& mode, const QStringList& row);
// A text box of a form found by its objectName, and its text.
QWidget* box(QWidget* form, const QString& name);
QString boxText(QWidget* form, const QString& name);
bool setBoxText(QWidget* form, const QString& name, const QString& text);
}  // namespace AccountPick
