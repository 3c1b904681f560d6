#pragma once
// Fixture of the bill tests: a destination account, three student accounts with their
// customers, and helpers that add bills, payments and legs as the bill screens write them.

#include <QString>

#include "core/Money.h"
#include "support/TestDb.h"

namespace BillFixture {
inline const QString kKoperasi = QStringLiteral("01.102.00005");  // a destination
inline const QString kA = QStringLiteral("01.101.00001");         // Ahmad Fauzi, P-7A
inline const QString kN = QStringLiteral("01.101.00002");         // Nu'man Hakim, P-7A
inline const QString kB = QStringLiteral("01.101.00003");         // Budi Santoso, P-8B

void seed();
// A register bill (status 1) as the register inserts it; returns its tagihan_id.
int registerBill(const QString& rekening, qint64 nominal, const QString& keterangan = QStringLiteral("Buku"));
// An additional bill as its entry screen inserts it; returns its tagihan_kode.
QString additionalBill(const QString& rekening, qint64 nominal, const QString& tujuan = kKoperasi);
// A master bill as the bill entry inserts it; returns its code.
QString masterBill(const QString& rekening, qint64 nominal, const QString& tujuan = kKoperasi);
// A saved or validated leg on `rekening` (a credit when masuk > 0), as root, with the stored
// balance recomputed.
void leg(const QString& id, const QString& rekening, const QString& kode, qint64 masuk, qint64 keluar,
         const QString& kuitansi = QString(), int status = 1);
// A register-bill payment row with its two legs (receipt `bayar`).
void registerPayment(int tagihanId, const QString& bayar, qint64 nominal, int legStatus = 0, int rowStatus = 1);
// An additional-bill payment row of the account.
QString additionalPayment(const QString& rekening, qint64 nominal, const QString& reff = QString());
qint64 stored(const QString& rekening);   // tab_saldo_efektif
qint64 legsSum(const QString& rekening);  // the account's counted legs (status 0 and 1)
qint64 rupiah(const QVariant& v);
}  // namespace BillFixture

class BillTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    BillFixture::seed();
  }
};
