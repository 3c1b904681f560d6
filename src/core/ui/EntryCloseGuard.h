#pragma once
// A window whose entry's outcome is not known yet says so before it goes: the clerk reads that
// the program keeps the entry and tells its outcome once the server answers, and that the same
// figures entered again are never posted twice (PostingEntry, EntryBook). Said once for each
// entry, whichever way the window goes (its close box, Keluar, Esc).

#include <QList>

class PostingEntry;
class QWidget;

namespace EntryCloseGuard {
// Watches `window` for as long as it lives; `entries` are members of the window.
void watch(QWidget* window, const QList<const PostingEntry*>& entries);
// What watch() does when the window goes: tells of each entry not known yet, once.
void sayPending(QWidget* window, const QList<const PostingEntry*>& entries);
}  // namespace EntryCloseGuard
