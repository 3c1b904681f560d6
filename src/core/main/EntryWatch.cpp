#include "core/main/EntryWatch.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QThread>
#include <mutex>

#include "core/BackgroundThreads.h"
#include "core/db/PostingEntry.h"
#include "core/main/SessionService.h"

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

bool EntryWatch::start(const Round& round) {
  if (busy_) return false;
  busy_ = true;
  std::shared_ptr<Link> link = link_;
  // the program's end waits for the round
  QThread* thread = QThread::create([link, round, running = std::make_unique<BackgroundThreads::Running>()]() mutable {
    const auto held = std::move(running);
    const QDeadlineTimer deadline(round.withinMs);
    DatabaseIdentity id;
    bool matters = false;
    // only the server's word that the session is not the clerk's ends it: the rest of the round
    // waits for the next
    const bool ended =
        !round.alias.isEmpty() && !SessionService::SessionHeld(round.args, round.alias, round.session, deadline);
    if (!ended && round.identity) {
      id = EntryBook::readIdentity(round.args, deadline);
      // not read: whether the wait holds anything of the clerk's back (the clerk's folder read here)
      if (id.state == DatabaseIdentity::Unknown && round.book) matters = round.book->awaitedMatters();
    } else if (!ended && round.book) {
      round.book->resolve(round.args, deadline);
    }
    std::lock_guard<std::mutex> lock(link->m);
    if (!link->watch) return;
    EntryWatch* watch = link->watch;
    // posted to the watch's thread; a watch deleted before it runs takes its posted calls with it
    QMetaObject::invokeMethod(
        watch,
        [watch, id, ended, matters] {
          watch->busy_ = false;
          emit watch->finished(id, ended, matters);
        },
        Qt::QueuedConnection);
  });
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
  return true;
}
