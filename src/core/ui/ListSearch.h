#pragma once
// A list filled by a search that runs off the window's thread (BackgroundList): each step's rows
// are shown as they come, a slice at a time (ListView::showRows, InSlices) so the window keeps
// taking keys while a long list fills, the first row chosen when nothing is, and `finished` says
// when the last slice of the last step is on screen. Optionally the arrow with the hourglass
// shows while the search runs (the window still takes keys).

#include <QObject>
#include <QString>
#include <vector>

#include "core/db/BackgroundList.h"

class ListView;

class ListSearch : public QObject {
  Q_OBJECT
public:
  explicit ListSearch(ListView* list, bool busyCursor = false);
  ~ListSearch() override;

  void start(std::vector<BackgroundList::Step> steps, BackgroundList::Cells cells, BackgroundList::Pack pack = {});
  void cancel();  // what runs is abandoned and shows nothing more
  // Read or shown in part: the list is not whole yet.
  bool busy() const;

signals:
  // Some rows are shown, the rest still to come (the rows of a step before the last, or a slice
  // of a step's rows): the list holds these at least.
  void partShown();
  // The last step is shown; on a failure the list is empty and `error` holds the server's text.
  void finished(bool ok, const QString& error);

private:
  void shown(const BackgroundList::Result& r);
  void finish(bool ok, const QString& error);
  void setCursor(bool on);
  bool awaitingSlices_ = false;  // the last step's rows are being added to the list
  ListView* list_;
  BackgroundList* bg_ = nullptr;
  bool busyCursor_ = false;
  bool cursorSet_ = false;
};
