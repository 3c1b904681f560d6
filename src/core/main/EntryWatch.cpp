#include "core/main/EntryWatch.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QThread>
#include <mutex>

#include "core/db/PostingEntry.h"

// What a round's thread and the watch share: the round hands its findings to the watch only while
// the watch lives (a watch deleted meanwhile, the program ending, takes nothing).
struct EntryWatch::Link {
  std::mutex m;
  EntryWatch* watch = nullptr;
};

EntryWatch::EntryWatch(QObject* parent) : QObject(parent), link_(std::make_shared<Link>()) { link_->watch = this; }

EntryWatch::~EntryWatch() {
  std::lock_guard<std::mutex> lock(link_->m);
  link_->watch = nullptr;
}

bool EntryWatch::start(const DbConnection::OpenArgs& args, bool identity, const QList<EntryJob>& jobs, int withinMs) {
  if (busy_) return false;
  busy_ = true;
  std::shared_ptr<Link> link = link_;
  QThread* round = QThread::create([link, args, identity, jobs, withinMs] {
    const QDeadlineTimer deadline(withinMs);
    DatabaseIdentity id;
    if (identity) id = EntryBook::readIdentity(args, deadline);
    QList<EntryFound> found;
    if (!jobs.isEmpty()) found = lookEntries(args, jobs, deadline);
    std::lock_guard<std::mutex> lock(link->m);
    if (!link->watch) return;
    EntryWatch* watch = link->watch;
    // posted to the watch's thread; a watch deleted before it runs takes its posted calls with it
    QMetaObject::invokeMethod(
        watch,
        [watch, id, found] {
          watch->busy_ = false;
          emit watch->finished(id, found);
        },
        Qt::QueuedConnection);
  });
  connect(round, &QThread::finished, round, &QObject::deleteLater);
  round->start();
  return true;
}
