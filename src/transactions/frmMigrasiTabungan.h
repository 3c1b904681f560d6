#pragma once
// MIGRASI SIMPANAN: the migrated opening balances of one savings product; a double-click opens
// the correction of the selected row.

#include <QDialog>

class ListView;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class frmMigrasiTabungan : public QDialog {
  Q_OBJECT
public:
  explicit frmMigrasiTabungan(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtKdProduk;
  QComboBox* cboProduk;
  QLineEdit* txtJumlah;
  QLineEdit* txtTotal;
  ListView* ListView1;
  QPushButton* cmdExport;
  QPushButton* cmdKeluar;
  QProgressBar* pb1;

  void TabelTabungan();
  void DataTabungan();
  void Koreksi();  // the double-click

private:
  QTimer* typing_;
};
