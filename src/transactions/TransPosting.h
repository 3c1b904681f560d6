#pragma once
// The one way money reaches the savings record data_tabungan_trans: every writer (the teller,
// the counter top-up and the later collective, fee, bill, virtual-account, scholarship and
// interest writers) hands its legs to this service.
//
// A posting is one database transaction: each leg's key is drawn (KeyDraw.h) right before its
// insert, every leg is inserted with status 0, then the stored balance of every account the
// posting touched is recomputed by the server (HitungTabSaldoNasabah). A duplicate key (a peer
// drew the same number), a deadlock or a lock-wait timeout runs the whole posting again; any
// other failure rolls everything back, so a transfer never leaves one leg.
//
// Rows are never deleted; statuses move only 0 -> 1 (validated) and 1 -> 9 (cancelled), see
// TransStatus.h.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/Money.h"
#include "core/ServiceOutcome.h"
#include "core/db/KeyDraw.h"

class DbConnection;

namespace TransKeys {
// The key of each writer: its prefix and the width of its number. Prefixes that two writers
// share with different widths refuse when full (widen = false); the others widen.
KeyDrawSpec teller(const QString& kantor, const QString& kode, const QDate& tanggal);   // 12 + 4 (01, 14 refuse)
KeyDrawSpec topup(const QString& kantor, const QString& kode, const QDate& tanggal);    // 12 + 3
KeyDrawSpec kolektif(const QString& kode, const QDate& tanggal);                        // "MSL" 11 + 4
KeyDrawSpec bunga(const QString& kantor, const QString& kode, const QDate& tanggal);    // 12 + 3
KeyDrawSpec koreksiSaldoAwal(const QDate& hari);                                        // "0100" 12 + 3
KeyDrawSpec virtualAccount(const QDate& hari);                                          // "VA13" 12 + 3
KeyDrawSpec daftarUlang(const QString& kantor, const QDate& tanggal);                   // 12 + 3, code 14
KeyDrawSpec tagihan(const QDate& hari);                                                 // "TAG" 11 + 4
KeyDrawSpec tagihanTambahan(const QDate& hari);                                         // "TGH" 11 + 4
}  // namespace TransKeys

// The account number without its dots, as receipt keys carry it ("01.101.00001" -> "0110100001").
QString rekeningTanpaTitik(const QString& rekening);

// One leg: a credit (masuk) or a debit (keluar) on one account.
struct TransLeg {
  KeyDrawSpec key;            // how its trans_id is drawn (table and column are filled in)
  QDate tanggal;
  QString kode;
  QString kantor;
  QString rekening;
  // The holder's customer number; empty: the server's GetTabNasabahID(rekening).
  QString nasabah;
  Money masuk, keluar, bea;
  std::optional<Money> saldoAkhir;  // the balance after the leg, where the writer works it out
  int obJenis = 0;
  QString obRekening;
  QString kuitansi;
  QString uraian;
  QString alias;
};

struct PostingResult {
  ServiceOutcome outcome;
  QStringList keys;  // the drawn trans_id of each leg, in order (when Done)
  bool ok() const { return outcome.ok(); }
};

namespace TransPosting {

// Inside the caller's open transaction: draws and inserts one leg. Returns its key in *key.
ServiceOutcome insertLeg(DbConnection& conn, const TransLeg& leg, QString* key);

// Inside the caller's open transaction: has the server recompute the stored balance of each
// account (each once, empty numbers skipped).
ServiceOutcome recompute(DbConnection& conn, const QStringList& accounts);

// Locks the account rows (FOR UPDATE, in a fixed order so two postings never wait on each other
// crosswise). Accounts that do not exist are skipped.
ServiceOutcome lockAccounts(DbConnection& conn, QStringList accounts);

// A whole posting in one transaction: `before` (checks that need the locked state, and may
// complete the legs, e.g. the balance after; may be empty) runs first on a fresh copy of the
// legs, then the legs in order, then the recompute of every account of a leg (and
// of `alsoRecompute`). Runs again from the start on a duplicate key, deadlock or lock timeout.
PostingResult post(DbConnection& conn, const std::vector<TransLeg>& legs,
                   const std::function<ServiceOutcome(std::vector<TransLeg>&)>& before = {}, const QStringList& alsoRecompute = {});

}  // namespace TransPosting
