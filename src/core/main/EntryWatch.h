#pragma once
// The main window's watch, off the window's thread: a round checks the session (whether the clerk
// still holds it), reads the database's identity (a sign-in whose book awaits it) or does the
// clerk's book's round (its file read, its entries looked up with lookEntries, what was found
// learned and written: EntryBook::resolve), on connections of its own, bounded in full (the host
// name's resolution included), one round at a time. The window only shows what a round found
// (finished); it never waits on the watch.

#include <QObject>
#include <QString>
#include <memory>

#include "core/db/DbConnection.h"
#include "core/db/EntryBook.h"

class EntryWatch : public QObject {
  Q_OBJECT
public:
  explicit EntryWatch(QObject* parent = nullptr);
  ~EntryWatch() override;
  // What a round does, all of it within `withinMs`.
  struct Round {
    DbConnection::OpenArgs args;
    QString alias, session;  // the session checked first (alias empty: none)
    bool identity = false;   // the database's identity read (for `book`, awaiting it)
    std::shared_ptr<EntryBook> book;  // otherwise: this book's round (null: none)
    int withinMs = 3000;
  };
  // Starts a round unless one is under way (false then).
  bool start(const Round& round);
  bool busy() const { return busy_; }

signals:
  // What the round found, on the window's thread (identity: Unknown when it was not asked for, or
  // could not be read; sessionEnded: the server said the clerk no longer holds the session;
  // awaitedMatters: the identity could not be read and the clerk has something the wait holds back,
  // EntryBook::awaitedMatters()). What the book learned is in the book (EntryBook::unshown()).
  void finished(const DatabaseIdentity& identity, bool sessionEnded, bool awaitedMatters);

private:
  struct Link;
  std::shared_ptr<Link> link_;
  bool busy_ = false;
};
