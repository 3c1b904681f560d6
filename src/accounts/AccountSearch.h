#pragma once
// The account picker's search: the accounts that match a text, and the picker's eighteen modes.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/db/BackgroundList.h"
#include "core/main/PickedRows.h"

class DbConnection;
class DbRecordSource;

class AccountSearch {
public:
  explicit AccountSearch(DbConnection& conn) : conn_(conn) {}

  // The list's columns (cell 0 is the empty placeholder), as the picker hands its row back.
  using Column = PickedAccount::Column;
  using enum PickedAccount::Column;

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

  // Every mode the picker is opened in, each by the one screen that opens it in that mode
  // ("VA" also narrows the search). Compared exactly.
  static QStringList modes();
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
