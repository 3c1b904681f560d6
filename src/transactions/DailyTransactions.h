#pragma once
// The day's transactions per account: total in, total out and the stored balance of every account
// with legs dated that day, the largest total out first.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/Money.h"
#include "core/Result.h"

class DbConnection;

struct HarianFilter {
  QDate tanggal;
  QString pemilik;  // "" = every owner kind
  Money minMasuk;   // 0 = off; a negative minimum in switches both minimums off
  Money minKeluar;
};

class DailyTransactions {
public:
  explicit DailyTransactions(DbConnection& conn) : conn_(conn) {}
  // Rows: cell 0 empty, then Tanggal, No. Rek, Nama, Alamat, Kelas, Masuk, Keluar, Saldo.
  Result<std::vector<QStringList>> list(const HarianFilter& f);

private:
  DbConnection& conn_;
};
