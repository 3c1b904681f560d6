#pragma once
// The statements of the savings reports (detailed, recapitulation, nominative, special) and their
// printouts. Each statement joins the account and customer masters instead of looking names,
// classes and addresses up per row; a balance at a date stays the server's GetTabSaldoAktif.
// Every value is bound; a filter whose text is empty is left out, any other text (a single blank
// included) filters by exactly that text.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/Result.h"
#include "core/ServiceOutcome.h"
#include "core/report/ReportLayout.h"

class DbConnection;
class DbRecordSource;

namespace SavingsReports {

// A statement with its bound values.
struct Statement {
  QString sql;
  QVariantList params;
};

// Detailed transaction report: validated legs dated awal..akhir, in record order.
struct RinciFilter {
  QDate awal = {}, akhir = {};
  QString kantor = {}, pemilik = {}, trans = {}, kelas = {}, rekening = {}, user = {};
};
Statement rinci(const RinciFilter& f);
// The list's cells 0..16 of the current row.
QStringList rinciCells(const DbRecordSource& rs);

// What a recapitulation may take at most (seconds): over two years at ten times a school with the
// server busy it runs for minutes. Its statements are waited for while the server works on them, up
// to this bound, which the server holds too (LongWork).
inline constexpr int kRekapBoundSeconds = 900;
// Recapitulation kinds "01".."04" (kind "05" goes through the procedure below). An unknown kind
// gives an empty statement.
Statement rekap(const QString& kode, const QDate& awal, const QDate& akhir);
// Kind "05": computes the day rows of the account into this connection's work table, then the
// statement that reads them back in day order.
ServiceOutcome rekapHarian(DbConnection& conn, const QString& rekening, const QDate& awal, const QDate& akhir);
Statement rekapHarianRows();
// The rows of a recapitulation of kind `kode` ("05": of the account `rekening`) read into `rows`,
// as a long work of `conn` (kRekapBoundSeconds). An unknown kind reads nothing (`rows` closed).
ServiceOutcome readRekap(DbConnection& conn, const QString& kode, const QString& rekening, const QDate& awal,
                         const QDate& akhir, DbRecordSource* rows);
// The holder's name of an account ("" when there is none).
Result<QString> namaRekening(DbConnection& conn, const QString& rekening);

// Nominative report: active accounts with a positive stored balance and their balance at the
// end of `tanggal`.
struct NominatifFilter {
  QDate tanggal = {};
  QString kantor = {}, produk = {}, pemilik = {}, kelas = {};
};
Statement nominatif(const NominatifFilter& f);

// Special report: validated legs of the range against one counter account, posted on accounts
// whose holder's class contains the class part, by registration time.
Statement khusus(const QDate& awal, const QDate& akhir, const QString& obRekening, const QString& bagianKelas);

// The printouts. Institution name and address, the printed-by alias and time come from the
// session and the clock.
ReportLayout rptTabTransaksi(const QDate& awal, const QDate& akhir);
ReportLayout rptTabRekap(const QString& judul, const QDate& awal, const QDate& akhir);
ReportLayout rptTabRekapHarian(const QDate& awal, const QDate& akhir);
ReportLayout rptTabNominatif(const QDate& tanggal);

// "Periode: dd-mm-yyyy s/d dd-mm-yyyy"
QString periode(const QDate& awal, const QDate& akhir);
// "Dicetak oleh <alias>, Tanggal dd-mm-yyyy, Jam hh:mm:ss"
QString dicetak();

}  // namespace SavingsReports
