#pragma once
// SETUP KOLEKTOR: lists the collectors of every office and adds, edits and deletes them.

#include <QDialog>

#include "accounts/SetupService.h"

class ListView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmAfiliasiKolektor : public QDialog {
  Q_OBJECT
public:
  explicit frmAfiliasiKolektor(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtKode;
  QLineEdit* txtKdKantor;
  QComboBox* cboKantor;
  QLineEdit* txtNama;
  QLineEdit* txtJumlah;
  QPushButton* cmdTambah;
  QPushButton* cmdHapus;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;
  ListView* ListView1;

  void TabelKolektor();
  void DataKolektor();
  void Bersih();
  void Pilih();
  void Simpan();
  void Hapus();
};
