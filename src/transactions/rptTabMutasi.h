#pragma once
// The printed account statement: the statement's lines are written into the work table
// temp_tab_mutasi under this connection's id (two clerks printing at once never see or clear
// each other's lines), in one set-based statement, and read back in the order written.

#include <QDate>
#include <QDateTime>
#include <QString>

#include "core/report/Report.h"

class DbConnection;
class DbRecordSource;
class ReportRows;
class QWidget;

struct MutasiCetak {
  QString rekening;                         // txtNoRekening
  QString nama;                             // txtNamaLengkap
  QDate awal, akhir;                        // dtAwal, dtAkhir
  QString saldoAwal;                        // txtSaldoAwal as shown
  QString saldoAkhir;                       // txtSaldoAkhir as shown
  QString namaKantor, alamatKantor, alias;  // institution and the printing user
  QDateTime dicetak;                        // when printed
};

namespace StatementPrint {
// Replaces this connection's lines by the validated legs of the account in the range, in the
// statement's order (registration time), each with its running balance from the balance at the
// end of the day before the range (read once). One transaction.
bool fill(DbConnection& conn, const QString& rekening, const QDate& awal, const QDate& akhir, QString* error);
// The statement that writes the lines; its values: the opening balance, the account, from, to.
QString fillSql();
// Opens this connection's lines in the order written.
bool open(DbConnection& conn, DbRecordSource& rows);
// The same lines read a block at a time as the printout's pages need them.
bool openInBlocks(ReportRows& rows);
// Fills, opens and shows the printout (preview by default) on the main connection.
bool cetak(const MutasiCetak& m, QWidget* parent, ReportOutput output = ReportOutput::Preview,
           const QString& pdfPath = {});
}  // namespace StatementPrint

ReportLayout rptTabMutasi(const MutasiCetak& m);
