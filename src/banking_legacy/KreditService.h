#pragma once
// The loan account record in data_tabungan_master: the loan editor's ordered checks, the insert
// (status 0, its number drawn inside the inserting transaction by the one account-number draw)
// and the update (its number never changes), the load of one account with its holder's flags,
// the holder's names and the product's terms.

#include <QDate>
#include <QString>
#include <optional>

#include "core/Result.h"
#include "core/ServiceOutcome.h"
#include "core/db/RecordBoxes.h"

class DbConnection;
struct Session;

// Every box of the loan editor that reaches data_tabungan_master.
struct KreditInput {
  QString rekening;     // txtNoRekening (empty in add mode until the save)
  QString kantor;       // txtKdKantor
  QString nasabah;      // txtKode
  QString produk;       // txtKdProduk
  QString pemilik;      // txtKdPemilik
  QString kolektor;     // txtKdKolektor
  QString bungaMetode;  // txtKdBunga
  QString status;       // txtKdStatus
  QString alternatif;   // txtRekAlternatif, as typed
  QDate tglBuka;        // dtReg
  // The amount boxes as they read ("#,##0" text) and the rate as typed.
  QString setoranMinimal;  // txtSetoranMinimal
  QString saldoMinimal;    // txtSaldoMinimal
  QString adminBulanan;    // txtAdminBulanan
  QString saldoMinBunga;   // txtSaldoMinBunga
  QString bungaPersen;     // txtBunga
};

// A stored loan account as the editor shows it: each text as its box shows it (amounts
// "#,##0"); a null text is a NULL column (the box keeps what it holds).
struct KreditRecord {
  KreditInput input;  // tglBuka invalid when NULL
  QString anggota, pns;
  QString saldoAwal, saldoEfektif;
};

// The holder's boxes of the editor.
struct KreditHolder {
  QString nama, alamat, alt1;
};

// A product's terms as the term boxes show them; a null text is a NULL column.
struct KreditTerms {
  QString setoranAwal, setoranBerikut, saldoMinimal, adminBulanan, bungaPersen, bungaMetode, saldoMinBunga;
};

class KreditService {
public:
  KreditService(DbConnection& conn, const Session& session) : conn_(conn), session_(session) {}

  // The seven checks in their order (a pair's code is the code it has chosen, "" for none),
  // then the amounts and the rate must read as numbers.
  static ServiceOutcome check(const KreditInput& in);
  // The rate with each "," turned into ".".
  static QString rateText(const QString& s) { return RecordBoxes::rateText(s); }
  // Whether the editor refuses a mode: only "tambah" and "edit" are known.
  static bool knownMode(const QString& mode);
  static QString unknownModeText() { return QStringLiteral("Mode form tidak dikenal!"); }
  static QString invalidAmountText() { return RecordBoxes::invalidAmountText(); }

  // Checks and writes. "tambah" draws the account number and inserts with status 0; "edit"
  // updates the row of in.rekening (never its number); any other mode is refused and writes
  // nothing. A user of one office saves only that office's accounts. `saved` receives what was
  // written, with the drawn number of an insert.
  ServiceOutcome save(const QString& mode, const KreditInput& in, KreditInput* saved = nullptr);

  // The account with its holder's member and civil-servant flags; an empty optional when there
  // is no such account.
  Result<std::optional<KreditRecord>> load(const QString& rekening);
  Result<std::optional<KreditHolder>> holder(const QString& nasabah);
  Result<std::optional<KreditTerms>> terms(const QString& produk);

  // Whether the editor's text boxes lock for this user: an active account (status exactly "1")
  // stays editable only for the alias the settings name (olvenix.ini [loans] active_edit_alias).
  static bool locksActiveAccount(const QString& status, const QString& userAlias);

private:
  ServiceOutcome insert(KreditInput& in);
  ServiceOutcome update(const KreditInput& in);
  bool ownOffice(const QString& kantor) const;
  DbConnection& conn_;
  const Session& session_;
};

// The loan editor's settings, from olvenix.ini.
struct KreditSettings {
  QString activeEditAlias;  // [loans] active_edit_alias; empty: nobody

  // From the settings file the program runs with; `path` empty = the current settings file.
  static KreditSettings load(const QString& path = {});
  static const KreditSettings& current();
  static void setCurrent(const KreditSettings& s);  // tests
  static void reload();
};
