#pragma once
// What the clerk is told of the entries whose outcome was not known (EntryBook::learn): the notice
// that says it in the main window, and the day's list that keeps it readable.
//
// The notice takes no key typed for anything else and never takes the focus: it sits at the foot
// of the main window's work area (rows above it keep their places when it comes), and while a
// modal desk or box is open it also shows in a small window of its own on top of it, which takes
// no focus either; either goes only by a click on its "Tutup" (or when the clerk opens the list).
// It shows an outcome the moment it is handed one, whatever window is open: its first twenty lines,
// and how many more there are (a round that told thousands). The list
// ("Hasil Penyimpanan", F12) holds every outcome told today with the time it was learned, from the
// told list the clerk's book keeps beside the clerk's file, so a restart the same day still shows
// it.

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "core/db/EntryBook.h"

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

class ToldNotice : public QFrame {
  Q_OBJECT
public:
  explicit ToldNotice(QWidget* parent);
  // Says `lines` below what it says already and was not closed yet, at once.
  void tell(const QStringList& lines);
  // A word of the program's own about the book above the lines (empty: none).
  void say(const QString& note);
  QString text() const;  // what it says now ("" while closed)
  void dismiss();        // closed: what it said is in the day's list
  // The copy over a modal window, while one is shown (nullptr otherwise).
  QWidget* overModal() const;
  QPushButton* cmdDaftar = nullptr;
  QPushButton* cmdTutup = nullptr;

signals:
  void listAsked();  // "Daftar": the clerk wants the day's list

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void refresh();
  void followModal();
  QString wording() const;
  QLabel* lblTold_ = nullptr;
  QStringList shown_;
  QString note_;
  QPointer<QFrame> floating_;
  QPointer<QWidget> modal_;
  QLabel* lblFloating_ = nullptr;
  QTimer* follow_ = nullptr;
};

// The day's told outcomes ("Diberitahu", "Hasil"), the last on top, in a box the clerk closes.
void showToldList(QWidget* parent, const QList<ToldOutcome>& told);
