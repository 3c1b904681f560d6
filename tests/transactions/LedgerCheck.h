#pragma once
// The money check every posting test ends with: each account's stored balance is what the
// server's own recompute (HitungTabSaldoNasabah) makes of its legs.

#include <gtest/gtest.h>

#include "core/Money.h"
#include "core/db/DbRecordSource.h"
#include "support/TestDb.h"

namespace LedgerCheck {

inline void expectStoredBalancesAsRecomputed() {
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT tab_rekening, COALESCE(tab_saldo_efektif, 0) AS s "
                                     "FROM data_tabungan_master ORDER BY tab_rekening"),
                      TestDb::admin()));
  for (; !rs.AtEnd(); rs.MoveNext()) {
    const QString rek = rs.text(QStringLiteral("tab_rekening"));
    TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {rek});
    const Money recomputed = Money::fromVariant(TestDb::scalar(
        QStringLiteral("SELECT COALESCE(tab_saldo_efektif, 0) FROM data_tabungan_master WHERE tab_rekening = ?"),
        {rek}));
    EXPECT_EQ(rs.money(QStringLiteral("s")).cents(), recomputed.cents()) << "stored balance of " << rek.toStdString();
  }
}

}  // namespace LedgerCheck
