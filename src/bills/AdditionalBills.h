#pragma once
// Additional bills: one account's bills with what is paid on each, the entry's list and its save,
// and the payment desk's lists, checks and posting (a transfer pair and the payment row that
// points at its credit leg; the server shares an account's payments out over its bills).

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/Money.h"
#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;
class PostingEntry;

// One bill of an account, as the server shares the account's payments out (temp_tagihan).
struct AccountBill {
  QString kode, tanggal, keterangan;
  Money nominal, bayar;
  QString status;
};

// One additional bill, as the entry and the payment desk list it.
struct AdditionalBill {
  QString kode, tanggal, keterangan;
  Money nominal;
  Money bayar;     // the desk: what the account still owes on its bills; the entry: 0
  QString status;  // "Lunas" or "Belum"
  QString regAlias, regDate, rekening, rekening2, nama, kelas;
  QString cif, alamat;  // the desk only
  Money saldoTab;       // the desk only: the paying account's stored balance
};

// One valid payment of additional bills, as the desk lists it.
struct AdditionalPayment {
  QString kode, tanggal, nama, kelas, keterangan;
  Money jumlah;
  QString status, regDate, regAlias;
};

// What the entry holds when "Simpan" is clicked.
struct AdditionalBillInput {
  QString kode;        // txtKode: "" for a new bill
  QString rekening;    // txtNorek
  QString rekTujuan;   // txtNorekTujuan
  QString keterangan;  // txtKeterangan
  QString nominal;     // txtBayar, as shown
  QString alias;
};

// What the desk holds when "Validasi" is clicked.
struct AdditionalPaymentInput {
  QString rekening;    // txtNoRekening
  QString cif;         // txtCif
  QString rekTujuan;   // txtNorekTujuan
  QString bayar;       // txtBayar, as shown
  QString keterangan;  // txtKeterangan, as typed
  QString alias;
};

struct AdditionalPaymentResult {
  ServiceOutcome outcome;
  QStringList keys;  // the debit's and the credit's trans_id
  QString kode;      // the payment row's trans_kode
  bool ok() const { return outcome.ok(); }
};

namespace AdditionalBills {

// The kind of data an additional bill's entry or payment announces (DataEvents).
inline const QString kDataTagihanTambahan = QStringLiteral("tagihan_tambahan");

// The account's additional bills with the part of its valid payments that falls to each.
Result<std::vector<AccountBill>> ofAccount(DbConnection& conn, const QString& rekening);

// Every additional bill, highest code first (the entry's list).
QString entryListStatement();
Result<std::vector<AdditionalBill>> entryList(DbConnection& conn);
// One additional bill as the entry list shows it, as it is now (the entry screen loads the bill
// it edits afresh, never the list's copy); nothing when there is none.
Result<std::optional<AdditionalBill>> entry(DbConnection& conn, const QString& kode);
// The entry's checks in their order, then the new bill or the edit of its description and amount.
ServiceOutcome save(DbConnection& conn, const AdditionalBillInput& in);

// The open bills of every account, highest code first, with what each account still owes.
QString openBillsStatement();
Result<std::vector<AdditionalBill>> openBills(DbConnection& conn);
// Every valid payment, highest key first.
QString paymentsStatement();
Result<std::vector<AdditionalPayment>> payments(DbConnection& conn);

// The description of a payment: apostrophes as backquotes (the payment row keeps it so).
QString cleanedDescription(const QString& typed);
// The desk's checks in their order on the balance read now: Done when the question may be asked.
ServiceOutcome checkPayment(DbConnection& conn, const AdditionalPaymentInput& in);
// Posts the checked payment in one transaction: both accounts locked, the balance, what the
// account owes and the destination checked again, the debit (with the balance after it), the
// credit, the payment row pointing at the credit, both stored balances. `entry` (the window's, may
// be null): its key goes with the payment, standing under the payment row's code, as
// Bills::pay's does.
AdditionalPaymentResult pay(DbConnection& conn, const AdditionalPaymentInput& in, PostingEntry* entry = nullptr);
// What makes an entry of the desk (PostingEntry::enter): the paying and the receiving account, the
// amount, the description and the user; and how the clerk knows it. The desk enters it before
// its checks, as pay() does.
QStringList entryFigures(const AdditionalPaymentInput& in);
QString entryLabel(const AdditionalPaymentInput& in);
inline const QString kEntryKind = QStringLiteral("bayar tagihan tambahan");
inline const QString kEntryWhere = QStringLiteral("daftar transaksi pembayaran tagihan tambahan");

}  // namespace AdditionalBills
