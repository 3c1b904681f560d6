#pragma once
// Fixture of the account tests: code lists, products, collectors, banks, a few customers, and
// helpers that add accounts and transaction legs as root.

#include <QString>

#include "support/TestDb.h"

namespace AccountFixture {
// Interest methods (19), account statuses (99), owner kinds, banks, two products with terms,
// collectors of offices 01 and 02, three customers.
void seed();
void addCustomer(const QString& id, const QString& nama, const QString& alamat, const QString& kelas);
void addAccount(const QString& rekening, const QString& nasabah, int status = 1, const QString& vaBni = QString(),
                const QString& alternatif = QString());
void addLeg(const QString& id, const QString& rekening, const QString& tanggal, const QString& masuk,
            const QString& keluar, int status, const QString& bea = QStringLiteral("0"));
QString column(const QString& rekening, const QString& col);
int accounts();
}  // namespace AccountFixture

class AccountTest : public DbTest {
protected:
  void SetUp() override;
};
