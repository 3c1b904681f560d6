#pragma once
// SETUP KANTOR: adds an office or edits one. Opened from the browser's office list.

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

class frmSetupKantor : public QDialog {
  Q_OBJECT
public:
  explicit frmSetupKantor(QWidget* parent = nullptr);

  QString view;           // "tambah" adds; any other value edits
  QStringList openerRow;  // the browser's selected row (cell 1 = kantor_kode)

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtKode;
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
  QString version_;    // the office as read: the save refuses when it changed since
};
