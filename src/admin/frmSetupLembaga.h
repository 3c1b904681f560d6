#pragma once
// SETUP LEMBAGA: the institution record.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmSetupLembaga : public QDialog {
  Q_OBJECT
public:
  explicit frmSetupLembaga(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtNama;
  QLineEdit* txtAlamat;
  QLineEdit* txtKota;
  QLineEdit* txtTelpon;
  QLineEdit* txtFax;
  QLineEdit* txtEmail;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;

  void Form_Load();
  void Simpan();

private:
  QString loadError_;  // the server's text when the record could not be read; null when it was
};
