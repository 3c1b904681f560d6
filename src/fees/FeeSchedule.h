#pragma once
// One student's fee periods of the school year as the server computes them (HitungSppMakan):
// what was paid of the boarding and the meal fee in each period, and its paid status.

#include <QString>
#include <vector>

#include "core/Money.h"
#include "core/ServiceOutcome.h"

class DbConnection;

struct FeePeriodRow {
  QString periode;  // code 'yyyymm'
  QString nama;     // "Juli 2026"
  Money spp, makan, jumlah;
  QString keterangan;  // "LUNAS" / "BELUM"
};

namespace FeeSchedule {

// Has the server compute the account's periods into the connection's temp_spp and reads them,
// in period order. No rows for an account without a fee schedule.
ServiceOutcome studentPeriods(DbConnection& conn, const QString& rekening, std::vector<FeePeriodRow>* rows);

}  // namespace FeeSchedule
