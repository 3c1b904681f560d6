#pragma once
// The legs the virtual-account import posted (keys beginning "VA") of a range of booking dates,
// by registration time, with the totals of the validated ones; and the journal lines of one leg.

#include <QDate>
#include <QString>
#include <vector>

#include "core/Result.h"
#include "core/Rows.h"

class DbConnection;

namespace VaTransList {

struct List {
  ::Rows rows;  // cells 1 Trans ID, 2 Tanggal, 3 Kode, 4 Bukti, 5 Uraian, 6 Masuk, 7 Keluar, 8 "",
                // 9 Status, 10 Reg. time, 11 User, 12 Norek
  qint64 masukValidasi = 0, keluarValidasi = 0;  // of the rows whose status is "Validasi"
  std::vector<int> deleted;                      // rows whose status is "Delete"
};
Result<List> load(DbConnection& conn, const QDate& from, const QDate& to);
// The statement as SQL text (benchmarks run it bare), with the two dates as parameters.
QString sql();

// Journal lines of one leg, by account code: cells 1 Kode, 2 Perkiraan, 3 Debet, 4 Kredit, 5 T/O,
// 6 Uraian.
Result<::Rows> journal(DbConnection& conn, const QString& transId);

}  // namespace VaTransList
