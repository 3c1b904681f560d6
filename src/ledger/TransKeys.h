#pragma once
// The key of every savings writer: its prefix and the width of its number (see KeyDraw.h for
// how the number is drawn), and the account number as receipt keys carry it.

#include <QDate>
#include <QString>

#include "core/db/KeyDraw.h"

namespace TransKeys {
// The key of each writer: its prefix and the width of its number. Prefixes that two writers
// share with different widths refuse when full (widen = false); the others widen.
KeyDrawSpec teller(const QString& kantor, const QString& kode, const QDate& tanggal);  // 12 + 4 (01, 14 refuse)
KeyDrawSpec topup(const QString& kantor, const QString& kode, const QDate& tanggal);   // 12 + 3
KeyDrawSpec kolektif(const QString& kode, const QDate& tanggal);                       // "MSL" 11 + 4
KeyDrawSpec bunga(const QString& kantor, const QString& kode, const QDate& tanggal);   // 12 + 3
KeyDrawSpec koreksiSaldoAwal(const QDate& hari);                                       // "0100" 12 + 3
KeyDrawSpec virtualAccount(const QDate& hari);                                         // "VA13" 12 + 3
KeyDrawSpec daftarUlang(const QString& kantor, const QDate& tanggal);                  // 12 + 3, code 14
KeyDrawSpec tagihan(const QDate& hari);                                                // "TAG" 11 + 4
KeyDrawSpec tagihanTambahan(const QDate& hari);                                        // "TGH" 11 + 4
}  // namespace TransKeys

// The account number without its dots, as receipt keys carry it ("01.101.00001" -> "0110100001").
QString rekeningTanpaTitik(const QString& rekening);
