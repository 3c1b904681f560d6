#pragma once
// SETUP KOMPONEN: the code lists that fill the pickers, one code at a time.

#include <QDialog>

class ListView;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSetupKomponen : public QDialog {
  Q_OBJECT
public:
  explicit frmSetupKomponen(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtID;
  QLineEdit* txtKomponen;
  QLineEdit* txtKode;
  QLineEdit* txtText;
  QLineEdit* txtJumlah;
  ListView* ListView1;
  QPushButton* cmdTambah;
  QPushButton* cmdHapus;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;

  void Form_Load();
  void DataKomponen();
  void Bersih();
  void loadRow();
  void Simpan();
  void Hapus();

private:
  QString version_;  // the loaded entry as read (its save refuses when it changed since); null: none
};
