#pragma once
// The teller's transaction (codes 01 cash deposit, 02 cash withdrawal, 13 deposit from an
// inter-bank account, 14 transfer to another savings account, 23 withdrawal to an inter-bank
// account) and the counter top-up (one credit, code 01): the checks in their order and the
// posting through TransPosting.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/Money.h"
#include "core/Result.h"
#include "core/ServiceOutcome.h"
#include "ledger/TransPosting.h"

class DbConnection;
class PostingEntry;

// The boxes of the teller form as the checks and the posting read them.
struct TellerInput {
  QString kantor;      // txtKdKantor
  QString rekening;    // txtNoRekening
  QString nasabah;     // txtNasabahID
  QString kode;        // txtKdJenis
  QString obRekening;  // txtOBRekening
  QString setor;       // txtJumlahSetor (text as shown)
  QString tarik;       // txtJumlahTarik
  QString biaya;       // txtBiaya
  QString saldoAkhir;  // txtSaldoAkhir
  QString keterangan;  // txtKeterangan
  QDate tanggal;       // txtTanggalTrans (the working date)
  QString alias;       // the user
};

struct TopupInput {
  QString kantor, rekening, nasabah, kode, setor, keterangan;
  QDate tanggal;
  QString alias;
};

namespace Teller {

inline const QString kKodeSetor = QStringLiteral("01");
inline const QString kKodeTarik = QStringLiteral("02");
inline const QString kKodeSetorAntarBank = QStringLiteral("13");
inline const QString kKodeTransfer = QStringLiteral("14");
inline const QString kKodeTransferMasuk = QStringLiteral("15");
inline const QString kKodeTarikAntarBank = QStringLiteral("23");
bool isTellerCode(const QString& kode);  // 01, 02, 13, 14, 23
// The counter top-up's kind list; a code it does not offer is not chosen.
QStringList topupItems();  // "01 : Topup Saldo"
bool isTopupCode(const QString& kode);

// An amount box read as a whole amount; ok=false for a text that is no number.
Money amount(const QString& text, bool* ok);

// The checks of "Validasi" up to the date question, in their order; Done when all pass.
ServiceOutcome check(DbConnection& conn, const TellerInput& in);
// Whether the working date differs from the computer's date (the question before posting).
bool asksDate(const QDate& tanggal);
inline const QString kTanyaTanggal =
    QStringLiteral("Tanggal transaksi bukan tanggal sekarang, yakin akan melanjutkan?");

// The legs of the transaction: one, or two for a transfer (the debit, then its credit).
std::vector<TransLeg> legs(const TellerInput& in);
// Posts the checked input: locks the accounts, recomputes the closing balance from the balance
// at the end of the working date and refuses "Saldo akhir kurang dari nol" when it went below
// zero meanwhile, or when a debit would take the current balance (every counted leg, later
// dates included) below zero; inserts the legs and brings the paying and the receiving
// account's stored balances along.
// keys: the trans_id of each leg (the last one is the one the slip prints).
// entry: the window's entry (TransPosting::post): a press whose first posting stood already
// posts nothing and answers Done with `earlier` and the first posting's keys.
PostingResult post(DbConnection& conn, const TellerInput& in, PostingEntry* entry = nullptr);
// What makes an entry of the teller (PostingEntry::enter): what the legs are made of (office,
// account, code, counter account, amounts, description, date, user), and how the clerk knows it.
QStringList entryFigures(const TellerInput& in);
QString entryLabel(const TellerInput& in);
inline const QString kEntryKind = QStringLiteral("teller");
inline const QString kTopupEntryKind = QStringLiteral("topup");
// Where the clerk sees whether a posting of the teller or the top-up stood.
inline const QString kEntryWhere = QStringLiteral("Browse Transaksi Simpanan");

// The top-up's checks (office, account, code, amount) before the date question.
ServiceOutcome checkTopup(DbConnection& conn, const TopupInput& in);
PostingResult postTopup(DbConnection& conn, const TopupInput& in, PostingEntry* entry = nullptr);
QStringList entryFigures(const TopupInput& in);
QString entryLabel(const TopupInput& in);

// The account a self-service product pays into; nothing when the code is unknown.
Result<std::optional<QString>> selfServiceAccount(DbConnection& conn, const QString& kode);

}  // namespace Teller
