#pragma once
// Fixture of the savings transaction tests: codes, a product, three students with accounts, a
// self-service product, an inter-bank account, and helpers that add legs and read balances.

#include <QDate>
#include <QString>

#include "core/Money.h"
#include "support/TestDb.h"
#include "transactions/TellerService.h"

namespace TransFixture {
// 01.101.00001 Ahmad (P-7A), 01.101.00002 Budi (P-8B), 01.101.00003 Kantin (no class).
inline const QString kA = QStringLiteral("01.101.00001");
inline const QString kB = QStringLiteral("01.101.00002");
inline const QString kKantin = QStringLiteral("01.101.00003");
inline const QString kCifA = QStringLiteral("01.1.00001");
inline const QString kCifB = QStringLiteral("01.1.00002");
inline const QString kCifKantin = QStringLiteral("01.1.00003");
void seed();
// A leg inserted as root (status 0 unless told), the stored balances recomputed.
void addLeg(const QString& id, const QString& rekening, const QDate& tanggal, qint64 masuk, qint64 keluar,
            int status = 0, const QString& kode = QStringLiteral("01"),
            const QString& regTime = QStringLiteral("2024-01-01 08:00:00"));
qint64 stored(const QString& rekening);   // tab_saldo_efektif, whole rupiah
qint64 legsSum(const QString& rekening);  // counted legs (status 0 and 1)
int legCount();
// A teller deposit of `amount` into Ahmad's account on `day`, as the clerk "kasir" enters it.
inline TellerInput depositInto(qint64 amount, const QDate& day) {
  TellerInput in;
  in.kantor = QStringLiteral("01");
  in.rekening = kA;
  in.nasabah = kCifA;
  in.kode = QStringLiteral("01");
  in.setor = QString::number(amount);
  in.tarik = in.biaya = in.saldoAkhir = QStringLiteral("0");
  in.tanggal = day;
  in.alias = QStringLiteral("kasir");
  return in;
}
}  // namespace TransFixture

class TransTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TransFixture::seed();
  }
};
