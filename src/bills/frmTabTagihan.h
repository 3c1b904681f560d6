#pragma once
// The additional bills of one account, each with what is paid on it and its status; the count,
// the sum of the amounts and an export. Read-only.

#include <QDialog>

#include "core/main/ScreenArgs.h"

class ListView;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTabTagihan : public QDialog {
  Q_OBJECT
public:
  explicit frmTabTagihan(const AccountArg& account, QWidget* parent = nullptr);

  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtNama, *txtKelas, *txtNorek, *txtJumlah, *txtTotal;
  ListView* ListView1;
  QProgressBar* pb1;
  QPushButton *cmdExport, *cmdKeluar;

private:
  void TabelTrans();
  void DataTrans();
};
