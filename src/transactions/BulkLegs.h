#pragma once
// The legs that the bulk runs (collective transactions, the profit-share run, the opening-balance
// correction) write into the savings record, each under a key drawn in the caller's open
// transaction, and the balance recompute of an account.

#include <QDate>
#include <QString>
#include <QVariant>

#include "core/Money.h"
#include "core/db/KeyDraw.h"

class DbConnection;

struct BulkLeg {
  KeyDrawSpec key;            // table and column are filled in by insert()
  QDate tanggal;
  QString kode;
  QString kantor;
  QString rekening;
  // The holder: a customer id, or (nasabahFromAccount) looked up from the account on the server.
  QString nasabah;
  bool nasabahFromAccount = false;
  Money masuk;
  Money keluar;
  Money saldoAkhir;
  QVariant obRekening;        // invalid = the column's default
  QString kuitansi;
  QString uraian;
  QString alias;
};

namespace BulkLegs {
// Draws the leg's key and inserts the leg with status 0. Returns the key, or "" when the draw or
// the insert failed (the server's error stays on the connection) or the sequence is full
// (*full = true; nothing written).
QString insert(DbConnection& conn, BulkLeg leg, bool* full = nullptr);
// The stored balance of an account := its counted legs (HitungTabSaldoNasabah).
bool recompute(DbConnection& conn, const QString& rekening);
// The balance of all counted legs of an account (status 0 and 1), read from the legs themselves.
bool currentBalance(DbConnection& conn, const QString& rekening, Money* balance);
}  // namespace BulkLegs
