#pragma once
// The virtual-account editor's requests to the bank connector: a create (one va_master row and
// the number into the account's tab_va_bni), an update of the contact data and expiry, a
// re-create of every request row of the account, an inquiry; the read of one request row and
// of the payments the bank reported into its number. Every write reports done once its rows
// are written; the connector answers later in the same rows.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/Checked.h"
#include "core/Money.h"
#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;
class PostingEntry;
struct Session;

// The boxes of the editor that reach va_master.
struct VaInput {
  QString id;         // txtID: va_id (edit mode)
  QString bank;       // txtKdBank
  QString rekening;   // txtNorek
  QString stambuk;    // txtStambuk
  QString number;     // txtNumber
  QString nama;       // txtNama
  QString email;      // txtEmail
  QString phone;      // txtHp
  QString deskripsi;  // txtDeskripsi
  QString type;       // cboType
  QString ammount;    // txtAmmount as shown ("#,##0")
  QString expired;    // txtExpired, "yyyy-mm-dd hh:mm:ss"
};

// A stored request row as the editor shows it (the amount is not shown).
struct VaRecord {
  VaInput input;
  QString status;     // raw va_status
  QString inqRespon;  // va_inq_respon
};

// One payment the bank reported into a number.
struct VaPayment {
  QString time, trxid, ntb;
  Money ammount;
  QString respon;
};

class VaEditorService {
public:
  VaEditorService(DbConnection& conn, const Session& session) : conn_(conn), session_(session) {}

  static const QString kNomorDipakai;  // "Nomor VA telah digunakan, gunakan nomor lain!"

  // The number a student number gives: the prefix, then the student number, cut to the box's 16
  // characters, then cleaned.
  static QString numberFor(const QString& vaPrefix, const QString& stambuk);
  // Every ".", " ", "," and "-" removed and the ends trimmed (the number box on every change).
  static QString cleanNumber(const QString& text);
  // The expiry as written: 'yyyy-mm-dd HH:MM:SS'; nothing when the text is no date and time.
  static std::optional<QDateTime> parseExpired(const QString& text);

  // The cleaning of the save, the boxes as they show after it: the number without blanks, the
  // name without apostrophes, the description without dots and apostrophes, every box trimmed.
  static VaInput cleaned(const VaInput& in);
  // The cleaning, then the checks in order; the cleaned values or the refusal.
  // `bankPrefix` is the institution's identifier that the number message names.
  static Checked<VaInput> checkAndClean(const VaInput& in, const QString& bankPrefix);

  // Add mode: the checks, then in one transaction the number's request row and the account's
  // link. A number present (or inserted by another clerk meanwhile) is refused and nothing is
  // written; so is an account that meanwhile got a number of its own. The save carries the key of
  // `entry` (the window's; one of its own when none), made of what the clerk entered
  // (entryFigures): a lost commit answer is looked up before the clerk is told, and the same
  // figures entered again while the outcome is not known (here, in a new window, after a
  // restart) find a save that stood (Done with `earlier`) instead of refusing the number as
  // taken; other figures are a save of their own.
  ServiceOutcome add(const VaInput& in, const QString& bankPrefix, VaInput* saved = nullptr,
                     PostingEntry* entry = nullptr);
  // Where the clerk sees whether a save stands.
  static QString entryWhere();
  // What makes a save's entry (PostingEntry::enter): the boxes as they are cleaned (the amount as
  // cents) and the clerk; and how the clerk knows it.
  static QStringList entryFigures(const VaInput& in, const QString& alias);
  static QString entryLabel(const VaInput& in);
  // Edit mode: the checks, then the contact data and expiry of the row (by its id and number)
  // with va_status 4. Bank, type, amount, account, student number and number never change.
  ServiceOutcome update(const VaInput& in, const QString& bankPrefix, VaInput* saved = nullptr);
  // Every request row of the account back to 0 and the number into the account, in one
  // transaction; refused when the number is not a request row of that account.
  ServiceOutcome recreate(const QString& rekening, const QString& number);
  // va_inq_status 0 on the row; NotFound when the row is gone.
  ServiceOutcome inquiry(const QString& id);

  Result<std::optional<VaRecord>> load(const QString& id);
  // Newest first.
  Result<std::vector<VaPayment>> payments(const QString& number);
  // The banks as "code : name" items (IsiComboBankVA).
  Result<QStringList> banks();

private:
  DbConnection& conn_;
  const Session& session_;
};
