#pragma once
// Re-registration: the items a student pays when re-registering (set_daftar_ulang) and the
// posting that pays the ticked items out of the student's savings into each item's receiving
// account.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/Money.h"
#include "core/Result.h"
#include "core/ServiceOutcome.h"
#include "ledger/TransPosting.h"

class DbConnection;
class PostingEntry;

namespace DaftarUlang {

// One item as the lists show it.
struct Item {
  QString kode;
  QString nama;
  Money nominal;
  QString rekening;
  QString atasNama;  // the holder of the receiving account ("" when it has none)
  QString status;
  QString regDate, regAlias, updDate, updAlias;
};

// Every item, in the table's order, with the receiving account's holder.
Result<std::vector<Item>> items(DbConnection& conn);
// The cells of an item as the item list shows them (cell 0 the hidden column).
QStringList itemCells(const Item& item);
// One item as it is now (the editor loads it afresh, never the list's copy); nothing when it is
// gone. `lock` reads it under its row lock inside the caller's transaction, without its holder.
Result<std::optional<Item>> item(DbConnection& conn, const QString& kode, bool lock = false);
// What the editor shows of an item and an edit writes over, as one digest (ItemInput::version).
QString version(const Item& item);

// What the item editor saves: kode empty adds a new item.
struct ItemInput {
  QString kode;
  QString nama;  // as typed
  QString rekening;
  QString nominal;  // the amount box's text
  QString status;   // the status pair's chosen code ("" when none)
  // The item as the editor read it (version()): an edit of an item another clerk saved since is
  // refused (kDiubah) and writes nothing. Null: not compared.
  QString version = {};
};

// An edit of an item another clerk saved since the editor read it.
inline const QString kDiubah = QStringLiteral("Data telah diubah pengguna lain, muat ulang lalu simpan lagi.");

inline const QString kKodePenuh = QStringLiteral("Kode daftar ulang sudah penuh!");

// Checks in order ("Nama belum diisi!", "Rekening harus diisi!", "Status belum dipilih!", then
// the amount and the receiving account), then inserts under a newly drawn code ("01".."99",
// refused when the codes are used up) or updates the item. The code saved goes to *kode.
ServiceOutcome save(DbConnection& conn, const ItemInput& in, const QString& alias, QString* kode = nullptr);

// The posting of one student's ticked items.
struct PostingInput {
  QString kantor;           // the office code chosen
  QString rekening;         // the student's account
  QString nasabah;          // its holder
  QString nama;             // the holder's name, as the description carries it
  QDate tanggal;            // the posting date (the day the window opened)
  QDate hariIni;            // the day of posting, for the log row
  int jumlahList = 0;       // the number of ticked items the window shows
  Money total;              // their total as shown
  Money saldo;              // the balance the window shows
  std::vector<Item> items;  // the ticked items, top to bottom
  QString alias;
};

// The window's checks, in order, on what it shows (office, account, count, total, rest).
ServiceOutcome check(const PostingInput& in);
// The legs of the posting: per item the debit on the student's account, then its credit on the
// item's receiving account, keys drawn on the office's re-registration prefix.
std::vector<TransLeg> legs(const PostingInput& in);
// Checks, then posts every leg, the log row and the balances in one transaction; the balance is
// checked again under the account's lock. Keys of the legs in the result. `entry` (the window's,
// may be null): its key goes with the posting, standing under the account and the total; a press
// whose earlier answer was lost finds that posting first (Done with `earlier`, nothing posted, no
// check made: the balance it took would refuse it) and NotKnown when no look-up could tell.
PostingResult post(DbConnection& conn, const PostingInput& in, PostingEntry* entry = nullptr);
// What makes an entry of re-registration (PostingEntry::enter): the office, the account, the
// posting date, each ticked item (its code, amount and receiving account), the total and the user
// (never the balance the window read: a posting that stood changes it); and how the clerk knows it.
QStringList entryFigures(const PostingInput& in);
QString entryLabel(const PostingInput& in);
inline const QString kEntryKind = QStringLiteral("daftar ulang");
inline const QString kEntryWhere = QStringLiteral("Daftar Transaksi Tabungan rekening ini");

}  // namespace DaftarUlang
