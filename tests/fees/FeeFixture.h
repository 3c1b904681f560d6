#pragma once
// Fixture of the fee tests: the fee settings (a school year whose fourth period is the server's
// current month), the school and meal accounts and four students with their dues, and helpers
// that add fee legs and read what the fee routines leave behind.

#include <QDate>
#include <QString>
#include <QStringList>

#include "core/Money.h"
#include "support/TestDb.h"

namespace FeeFixture {
inline const QString kSekolah = QStringLiteral("01.102.00001");
inline const QString kMakan = QStringLiteral("01.102.00002");
// Dues 100,000 boarding and 50,000 meal each: Ahmad (P-7A), Nu'man (P-7A), Budi (P-8B).
inline const QString kA = QStringLiteral("01.101.00001");
inline const QString kN = QStringLiteral("01.101.00002");
inline const QString kB = QStringLiteral("01.101.00003");
// No dues: not a fee-paying student.
inline const QString kC = QStringLiteral("01.101.00004");

void seed();
// The first day of period k (1..12) of the fixture's school year, and its code 'yyyymm'.
QDate periodStart(int k);
QString periodCode(int k);
// A fee payment leg: a debit (code 14) of `amount` on `rekening` to `tujuan`, as root.
void feeLeg(const QString& rekening, const QString& tujuan, qint64 amount, int status = 1,
            const QDate& tanggal = QDate());
// Any other leg: a credit (masuk) or debit (keluar) on the account, code 01 or 02.
void cashLeg(const QString& rekening, qint64 masuk, qint64 keluar, int status = 1, const QDate& tanggal = QDate());
void setApp(const QString& key, const QString& value);
void removeApp(const QString& key);
qint64 stored(const QString& rekening);   // tab_saldo_efektif
qint64 legsSum(const QString& rekening);  // the account's counted legs (status 0 and 1)
QDate serverToday();
}  // namespace FeeFixture

class FeeTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    FeeFixture::seed();
  }
};

namespace FeeFixture {
// The text of a PDF (pdftotext -layout), and its first line holding s, blanks simplified.
QString pdfText(const QString& path);
QString lineWith(const QString& text, const QString& s);
}  // namespace FeeFixture
