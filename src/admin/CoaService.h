#pragma once
// The chart of accounts (kode_perkiraan): the list, the save that replaces an account by its
// code, the delete.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;
struct Session;

struct CoaInput {
  QString kode, parent, nama, jenis, dk, jurnal;
  // The account as the editor read it (load()): a save over the same code refuses when another
  // administrator changed or deleted that account since (AdminKeys::changedText()) and writes
  // nothing. Null: not compared (a code typed anew replaces whatever the code holds).
  QString version = {};
};

class CoaService {
public:
  CoaService(DbConnection& conn, const Session& session);

  // The list's cells in code order: "", code, parent, name indented by the code's length,
  // side, journal flag, kind, date and alias of the last save.
  Result<QList<QStringList>> list();
  // The name as the list shows it: 0, 3, 6, 9 or 12 blanks before it for codes of 5, 8, 11, 14
  // or 17 characters; nothing for a code of any other length.
  static QString listedName(const QString& kode, const QString& nama);
  // One account as it is now; nothing when there is none.
  Result<std::optional<CoaInput>> load(const QString& kode);
  // Checks in their order, trims code, parent and name (written back), then replaces the row of
  // the code in one transaction: a failed insert keeps the old account.
  ServiceOutcome save(CoaInput& in);
  // The delete's own refusal, before it asks.
  static ServiceOutcome checkRemove(const QString& kode);
  ServiceOutcome remove(const QString& kode);

private:
  DbConnection& conn_;
  const Session& session_;
};
