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
#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;
class PostingEntry;

struct InterestQuery {
  QString kantor;  // "" = every office (listing only)
  QString produk;
  int bulan = 0;  // 1..12, 0 = not chosen
  QString tahun;  // as typed
  bool operator==(const InterestQuery&) const = default;
};

struct InterestRow {
  QString rekening, kantor, alternatif, nama, alamat, produk, status, metode;
  QString bungaPersen;  // the product's rate, "," for the decimal point
  QString pajakPersen;  // as the server returns it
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

  // The run list's one statement and its values: per account the balance before the month once,
  // then the month's legs.
  static QString listSql(const InterestQuery& q, QVariantList* params);
  // Computes the run list in one statement.
  Result<std::vector<InterestRow>> list(const InterestQuery& q);
  // The same list through the server's per-account functions, each reading the account's legs
  // again (the former statement, kept to compare with).
  static QString listSqlPerAccount(const InterestQuery& q, QVariantList* params);
  Result<std::vector<InterestRow>> listPerAccount(const InterestQuery& q);

  using Progress = std::function<void(int done, const InterestRow& row)>;
  // Stores every row as the period's run row (status 0), in one transaction. A row already
  // posted for the period is left as it is (*skipped counts them).
  ServiceOutcome save(const InterestQuery& q, const QDate& buku, const QString& alias,
                      const std::vector<InterestRow>& rows, const Progress& progress, int* skipped = nullptr);
  // Posts every row whose run state is "SIMPAN", a chunk of accounts at a time. A chunk is one
  // transaction of a few set statements: it locks the chunk's saved run rows, draws the keys of
  // each code once, writes the legs 03, 06, 04, 05 of every account (each when above 0, from the
  // run row's amounts, keys numbered in list order), adds them to the accounts' stored balances
  // and marks the run rows posted. A run row posted meanwhile is passed over. Stops at the first
  // failed chunk; the chunks before it stay posted, and posting again posts only the rest.
  // Each chunk carries a key of `entry` (PostingEntry::partKey; none: an entry of the run's own),
  // written with it and standing under the number of accounts it posted. When the answer to a
  // chunk's commit is lost, the key is looked up on fresh connections: the chunk stands (counted
  // as posted, the run goes on), it is not there (a failed chunk) or it is not known yet: the run
  // stops with the NotKnown outcome and *notKnown holds the chunk's accounts (never counted as
  // failed); the list's posting status shows what stood once it is read again.
  ServiceOutcome post(const InterestQuery& q, const QDate& buku, const QString& alias,
                      const std::vector<InterestRow>& rows, const Progress& progress, int* posted = nullptr,
                      PostingEntry* entry = nullptr, int* notKnown = nullptr);
  int chunkSize = 500;
  // Run rows save() writes by one statement.
  int saveBatch = 500;
  // What the list and each chunk of the run may take at most (seconds): waited for while the
  // server works on them, held by the server too (LongWork).
  static constexpr int kRunBoundSeconds = 600;

  // The end of "Simpan" and of "Validasi" over the list `rows` (run states as listed): the plain
  // text when every row was saved / posted now; else the counts of what was done and what was
  // passed over and why, and *warning is set.
  static QString saveText(const std::vector<InterestRow>& rows, int skipped, bool* warning);
  // `notKnown`: accounts of a chunk whose outcome is not known yet (said with where to see them).
  static QString postText(const std::vector<InterestRow>& rows, int posted, bool* warning, int notKnown = 0);

  // What an interest run's entry is called, and where the clerk sees whether a chunk not known yet stood.
  static inline const QString kEntryKind = QStringLiteral("bunga");
  static inline const QString kEntryWhere =
      QStringLiteral("daftar ini setelah Hitung Bunga lagi (status POSTING: sudah terposting)");

  // The same legs, keys and marks written account by account, each in its own transaction, leg by
  // leg (the former way, kept to compare with). Leaves the stored balances as they were.
  ServiceOutcome postEachAccount(const InterestQuery& q, const QDate& buku, const QString& alias,
                                 const std::vector<InterestRow>& rows, const Progress& progress, int* posted = nullptr);

  QString lastError() const { return lastError_; }

private:
  Result<std::vector<InterestRow>> listBy(const QString& sql, const QVariantList& params);
  DbConnection& conn_;
  QString lastError_;
};
