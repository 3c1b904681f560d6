#include "core/ui/ListSearch.h"

#include <QApplication>

#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"

ListSearch::ListSearch(ListView* list, bool busyCursor, BackgroundList* reader)
    : QObject(list), list_(list), bg_(reader), busyCursor_(busyCursor) {
  if (bg_) connect(bg_, &BackgroundList::stepDone, this, &ListSearch::shown);
  connect(list_, &ListView::sliceShown, this, [this] {
    if (busy()) emit partShown();
  });
  connect(list_, &ListView::allRowsShown, this, [this] {
    if (!awaitingSlices_) {
      if (busy()) emit partShown();  // a step before the last is whole
      return;
    }
    awaitingSlices_ = false;
    finish(true, QString());
  });
}

ListSearch::~ListSearch() { setCursor(false); }

void ListSearch::setCursor(bool on) {
  if (!busyCursor_ || on == cursorSet_) return;
  cursorSet_ = on;
  if (on)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    QApplication::restoreOverrideCursor();
}

void ListSearch::start(std::vector<BackgroundList::Step> steps, BackgroundList::Cells cells,
                       BackgroundList::Pack pack) {
  if (!bg_) {
    bg_ = new BackgroundList(KoneksiUtama(), this);
    connect(bg_, &BackgroundList::stepDone, this, &ListSearch::shown);
  }
  // the rows of an older search still being added stop where they are
  list_->stopFilling();
  awaitingSlices_ = false;
  setCursor(true);
  ticket_ = bg_->start(std::move(steps), std::move(cells), std::move(pack));
}

bool ListSearch::reading() const { return bg_ && ticket_ != 0 && bg_->ticket() == ticket_ && bg_->busy(); }

void ListSearch::cancel() {
  if (reading()) bg_->cancel();  // (another list's request on a shared reader goes on)
  // no slice of the rows read so far is added after
  list_->stopFilling();
  awaitingSlices_ = false;
  setCursor(false);
}

bool ListSearch::busy() const {
  // (rows the screen put in place of the list meanwhile end the wait for the slices)
  return reading() || (awaitingSlices_ && list_->filling());
}

void ListSearch::shown(const BackgroundList::Result& r) {
  if (r.ticket != ticket_) return;  // another list's, on a shared reader
  if (!r.last && r.rows->size() == 0) return;  // nothing yet: the list waits for the rest
  list_->showRows(r.ok ? r.rows : std::make_shared<PackedRows>(), ListView::Adding::InSlices);
  if (list_->rowCount() > 0 && list_->currentRow() < 0) list_->setCurrentRow(0);
  if (!r.last) {
    emit partShown();
    return;
  }
  if (list_->filling()) {
    awaitingSlices_ = true;  // finished once the last slice is on screen
    emit partShown();
    return;
  }
  finish(r.ok, r.error);
}

void ListSearch::finish(bool ok, const QString& error) {
  setCursor(false);
  emit finished(ok, error);
}
