#pragma once
// SETUP MENU: the menu catalogue, one entry at a time.

#include <QDialog>

class ListView;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSetupMenu : public QDialog {
  Q_OBJECT
public:
  explicit frmSetupMenu(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtId;
  QLineEdit* txtKode;
  QLineEdit* txtParent;
  QLineEdit* txtNama;
  QLineEdit* txtStatus;
  QLineEdit* txtJumlah;
  ListView* ListView1;
  QPushButton* cmdTambah;
  QPushButton* cmdHapus;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;

  void Form_Load();
  void DataMenu();
  void Bersih();
  void loadRow();
  void Simpan();
  void Hapus();

private:
  QString version_;  // the loaded entry as read (its save refuses when it changed since); null: none
};
