#pragma once
// Fixture of the customer tests: a few code lists and helpers that add rows as root.

#include <QByteArray>
#include <QImage>
#include <QString>

#include "support/TestDb.h"

namespace CustomerFixture {
// Code lists, classes, savings products (after TestDb::reset()).
void seedCodes();
struct Customer {
  QString id = {};
  QString nama = {};
  QString alamat = {};
  QString kantor = QStringLiteral("01");
  QString kelas = {};
  QString anggota = QStringLiteral("0");
  QString pns = QStringLiteral("0");
};
void addCustomer(const Customer& c);
void addAccount(const QString& rekening, const QString& nasabah, const QString& produk, const QString& saldo,
                int status = 1, const QString& tglBuka = QStringLiteral("2024-01-15"));
void addPhoto(const QString& id, const QByteArray& bytes);
// A picture of a plain colour with a marker square, so that stored pictures can be told apart.
QImage picture(int w, int h, const QColor& colour);
// Writes an image file into dir; returns its path.
QString writePicture(const QString& dir, const QString& name, const QImage& img, const char* format);
// Average colour of an image (pictures survive JPEG compression only approximately).
QColor average(const QImage& img);
bool near(const QColor& a, const QColor& b, int tolerance = 24);
}  // namespace CustomerFixture

class CustomerTest : public DbTest {
protected:
  void SetUp() override;
};
