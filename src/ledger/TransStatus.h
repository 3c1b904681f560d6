#pragma once
// Validation (status 0 -> 1) and cancellation (1 -> 9) of one leg of data_tabungan_trans, each
// guarded on the stored status: a row that another clerk moved on meanwhile is refused.
// A cancellation takes the other leg of a transfer with it, recomputes the accounts and frees the
// bill a bill-payment leg paid, in the same transaction. A change that committed is announced
// through DataEvents (Transactions, and Accounts for a cancellation).

#include <QString>
#include <functional>

#include "core/ServiceOutcome.h"

class DbConnection;
class PostingEntry;

namespace TransStatus {

inline const QString kSimpan = QStringLiteral("Simpan");
inline const QString kValidasi = QStringLiteral("Validasi");
inline const QString kDelete = QStringLiteral("Delete");
inline const QString kTidakDapat = QStringLiteral("Data tidak dapat divalidasi!");

// `entry` (both changes): the window's entry for the change (PostingEntry.h), its key written with
// it, standing under the row's key. When the answer to the commit is lost, the key is looked up:
// Done when the change stands, a ServerError when it does not, NotKnown when no look could tell.
// A press whose entry's last try was not known asks its key first (earlierEntry): when that try
// stood, Done with `earlier` (what it stands under, the row's key; nothing changed now) instead of
// the refusal of a row moved on.
inline const QString kValidasiEntryKind = QStringLiteral("validasi");
inline const QString kBatalEntryKind = QStringLiteral("batal");
// Makes `entry` (of one of the two kinds) the change of leg `transId` (PostingEntry::enter): the
// same change of the same leg while its outcome is not known takes that entry's key, in this
// window or any other; another leg is an entry of its own. The window calls it at the press,
// before its own look at the row's status (a row the first press moved on is no refusal), and
// then passes the entry to validate() or cancel().
// False when the clerk answered that it is no new entry (PostingEntry::enter): nothing is done.
[[nodiscard]] bool enter(PostingEntry& entry, const QString& transId);

// 0 -> 1. Refused with kTidakDapat when the row is not (any more) saved; NotFound when it is gone.
ServiceOutcome validate(DbConnection& conn, const QString& transId, PostingEntry* entry = nullptr);
// 1 -> 9, then HitungTabSaldoNasabah of the row's account and the bill rows keyed by the id
// (trans_kode) or paid by it (trans_reff) set to 9. The other leg of a transfer (its debit or its
// credit, while it counts) goes with it, and both accounts are recomputed. Refused with
// "Saldo akhir kurang dari nol", changing nothing, when an account would end below zero (a
// deposit or a transfer already spent).
ServiceOutcome cancel(DbConnection& conn, const QString& transId, PostingEntry* entry = nullptr);

// A leg a cancellation took out of its balance.
struct CancelledLeg {
  QString id, kode, rekening, kuitansi;
};
// What a writer keeps beside its legs and must void with them: run inside the cancellation's
// transaction for every leg it cancelled; a step that fails undoes the whole cancellation.
using CancelStep = std::function<ServiceOutcome(DbConnection&, const CancelledLeg&)>;
// Adds a step under a name; a second add under the same name replaces the first.
void addCancelStep(const QString& name, CancelStep step);

}  // namespace TransStatus
