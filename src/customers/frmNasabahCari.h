#pragma once
// FORM PENCARIAN NASABAH: the customer picker. Opened through ScreenRegistry::pick in a mode
// (`view`); "Ambil " takes the chosen row (see core/main/PickedRows.h) and closes, and the opener
// writes the cells it needs into its own boxes, one after the other.

#include <QString>

#include "core/ui/PickerDialog.h"

class ListView;
class ListSearch;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmNasabahCari : public PickerDialog {
  Q_OBJECT
public:
  explicit frmNasabahCari(QWidget* parent = nullptr);

  QString view;  // "TabunganMaster", "ProfilNasabah", "KreditMaster", "DepositoMaster"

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
  // A double-click anywhere on the list (a row, its blank part, an empty list) takes the row.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QTimer* searchTimer_ = nullptr;
  ListSearch* background_ = nullptr;
  void searchInBackground();  // the pause after the last key: the search runs off this thread
};
