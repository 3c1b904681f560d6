#pragma once
// The watch's look-ups, off the window's thread: a round reads the database's identity (a sign-in
// whose book awaits it) and looks the clerk's entries up (lookEntries), on connections of its own,
// bounded in full (the host name's resolution included), one round at a time. The window only
// shows what a round found (finished); it never waits on the watch.

#include <QList>
#include <QObject>
#include <memory>

#include "core/db/DbConnection.h"
#include "core/db/EntryBook.h"

class EntryWatch : public QObject {
  Q_OBJECT
public:
  explicit EntryWatch(QObject* parent = nullptr);
  ~EntryWatch() override;
  // Starts a round unless one is under way (false then): the identity read when `identity`, then
  // `jobs` looked up, all within `withinMs`.
  bool start(const DbConnection::OpenArgs& args, bool identity, const QList<EntryJob>& jobs, int withinMs);
  bool busy() const { return busy_; }

signals:
  // What the round found, on the window's thread (identity: Unknown when it was not asked for, or
  // could not be read).
  void finished(const DatabaseIdentity& identity, const QList<EntryFound>& found);

private:
  struct Link;
  std::shared_ptr<Link> link_;
  bool busy_ = false;
};
