#pragma once
// Register bills: the register's list and its save and delete, and a bill's payment (the checks
// in their order and the posting: both legs through the ledger, the payment row, one receipt).

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/Money.h"
#include "core/Result.h"
#include "core/ServiceOutcome.h"
#include "ledger/TransPosting.h"

class DbConnection;
class DbRecordSource;
class PostingEntry;

// One listed register bill, as the register shows it.
struct RegisterBill {
  int id = 0;
  QString tanggal;  // tagihan_tanggal as the server gives it
  QString rekening, nama, kelas;
  Money nominal;
  QString keterangan;
  QString regDate, regAlias;
  Money dibayar, sisa, saldoTab;
  QString status;
};

// What the payment dialog holds when "Validasi " is clicked.
struct BillPaymentInput {
  int tagihanId = 0;   // txtID
  QString rekening;    // txtNorek: the paying account (the bill's)
  QString nama;        // txtNama
  QString keterangan;  // txtKeterangan: the bill's description
  QString rekTujuan;   // txtRekTujuan
  QString bayar;       // txtBayar, as shown
  QString alias;       // the user
};

struct BillPaymentResult {
  ServiceOutcome outcome;
  QString kuitansi;  // the receipt (bayar_trans), when done
  QStringList keys;  // the debit's and the credit's trans_id, when done
  bool ok() const { return outcome.ok(); }
};

namespace Bills {

// The kind of data a bill's save, delete or payment announces (DataEvents).
inline const QString kDataTagihan = QStringLiteral("tagihan");

// An amount box holding a whole amount: digits, optionally grouped by "." in threes; ok=false
// for anything else (a minus sign, letters, a decimal comma) or an amount beyond the columns.
Money wholeAmount(const QString& text, bool* ok);
// The same, with nothing for what does not read as an amount (*ok = false).
Money amountOrZero(const QString& text, bool* ok = nullptr);
// An amount box's text as a figure of an entry (PostingEntry::enter): its cents, so that "7.000"
// and "7000" are one figure; the trimmed text when it does not read as an amount.
QString entryAmount(const QString& text);
// An amount as a box shows it, a balance below zero with its "-"; nothing when it does not read.
std::optional<Money> shownAmount(const QString& text);
// The text of an amount as shown ("#,##0", with "-" below zero).
QString signedAngka(const Money& m);
// A column's value as the server writes it: a date and time "yyyy-mm-dd hh:mm:ss", a date
// "yyyy-mm-dd", anything else as text (a list shows these columns as the database returns them).
QString serverText(const DbRecordSource& rs, const QString& column);

// The register's list statement: the active register bills, newest first, with holder, amounts
// paid, rest, status and the balance at today.
QString registerListStatement();
// The active register bills, newest first. Nothing when the statement failed (*error).
std::optional<std::vector<RegisterBill>> registerBills(DbConnection& conn, QString* error = nullptr);
// One active register bill as it is now, as the list would show it (the editor loads the bill it
// edits afresh, never the list's copy); nothing when it is gone.
Result<std::optional<RegisterBill>> registerBill(DbConnection& conn, int id);
RegisterBill registerBillOf(const DbRecordSource& rs);
// What an edit writes over of a bill (its amount and description), as RegisterBillInput::version.
QString registerBillVersion(const RegisterBill& bill);
// An edit of a bill another clerk saved since the editor read it.
inline const QString kDiubah = QStringLiteral("Data telah diubah pengguna lain, muat ulang lalu simpan lagi.");

// Save of the register: the checks in their order, then a new bill (id 0) or the edit of the
// amount and description of a listed one.
struct RegisterBillInput {
  int id = 0;          // txtID; 0 = a new bill
  QString rekening;    // txtNorek
  QString tagihan;     // txtTagihan, as shown
  QString keterangan;  // txtKeterangan
  QString alias;
  // The bill as the editor read it (registerBillVersion()): an edit of a bill another clerk saved
  // since is refused (kDiubah) and writes nothing. Null: not compared.
  QString version = {};
};
ServiceOutcome saveRegisterBill(DbConnection& conn, const RegisterBillInput& in);
// Deletes (status 9) a bill on which nothing is paid, decided by the statement itself.
ServiceOutcome deleteRegisterBill(DbConnection& conn, int id);

// The server's date (CURDATE()): the date of the desks' legs where the server dates them.
Result<QDate> serverToday(DbConnection& conn);

// The paying account's balance at the end of the server's today, as "Validasi " shows it before
// its checks.
Result<Money> balanceToday(DbConnection& conn, const QString& rekening);

// The checks of "Validasi " in their order, on the bill's rest and the balance read now; Done
// when the question may be asked.
ServiceOutcome checkPayment(DbConnection& conn, const BillPaymentInput& in);
// Posts the checked payment in one transaction: the bill's row and both accounts locked, the
// bill's rest and the balance checked again, a receipt "KTGH" + the computer's date and time no
// payment carries yet (the next free second), the debit ("TAG" + date key), the credit, the
// payment row and both stored balances. `entry` (the window's, may be null): its key goes with
// the payment, standing under the receipt; a press whose earlier answer was lost finds that
// payment (Done with `earlier`) and posts nothing; NotKnown when no look-up could tell.
BillPaymentResult pay(DbConnection& conn, const BillPaymentInput& in, PostingEntry* entry = nullptr);


// One valid payment of a register bill, as the history lists it.
struct BillPaymentRow {
  QString kuitansi, tanggal, rekSumber, rekTujuan;
  Money nominal;
  QString uraian, regDate, regAlias;
};
// The valid payments of one register bill, in the server's order: those whose debit leg still
// counts, as the bill's paid figure counts them. Nothing on failure (*error).
std::optional<std::vector<BillPaymentRow>> payments(DbConnection& conn, int tagihanId, QString* error = nullptr);
// Cancels one payment by its receipt in one transaction: its legs (codes 14 and 15, whatever
// their status), its row, and both accounts' stored balances. Refused when the destination has
// spent the money meanwhile ("Saldo akhir kurang dari nol"); NotFound when the payment is no
// longer valid.
// `entry` (the history window's, may be null): the cancellation's key goes with it, standing under
// the receipt; a press whose earlier answer was lost finds that cancellation first (Done with
// `earlier`, nothing done again) and NotKnown when no look-up could tell.
ServiceOutcome cancelPayment(DbConnection& conn, const QString& kuitansi, PostingEntry* entry = nullptr);
inline const QString kCancelEntryKind = QStringLiteral("batal bayar tagihan");
inline const QString kCancelEntryWhere = QStringLiteral("History Bayar tagihan ini");

// What makes an entry of a register bill's payment (PostingEntry::enter): the bill, the accounts,
// the amount, the description and the user; and how the clerk knows it.
QStringList entryFigures(const BillPaymentInput& in);
QString entryLabel(const BillPaymentInput& in);

// The payment's description, the legs' and the payment row's.
QString paymentDescription(const BillPaymentInput& in);

}  // namespace Bills
