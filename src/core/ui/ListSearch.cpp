#include "core/ui/ListSearch.h"

#include <QApplication>

#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"

ListSearch::ListSearch(ListView* list, bool busyCursor) : QObject(list), list_(list), busyCursor_(busyCursor) {}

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
  setCursor(true);
  bg_->start(std::move(steps), std::move(cells), std::move(pack));
}

void ListSearch::cancel() {
  if (bg_) bg_->cancel();
  setCursor(false);
}

void ListSearch::shown(const BackgroundList::Result& r) {
  if (!r.last && r.rows->size() == 0) return;  // nothing yet: the list waits for the rest
  list_->showRows(r.ok ? r.rows : std::make_shared<PackedRows>());
  if (list_->rowCount() > 0 && list_->currentRow() < 0) list_->setCurrentRow(0);
  if (!r.last) {
    emit partShown();
    return;
  }
  setCursor(false);
  emit finished(r.ok, r.error);
}
