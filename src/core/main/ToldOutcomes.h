#pragma once
// What the clerk was told of the entries whose outcome was not known (EntryBook::resolve): the
// notice that says it in the main window, and the day's list that keeps it readable.
//
// The notice takes no key typed for anything else: it sits at the top of the main window, above
// the work area, never on top of a box, and never takes the focus; it comes up between presses
// only (no press under way, no box or popup open) and goes only by a click on its "Tutup" (or
// when the clerk opens the list). The list holds every outcome told today, with the time it was
// told, for the run and in a file of the clerk's beside the clerk's book (only that user of the
// computer reads it), so that a restart the same day still shows it.

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

struct ToldOutcome {
  QDateTime at;  // when it was told
  QString text;  // what it was, and the number it stands under or that it was not saved
};

class ToldOutcomes {
public:
  // The outcomes kept at `file` that were told today (empty file name: kept in memory only).
  void open(const QString& file);
  void add(const QStringList& lines);  // told now
  const QList<ToldOutcome>& items() const { return items_; }
  // The file of the told outcomes beside the clerk's book kept at `bookFile`.
  static QString fileBeside(const QString& bookFile);

private:
  void save() const;
  QString file_;
  QList<ToldOutcome> items_;
};

class ToldNotice : public QFrame {
  Q_OBJECT
public:
  explicit ToldNotice(QWidget* parent);
  // Says `lines` (below what it says already and was not closed yet) as soon as the clerk is
  // between presses.
  void tell(const QStringList& lines);
  QString text() const;  // what it says now ("" while closed)
  void dismiss();        // closed: what it said is in the day's list
  QPushButton* cmdDaftar = nullptr;
  QPushButton* cmdTutup = nullptr;

signals:
  void listAsked();  // "Daftar": the clerk wants the day's list

private:
  void showWhenFree();
  QLabel* lblTold_ = nullptr;
  QStringList waiting_, shown_;
  QTimer* retry_ = nullptr;
};

// The day's told outcomes ("Diberitahu", "Hasil"), the last on top, in a box the clerk closes.
void showToldList(QWidget* parent, const ToldOutcomes& told);
