#pragma once
// The monthly profit-share run of one savings product: the run list (interest, tax, fees and the
// run state of every active account with a positive balance at the month's end), saving it as the
// period's run rows and posting the saved rows as legs, once per account and period.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

#include "core/Money.h"
#include "core/ServiceOutcome.h"

class DbConnection;

struct InterestQuery {
  QString kantor;   // "" = every office (listing only)
  QString produk;
  int bulan = 0;    // 1..12, 0 = not chosen
  QString tahun;    // as typed
  bool operator==(const InterestQuery&) const = default;
};

struct InterestRow {
  QString rekening, kantor, alternatif, nama, alamat, produk, status, metode;
  QString bungaPersen;   // the product's rate, "," for the decimal point
  QString pajakPersen;   // as the server returns it
  Money saldo, bunga, pajak, admBulanan, admPasif;
  QString postingStatus;
  QString nasabah;
  Money saldoAkhir() const { return saldo + bunga - pajak - admBulanan - admPasif; }
};

// The list's nineteen columns (tick column first).
QStringList interestCells(const InterestRow& r);

class InterestRun {
public:
  explicit InterestRun(DbConnection& conn) : conn_(conn) {}

  // 'yyyymm' and 'yyyy-mm-01' of the chosen month and year; "" when they make no month.
  static QString periodText(const InterestQuery& q);
  static QString firstDay(const InterestQuery& q);

  // The checks of "Hitung Bunga", in order.
  static ServiceOutcome checkList(const InterestQuery& q);
  // The checks of "Simpan" and "Validasi", in order; `computed` is what the list was computed for.
  static ServiceOutcome checkRun(const InterestQuery& q, int listRows, const InterestQuery& computed);

  // The run list's one statement and its values.
  static QString listSql(const InterestQuery& q, QVariantList* params);
  // Computes the run list in one statement. False on a failed statement (lastError()).
  bool list(const InterestQuery& q, std::vector<InterestRow>& rows);

  using Progress = std::function<void(int done, const InterestRow& row)>;
  // Stores every row as the period's run row (status 0), in one transaction. A row already
  // posted for the period is left as it is (*skipped counts them).
  ServiceOutcome save(const InterestQuery& q, const QDate& buku, const QString& alias,
                      const std::vector<InterestRow>& rows, const Progress& progress, int* skipped = nullptr);
  // Posts every row whose run state is "SIMPAN": per account one transaction that marks the run
  // row posted (only from saved) and writes its legs 03, 06, 04, 05 (each when above 0) from the
  // run row's amounts. An account posted meanwhile is passed over. Stops at the first failure;
  // accounts posted before it stay posted.
  ServiceOutcome post(const InterestQuery& q, const QDate& buku, const QString& alias,
                      const std::vector<InterestRow>& rows, const Progress& progress, int* posted = nullptr);

  QString lastError() const { return lastError_; }

private:
  DbConnection& conn_;
  QString lastError_;
};
