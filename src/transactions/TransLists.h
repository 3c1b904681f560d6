#pragma once
// The lists over data_tabungan_trans: the transaction browser's range, the counter top-up's day
// list of one user, and the account statement with its running balance. Names and classes come
// from joins of the account and customer tables (the same texts the lookup functions give).

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/Money.h"
#include "core/Result.h"
#include "core/Rows.h"

class DbConnection;
class DbRecordSource;

namespace TransLists {

// A loaded list of legs: its rows (cell 0 empty), made when needed, and what the screens show
// beside them.
struct List {
  ::Rows rows;
  // Whole-rupiah credits and debits of the rows whose status text is exactly "Validasi".
  qint64 masukValidasi = 0, keluarValidasi = 0;
  std::vector<int> deleted;  // rows whose status text is "Delete"
};

// The transaction browser's rows of every leg dated from..to, by registration time; cells
// 1 Trans ID, 2 Tanggal, 3 Kode, 4 Bukti, 5 Uraian, 6 Masuk, 7 Keluar, 8 "", 9 Status,
// 10 Reg. time, 11 User, 12 Norek, 13 Kelas, 14 a/n.
Result<List> browse(DbConnection& conn, const QDate& from, const QDate& to);
// The same cells for one user's legs of one booking date (the counter top-up's day list).
Result<List> userDay(DbConnection& conn, const QDate& day, const QString& alias);

// The browser's statement, as SQL text (benchmarks run it bare).
QString browseSql();

// The account statement: validated legs of one account from..to by registration time, from the
// balance at the end of the day before `from`.
struct Statement {
  qint64 saldoAwal = 0, saldoAkhir = 0, masuk = 0, keluar = 0;
  // cells: 0 "", 1 ID, 2 Tanggal, 3 Kode, 4 Masuk, 5 Keluar, 6 Saldo, 7 Ket, 8 User,
  // 9 Reg. Time, 10 Rekening, 11 Nama1, 12 Kelas1, 13 Nama2, 14 Kelas2
  ::Rows rows;
};
Result<Statement> statement(DbConnection& conn, const QString& rekening, const QDate& from, const QDate& to);

// The balance of the account at the end of the day before `from` (GetTabSaldoAktif's figure),
// read once. Of its two equal forms the one that reads fewer legs: the sum of the legs before
// `from`, or the stored balance (which equals the account's legs at every commit) less the legs
// from `from` on; the shorter side is judged by dates (the account's first leg, today).
Result<Money> openingBalance(DbConnection& conn, const QString& rekening, const QDate& from);
QString statementSql();

// The journal lines of one transaction (posted lines, by account code); cells 1 Perkiraan,
// 2 Nama, 3 Debet, 4 Kredit, 5 T/O, 6 Uraian.
Result<::Rows> journal(DbConnection& conn, const QString& transId);

}  // namespace TransLists
