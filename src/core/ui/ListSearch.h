#pragma once
// A list filled by a search that runs off the window's thread (BackgroundList): each step's rows
// are shown as they come, a slice at a time (ListView::showRows, InSlices) so the window keeps
// taking keys while a long list fills, the first row chosen when nothing is, and `finished` says
// when the last slice of the last step is on screen. Optionally the arrow with the hourglass
// shows while the search runs (the window still takes keys).

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "core/db/BackgroundList.h"

class ListView;

class ListSearch : public QObject {
  Q_OBJECT
public:
  // `reader`: the reader (and its connection) this search shares with the window's other lists,
  // kept by whoever made it; a newer request of any of them takes the place of an older one.
  // None (or one that is gone): the search makes one of its own when it first starts.
  explicit ListSearch(ListView* list, bool busyCursor = false, BackgroundList* reader = nullptr);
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
  bool reading() const;  // the reader's newest request is this search's and still runs
  bool awaitingSlices_ = false;  // the last step's rows are being added to the list
  ListView* list_;
  QPointer<BackgroundList> bg_;
  quint64 ticket_ = 0;  // this search's newest request
  bool busyCursor_ = false;
  bool cursorSet_ = false;
};
