#pragma once
// The automatic fee deduction: the bills of every student that the server draws (TarikTagihanSPP)
// and their posting as transfer pairs from each student's savings to the school account
// (boarding) and the meal account (meal).
//
// Each student is one unit, posted by the ledger (TransPosting::postUnit) in its own database
// transaction: the student's account row is locked, what it still owes read again (a scholarship
// or a transfer may have paid part of the listed fees since Preview: only the rest is collected,
// nothing when nothing is owed), its balance read again (what a unit deducts must be covered
// both at the end of today and over every counted leg), its pairs inserted (debit
// leg 14 on the student, credit leg 15 on the receiving account, keys drawn by the server's
// CreateIDTransTabungan so that the credit leg shares the debit leg's rest), every stored balance
// moved by its legs under the row locks and the student's recomputed; so every stored balance
// equals its legs at each commit. A unit that fails is rolled back and counted; the run goes on. Saved legs
// count as paid on the server, so a second draw never bills a posted period again.
//
// One run at a time across workstations: the server's named lock "olvenix.AutoSPP", taken on
// the connection at Preview and held until the list is posted or the window closes.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/Money.h"
#include "core/ServiceOutcome.h"
#include "ledger/TransPosting.h"

class DbConnection;

struct FeeBillRow {
  QString periode, rekening, nasabah, nama, kelas;
  Money saldo, spp, makan, jumlah, potTab, potSpp, potMakan, jumlahPot, saldoAkhir;
};

struct FeeUnit {
  QString rekening, nasabah, nama;
  std::vector<std::pair<Money, Money>> potongan;  // (boarding, meal) of each listed row, in order
  Money total() const;
};

struct FeeRunResult {
  int units = 0;         // students in the list
  int posted = 0;        // students posted (reduced ones included)
  int reduced = 0;       // students posted for less than listed: part of it was paid meanwhile
  int skipped = 0;       // students not posted: what was listed was paid meanwhile
  int failed = 0;        // students rolled back
  QStringList failures;  // "account: reason" of each failed student
  bool stopped = false;  // the progress callback asked to stop
};

namespace FeeRun {

inline const QString kLockName = QStringLiteral("olvenix.AutoSPP");
inline const QString kLockHeld = QStringLiteral("Proses Auto SPP sedang dijalankan di komputer lain!");
inline const QString kRekeningBelum = QStringLiteral("Rekening sekolah/makan belum disetting!");

// Takes the run's named lock for this connection (kept while it already holds it); refused with
// kLockHeld when another connection holds it. A cluster node has no named locks: nothing to take.
ServiceOutcome acquireLock(DbConnection& conn);
void releaseLock(DbConnection& conn);

// Draws the bills on the server and reads the rows to collect (something due and something to
// deduct), in the server's order.
ServiceOutcome loadBills(DbConnection& conn, std::vector<FeeBillRow>* rows);

// The school and meal accounts: both set and existing, else kRekeningBelum.
ServiceOutcome checkAccounts(DbConnection& conn, const QString& rekSekolah, const QString& rekMakan);

// The listed rows grouped by student, in the order each student first appears; amounts of 0 or
// less are left out, and a student with nothing left to post is no unit.
std::vector<FeeUnit> units(const std::vector<FeeBillRow>& rows);

// The legs of one student, in posting order: per listed row the boarding pair, then the meal
// pair, each a debit on the student and its credit on the receiving account, server-keyed.
std::vector<TransLeg> unitLegs(const FeeUnit& unit, const QString& rekSekolah, const QString& rekMakan);

// What a student still owes of each fee for the started periods of the school year: the billed
// amounts of those periods less every counted fee payment of the year (to the school account for
// boarding, to the meal account for meal), never below 0.
struct FeeOwed {
  Money spp, makan;
};
// The listed amounts of a unit, in list order, as far as what is still owed goes: an amount that
// another desk paid meanwhile is no longer collected.
FeeUnit limitedTo(const FeeUnit& unit, const FeeOwed& owed);

enum class UnitPosting { Posted, Reduced, Skipped };
// Posts one student's pairs in one transaction (see above), then has the server recompute the
// student's fee periods. Under the locks it reads again what the student still owes and posts
// only that (*how: Reduced when less than listed, Skipped and nothing posted when nothing).
ServiceOutcome postUnit(DbConnection& conn, const FeeUnit& unit, const QString& rekSekolah, const QString& rekMakan,
                        UnitPosting* how = nullptr);

// The whole run: the accounts checked first (nothing is posted when they are not set), then
// every unit in order. progress(i, n) after each unit; returning false stops the run.
FeeRunResult run(DbConnection& conn, const std::vector<FeeBillRow>& rows, const QString& rekSekolah,
                 const QString& rekMakan, ServiceOutcome* refused, const std::function<bool(int, int)>& progress = {});

// The run's end message: "Proses validasi selesai", then how many students were collected for less
// than listed or not at all because another desk paid meanwhile, and the failed ones (the first
// ten by name).
QString endText(const FeeRunResult& r);

}  // namespace FeeRun
