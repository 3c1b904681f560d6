#pragma once
// FORM PENCARIAN NASABAH: the customer picker. The opener sets `view` (the mode) and shows it
// modally; the picked row is written into the boxes of the form the mode names, one box after
// the other, and the dialog closes.

#include <QDialog>
#include <QPointer>
#include <QString>

class ListView;
class ListSearch;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmNasabahCari : public QDialog {
  Q_OBJECT
public:
  explicit frmNasabahCari(QWidget* parent = nullptr);

  QString view;              // "TabunganMaster", "ProfilNasabah", "KreditMaster", "DepositoMaster"
  QPointer<QWidget> opener;  // where the target form is looked for first (default: the parent)

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLabel* lblCari;
  QLineEdit* txtCari;
  QPushButton* cmdCari;
  QPushButton* cmdAmbil;
  QPushButton* cmdKeluar;
  ListView* ListView1;

  void Form_Load();
  void TabelNasabah();
  void DataNasabah();
  void Ambil();
  bool searchPending() const;  // keys typed, their search not run yet

protected:
  void showEvent(QShowEvent* e) override;
  // A double-click anywhere on the list (a row, its blank part, an empty list) takes the row.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool loaded_ = false;
  QTimer* searchTimer_ = nullptr;
  ListSearch* background_ = nullptr;
  void searchInBackground();  // the pause after the last key: the search runs off this thread
};
