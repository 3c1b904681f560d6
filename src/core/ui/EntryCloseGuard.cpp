#include "core/ui/EntryCloseGuard.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include "core/db/PostingEntry.h"
#include "core/ui/Messages.h"

namespace {

// Keys already told of, for the whole program: a key is said once, whichever window held it.
QSet<QString>& said() {
  static QSet<QString> keys;
  return keys;
}

class Watch : public QObject {
public:
  Watch(QWidget* window, QList<const PostingEntry*> entries)
      : QObject(window), window_(window), entries_(std::move(entries)) {
    window->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != window_) return false;
    switch (e->type()) {
      case QEvent::Close:
        EntryCloseGuard::sayPending(window_, entries_);
        break;
      case QEvent::KeyPress:
        // a dialog goes on Esc without a close event
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && qobject_cast<QDialog*>(window_))
          EntryCloseGuard::sayPending(window_, entries_);
        break;
      case QEvent::Hide:
        // accept() or reject() called by the window's own button
        if (!e->spontaneous()) EntryCloseGuard::sayPending(window_, entries_);
        break;
      default:
        break;
    }
    return false;
  }

private:
  QPointer<QWidget> window_;
  QList<const PostingEntry*> entries_;
};

}  // namespace

namespace EntryCloseGuard {

void watch(QWidget* window, const QList<const PostingEntry*>& entries) {
  if (window) new Watch(window, entries);
}

void sayPending(QWidget* window, const QList<const PostingEntry*>& entries) {
  for (const PostingEntry* entry : entries) {
    if (!entry || !entry->pending() || said().contains(entry->key())) continue;
    // a key the clerk's book no longer holds had its outcome told already
    const EntryBook& book = EntryBook::instance();
    if (!book.holds(entry->key())) continue;
    said().insert(entry->key());
    Messages::information(pendingOnCloseText(*entry, book.keeps()), window);
  }
}

}  // namespace EntryCloseGuard
