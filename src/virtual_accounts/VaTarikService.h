#pragma once
// Withdrawal requests of the money received through virtual accounts: the totals, the checks of
// a new request in their order, and the request row (va_tarik) that the bank connector carries
// out. The available amount is read again under the withdrawals' lock row right before the insert,
// so two clerks together never ask for more than there is.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/Money.h"
#include "core/Result.h"
#include "core/ServiceOutcome.h"
#include "core/db/KeyDraw.h"

class DbConnection;
class PostingEntry;
struct Session;

struct VaTotals {
  Money masuk;  // GetVaTotalMasuk()
  Money tarik;  // GetVaTotalTarik()
  Money available() const { return masuk - tarik; }
};

// One listed request, as the list shows it.
struct VaTarikRow {
  QString id, tanggal;
  Money saldoAwal, nominal, admin, total;
  std::optional<Money> saldoAkhir;
  QString regDate, regAlias, rc, respon, status;
};

class VaTarikService {
public:
  VaTarikService(DbConnection& conn, const Session& session) : conn_(conn), session_(session) {}

  static const QString kTidakValid;  // "Nominal tarik tidak valid!"
  static const QString kMinimal;     // "Jumlah tarik minimal 10.000!"
  static Money fee() { return Money::fromRupiah(4000); }
  static Money minimum() { return Money::fromRupiah(10000); }

  // The checks of "Validasi " in their order against the available amount given (the one shown,
  // or the one read under the lock); the total asked (nominal + fee) in *jumlah.
  static ServiceOutcome check(const QString& nominalText, Money admin, Money available, Money* jumlah = nullptr);

  Result<VaTotals> totals();
  Result<std::vector<VaTarikRow>> list();

  // In one transaction holding the withdrawals' lock row (va_tarik_lock): the totals again, the checks against
  // them, the id of the day drawn (yyyymmdd of `hari` and a three-digit number), the row. The
  // id written in *id. The request carries the key of `entry` (the window's; one of its own when
  // none), made of what the clerk entered (entryFigures): a lost commit answer is looked up before
  // the clerk is told, and the same request entered again while its outcome is not known (here,
  // in a new window, after a restart) finds a request that stood (Done with `earlier`, its id in
  // *id) instead of asking for the money again; another amount is a request of its own.
  ServiceOutcome request(const QString& nominalText, Money admin, const QDate& hari, QString* id = nullptr,
                         PostingEntry* entry = nullptr);
  // Where the clerk sees whether a request stands.
  static QString entryWhere();
  // What makes a request's entry (PostingEntry::enter): the amount and the fee as cents, the day
  // and the clerk; and how the clerk knows it.
  static QStringList entryFigures(const QString& nominalText, Money admin, const QDate& hari, const QString& alias);
  static QString entryLabel(const QString& nominalText, Money admin);

  static KeyDrawSpec idSpec(const QDate& hari);

private:
  DbConnection& conn_;
  const Session& session_;
};
