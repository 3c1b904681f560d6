#pragma once
// FORM PENCARIAN SIMPANAN: the account picker. Opened through ScreenRegistry::pick in a mode
// (`view`); "Ambil " takes the chosen row (see core/main/PickedRows.h) and closes, and the opener
// writes the cells it needs into its own boxes.

#include <QString>

#include "core/ui/PickerDialog.h"

class ListView;
class ListSearch;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmTabCari : public PickerDialog {
  Q_OBJECT
public:
  explicit frmTabCari(QWidget* parent = nullptr);

  QString view;  // the mode: one of AccountSearch::modes()

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLabel* lblCari;
  QLineEdit* txtCari;
  QPushButton* cmdCari;
  QPushButton* cmdAmbil;
  QPushButton* cmdKeluar;
  ListView* ListView1;

  void TabelTabungan();
  void DataTabungan();
  void Ambil();

  bool searchPending() const;  // a typed search waits for the typing pause

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QTimer* typing_;
  ListSearch* background_ = nullptr;
  void searchInBackground();  // the pause after the last key: the search runs off this thread
};
