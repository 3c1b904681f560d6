#pragma once
// Collective creation of virtual accounts: the active accounts without a number, each clerk's own
// staging rows (temp_va_kolektif rows carry the clerk's alias; a clerk's opening empties only
// those, and not while a posting of theirs is held in the clerk's book), and the create requests
// made from them, one transaction per run.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;
class PostingEntry;

struct VaCandidate {
  QString rekening, nama, stambuk, kelas;
};

struct VaStagedRow {
  QString rekening, stambuk, nama, kelas, number, deskripsi, ammount, expired, status, id, regDate, regAlias;
};

// A staged row a run left out, with its reason.
struct VaLeftOut {
  QString number, nama, reason;
};

// What a Create did: the requests written, and each staged row that got none, with its reason.
struct VaCreateReport {
  using NotCreated = VaLeftOut;
  int created = 0;
  std::vector<NotCreated> notCreated;
};

// What a posting did: the rows staged, and each ticked row not staged, with its reason.
struct VaPostReport {
  using NotStaged = VaLeftOut;
  int staged = 0;
  std::vector<NotStaged> notStaged;
};

class VaKolektifService {
public:
  // The longest number va_master and the accounts hold.
  static constexpr int kNumberMax = 20;

  VaKolektifService(DbConnection& conn, const QString& alias) : conn_(conn), alias_(alias) {}

  // The number a student number gives here: the prefix and the student number with every ".",
  // "," and " " removed, trimmed ("-" stays).
  static QString numberFor(const QString& vaPrefix, const QString& stambuk);
  // The warning for a number that is not 16 characters ("" when it is).
  static QString lengthWarning(const QString& number, const QString& nama);
  // The two checks of ">>" and "Create " in order, then the expiry as written.
  static ServiceOutcome checkBoxes(const QString& expired, const QString& deskripsi, QString* expiredOut = nullptr);

  // What a posting's entry is, in the clerk's book.
  static inline const QString kPostKind = QStringLiteral("va-kolektif");

  // The clerk's staging rows emptied (the form's opening), unless the clerk's book still holds a
  // posting of theirs (its outcome not known yet): the rows it wrote stay, so that the same posting
  // entered again is told it stood with its rows there. A posting whose outcome is known (told at
  // the main window, or found when entered again) is gone from the book, and its rows go at the
  // next opening as any others: the staging is the clerk's work list, and a told posting's is done.
  ServiceOutcome clearOwn();
  Result<std::vector<VaCandidate>> candidates();
  Result<std::vector<VaStagedRow>> staged();
  // The ticked candidates staged in one transaction, each number replacing the clerk's row of
  // that number; a candidate whose number is longer than kNumberMax is not staged (never cut).
  // *report receives the rows staged and each row that was not, with its reason.
  // The run carries the key of `entry` (the window's; one of its own when none), made of what the
  // clerk entered (the ticked rows and the boxes, postFigures): a lost commit answer is looked up
  // before the clerk is told (a NotKnown outcome while no look could tell), and the same entry
  // again while its outcome is not known (here, in a new window, after a restart) finds a run
  // that stood (Done with `earlier`: its message is what it stands under, nothing written now;
  // rows a later posting replaced since are staged again instead, as a posting of its own);
  // other rows or boxes are a run of their own. create() the same, made of the clerk's rows not
  // created yet and the boxes (createFigures).
  ServiceOutcome post(const std::vector<VaCandidate>& ticked, const QString& vaPrefix, const QString& expired,
                      const QString& deskripsi, VaPostReport* report = nullptr, PostingEntry* entry = nullptr);
  // What the clerk is told after ">>": "Posting Sukses" when every ticked row was staged, else
  // the counts and the rows not staged with their reasons.
  static QString reportText(const VaPostReport& report);
  // Every staged row of the clerk still "None" becomes a create request, in the list's order,
  // unless its account is gone, its number is held for another account, its account carries
  // another number (an earlier row of the run included) or va_master already holds the request;
  // an account is linked only to a number that va_master holds for it. One transaction. *report
  // receives the requests written and each row that got none, with its reason. No such row (the boxes
  // checked first): refused with kNothingToCreate, nothing written.
  ServiceOutcome create(const QString& expired, const QString& deskripsi, VaCreateReport* report = nullptr,
                        PostingEntry* entry = nullptr);
  QStringList postFigures(const std::vector<VaCandidate>& ticked, const QString& vaPrefix, const QString& expired,
                          const QString& deskripsi) const;
  Result<QStringList> createFigures(const QString& expired, const QString& deskripsi);
  static inline const QString kNothingToCreate =
      QStringLiteral("Tidak ada data VA untuk dibuat: pilih rekening lalu tekan >> lebih dulu.");
  // Where the clerk sees whether a posting (staged rows) or a create (requests) stands.
  static QString postWhere();
  static QString createWhere();
  // What the clerk is told after a Create: "Create VA Sukses" when every row got its request,
  // else the counts and the rows not created with their reasons.
  static QString reportText(const VaCreateReport& report);

private:
  DbConnection& conn_;
  QString alias_;
};
