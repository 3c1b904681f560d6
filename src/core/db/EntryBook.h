#pragma once
// The clerk's book: the signed-in clerk's entries whose outcome is not known yet (PostingEntry).
// Any window's entry with the same road and figures takes the same key. Kept in a file of the
// clerk's own (readable by that user of the computer only) so that they outlive a closed window
// and a restart, until their outcome is known; then told once and forgotten.
//
// The book follows the database, not the route to it: the file and the entries' digests are keyed
// by the database's identity as its server holds it (olvenix_identitas: the same on every node of
// a cluster and through every route) and the clerk. A file kept the older way (by the route) is
// read in at sign-in. Two programs of one clerk share the file: each write merges with what the
// file holds then, under a lock file, and drops only what that program forgot.
//
// A book that cannot be kept is said, never claimed: a folder that cannot be written makes
// keeps() false (the not-known words say so) and is said at sign-in; a file that cannot be read is
// said at sign-in and set aside for the administrator in the same folder, never written over.
//
// The sign-in opens it (signIn) and the session holds it (Session::entryBook); windows and services
// use it through PostingEntry; the main window asks it to look its entries up at sign-in and
// whenever the server answers again (resolve()).

#include <QDateTime>
#include <QDeadlineTimer>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/db/DbConnection.h"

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
};

class EntryBook {
public:
  // The signed-in clerk's book: the session's.
  static EntryBook& instance();

  // At sign-in: the book of `clerk` for the database `conn` is signed in to, read from the clerk's
  // file of that database (and from the file of the route `conn` took, kept by older versions).
  // A database whose server gives no identity (db/ not applied yet) is kept by the route.
  // Said at sign-in when it cannot be kept or read (signInText()).
  void signIn(const QString& clerk, DbConnection& conn);
  // The clerk signed in to `server` (the database's identity, or a route: what the entries' keys
  // are kept under). The book reads that clerk's entries kept at `file` (empty: kept in memory
  // only) and those of `olderFile` (an older version's file, kept by the route `olderServer`),
  // which it then takes over.
  void open(const QString& clerk, const QString& server, const QString& file, const QString& olderFile = {},
            const QString& olderServer = {});
  void close();  // forgets everything held in memory (the file stays)
  const QString& clerk() const { return clerk_; }
  const QString& file() const { return file_; }  // the clerk's file of this database (empty: none)
  // What the clerk is told of the book itself at sign-in (a folder that cannot be written, a file
  // that could not be read and where it was set aside); empty when there is nothing to say.
  const QString& signInText() const { return signInText_; }
  // Whether the clerk's file holds what the book keeps (true for a book kept in memory only): false
  // while its folder cannot be written or its last write failed.
  bool keeps() const { return keeps_; }

  // The file the clerk's entries of `server` are kept in (the user's data folder).
  static QString fileFor(const QString& clerk, const QString& server);
  static QString folder();  // where those files are
  static QString serverOf(const DbConnection::OpenArgs& args);  // the route (older files' key)
  // The database's identity as its server holds it; empty when the server gives none.
  static QString databaseOf(DbConnection& conn);

  // The digest of an entry: the clerk, the database and the road and its figures.
  QString digest(const QString& kind, const QStringList& figures) const;
  // The entry of the same road and figures, kept (its digest as the book holds it).
  std::optional<PendingEntry> find(const QString& kind, const QStringList& figures) const;
  bool holds(const QString& key) const;
  bool keep(const PendingEntry& e);  // not known: kept (and written to the file; false: could not)
  void forget(const QString& key);   // its outcome is known

  // While it lives, the entry whose commit is on its way to the server is in the clerk's file as
  // well: a program that ends there (killed while it waits for the answer, the computer's power
  // gone) finds it at the next sign-in and tells its outcome, and the same figures entered again
  // take its key. When it goes, the file holds it only if the entry was kept as not known.
  class OnItsWay {
  public:
    explicit OnItsWay(const PostingEntry& entry);
    ~OnItsWay();
    OnItsWay(const OnItsWay&) = delete;
    OnItsWay& operator=(const OnItsWay&) = delete;

  private:
    QString key_;  // empty: nothing written
  };
  QList<PendingEntry> entries() const { return entries_; }
  bool hasUntold() const { return !entries_.isEmpty(); }

  // Looks every entry up on fresh connections until `deadline`; each one whose outcome became
  // known gives a line of what the clerk is told (what it was, and the number it stands under or
  // that it was not saved; a run's line how many of its parts stood and how many did not) and is
  // forgotten: the same figures entered afterwards are a new entry. The rest are kept. Empty:
  // nothing became known.
  QStringList resolve(const DbConnection::OpenArgs& args, QDeadlineTimer deadline);
  // What the clerk reads of resolve()'s lines.
  static QString toldText(const QStringList& lines);

private:
  bool save();
  bool readInto(const QString& file, QList<PendingEntry>* list);
  QString setAside(const QString& file);
  void said(const QString& text);
  QString clerk_, server_, file_;
  QList<PendingEntry> entries_;
  QSet<QString> mine_;       // keys this program kept: written over what the file holds
  QSet<QString> forgotten_;  // keys this program forgot: taken out of what the file holds
  std::optional<PendingEntry> onItsWay_;  // saved beside the entries while its commit is on its way
  QString signInText_;
  bool keeps_ = true;
  bool blocked_ = false;  // a file that could not be read nor set aside: never written over
};
