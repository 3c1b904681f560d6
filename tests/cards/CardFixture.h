#pragma once
// A small fixture of the card side: two customers, their accounts and card codes.

#include <QByteArray>
#include <QDate>
#include <QString>

#include "support/TestDb.h"

class CardTest : public DbTest {
protected:
  void SetUp() override;

  // A customer with one savings account (card code `rfid`, '' for none).
  static void addAccount(const QString& rekening, const QString& nasabah, const QString& nama, const QString& rfid = {},
                         const QString& pemilik = QStringLiteral("1"));
  // One transaction leg of an account.
  static void addTrans(const QString& id, const QDate& tanggal, const QString& rekening, qint64 masuk, qint64 keluar,
                       int status = 1, const QVariant& rfid = QString(), const QString& kode = QStringLiteral("01"));
  static QDate serverToday();
};
