#pragma once
// Collective transactions: one kind and one amount posted to many savings accounts.
//
// A run is written to the server before its first leg: its code, amount, target and every ticked
// account as a unit still to post (data_tabungan_kolektif and its units). Each unit then posts in
// a transaction of its own: the unit is marked posted, its legs are written, and the stored
// balance of every account they touch (the row's account and a transfer's target) takes their
// amounts under the accounts' row locks, so a balance equals its legs at every unit's commit. The
// balance test reads the account's current balance inside that transaction; a failed unit is
// marked on screen and the run goes on. A run cut off (program or server stopped) stays
// unfinished: the next window lists what it posted, and continuing it posts only the rest.
//
// Each unit carries a key of the window's entry (PostingEntry::partKey), written with its legs and
// standing under the id shown. When the answer to a unit's commit is lost, the key is looked up on
// fresh connections before the unit is shown: it stands (VALIDASI), it is not there (GAGAL, nothing
// saved) or it is not known yet (kBelumDiketahui, never GAGAL): the run is then left unfinished, so
// that Preview lists it with what stands and going on with it posts only the rest.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/Money.h"
#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;
class PostingEntry;

// Columns of the collective list.
namespace KolektifCol {
enum { V = 0, Rekening, Kantor, Alternatif, Nama, Alamat, Produk, Status, Saldo, Kelas, TransID, Masuk, Keluar, Hasil };
}

struct KolektifInput {
  QString kode;       // "01", "02", "14", or what was typed
  QString target;     // transfer target account
  QString masukText;  // the amount boxes as shown
  QString keluarText;
  QDate tanggal;  // the day the form was opened
  QString alias;
};

struct KolektifResult {
  QString transId;  // the id shown (a transfer: its credit leg)
  QString masuk = QStringLiteral("0");
  QString keluar = QStringLiteral("0");
  QString hasil;          // "VALIDASI", "GAGAL" or kBelumDiketahui
  QString error;          // a failed statement's message
  bool earlier = false;   // posted before, by this run (nothing written now)
  bool notKnown = false;  // the commit's answer was lost and no look could tell whether it stands
};

// The list's Hasil of a unit whose outcome is not known yet.
inline const QString kBelumDiketahui = QStringLiteral("BELUM DIKETAHUI");
// What a collective entry is called, and where the clerk sees whether a unit not known yet stands.
inline const QString kKolektifEntryKind = QStringLiteral("kolektif");
inline const QString kKolektifEntryWhere =
    QStringLiteral("Preview: transaksi kolektif yang terhenti tampil lagi dengan rekening yang sudah tervalidasi");

// What one press of "VALIDASI" did with the ticked rows.
struct KolektifTally {
  QString kode;
  int asked = 0;             // ticked rows
  int posted = 0;            // posted by this press
  int continued = 0;         // posted before this press by the run it posts in (a cut run it went on with)
  int earlier = 0;           // passed over: posted before by another run
  int refused = 0;           // "GAGAL": the balance does not cover the amount, or the account is not active now
  int failed = 0;            // a statement failed (the database's message follows in a box of its own)
  int notKnown = 0;          // the commit's answer was lost and no look could tell (kBelumDiketahui)
  int notProcessed = 0;      // never sent: the press stopped when the server could not be reached
  bool unknownCode = false;  // a code that posts nothing: every ticked row passed over
  bool notEnded = false;     // the run's end was not written (a later Preview lists it again)

  // Every ticked row was posted, by this press or by the cut run it went on with, and the run ended.
  bool didAll() const { return asked > 0 && posted + continued == asked && !notEnded && notKnown == 0; }
  // The plain success text for a press that posted every ticked row, else the counts.
  QString endText() const;
};

// A run as stored: what it posts and how far it got.
struct KolektifRun {
  qint64 id = 0;  // 0: none
  QDate tanggal;
  QString kode;
  Money jumlah;
  QString target, targetNama;
  int units = 0, posted = 0;
};

struct KolektifUnit {
  QString rekening;
  bool posted = false;
  QString transId;
};

class CollectiveRun {
public:
  explicit CollectiveRun(DbConnection& conn) : conn_(conn) {}

  // The active accounts of an owner kind ("" = every kind) and class ("" = every class), and
  // the accounts of run `withRun` (when not 0) whatever their kind, class or status.
  Result<std::vector<QStringList>> load(const QString& pemilik, const QString& kelas, qint64 withRun = 0);

  // The checks before the question, in order.
  ServiceOutcome check(const KolektifInput& in, int listRows);

  // The latest run of the user that was cut off before its end (run.id 0 when none), with its
  // units.
  struct Unfinished {
    KolektifRun run;
    std::vector<KolektifUnit> units;
  };
  Result<Unfinished> unfinished(const QString& alias);

  // Writes a run for the accounts and commits it, before any leg. When `continueId` names an
  // unfinished run with the same code, amount and target, that run goes on (the accounts not yet
  // in it join it); any other unfinished run of the user is closed as replaced.
  ServiceOutcome begin(const KolektifInput& in, const QStringList& accounts, qint64 continueId, qint64* runId);

  // Posts one unit of run `runId` in its own transaction. Codes other than 01, 02, 14 are passed
  // over (empty hasil); a unit posted before is not posted again (earlier, with its id). The unit's
  // key is entry's part `part` (none: a key of its own).
  KolektifResult postRow(const KolektifInput& in, qint64 runId, const QString& rekening, const QString& nama,
                         PostingEntry* entry = nullptr, int part = 0);

  // The run has visited every unit.
  bool finish(qint64 runId);

  // The amount the run posts per unit (whole rupiah of the code's box).
  static Money amountOf(const KolektifInput& in);

  QString lastError() const { return lastError_; }

private:
  DbConnection& conn_;
  QString lastError_;
};
