#pragma once
// The automatic fee deduction: the bills of every student that the server draws (TarikTagihanSPP)
// and their posting as transfer pairs from each student's savings to the school account
// (boarding) and the meal account (meal).
//
// The run posts its students a chunk at a time (FeeRun::kChunk, about 500), each chunk one
// database transaction of a few set statements on the server (PostingSppBlok): the rows of the
// chunk's students and of both receiving accounts are locked first; then, for every student at
// once, its status, its stored balance and its balance at the end of today, and what it still
// owes of the listed periods (a scholarship or a transfer may have paid part of the listed fees
// since Preview: only the rest is collected, nothing when nothing is owed) are read under those
// locks. A student whose account is not active or whose balance does not cover what it owes now
// is refused with its reason and nothing of it is posted. The others' pairs (debit leg 14 on the student, credit leg
// 15 on the receiving account, one number of the server's running number per pair, the key form
// of the server's CreateIDTransTabungan, so the credit leg shares the debit leg's rest) are
// inserted by one statement, every stored balance moves by its legs and the students' fee periods
// are allocated again, all in the chunk's transaction: every stored balance equals its legs at
// each commit. Saved legs count as paid, on the server and in the run's own reading of what is
// owed, so a run cut off and started again (with a new Preview or with the same list) never
// posts a fee twice. A chunk that fails is rolled back whole, its students counted as failed; the
// run goes on with the next chunk.
//
// Each chunk carries a key of the run's entry (PostingEntry::partKey, the chunk's number), written
// with the chunk and standing under the number of students it posted. When the answer to a chunk's
// commit is lost, the key is looked up on fresh connections before anything is counted: the chunk
// stands (its students count as posted), it is not there (its students failed, nothing of them
// saved) or it is not known yet (its students that it would have posted count as not known, never
// as failed: a new Preview shows whether they were). A chunk whose connection was lost or not
// answered before its commit was undone by the server: its students are not processed, never
// failed. After such a chunk the run stops: the rest is not processed either (nothing of it was
// sent), and a new Preview lists them all again.
//
// One run at a time across workstations: the server's named lock "olvenix.AutoSPP", taken on
// the window's connection at Preview and held there until the list is posted or the window
// closes. The run posts on a connection of its own and counts the window's hold as its own: the
// lock never passes from one connection to the other, so no other workstation finds it free between
// the press and the run's first chunk (a named lock is a connection's, and another connection's
// GET_LOCK of it would wait or be refused while it is held).

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/Money.h"
#include "core/ServiceOutcome.h"

class DbConnection;
class PostingEntry;

struct FeeBillRow {
  QString periode, rekening, nasabah, nama, kelas;
  Money saldo, spp, makan, jumlah, potTab, potSpp, potMakan, jumlahPot, saldoAkhir;
};

struct FeeUnit {
  QString rekening, nasabah, nama;
  std::vector<std::pair<Money, Money>> potongan;  // (boarding, meal) of each listed row, in order
  QStringList periode;                            // the period of each listed row, in the same order
  Money total() const;
};

struct FeeRunResult {
  int units = 0;         // students in the list
  int posted = 0;        // students posted (reduced ones included)
  int reduced = 0;       // students posted for less than listed: part of it was paid meanwhile
  int skipped = 0;       // students not posted: what was listed was paid meanwhile
  int failed = 0;        // students rolled back
  int notKnown = 0;      // students of chunks whose commit answer was lost and whose outcome no look could tell
  int notProcessed = 0;  // students never sent: the run stopped before them (no server to send them to)
  QStringList failures;  // "account: reason" of each failed student
  bool stopped = false;  // the progress callback asked to stop, another workstation took the run, or the
                         // server could not be reached
  bool byClerk = false;  // stopped by the progress callback (the clerk's Batal or Keluar, the window gone)
};

namespace FeeRun {

inline const QString kLockName = QStringLiteral("olvenix.AutoSPP");
inline const QString kLockHeld = QStringLiteral("Proses Auto SPP sedang dijalankan di komputer lain!");
inline const QString kRekeningBelum = QStringLiteral("Rekening sekolah/makan belum disetting!");

// Takes the run's named lock for this connection (kept while it already holds it, or while the
// session `heldFor` holds it for this connection's run: the window's, which took it at Preview);
// refused with kLockHeld when another connection holds it. On a cluster node the lock would hold on
// that node alone (GET_LOCK answers 1 there, and other nodes never see it): nothing is taken.
ServiceOutcome acquireLock(DbConnection& conn, qint64 heldFor = 0);
void releaseLock(DbConnection& conn);

// What the Preview and each chunk of the run may take at most (seconds): at ten times a school
// with the server busy the Preview's draw runs for minutes. While the server answers that it still
// works on them they are waited for up to that bound, which the server holds too (LongWork); a
// server that does not answer is said within the statement's bound, as any other statement.
inline constexpr int kPreviewBoundSeconds = 900;
inline constexpr int kChunkBoundSeconds = 600;

// Draws the bills on the server and reads the rows to collect (something due and something to
// deduct), in the server's order.
ServiceOutcome loadBills(DbConnection& conn, std::vector<FeeBillRow>* rows);

// The school and meal accounts: both set and existing, else kRekeningBelum.
ServiceOutcome checkAccounts(DbConnection& conn, const QString& rekSekolah, const QString& rekMakan);

// The listed rows grouped by student, in the order each student first appears; amounts of 0 or
// less are left out, and a student with nothing left to post is no unit.
std::vector<FeeUnit> units(const std::vector<FeeBillRow>& rows);

inline constexpr int kChunk = 500;

// The whole run: the accounts checked first (nothing is posted when they are not set), then the
// units in list order, `chunk` students to a transaction (see above). Before each chunk the run's
// lock is taken where neither the connection nor the session `lockHeldBy` (the window's, which holds
// it for the run) holds it (a connection that opened itself again, a window's connection that lost
// it); when another workstation holds it before the first chunk, the run is refused with kLockHeld
// and nothing is posted (the window keeps its list), and after a chunk the run stops and the rest
// counts as failed. progress(i, n) after each chunk, i the students done; returning false stops the
// run: the clerk stopped it. A chunk whose connection was lost or not answered before its commit
// (its transaction undone on the server: nothing of it stands) counts as not processed, as the rest
// then does. `entry`: the window's entry, whose key the chunks' keys are drawn from (renewed at the
// run's start, so that no chunk meets a key of another list); none: the run keeps an entry of its
// own.
FeeRunResult run(DbConnection& conn, const std::vector<FeeBillRow>& rows, const QString& rekSekolah,
                 const QString& rekMakan, ServiceOutcome* refused, const std::function<bool(int, int)>& progress = {},
                 int chunk = kChunk, PostingEntry* entry = nullptr, qint64 lockHeldBy = 0);

// For tests only: called on the run's thread before each chunk's check of the run's lock, where
// another workstation's Preview may ask for it meanwhile. Empty: none.
void setBeforeLockForTests(std::function<void()> hook);

// What the entry of a fee run is called and where the clerk sees whether a student not known yet
// was posted.
inline const QString kEntryKind = QStringLiteral("spp-auto");
inline const QString kEntryWhere = QStringLiteral("Preview (santri yang sudah terposting tidak tampil lagi)");

// Whether the run posted every listed student as listed.
bool didAll(const FeeRunResult& r);

// The run's end message. A run that did all: "Proses validasi selesai" and the number of students
// posted. Any other (the window shows it as a warning): how many of the listed students were
// posted, how many of them for less than listed and how many not at all because another desk paid
// meanwhile, the students whose outcome is not known yet (a lost connection) and where to see
// them, the students not sent and why (the clerk stopped the run, or the server could not be
// reached), and the failed ones (the first ten by name).
QString endText(const FeeRunResult& r);

}  // namespace FeeRun
