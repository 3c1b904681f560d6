#include "core/ui/WindowHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>

namespace {

// Deletes its target when it is itself deleted later: the deletion of a held window runs with
// the same deferral as the deleteLater it stands for (once control is back in the event loop
// that asked for it, never inside the handler that held the window).
class Reaper : public QObject {
public:
  explicit Reaper(QObject* target) : target_(target) { doomed().append(target_); }
  ~Reaper() override {
    doomed().removeAll(target_);
    doomed().removeAll(nullptr);
    if (target_) delete target_.data();
  }
  static QList<QPointer<QObject>>& doomed() {
    static QList<QPointer<QObject>> list;
    return list;
  }

private:
  QPointer<QObject> target_;
};

}  // namespace

// Sits on the widget and every widget it is inside; keeps back their deferred deletions and
// remembers whom they were for.
class WindowHoldFilter : public QObject {
public:
  QList<QPointer<QObject>> watched;
  QList<QPointer<QObject>> pending;

  // A deletion asked from inside the events just run may still wait in the queue (Qt delivers it
  // at the next turn): it is taken now, and kept back like the others.
  void takeQueued() {
    for (const QPointer<QObject>& o : QList<QPointer<QObject>>(watched))
      if (o) QCoreApplication::sendPostedEvents(o, QEvent::DeferredDelete);
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::DeferredDelete) return false;
    if (!pending.contains(o)) pending.append(o);
    return true;  // kept back until the hold ends
  }
};

WindowHold::WindowHold(QWidget* widget) : widget_(widget) {
  if (!widget) return;
  filter_ = new WindowHoldFilter;
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    w->installEventFilter(filter_);
    filter_->watched.append(w);
  }
}

WindowHold::~WindowHold() {
  if (!filter_) return;
  filter_->takeQueued();
  for (const QPointer<QObject>& o : filter_->watched)
    if (o) o->removeEventFilter(filter_);
  const QList<QPointer<QObject>> pending = filter_->pending;
  delete filter_;
  // A deletion asked meanwhile is asked again through a stand-in: Qt takes one deleteLater per
  // object, and the one kept back is spent.
  for (const QPointer<QObject>& o : pending)
    if (o) (new Reaper(o))->deleteLater();
}

bool WindowHold::closing() const {
  if (!widget_) return true;
  if (filter_) filter_->takeQueued();
  const QList<QPointer<QObject>>& doomed = Reaper::doomed();
  for (const QWidget* w = widget_; w; w = w->parentWidget()) {
    if (filter_)
      for (const QPointer<QObject>& o : filter_->pending)
        if (o == w) return true;
    for (const QPointer<QObject>& o : doomed)
      if (o == w) return true;
  }
  return false;
}
