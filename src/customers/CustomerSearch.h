#pragma once
// The customer picker's search: the rows that match a text, and the modes in which the picker
// hands a row back.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/db/BackgroundList.h"
#include "core/main/PickedRows.h"

class DbConnection;
class DbRecordSource;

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

  // The list's columns, in the order of the cells above, as the picker hands its row back.
  using Column = PickedCustomer::Column;
  using enum PickedCustomer::Column;

  // The modes in which "Ambil " takes a row, each used by the one screen that opens the picker
  // in it; in any other mode the picker takes nothing and stays open. Compared exactly.
  static QStringList pickModes();

  // Typing searches once the text, trimmed of blanks, has three characters or more.
  static bool searchesOnTyping(const QString& text);

private:
  DbConnection& conn_;
  QString error_;
};
