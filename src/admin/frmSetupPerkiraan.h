#pragma once
// FORM SETUP COA: the chart of accounts; a save creates the account of the code or replaces it.

#include <QDialog>

class ListView;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmSetupPerkiraan : public QDialog {
  Q_OBJECT
public:
  explicit frmSetupPerkiraan(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtKode;
  QLineEdit* txtParent;
  QLineEdit* txtNama;
  QComboBox* cboJenis;
  QComboBox* cboDK;
  QComboBox* cboJurnal;
  QLineEdit* txtJumlah;
  ListView* ListView1;
  QProgressBar* pb1;
  QPushButton* cmdTambah;
  QPushButton* cmdHapus;
  QPushButton* cmdExport;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;

  void Form_Load();
  void DataCoa();
  void Bersih();
  void loadRow();
  void Simpan();
  void Hapus();
  void Export();

private:
  // The account loaded from the list and its version: a save of the same code refuses when the
  // account changed since; empty/null: none loaded.
  QString loadedKode_, version_;
};
