#pragma once
// The window the two leg browsers share: the legs of a date range with their status and the
// validated totals, the journal lines of the chosen leg, and validation, cancellation, the slip
// reprint and the export of the list. Each browser gives its titles, lists its own legs with its
// own columns and may add buttons before "Cetak ". A child window of the main window; postings and
// status changes elsewhere reload a list that has been loaded.

#include <QString>
#include <QWidget>
#include <initializer_list>

#include "core/Result.h"
#include "core/Rows.h"
#include "core/db/PostingEntry.h"

class ListView;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class LegBrowseWindow : public QWidget {
  Q_OBJECT
public:
  QLabel *lblJudul1, *lblJudul2, *lblTanggal, *lblSd, *lblJumlahData, *lblJumlahMasuk, *lblJumlahKeluar;
  QDateEdit *dtAwal, *dtAkhir;
  QPushButton *cmdPreview, *cmdKeluar, *cmdValidasi, *cmdBatal, *cmdExport, *cmdCetak;
  ListView *ListView1, *ListView2;
  QLineEdit *txtJumlahMasuk, *txtJumlahKeluar;
  QProgressBar* pb1;

  void TabelJurnal();
  // "...": the date check, then DataTrans.
  void Preview();
  void DataTrans();
  void DataJurnal();
  void Validasi();
  void Batal();
  void Cetak();
  void Export();

protected:
  // journalHeading: the caption of the journal list's hidden first column; notCancellable: the
  // warning when the chosen leg is not one that can be cancelled.
  LegBrowseWindow(QWidget* parent, const QString& objectName, const QString& title, const QString& subtitle,
                  const QString& journalHeading, const QString& notCancellable);
  // A push button of the bottom row's look.
  QPushButton* themedButton(const char* name, const QString& caption);
  // Places the browser's own buttons, in order, before "Cetak ".
  void addButtons(std::initializer_list<QPushButton*> buttons);
  // Fills ListView1 and the totals with the legs of the dates (showing a failed read itself).
  virtual void fillLegs() = 0;
  virtual Result<Rows> journal(const QString& transId) = 0;
  bool emptyList();
  int chosenRow() const;
  void keyPressEvent(QKeyEvent* e) override;

private:
  void afterChange();
  QHBoxLayout* buttons_ = nullptr;
  QString journalHeading_, notCancellable_;
  bool loaded_ = false;
  bool reloading_ = false;
  // The entries of the two changes (TransStatus::enter): a change whose outcome was not known
  // keeps its key for its row (a second press finds it), another row is an entry of its own.
  PostingEntry validasiEntry_, batalEntry_;
};
