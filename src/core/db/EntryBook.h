#pragma once
// The clerk's book: the signed-in clerk's entries whose outcome is not known yet (PostingEntry).
// Any window's entry with the same road and figures takes the same key. Kept in a file of the
// clerk's own (readable by that user of the computer only) so that they outlive a closed window
// and a restart, until their outcome is known.
//
// An outcome learned is written first where it survives (the told list beside the clerk's file,
// ToldList.h, marked not shown yet), and only then is the entry forgotten: a program that ends
// between the two, or before the clerk saw the outcome, shows it at the next sign-in. After an
// outcome told "it stood", the same road and figures the same day ask the clerk before they post
// (stoodToday, PostingEntry::enter), also while the database is not known yet.
//
// The book follows the database, not the route to it: the file and the entries' digests are keyed
// by the database's identity as its server holds it (olvenix_identitas: the same on every node of
// a cluster and through every route) and the clerk. A file kept the older way (by the route) is
// read in at sign-in. While the identity cannot be read (no answer), the book is not opened: the
// same figures as an entry of the clerk's kept for any database are found all the same (each
// entry carries a digest of the clerk and its figures alone), and never posted as new; the same
// figures as an outcome of the clerk's told "it stood" today, in the told list of any database, ask
// first as they do once the database is known. Two
// programs of one clerk share the file: each write merges with what the file holds then, under the
// file's lock, and drops only what that program forgot; each look first reads the file again, so
// that an entry the other program told is not told twice. A file whose content names another
// clerk or database is set aside.
//
// A book that cannot be kept is said, never claimed: a folder that cannot be written or a write
// that could not be made in full makes keeps() false (the not-known words say so) and is said at
// sign-in; a file that cannot be read is said at sign-in and set aside for the administrator in the
// same folder, never written over. Every write is checked before it replaces the file.
//
// The sign-in opens it and the session holds it (Session::entryBook); windows and services use it
// through PostingEntry on the window's thread; the main window's watch reads the clerk's file, looks
// its entries up and learns what it found off the window's thread (EntryWatch, resolve()), and the
// told list's "shown" is written by the book's writer thread (markShown()). What the book holds in
// memory is guarded by one lock, held briefly; its files are read and written one at a time within
// the program (a press's write waits for a round's write under way, never the other way round).

#include <QDateTime>
#include <QDeadlineTimer>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "core/db/DbConnection.h"
#include "core/db/ToldList.h"

class PostingEntry;

// An entry of the signed-in clerk whose outcome is not known yet.
struct PendingEntry {
  QString key, kind, where, label, digest;
  QDateTime since;
  // A run's parts not known (their keys): looked up instead of the entry's own key, which a run
  // never writes. Empty: the entry's key.
  QStringList parts;
  // What its digest was made with when not the book's database (an older version's entry: the
  // route it was kept by).
  QString server;
  // The digest of the clerk, the road and its figures alone (no database): how the entry is found
  // while the database's identity cannot be read. Empty for an older version's entry.
  QString any;
};

// One entry to look up: what the watch takes to its own thread.
struct EntryJob {
  QString key, kind;
  QStringList parts;
  QDateTime since;
};

// What a look found of one entry.
struct EntryFound {
  enum State { Stands, NotThere, NotKnown, CannotConfirm };
  QString key;
  State state = NotKnown;
  QString result;      // Stands: what it stands under
  QStringList stood;   // a run: what its parts that stood stand under
  int notThere = 0;    // a run: its parts that did not stand
};

// The database's identity as a read of it found.
struct DatabaseIdentity {
  enum State { Known, None, Unknown };
  State state = Unknown;
  QString id;     // Known: "db:<identity>/<database>"
  QString error;  // Unknown: the server's text
};

class EntryBook : public std::enable_shared_from_this<EntryBook> {
  // What a write of the clerk's file works from: copies of what the book holds, so that the write
  // may run on a thread of its own (OnItsWay) while the window's thread goes on.
  struct Copy {
    QString file, clerk, server;
    QList<PendingEntry> mine;  // this program's own entries
    QSet<QString> mineKeys;
    QSet<QString> forgotten;  // taken out of what the file holds
    std::optional<PendingEntry> onItsWay;
  };
  enum class Wrote { Done, NotRemoved, NotWritten, NotRead };

public:
  // The signed-in clerk's book: the session's.
  static EntryBook& instance();

  // At sign-in: the book of `clerk` for the database `conn` is signed in to (its identity read on
  // `conn`). Said at sign-in when it cannot be kept or read (signInText()). When the identity
  // cannot be read, the book waits for it (awaiting()).
  void signIn(const QString& clerk, DbConnection& conn);
  // The sign-in's first half: the clerk is known, the database not yet (the watch reads it).
  void await(const QString& clerk, const DbConnection::OpenArgs& route);
  // The sign-in's second half: the identity read (Known, or None: the server has no routine for it,
  // and the route stands in). Unknown leaves the book waiting.
  void signInTo(const DatabaseIdentity& identity);
  bool awaiting() const { return awaiting_.load(); }
  // The clerk signed in to `server` (the database's identity, or a route: what the entries' keys
  // are kept under). The book reads that clerk's entries kept at `file` (empty: kept in memory
  // only) and those of `olderFile` (an older version's file, kept by the route `olderServer`),
  // which it then takes over.
  void open(const QString& clerk, const QString& server, const QString& file, const QString& olderFile = {},
            const QString& olderServer = {});
  void close();  // forgets everything held in memory (the files stay), settle() first
  // Brings the clerk's file up to date: an entry whose commit was answered is dropped from it.
  // settle() writes now (sign-out, the program's end); settleSoon() hands the write to the book's
  // writer thread (the press that was answered does not wait for it). Known to have stood, the
  // entry is never looked up meanwhile.
  void settle();
  void settleSoon();
  const QString& clerk() const { return clerk_; }
  const QString& file() const { return file_; }  // the clerk's file of this database (empty: none)
  // What the clerk is told of the book itself at sign-in (a folder that cannot be written, a file
  // that could not be read and where it was set aside); empty when there is nothing to say.
  QString signInText() const;
  // Whether the clerk's file holds what the book keeps (true for a book kept in memory only): false
  // while its folder cannot be written, its last write failed or the database is not known yet.
  bool keeps() const { return keeps_.load() && !awaiting_.load(); }

  // The file the clerk's entries of `server` are kept in (the user's data folder), and the told
  // list beside it.
  static QString fileFor(const QString& clerk, const QString& server);
  static QString toldFileBeside(const QString& bookFile) { return ToldList::beside(bookFile); }
  QString toldFile() const { return toldFileBeside(file_); }
  static QString folder();  // where those files are
  static QString serverOf(const DbConnection::OpenArgs& args);  // the route (older files' key)
  // The database's identity as its server holds it, read on `conn`.
  static DatabaseIdentity readIdentity(DbConnection& conn);
  // Read on fresh connections (opened with `args`) until `deadline`: Unknown only when no read could
  // tell.
  static DatabaseIdentity readIdentity(const DbConnection::OpenArgs& args, QDeadlineTimer deadline);

  // The digest of an entry: the clerk, the database and the road and its figures.
  QString digest(const QString& kind, const QStringList& figures) const;
  QString anyDigest(const QString& kind, const QStringList& figures) const;
  // The entry of the same road and figures, kept (its digest as the book holds it). While the book
  // awaits the database, an entry of the clerk's kept for any database.
  std::optional<PendingEntry> find(const QString& kind, const QStringList& figures) const;
  bool holds(const QString& key) const;
  bool keep(const PendingEntry& e);  // not known: kept (and written to the file; false: could not)
  void forget(const QString& key);   // its outcome is known

  // While it lives, the entry whose commit is on its way to the server is in the clerk's file as
  // well: a program that ends there (killed while it waits for the answer, the computer's power
  // gone) finds it at the next sign-in and tells its outcome, and the same figures entered again
  // take its key. The write starts when it is made, on a thread of its own beside the transaction's
  // statements (on copies of what the book holds once the thread has the file to itself, so that
  // it never writes back what the book forgot meanwhile); ready() waits for it before the commit
  // leaves. When it goes, the file holds it only if the entry was kept as not known; once its
  // commit was answered (settled()) a write that drops it begins at once on the book's writer
  // thread, off the press's path (a posting answered at the press was never "not known": only a
  // program killed within that write's milliseconds tells it at its next start).
  class OnItsWay {
  public:
    explicit OnItsWay(const PostingEntry& entry);
    ~OnItsWay();
    OnItsWay(const OnItsWay&) = delete;
    OnItsWay& operator=(const OnItsWay&) = delete;
    // Before the commit leaves: the file holds the entry under the key it has now. A write that
    // failed, or an entry whose key changed since it began (a key a look-up closed, given up for
    // a new one), is written again here, as every write of the book (said when it fails). False
    // when the file could not be written (keeps() false).
    bool ready(const PostingEntry& entry);
    // The commit was answered: the entry stood. It is forgotten at once, and the book's writer
    // drops it from the file (settleSoon()).
    void settled() { settled_ = true; }
    // A test's step on the write's thread before it takes the file (the order of a round and a
    // press; a slow disk).
    static void setBeforeWriteForTests(std::function<void()> step);

  private:
    void join();  // the write's outcome taken into the book
    QString key_;  // empty: nothing written
    Copy copy_;
    std::thread writer_;
    Wrote wrote_ = Wrote::NotWritten;
    QString why_;
    bool written_ = false;
    bool settled_ = false;
  };
  QList<PendingEntry> entries() const;
  bool hasUntold() const;

  // What the watch looks up now: the entries as the clerk's file holds them (another program of the
  // clerk may have told some), less those learned already. Any thread (the watch's round).
  QList<EntryJob> jobs();
  // What a look found: each outcome that became known is written to the told list (not shown yet)
  // and then forgotten by the book (the same figures afterwards: asked when it stood, posted when it
  // was not saved). Returns the lines the clerk is to be shown (what it was, and the number it
  // stands under or that it was not saved; a run's line how many of its parts stood and how many
  // did not). When the told list cannot be written, the entries stay in the book (the same figures
  // are still found) and are not looked up again while the program runs. Any thread: an entry
  // being learned is found (find()) until its outcome is written to the told list, and from then on
  // its outcome is (stoodToday()).
  QStringList learn(const QList<EntryFound>& found);
  // jobs(), a look on fresh connections until `deadline` (lookEntries), learn(): a watch's round, on
  // its own thread. Nothing is learned when the book was closed or opened anew meanwhile.
  QStringList resolve(const DbConnection::OpenArgs& args, QDeadlineTimer deadline);
  // What the clerk reads of learn()'s lines.
  static QString toldText(const QStringList& lines);

  // The told list: today's outcomes and any not shown yet, in the order learned.
  QList<ToldOutcome> told() const;
  // The lines this program has to show and did not yet: learned by it, or not shown when the
  // program last ended (another program of the clerk shows its own).
  QStringList unshown() const;
  // Every such line is before the clerk now: marked at once, and written to the told list by the
  // book's writer thread (the window does not wait for the write).
  void markShown();
  // Until the writes markShown() handed to the writer thread are made (a test; close() waits too).
  static void writesDone();
  // An outcome the clerk was told elsewhere (a press that found its entry standing): kept in the
  // told list as shown.
  void noteTold(const ToldOutcome& t);
  // An outcome told "it stood" today for the same road and figures (the latest). While the book
  // awaits the database, one of the clerk's told for any database (ToldList::stoodTodayAnywhere).
  std::optional<ToldOutcome> stoodToday(const QString& kind, const QStringList& figures) const;
  // While the book awaits the database: whether the clerk has anything the wait holds back (an
  // entry not known yet, kept for any database or in this program, or an outcome told "it stood"
  // today). Reads the clerk's folder: the watch's thread asks it.
  bool awaitedMatters() const;

  // Entries older than this many days are no longer looked up: their keys may have been removed by
  // the server's upkeep (db/routines/26_entries.sql keeps them longer), so "not there" could not be
  // told from "stood"; the clerk is told to look where the entry shows.
  static constexpr int kConfirmDays = 390;

private:
  // The book's two locks, in this order when both are taken (files first): `files_` while the
  // clerk's file or the told list is read or written (one at a time within the program: a write
  // of a watch's round and a press's write never interleave, and FileLock, which two threads of
  // one program would hold against each other, is taken by one at a time); `state_` while what the
  // book holds in memory is read or changed: briefly, never across a file's read or write.
  // Recursive: a step that holds one calls others that take it again.
  mutable std::recursive_mutex files_;
  mutable std::recursive_mutex state_;
  using Hold = std::lock_guard<std::recursive_mutex>;
  QStringList learnFor(const QList<EntryFound>& found, quint64 opening);
  void openHeld(const QString& clerk, const QString& server, const QString& file, const QString& olderFile,
                const QString& olderServer);
  void clearHeld();
  bool save();
  Copy copy() const;  // with state_ held
  // save()'s write on copies: `onFile` (what the file holds now, read under its lock) merged with
  // the book's own and written. Safe on any thread.
  static Wrote writeMerged(const Copy& c, QList<PendingEntry> onFile, QString* why);
  // The same with the file's lock taken and the file read; a file that cannot be read is left to
  // save() (NotRead), which sets it aside.
  static Wrote writeCopy(const Copy& c, QString* why);
  bool saveTold();
  // Hands `write` to the books' writer thread, one waiting at a time (`due`: it takes what came
  // since it was handed over); a book no session holds is written at once.
  void onWriter(std::atomic<bool> EntryBook::*due, void (*write)(EntryBook&));
  bool readInto(const QString& file, QList<PendingEntry>* list, bool ours = true);
  bool readTold(QList<ToldOutcome>* list) const;
  bool toldUnreadable();
  std::optional<PendingEntry> findAnywhere(const QString& any) const;
  QString setAside(const QString& file);
  void said(const QString& text);
  QString lineOf(const PendingEntry& e, const EntryFound& f) const;
  QString clerk_, server_, file_;
  DbConnection::OpenArgs route_;
  QList<PendingEntry> entries_;
  QList<ToldOutcome> told_;
  QSet<QString> mine_;       // keys this program kept: written over what the file holds
  QSet<QString> forgotten_;  // keys this program forgot: taken out of what the file holds
  QSet<QString> learned_;    // outcomes learned but not written to the told list: not looked up again
  QString seen_;             // the clerk's file as jobs() last read it (stampOf)
  QSet<QString> toShow_;     // outcomes this program is to show (learned here, or not shown at its sign-in)
  std::optional<PendingEntry> onItsWay_;  // saved beside the entries while its commit is on its way
  QString signInText_;
  quint64 opening_ = 0;    // counts the book's closes: a round learns only for the book it read
  quint64 toldEdits_ = 0;  // counts the changes of told_ (saveTold: changed while it wrote?)
  std::atomic<bool> toldDue_{false};  // a write of the told list waits for the writer thread
  std::atomic<bool> settleDue_{false};  // a write of the clerk's file waits for the writer thread
  std::atomic<bool> keeps_{true};
  std::atomic<bool> blocked_{false};   // a file that could not be read nor set aside: never written over
  std::atomic<bool> awaiting_{false};  // signed in, the database's identity not read yet
};
