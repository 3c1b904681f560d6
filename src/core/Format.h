#pragma once
// Texts of numbers and dates under the Indonesian locale ("." between thousands).

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include "core/Money.h"

namespace Fmt {
const QLocale& locale();                      // Indonesian, Indonesia
QString angka(qint64 value);                  // "#,##0": 1234567 -> "1.234.567"
QString angka(const Money& m);                // rounded to whole rupiah
QString tanggal(const QDate& d);              // "dd-mm-yyyy"
QString tanggalPanjang(const QDate& d);       // "dd mmmm yyyy", Indonesian month names
QString tanggalSql(const QDate& d);           // "yyyy-mm-dd"
QString jam(const QTime& t);                  // "hh:mm:ss"
QDate parseTanggal(const QString& ddmmyyyy);  // "dd-mm-yyyy"; invalid QDate when not a date
}  // namespace Fmt
