#pragma once
// Card information and card usage history: an account found by its card code, its validated
// transactions with a running balance, and its card payments since the migration date.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "core/Money.h"
#include "core/Result.h"

class DbConnection;

struct CardAccount {
  QString rekening, nasabah, produk, pemilik, status, registrasi;  // registrasi "dd-mm-yyyy"
  Money saldoEfektif;
  QString nama, kelas, alamat, alt1;  // the holder ("" when the customer row is missing)
  QByteArray foto;                    // JPEG bytes, empty without a photograph
};

struct CardTrans {
  QString id, tanggal, kode;  // tanggal "yyyy-mm-dd" as the server writes it
  Money masuk, keluar, saldoAkhir;
  QString uraian, alias, regTime;
};

namespace CardInfoService {

// The account whose card code equals `rfid` exactly as typed (blanks included; the column's
// collation decides case), with its holder and photograph. With several accounts on one code the
// first the server returns; nothing when no account carries the code.
Result<std::optional<CardAccount>> lookup(DbConnection& conn, const QString& rfid);

// Every validated transaction of the account, by date (the server's order within a day).
Result<std::vector<CardTrans>> mutasi(DbConnection& conn, const QString& rekening);

// The validated card transactions of the account dated from the migration date to the server's
// today, both ends included, by date.
Result<std::vector<CardTrans>> history(DbConnection& conn, const QString& rekening);

// The running balance after each row, from 0: whole rupiah in, whole rupiah out, as the list
// shows them.
std::vector<qint64> runningBalance(const std::vector<CardTrans>& rows);
// The sum of the whole-rupiah debits (the history's "Jumlah").
qint64 totalKeluar(const std::vector<CardTrans>& rows);

}  // namespace CardInfoService
