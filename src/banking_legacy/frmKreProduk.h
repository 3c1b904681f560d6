#pragma once
// FORM SETUP PRODUK PINJAMAN: the input screen of a loan product. It reads and writes nothing:
// it shows its boxes with their starting values and closes on "Keluar" or Esc.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmKreProduk : public QDialog {
  Q_OBJECT
public:
  explicit frmKreProduk(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLabel* Image1;
  QLineEdit* txtKode;
  QCheckBox* chkRencana;
  QLineEdit* txtNama;
  QLineEdit* txtSaldoBuka;
  QLineEdit* txtAdmRekening;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;
};
