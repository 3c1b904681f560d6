#pragma once
// The savings account record: the editor's ordered checks, the account number drawn inside the
// inserting transaction, the insert and update with their audit columns, the load of one
// account with the figures the server computes for it, and the card PIN reset.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/Result.h"
#include "core/ServiceOutcome.h"
#include "core/db/DbRecordSource.h"
#include "core/db/RecordBoxes.h"

class DbConnection;
class PostingEntry;
struct Session;

// Every box of the account editor that reaches data_tabungan_master.
struct AccountInput {
  QString rekening;     // txtNoRekening (empty in add mode until the save)
  QString kantor;       // txtKdKantor
  QString nasabah;      // txtKode
  QString produk;       // txtKdProduk
  QString pemilik;      // txtKdPemilik
  QString kolektor;     // txtKdKolektor
  QString bungaMetode;  // txtKdBunga
  QString status;       // txtKdStatus
  QString alternatif;   // txtRekAlternatif
  QString rfid;         // txtRfid
  QString vaBni;        // txtVaBni
  QDate tglBuka;        // dtReg
  // Amount boxes as they read ("#,##0" text) and the rate as typed.
  QString setoranMinimal;  // txtSetoranMinimal
  QString saldoMinimal;    // txtSaldoMinimal
  QString adminBulanan;    // txtAdminBulanan
  QString saldoMinBunga;   // txtSaldoMinBunga
  QString bungaPersen;     // txtBunga
  QString vaAdmin;         // txtVaAdmin
  QString syahriah;        // txtSyahriah
  QString syahriah2;       // txtSyahriah2
};

// A stored account as the editor shows it, with its holder's figures: each text as its box shows
// it (amounts "#,##0"); a null text is a NULL column (the box keeps what it holds).
struct AccountRecord {
  AccountInput input;  // tglBuka invalid when NULL or no date
  QString anggota, pns, kelas, stambuk;
  QString saldoAwal, saldoEfektif;
  QString kuotaMinggu, kuotaTerpakai, kuotaSisa, limitTransfer;
  QString kecamatan;     // the holder's sub-district
  QString lahirTanggal;  // the holder's birth date "yyyy-mm-dd" (or the server's text)
};

class AccountService {
public:
  AccountService(DbConnection& conn, const Session& session) : conn_(conn), session_(session) {}

  // Blanks trimmed and each apostrophe replaced by a backquote, in every text box (what the
  // editor's boxes show before the checks run).
  static AccountInput cleaned(const AccountInput& in);
  static QString cleanedText(const QString& s);
  // The rate with each "," turned into ".".
  static QString rateText(const QString& s) { return RecordBoxes::rateText(s); }

  // The seven checks in their order (a pair's code is the code it has chosen, "" for none),
  // then the amounts and the rate must read as numbers.
  static ServiceOutcome check(const AccountInput& in);

  // Cleans, checks and writes. Add mode ("tambah") draws the account number and inserts with
  // status 1; any other mode updates the row of in.rekening (never its number). `saved`
  // receives the cleaned values written, with the drawn number of an insert. An insert carries
  // the key of `entry` (the window's; one of its own when none), made of what the clerk entered
  // (entryFigures) and standing under the number: a lost answer is looked up, and the same
  // figures entered again while the outcome is not known (here, in a new window, after a
  // restart) find the account it opened (Done with `earlier`, the number in `saved`) instead of
  // opening another; other figures are an account of their own. NotKnown when no look-up could
  // tell.
  ServiceOutcome save(const QString& mode, const AccountInput& in, AccountInput* saved = nullptr,
                      PostingEntry* entry = nullptr);
  // What makes a new account's entry (PostingEntry::enter): the office, product, customer and the
  // form's other values as written (amounts as cents), and the clerk; and how the clerk knows it.
  static QStringList entryFigures(const AccountInput& in, const QString& alias);
  static QString entryLabel(const AccountInput& in);
  inline static const QString kEntryKind = QStringLiteral("rekening");
  // Where the clerk sees whether a new account stands.
  static QString entryWhere() { return QStringLiteral("daftar rekening tabungan nasabah ini"); }

  // A new PIN for the account's card: six digits from the system's cryptographic source, stored
  // with one log_pin row (without the PIN) in one transaction. `pin` receives it, to be shown
  // once. Refused without an account number or a card code.
  ServiceOutcome resetPin(const QString& rekening, const QString& nama, const QString& rfid, QString* pin);
  static QString drawPin();

  // The account's row joined with its holder, with the figures the server computes (quotas,
  // class, flags, birth date, sub-district). false when the read failed.
  // An empty optional when there is no such account.
  Result<std::optional<AccountRecord>> load(const QString& rekening);
  // The holder's name, address and alternative number 1.
  bool loadCustomer(const QString& nasabah, DbRecordSource& rs);
  // The product's terms (every column of the product row).
  bool loadProduct(const QString& produk, DbRecordSource& rs);

private:
  ServiceOutcome insert(AccountInput& in, PostingEntry* entry);
  ServiceOutcome update(const AccountInput& in);
  DbConnection& conn_;
  const Session& session_;
};

// The account status label: 0 "NONE", 1 "AKTIF", 2 "BLOKIR", 4 "TUTUP", anything else "DELETE".
QString accountStatusText(int status);
// The same label computed by the server in a list statement ("... as Status").
QString accountStatusSql(const QString& column = QStringLiteral("tab_status"));
// The refusal of an amount box or a rate that holds no number.
inline QString invalidAmountText() { return RecordBoxes::invalidAmountText(); }
