#pragma once
// The bank's payment workbook turned into postings: each payment row beside the savings account
// that carries its virtual-account number, its receipt key (RegID, the payment time to the
// second) and whether it is posted already; the posting of every new payment (one transaction
// each: deposit, placement row, fee debit, fee credit) and the cancellation of listed payments,
// each scoped to its own legs.
//
// A payment is told by its account, RegID, virtual-account number and amount. It counts as
// posted while a deposit of it (code 13, the RegID, the number as its description gives it, the
// amount, on whichever account: the number may have moved since) or its fee debit is saved or
// validated, or while the bank connector holds it (a va_callback row of the number, time and
// amount, whatever its state, except a report the bank repeated, one the connector refused for
// its amount (no money), and one the connector left to the import because the import had posted
// it: that one is the import's deposit). Two equal payments in one workbook (one number paid
// twice in one second with the same amount) are told apart by count: the first posting belongs
// to the first row, and so on.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/Money.h"
#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;
class PostingEntry;
namespace Spreadsheet {
class WorkbookReader;
}

namespace VaImport {

// Status texts of the list.
inline const QString kValidasi = QStringLiteral("VALIDASI");       // a leg on the student's account validated
inline const QString kNone = QStringLiteral("NONE");               // not posted: "Insert " posts it
inline const QString kSimpan = QStringLiteral("SIMPAN");           // posted, its legs saved but not validated
inline const QString kCallback = QStringLiteral("CALLBACK");       // posted by the bank connector
inline const QString kTidakValid = QStringLiteral("TIDAK VALID");  // no receipt key, amount or number to post by

// The inter-bank account of every deposit and placement.
inline const QString kRekeningAba = QStringLiteral("01002001");
inline const QString kKantor = QStringLiteral("01");

struct Row {
  // Columns A to J as the list shows them.
  QString account, prefix, client, vaNumber, customer, paymentDate, journal, amountText, billingId, currency;
  // The match and what follows from it.
  QString rekening, alternatif, kelas, cif, regId, status, transId;

  Money amount;             // the Amount cell; 0 when it is not a whole amount above zero
  bool amountOk = false;    // a whole number of rupiah above zero, within an amount column
  bool amountRead = false;  // the Amount cell holds a number at all (valid or not)
  bool vaOk = false;        // digits only
  QString paymentTime;      // the payment time "yyyy-MM-dd HH:mm:ss" when the PaymentDate cell is one

  // The bank's layout is seen in this row: a number in D, a payment time in F, an amount in H.
  bool inLayout() const { return vaOk && !paymentTime.isEmpty() && amountRead; }

  bool postable() const { return !rekening.isEmpty() && status == kNone; }
  QStringList cells() const;  // the result layout's 18 cells (cell 0 empty)
};

// Sheet rows 2 to the last, columns A to J by position.
std::vector<Row> rowsOf(const Spreadsheet::WorkbookReader& sheet);

// A sheet with payment rows of which not one shows the bank's layout (a workbook of another
// kind, or columns in other places) is not listed: the clerk is told that no column was
// recognised. A sheet of the header row alone is an empty list, as before.
bool layoutRecognised(const std::vector<Row>& rows);
inline const QString kTidakDikenali = QStringLiteral(
    "Format file tidak dikenali: tidak ada kolom yang terbaca.\n"
    "Tidak satu baris pun berisi nomor VA di kolom D (VA-Number), tanggal bayar di kolom F (PaymentDate) "
    "dan jumlah di kolom H (Amount).");

// The cell rules, one column each.
QString vaText(const QString& cellText, bool isNumber);
QString regIdOf(const QString& paymentDate);

struct Totals {
  int records = 0;
  Money amount;
};
Totals totals(const std::vector<Row>& rows);

// What reading a workbook's matches and statuses, and a run's every chunk or payment, may take at
// most (seconds): at ten times a school with the server busy a month's workbook runs for minutes.
// Their statements are waited for while the server, asked on another connection past the
// statement's bound, answers that it still works on them, up to these bounds, which the server
// holds too (LongWork); a server that does not answer is said within the statement's bound.
inline constexpr int kMatchBoundSeconds = 600;
inline constexpr int kRunBoundSeconds = 600;

// Matches every row to its account (the first by account number among those carrying the
// number, whatever their status), with class and customer, and the RegID where the account has a
// registration number; then the statuses. Chunks of numbers per statement, never one per row.
ServiceOutcome match(DbConnection& conn, std::vector<Row>& rows);
// The status test alone (after a posting or a cancellation): every matched row's status, and
// TransID of a validated posting.
ServiceOutcome checkStatus(DbConnection& conn, std::vector<Row>& rows);

int postableCount(const std::vector<Row>& rows);

// What a run needs of the settings, as stored.
struct Settings {
  QString holding;  // "VaPenampungan"
  QString fee;      // "VaBiayaAdmin"
  QString alias;    // the clerk
  QDate today;      // the computer's date: the keys' date
  int chunk = 500;  // payments posted together in one transaction
};
// The holding account exists and the fee is a whole number ("2.500" is 2500). A refusal names
// what is wrong; *fee takes the fee.
ServiceOutcome checkSettings(DbConnection& conn, const Settings& s, Money* fee);

struct RunResult {
  ServiceOutcome outcome;  // a refusal before anything was posted (settings), or Done
  int done = 0;            // payments posted or cancelled
  int skipped = 0;         // refused under the lock: posted already by the import (or nothing to cancel)
  int connector = 0;       // refused under the lock: the bank connector holds the payment
  int failed = 0;
  // Payments of a part (a chunk, or one payment) whose commit answer was lost and whose outcome
  // no look-up could tell: neither posted nor failed until the list is read again. The run stops
  // at such a part, or at one that met a server not reached; the payments it did not reach are not
  // processed (notProcessed: nothing of them was tried; neither failed nor refused).
  int notKnown = 0;
  int notProcessed = 0;
  QString notKnownWhere;  // where the clerk sees whether they stand
  QString firstError;  // the first failure's text
  // The rows refused, with their reason (list row, text), in list order.
  struct Refusal {
    int row = 0;
    QString reason;
  };
  std::vector<Refusal> refusals;
  // The list's rows whose number no account carries (never posted), and those numbers, each once.
  int unknown = 0;
  QStringList unknownNumbers;
  // The list's rows that were not postable when the workbook was read (or when the list was last
  // tested): posted already by the import (VALIDASI, SIMPAN), the connector's (CALLBACK), and
  // "TIDAK VALID" rows whose number some account carries or that have no number at all (a wholly
  // empty row is no payment and is not counted).
  int postedBefore = 0;
  int connectorBefore = 0;
  int invalid = 0;
  // The run itself found nothing to post (nothing posted, refused or failed).
  bool nothingToDo() const {
    return done == 0 && skipped == 0 && connector == 0 && failed == 0 && notKnown == 0 && notProcessed == 0;
  }
  // Every row not posted now, whatever the reason (those not known yet apart).
  int notPosted() const { return skipped + connector + failed + unknown + postedBefore + connectorBefore + invalid; }
  // The rows not posted now that the import refused: those it posted before stand and are no refusal.
  int refused() const { return notPosted() - skipped - postedBefore; }
  // Everything asked was done: something posted, nothing refused, failed or not known, no row left aside.
  bool complete() const { return done > 0 && notPosted() == 0 && notKnown == 0 && notProcessed == 0; }
};

// The rows of the list that a run would leave unposted as they stand (their statuses as read or
// last tested), counted by reason: the counts post() starts from, and what "Insert " says when
// nothing is left to post.
RunResult unposted(const std::vector<Row>& rows);

// The run's progress: payments handled so far of all it handles. Returning false stops the run
// after the payment in hand (the window went away); what was posted stays posted.
using Progress = std::function<bool(int done, int total)>;

// Refusal texts of the check under the lock.
inline const QString kSudahTerpostingText = QStringLiteral("sudah terposting");           // by the import
inline const QString kMilikKonektorText = QStringLiteral("milik konektor bank");          // the connector holds it
inline const QString kTidakAdaPostingText = QStringLiteral("tidak ada yang dibatalkan");  // nothing of it stands

// Posts every postable row, each in one transaction that first makes sure, under the account
// locks, that the payment is still not posted (by the import, or held by the bank connector: a
// callback of the same number, time and amount, as the header says). TransID of a posted row
// takes its deposit's key. Statuses are tested again at the end. The rows whose number no
// account carries are counted and named in the result. `afterEach` (tests) runs inside
// each payment's transaction after its rows are written; a refusal from it fails that payment.
// Each transaction of the run (a chunk, or one payment) carries a part key of `entry` (the
// window's; a run of its own when none): when the answer to its commit is lost, a look-up tells
// whether it stands (posted), is not there (failed, nothing saved) or is not known (counted so;
// the run stops there). A run takes a new key at its start: what an earlier run posted is found
// by the payments' own marks under the locks, never posted twice. The entry is left pending
// after a run with parts not known.
RunResult post(DbConnection& conn, std::vector<Row>& rows, const Settings& s,
               const std::function<ServiceOutcome(const Row&)>& afterEach = {}, const Progress& progress = {},
               PostingEntry* entry = nullptr);

// Cancels the postings of every listed row that has a RegID: each payment's deposit, fee debit
// and fee credit go to status 9, and its placement row in data_aba_trans with them, in one
// transaction with the balances of both accounts; a payment that would take an account below
// zero is refused and left as it was. TransID is emptied; statuses are tested again at the end.
// Each payment's cancellation carries a part key of `entry` as post() does.
RunResult cancel(DbConnection& conn, std::vector<Row>& rows, const Settings& s, const Progress& progress = {},
                 PostingEntry* entry = nullptr);
// Where the clerk sees whether the import's payments stand (the entries' `where`).
QString entryWhere();
// A deposit leg of the import cancelled one by one (in a leg browser) takes the payment's placement
// row with it, in the cancellation's transaction: installs that step into the ledger's
// cancellation (once; a second call changes nothing).
void voidPlacementsOnCancel();

// The texts a run ends with, with its counts; "Insert " that found nothing to post says so. A
// posting run that left any row of the workbook unposted, whether so when the list was read or
// only under the lock (posted before by the import, the connector's, refused or failed, a number
// no account carries, "TIDAK VALID"), gives each count with its reason, the connector's payments
// apart from those the import posted before; one that posted every row says "Transaksi sukses!"
// with the count posted.
QString postMessage(const RunResult& r);
QString cancelMessage(const RunResult& r);
inline const QString kTidakAdaYangDiposting = QStringLiteral("Tidak ada pembayaran yang dapat diposting!");

}  // namespace VaImport
