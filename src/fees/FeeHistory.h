#pragma once
// The validated fee payments of one account since the first day of the school year. Which legs
// are boarding or meal payments is said by two settings of the server, "QueryPondok" and
// "QueryMakan": pieces of SQL that continue the list's WHERE clause (and may end it with an
// ORDER BY). The account and the date reach the server as bound values and the statement is
// prepared by the server, so a setting that tries to add a second statement fails at prepare and
// lists nothing.
//
// The correction of one payment: both legs of the pair get the new amount and the correcting
// user's alias in front of their registering user ("alias|old"), checked and written in one
// transaction with both accounts' stored balances.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/Money.h"
#include "core/ServiceOutcome.h"

class DbConnection;
class PostingEntry;

struct FeeHistorySettings {
  QString tglAwalTahun;  // "TanggalAwalTahun", 'yyyy-mm-dd'
  QString queryPondok;   // "QueryPondok"
  QString queryMakan;    // "QueryMakan"
  // The first day of the school year; invalid when the setting is missing or not a date.
  QDate awalTahun() const;
};

struct FeeLegRow {
  QString transId, kode, kuitansi, uraian, status, regTime, alias, rekening, kelas, nama;
  QDate tanggal;
  Money masuk, keluar;
};

struct CorrectionLeg {
  QString transId, tanggal, kode, uraian, alias, regDate, rekening;
  Money jumlah;  // the debit leg's keluar, the credit leg's masuk
};

namespace FeeHistory {

inline const QString kTanggalSalah = QStringLiteral("Setting TanggalAwalTahun belum benar (format yyyy-mm-dd)!");

ServiceOutcome readSettings(DbConnection& conn, FeeHistorySettings* s);
// The list's statement: the account and the date bound, the fragment appended.
QString listStatement(const QString& fragment);
// The account's validated legs from the date on, narrowed by the fragment.
ServiceOutcome list(DbConnection& conn, const QString& rekening, const QDate& awal, const QString& fragment,
                    std::vector<FeeLegRow>* rows);

// The credit leg's id of a debit leg: "0115" and the debit id from its fifth character, at most
// fifteen characters of it.
QString creditIdOf(const QString& debitId);
// The debit leg (by its id) and then its credit leg, whatever their status or code.
ServiceOutcome loadPair(DbConnection& conn, const QString& transId, std::vector<CorrectionLeg>* legs);

inline const QString kTidakDapat = QStringLiteral("Maaf, transaksi tidak dapat dilanjutkan!");
inline const QString kNominalNol = QStringLiteral("Maaf, nominal tidak boleh NOL!");
// Checks in order, before the question: two legs listed, then an amount above 0 (the box's text
// read as whole rupiah with "." grouping; anything else counts as 0).
ServiceOutcome checkCorrection(const std::vector<CorrectionLeg>& legs, const QString& nominalText, Money* amount);
// Writes the amount into both legs, each by its kind from its id ("14" debit, "15" credit), after
// checking them again under their row locks: a debit leg of code 14 and a credit leg of code 15
// with one receipt, neither cancelled, amounts still as loaded. The student's account is
// recomputed first, then the receiving one; a balance the correction would take below zero
// refuses. One transaction.
// entry: the window's entry (PostingEntry.h; none given: one of the call's own), made of the
// correction's figures, its key written with it, standing under the debit leg's id. The same
// correction pressed again after its outcome was not known finds it (Done with `earlier`, nothing
// written again) instead of meeting the amounts it changed.
ServiceOutcome correct(DbConnection& conn, const std::vector<CorrectionLeg>& legs, const Money& amount,
                       const QString& alias, PostingEntry* entry = nullptr);
// What makes a correction an entry (PostingEntry::enter): the pair's legs, the new amount (in
// cents) and the user; and how the clerk knows it.
QStringList entryFigures(const std::vector<CorrectionLeg>& legs, const Money& amount, const QString& alias);
QString entryLabel(const std::vector<CorrectionLeg>& legs, const Money& amount);
inline const QString kEntryKind = QStringLiteral("koreksi-spp");
// Where the clerk sees whether a correction stood.
inline const QString kEntryWhere = QStringLiteral("Riwayat Potong SPP");

}  // namespace FeeHistory
