#pragma once
// Master bills: the payment desk's open bills and the day's payments, the payer's account as the
// desk shows it, a payment's checks in their order and its posting (a transfer pair whose
// receipt is the bill's code), and the entry of a new bill.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/Money.h"
#include "core/Result.h"
#include "core/ServiceOutcome.h"
#include "core/db/KeyDraw.h"

class DbConnection;
class PostingEntry;

// One open master bill, as the desk lists it.
struct MasterBill {
  QString kode, tanggal;  // tanggal as the server gives it
  QString nama;           // the paying account's holder
  QString keterangan;     // tagihan_nama
  Money nominal;
  QString rekSumber, rekTujuan, namaTujuan, kelas;
  Money dibayar, sisa;
};

// One validated leg of a master-bill payment, as the day's history lists it.
struct MasterPaymentLeg {
  QString transId, tanggal, kode, kuitansi, uraian;
  Money masuk, keluar;
  QString status, regTime, regAlias, rekening, kelas, nama;
};

// The paying account as the desk's lookup shows it.
struct PayerAccount {
  Money saldo;  // at the end of today
  QString nama, kelas, alamat, nasabah, alternatif;
};

// What the desk holds when "Validasi" is clicked.
struct MasterPaymentInput {
  QString kode;        // txtIDTagihan
  QString rekening;    // txtNoRekening
  QString nasabah;     // txtNasabahID
  QString nama;        // txtNamaLengkap
  QString kelas;       // txtKelas
  QString rekTujuan;   // txtRekTujuan
  QString keterangan;  // txtKeterangan ("Bayar -> " + the bill's description)
  QString sisa;        // txtSisa, as shown
  QString bayar;       // txtJumlahBayar, as shown
  QString alias;       // the user
};

// What the bill entry holds when "Simpan" is clicked.
struct MasterBillInput {
  QString rekening;    // txtNoRekening
  QString keterangan;  // txtKeterangan (apostrophes already removed)
  QString nominal;     // txtNominal, as shown
  QString rekTujuan;   // txtRekTujuan
  QString alias;
};

struct MasterPaymentResult {
  ServiceOutcome outcome;
  QStringList keys;  // the debit's and the credit's trans_id, when done
  bool ok() const { return outcome.ok(); }
};

namespace MasterBills {

// The kind of data a master bill's entry or payment announces (DataEvents).
inline const QString kDataTagihanMaster = QStringLiteral("tagihan_master");

// The key of a master-bill payment's legs: "TGM" and twelve digits, the form the server's
// CreateIDTransTagihan gives (which counts the keys drawn here too).
KeyDrawSpec legKey();

// The open bills' statement: status 1 with something left to pay, by the payer's name.
QString openBillsStatement();
Result<std::vector<MasterBill>> openBills(DbConnection& conn);
// The day's statement: validated legs of master-bill payments of that day, by their time.
QString dayPaymentsStatement();
Result<std::vector<MasterPaymentLeg>> dayPayments(DbConnection& conn, const QDate& hari);

// The account's balance today and its holder; an empty value for an account not on file.
Result<std::optional<PayerAccount>> payer(DbConnection& conn, const QString& rekening);

// The checks of "Validasi" in their order, with the balance read now: Done when the question
// may be asked.
ServiceOutcome checkPayment(DbConnection& conn, const MasterPaymentInput& in);
// The payment's description, the same on both legs.
QString paymentDescription(const MasterPaymentInput& in);
// Posts the checked payment in one transaction: the bill's row and the payer's locked, the rest
// and the balance checked again, the debit and the credit, both stored balances. `entry` (the
// window's, may be null): its key goes with the payment, standing under the debit's key, as
// Bills::pay's does.
MasterPaymentResult pay(DbConnection& conn, const MasterPaymentInput& in, PostingEntry* entry = nullptr);
// What makes an entry of the desk (PostingEntry::enter): the bill, the paying and the receiving
// account, the amount, the description and the user (never the rest or the balance the desk
// read: a payment that stood changes them); and how the clerk knows it. The desk enters it before
// its checks, as pay() does.
QStringList entryFigures(const MasterPaymentInput& in);
QString entryLabel(const MasterPaymentInput& in);
inline const QString kEntryKind = QStringLiteral("bayar tagihan master");
inline const QString kEntryWhere = QStringLiteral("daftar transaksi bayar tagihan hari ini");

// The holder's name of a destination account typed into the entry ("" for none).
Result<QString> holderName(DbConnection& conn, const QString& rekening);
// The entry's checks in their order, then the new bill (its code the server's).
ServiceOutcome saveBill(DbConnection& conn, const MasterBillInput& in);

}  // namespace MasterBills
