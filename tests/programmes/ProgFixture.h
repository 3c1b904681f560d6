#pragma once
// Fixture of the programme tests: students with savings, the receiving and the four scholarship
// accounts, and the money checks every posting test ends with.

#include <QString>
#include <QStringList>

#include "core/Money.h"
#include "support/TestDb.h"

namespace ProgFixture {
// Students: Ahmad (balance 1,000,000), Nu'man (an apostrophe and a backslash in his name,
// balance 500,000), Budi (no money).
inline const QString kA = QStringLiteral("01.101.00001");
inline const QString kN = QStringLiteral("01.101.00002");
inline const QString kB = QStringLiteral("01.101.00003");
// Receiving accounts of the re-registration items.
inline const QString kR1 = QStringLiteral("01.102.00011");
inline const QString kR2 = QStringLiteral("01.102.00012");
// The scholarship chain: source, school, meal, cash-out.
inline const QString kS = QStringLiteral("01.102.00003");
inline const QString kK = QStringLiteral("01.102.00001");
inline const QString kMA = QStringLiteral("01.102.00002");
inline const QString kC = QStringLiteral("01.102.00004");

void seed();
// A validated cash leg on the account (credit when masuk > 0), its balance brought along.
void cashLeg(const QString& rekening, qint64 masuk, qint64 keluar = 0);
qint64 stored(const QString& rekening);   // tab_saldo_efektif
qint64 legsSum(const QString& rekening);  // the account's counted legs (status 0 and 1)
// Every account's stored balance equals the sum of its counted legs.
void expectBalancesEqualLegs();
}  // namespace ProgFixture

class ProgTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    ProgFixture::seed();
  }
};
