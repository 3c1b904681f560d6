#pragma once
// LAPORAN PEMBAYARAN BULANAN: the fee periods of one student as the fee information shows them,
// with the totals of the printed amounts.
//
// The rows go through the shared table temp_spp_cetak: written in one transaction under the
// server's named lock "temp_spp_cetak", read back in the order written, and the lock released
// only once they are read, so two clerks printing at once never mix or lose each other's rows.

#include <QDateTime>
#include <QString>
#include <vector>

#include "core/ServiceOutcome.h"
#include "core/report/Report.h"
#include "fees/FeeSchedule.h"

class DbConnection;
class DbRecordSource;
class QWidget;

struct SppCetak {
  QString nama, kelas;                      // the student, as the fee information shows them
  QString namaKantor, alamatKantor, alias;  // institution and the printing user
  QDateTime dicetak;                        // when printed
};

namespace FeePrint {
// Replaces the rows of temp_spp_cetak by the periods (amounts in whole rupiah, as shown) and opens
// them into `rows` in the order written, holding the named lock from before the writes until the
// rows are read. A lock that another print holds for more than a few seconds refuses.
ServiceOutcome fill(DbConnection& conn, const std::vector<FeePeriodRow>& periods, DbRecordSource& rows);
// Fills, opens and shows the printout (preview by default) on the main connection.
bool cetak(const std::vector<FeePeriodRow>& periods, const SppCetak& c, QWidget* parent,
           ReportOutput output = ReportOutput::Preview, const QString& pdfPath = {});
}  // namespace FeePrint

ReportLayout rptSppMakan(const SppCetak& c);
