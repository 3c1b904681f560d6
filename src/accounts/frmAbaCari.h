#pragma once
// FORM PENCARIAN ABA: the inter-bank account picker of the teller form. Opened through
// ScreenRegistry::pick in mode "TabTrans"; "Ambil " takes the chosen row (see
// core/main/PickedRows.h) and closes.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/ui/PickerDialog.h"

class DbConnection;
class ListView;
class QLabel;
class QLineEdit;
class QPushButton;

class frmAbaCari : public PickerDialog {
  Q_OBJECT
public:
  explicit frmAbaCari(QWidget* parent = nullptr);

  QString view;  // the mode

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLabel* lblCari;
  QLineEdit* txtCari;
  QPushButton* cmdCari;
  QPushButton* cmdAmbil;
  QPushButton* cmdKeluar;
  ListView* ListView1;

  // Lists the accounts (the registry runs it once, when the picker is first shown).
  void Form_Load();
  void TabelAba();
  void DataAba();
  void Ambil();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
