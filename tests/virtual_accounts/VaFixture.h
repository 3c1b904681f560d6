#pragma once
// Fixture of the virtual-account tests: students with accounts carrying virtual-account numbers,
// the holding account, payment workbooks written by the test, and the money checks.

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <variant>
#include <vector>

#include "core/db/DbConnection.h"
#include "support/TestDb.h"
#include "virtual_accounts/VaImport.h"

namespace VaFixture {
// Ahmad (registration 01100001), Budi O'Neil (01100002), Citra without a registration number,
// Dewi (blocked account) and the holding account.
inline const QString kA = QStringLiteral("01.101.00001");
inline const QString kB = QStringLiteral("01.101.00002");
inline const QString kC = QStringLiteral("01.101.00003");
inline const QString kD = QStringLiteral("01.101.00004");
inline const QString kHolding = QStringLiteral("01.102.00006");
inline const QString kVaA = QStringLiteral("8808000001100001");
inline const QString kVaB = QStringLiteral("0088000001100002");  // leading zeros: text in the bank's sheet
inline const QString kVaC = QStringLiteral("8808000001100003");
inline const QString kVaD = QStringLiteral("8808000001100004");
void seed();

// A cell of a payment row: empty, text, number or date-time.
using Cell = std::variant<std::monostate, QString, double, QDateTime>;
struct Payment {
  Cell va, customer, date, amount;
};
// A payment of `va` at the time, for the amount (whole rupiah), as the bank writes it.
Payment pay(const QString& va, const QString& customer, const QDateTime& when, double amount);
// Writes the workbook (header row, then one row per payment, columns A to J) into dir as
// bayar1.xlsx, bayar2.xlsx, … in the order of the calls, and returns its rows as the import lists
// them, matched.
std::vector<VaImport::Row> importRows(const QTemporaryDir& dir, const std::vector<Payment>& payments);

VaImport::Settings settings();
qint64 stored(const QString& rekening);   // tab_saldo_efektif
qint64 legsSum(const QString& rekening);  // counted legs
// Every account's stored balance against its legs.
void expectBalancesMatchLegs();
// Opens `bank` as the bank connector's own login (tests/support/va_connector_account.sql, applied
// first).
void openBank(DbConnection& bank);
}  // namespace VaFixture

class VaTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    VaFixture::seed();
  }
  QTemporaryDir dir_;
};
