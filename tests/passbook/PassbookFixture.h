#pragma once
// A small school: three students in two classes, their accounts, a school account, and legs of
// every status; helpers to read printouts back as text.

#include <QString>
#include <QStringList>

#include "core/report/ReportEngine.h"
#include "support/TestDb.h"

namespace PassbookFixture {

// Customers 01.1.00001 ANI (P-7A), 01.1.00002 BUDI (P-7B), 01.1.00003 CICI (I-8A, office 02);
// accounts 01.101.00001..3 (holders in that order; the third in office 02, owner kind "02"),
// 01.101.00009 SEKOLAH (no customer row), 01.101.00010 TANPA (no legs).
void seed();
// One leg; returns its key.
QString leg(const QString& id, const QString& tanggal, const QString& rekening, const QString& kode, qint64 masuk,
            qint64 keluar, int status = 1, const QString& alias = QStringLiteral("admin"),
            const QString& obRekening = {}, const QString& regTime = {});
// The stored balances as the rows make them.
void recompute();

// The text of each page of a PDF (pdftotext -layout).
QStringList pdfPages(const QString& path);
// The first line holding s, its blanks run together.
QString lineWith(const QString& text, const QString& s);
// The texts of a laid-out document's page, in placing order.
QStringList texts(const ReportDocument& doc, int page = 0);

}  // namespace PassbookFixture

class PassbookTest : public DbTest {
protected:
  void SetUp() override;
};
