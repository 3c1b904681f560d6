#pragma once
// The one way money reaches the savings record data_tabungan_trans: every writer (the teller,
// the counter top-up and the later collective, fee, bill, virtual-account, scholarship and
// interest writers) hands its legs to this service.
//
// A posting is one database transaction: each leg's key is drawn (KeyDraw.h) right before its
// insert, every leg is inserted with status 0, then the stored balance of every account the
// posting touched takes the legs' amounts (so it stays equal to the sum of the account's counted
// legs, as HitungTabSaldoNasabah would make it, at a cost that does not grow with the account's
// history). A posting's statements stay prepared on the connection. A duplicate key (a peer
// drew the same number), a deadlock or a lock-wait timeout runs the whole posting again; any
// other failure rolls everything back, so a transfer never leaves one leg.
//
// Rows are never deleted; statuses move only 0 -> 1 (validated) and 1 -> 9 (cancelled), see
// TransStatus.h. A posting that committed announces DataKind::Transactions (its last key) and
// DataKind::Accounts (each account it touched) through DataEvents; its callers announce nothing.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/Money.h"
#include "core/ServiceOutcome.h"
#include "core/db/KeyDraw.h"
#include "ledger/TransKeys.h"

class DbConnection;
struct TxOptions;

// One leg: a credit (masuk) or a debit (keluar) on one account.
struct TransLeg {
  KeyDrawSpec key;  // how its trans_id is drawn (table and column are filled in)
  // The server draws the key instead of `key`: CreateIDTransTabungan(kantor, kode), the office,
  // the code, "S", yymmdd and a running number, kept apart from every client-drawn prefix (the
  // key of the server's own writers, which the fee run shares). A code-15 leg drawn right after a
  // code-14 leg of the same posting shares that leg's rest, so a transfer's credit is found as
  // office + "15" + the rest of its debit's key.
  bool serverKey = false;
  QDate tanggal;
  QString kode;
  QString kantor;
  QString rekening;
  // The holder's customer number; empty: the server's GetTabNasabahID(rekening).
  QString nasabah;
  Money masuk, keluar, bea;
  std::optional<Money> saldoAkhir;  // the balance after the leg, where the writer works it out
  // Checked against the account's balance as post() posts it, under the account's row lock:
  // refused (kSaldoKurang, nothing posted) when the balance at the end of the leg's date, or for a
  // debit the current balance (every counted leg, later dates included), would go below zero;
  // otherwise saldoAkhir becomes the balance at the end of its date after the leg.
  bool checkBalance = false;
  int obJenis = 0;
  QString obRekening;
  QString kuitansi;
  QString uraian;
  QString alias;
};

struct PostingResult {
  ServiceOutcome outcome;
  // The drawn trans_id of each leg, in order (when Done). When the entry stood already
  // (outcome.earlier: an earlier press whose answer was lost posted it), the keys of that posting.
  QStringList keys;
  bool ok() const { return outcome.ok(); }
};

namespace TransPosting {

inline const QString kKodeTransfer = QStringLiteral("14");
inline const QString kKodeTransferMasuk = QStringLiteral("15");
inline const QString kSaldoKurang = QStringLiteral("Saldo akhir kurang dari nol");

// The credit leg of a transfer whose debit leg (code 14) is given: code 15 on `receiving` for the
// debit's amount as trans_jumlah_masuk, numbered next under the debit's prefix, with the debit's
// date, office, receipt key, description and alias; no debit, fee, closing balance or counter
// account; the holder from the server. The writer may change the description.
TransLeg transferCredit(const TransLeg& debit, const QString& receiving);
// Both legs of a transfer, in the order they are posted: the debit, then its credit.
std::vector<TransLeg> transferPair(const TransLeg& debit, const QString& receiving);

// Inside the caller's open transaction: draws and inserts one leg. Returns its key in *key.
ServiceOutcome insertLeg(DbConnection& conn, const TransLeg& leg, QString* key);
// Inside the caller's open transaction: inserts one leg under a key the transaction already
// holds: a number after a key it drew and inserted itself, whose prefix's largest key stays
// locked by it to its end, so no writer that draws can take the number meanwhile (one that
// writes without drawing meets the unique key: a duplicate, and the posting runs again).
ServiceOutcome insertLegAt(DbConnection& conn, const TransLeg& leg, const QString& key);
// Inside the caller's open transaction: draws and inserts the legs in order, appending each key
// to *keys. Consecutive server-keyed legs go in as one statement whose rows the server draws in
// order (a credit right after its debit shares its rest); client-keyed legs one by one.
ServiceOutcome insertLegs(DbConnection& conn, const std::vector<TransLeg>& legs, QStringList* keys);

// Inside the caller's open transaction: adds each account's legs (masuk - keluar - bea) to its
// stored balance; the update locks the account's row to the end of the transaction.
ServiceOutcome addToBalances(DbConnection& conn, const std::vector<TransLeg>& legs);

// Inside the caller's open transaction: has the server recompute the stored balance of each
// account (each once, empty numbers skipped).
ServiceOutcome recompute(DbConnection& conn, const QStringList& accounts);

// Locks the account rows (FOR UPDATE, in a fixed order so two postings never wait on each other
// crosswise). Accounts that do not exist are skipped.
ServiceOutcome lockAccounts(DbConnection& conn, QStringList accounts);

// A whole posting in one transaction: `before` (checks that need the locked state, and may
// complete the legs, e.g. the balance after; may be empty) runs first on a fresh copy of the
// legs, then the legs in order, then every account of a leg takes its legs' amounts
// (addToBalances) and the accounts of `alsoRecompute` are recomputed. Runs again from the start on a duplicate key,
// deadlock or lock timeout.
//
// `entry` (may be null): the entry the posting carries (PostingEntry.h); TxOptions::entry,
// entryKey (a run's part) and entryResult are taken from it. Its key is written with the legs,
// standing under what entryResult says, by default the legs' keys (entryResultOf). When the key
// stood already, nothing is posted: the outcome is Done with `earlier`, its message what the first
// posting stands under and, by default, `keys` that posting's keys. When the answer to the commit
// is lost, the key is looked up on fresh connections (runTransaction): Done when it stands, a
// ServerError when the look-up made sure it does not, NotKnown when no look could tell (the
// entry keeps its key: the next press finds the first posting). Without an entry a lost commit
// answer is a ServerError. Inside a transaction the caller opened, the key is the caller's to
// write (runTransaction runs the work as a part of it).
PostingResult post(DbConnection& conn, const std::vector<TransLeg>& legs,
                   const std::function<ServiceOutcome(std::vector<TransLeg>&)>& before = {},
                   const QStringList& alsoRecompute = {}, const TxOptions* entry = nullptr);

// One unit of a bulk run (a student of the fee run, a row of a run that posts many): the same
// posting as post(), in its own transaction with the same retries, but announcing nothing; the run
// announces once when it ends, so that open lists reload once and not after every unit.
PostingResult postUnit(DbConnection& conn, const std::vector<TransLeg>& legs,
                       const std::function<ServiceOutcome(std::vector<TransLeg>&)>& before = {},
                       const QStringList& alsoRecompute = {}, const TxOptions* entry = nullptr);

// What an entry stands under, as post() writes it by default: the posting's keys, "k1, k2".
QString entryResultOf(const QStringList& keys);
// The keys of a posting from what its entry stands under (entryResultOf).
QStringList keysOfEntryResult(const QString& result);

}  // namespace TransPosting
