#pragma once
// The fee reports: the recap of one fee kind and period from the fee schedule, and the
// twelve-period report of one fee kind. The balance at a date and the arrears are the server's
// functions; names and classes come with the rows.

#include <QString>
#include <optional>
#include <vector>

#include "core/Money.h"
#include "core/ServiceOutcome.h"

class DbConnection;

struct FeePeriod {
  QString kode, nama;
};

struct RecapRow {
  QString nama, kelas, rekening, status, tunggakan;
  Money tagihan, bayar, saldo;
};

struct RecapTotals {
  int jumlahData = 0, menunggak = 0;
  Money tagihan, bayar, tunggakan;  // tunggakan = billed - paid
};

struct LajurRow {
  QString nama, kelas, rekening;
  std::optional<Money> periode[12];
  std::optional<Money> jumlah;
};

namespace FeeReports {

// What the recap and the twelve-period report may take at most (seconds): at ten times a school
// with the server busy they run for minutes. Waited for while the server works on them, held by the
// server too (LongWork).
inline constexpr int kReportBoundSeconds = 900;

// The periods the recap offers: what the connection's last fee computation left in temp_spp,
// else (nothing computed yet) the school year's twelve periods.
ServiceOutcome periods(DbConnection& conn, std::vector<FeePeriod>* out);
// The schedule rows of one period for kind "1" (boarding) or "2" (meal), by class then name; any
// other kind lists nothing.
ServiceOutcome recap(DbConnection& conn, const QString& jenis, const QString& periode, std::vector<RecapRow>* rows);
// The totals of the rows as shown (amounts in whole rupiah).
RecapTotals totals(const std::vector<RecapRow>& rows);
// "Reposting Pembayaran": the schedule rebuilt from the dues and the payments.
ServiceOutcome repost(DbConnection& conn);
// The holder's name of an account ("" for an account that does not exist).
ServiceOutcome holderName(DbConnection& conn, const QString& rekening, QString* nama);
// The twelve-period report of kind '1' (boarding) or '2' (meal); any other kind lists nothing and
// runs nothing.
ServiceOutcome lajur(DbConnection& conn, QChar jenis, std::vector<LajurRow>* rows);

}  // namespace FeeReports
