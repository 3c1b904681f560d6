#pragma once
// Scholarships: the recipients of each period (data_trans_beasiswa) and the posting that moves
// each ticked recipient's scholarship along its chain of accounts: into the source account, through
// the student's own account to the school or meal account, and on to the cash-out account.

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/Money.h"
#include "core/Result.h"
#include "core/ServiceOutcome.h"
#include "ledger/TransPosting.h"

class DbConnection;
class PostingEntry;

namespace Beasiswa {

// One recipient row.
struct Row {
  QString id;
  QString periode;
  QString rekening, nama, kelas;
  QString rekSumber, rekSekolah, rekMakan, rekCashout;  // the parameters when it was saved
  Money sumber, sekolah, makan, cashout;
  QString transSumber, transSekolah, transMakan, transCashout;
  int status = 0;  // 0 new, 1 posted, 9 deleted (or its whole chain cancelled)
  QString regDate, regAlias, updDate, updAlias;
};

// The rows of a period that are not deleted, in the table's order.
Result<std::vector<Row>> list(DbConnection& conn, const QString& periode);
// One row by its id (deleted rows too); nothing when there is none. `lock` reads it under its row
// lock, inside the caller's transaction, with the server's date in *hariIni.
Result<std::optional<Row>> find(DbConnection& conn, const QString& id, bool lock = false, QDate* hariIni = nullptr);
// A row's cells as the list shows them (cell 0 the tick column).
QStringList rowCells(const Row& r);
// What the editor shows of a row and an edit writes over, as one digest (Input::version).
QString version(const Row& r);

// The four accounts of the chain (the parameters "RekSumber", "RekSekolah", "RekMakan",
// "RekCashout").
struct Accounts {
  QString sumber, sekolah, makan, cashout;
  QStringList all() const { return {sumber, sekolah, makan, cashout}; }
};
Accounts accountsOfSession();

// What the editor saves; kode empty adds a recipient to the period.
struct Input {
  QString kode;
  QString periode;
  QString rekening, nama, kelas;
  QString sumber, sekolah, makan, cashout;  // the amount boxes' texts
  // The row as the editor read it (version()): an edit of a row another clerk saved since is
  // refused (kDiubah) and writes nothing. Null: not compared.
  QString version = {};
};

// An edit of a row another clerk saved since the editor read it.
inline const QString kDiubah = QStringLiteral("Data telah diubah pengguna lain, muat ulang lalu simpan lagi.");
// An add or an edit onto a period and account whose scholarship is already paid.
inline const QString kSudahDivalidasi = QStringLiteral("Beasiswa rekening ini pada periode ini sudah divalidasi!");
// An edit or a delete of a row whose chain is posted.
inline const QString kTidakDapatDiubah =
    QStringLiteral("Data ini sudah divalidasi, tidak dapat diubah! Transaksinya tetap seperti yang telah diposting.");
inline const QString kTidakDapatDihapus =
    QStringLiteral("Data ini sudah divalidasi, tidak dapat dihapus! Transaksinya tetap seperti yang telah diposting.");

// Whether the scholarship of a period and account is paid: a leg of any row of the pair still
// counts (status 0 or 1; a row marked deleted after its posting still holds its chain). A row's
// posted mark without a counted leg does not count: the run marks and posts in one transaction,
// and a wholly cancelled chain closes its row. Locks the pair's rows (and the gap where a new row of
// the pair would go), so an add, an edit or a run of the same pair waits for the caller's
// transaction. Call inside a transaction.
Result<bool> paidInPair(DbConnection& conn, const QString& periode, const QString& rekening);

// A chain cancelled as a whole pays nothing: when a cancellation in a leg browser takes the last
// counted leg of a posted row's chain, the row goes to 9 in the cancellation's transaction, and
// its period and account can be paid again. Installs that step (TransStatus::addCancelStep);
// registerProgrammeScreens calls it.
void closeRowsOnCancel();

// Checks in order ("Pilih rekening", "Sumber Rp. harus diisi", "Sumber Rp. harus sama dengan
// Cashout Rp.", "Sekolah Rp. + Makan Rp. harus sama dengan Cashout Rp."), then, in one
// transaction, updates the row or replaces the period's unposted row of the account by a new one.
// A posted row is never rewritten (kTidakDapatDiubah), nor one changed since in.version was read
// (kDiubah), and neither an add nor an edit lands on a period and account that is already paid
// (kSudahDivalidasi).
ServiceOutcome save(DbConnection& conn, const Input& in, const Accounts& accounts, const QString& alias);
// Marks an unposted row deleted (status 9); a posted row is refused (kTidakDapatDihapus) and its
// chain stays as posted.
ServiceOutcome remove(DbConnection& conn, const QString& id);

// The legs of one recipient, in posting order: the deposit into the source account, then the
// school chain and the meal chain, each group only when its amount is above 0.
std::vector<TransLeg> chain(const Row& r, const Accounts& a, const QDate& tanggal, const QString& alias);

inline const QString kRekeningBelum = QStringLiteral("Rekening Sumber, Sekolah, Makan dan Cashout belum lengkap!");

// The four accounts are set and exist; refused with kRekeningBelum otherwise.
ServiceOutcome checkAccounts(DbConnection& conn, const Accounts& a);

struct RunResult {
  ServiceOutcome refused;  // the run was refused before any row (accounts)
  int posted = 0;
  int skipped = 0;  // already posted before the run reached them
  int failed = 0;
  QStringList failures;  // "<account>: <server text>" per failed row
  // Rows whose answer was lost and whose outcome no look-up could tell: neither posted nor failed
  // (a run again skips those that stand); notKnownText: the program's words for them.
  int notKnown = 0;
  QString notKnownText;
  // Rows never sent: the run stopped at a row not known or at a server not reached.
  int notProcessed = 0;
};
// Posts each recipient (by id) in its own transaction: its legs, its status 1 and the balances,
// all or nothing. A row no longer at status 0, or whose period and account is already paid
// (paidInPair, asked inside the row's transaction), is skipped. `progress` (may be empty) is told after
// each row. `entry` (the window's, may be null): each row's posting carries the entry's part key
// for the row (PostingEntry::partKey of its id), so that a row whose answer was lost is looked up
// (posted when it stands, not known when no look could tell); the entry keeps its key while a row
// is not known and gets a new one otherwise.
RunResult post(DbConnection& conn, const QStringList& ids, const Accounts& a, const QString& alias,
               const std::function<void(int done, int total)>& progress = {}, PostingEntry* entry = nullptr);
// What makes an entry of a run (PostingEntry::enter, which the window calls before post()): the
// period, the rows chosen (in any order), the four accounts and the user; and how the clerk knows
// it. The same run pressed again, or in a new window or after a restart while a row's outcome is
// not known, takes the same entry, so that each row's posting meets its part's key.
QStringList entryFigures(const QString& periode, const QStringList& ids, const Accounts& a, const QString& alias);
QString entryLabel(const QString& periode, const QStringList& ids);
inline const QString kEntryKind = QStringLiteral("beasiswa");
inline const QString kEntryWhere = QStringLiteral("daftar beasiswa periode ini");
// The box that ends a run: "Validasi Sukses" when it posted every row it was given; otherwise a
// warning with the counts (posted, failed with the first failure, not known yet, skipped as already
// posted).
QString runMessage(const RunResult& r, bool* warning);

}  // namespace Beasiswa
