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

  void TabelAba();
  void DataAba();
  void Ambil();

  // Every inter-bank account, cells 0..7 as listed (cell 0 empty). false on a failed read.
  static bool rows(DbConnection& conn, std::vector<QStringList>& out, QString* error = nullptr);

protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool loaded_ = false;
};
