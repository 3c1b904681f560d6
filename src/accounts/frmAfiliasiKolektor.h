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

// SETUP of the self-service products (PRODUK TRANSAKSI MANDIRI).
class frmTabMandiri : public QDialog {
  Q_OBJECT
public:
  explicit frmTabMandiri(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtKode;
  QLineEdit* txtNama;
  QLineEdit* txtRekening;
  QLineEdit* txtAtasNama;
  QLineEdit* txtNominal;
  class QCheckBox* chkOtomatis;
  QLineEdit* txtKdStatus;
  QComboBox* cboStatus;
  QPushButton* cmdTambah;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;
  ListView* ListView1;

  void TabelProduk();
  void DataProduk();
  void Bersih();
  void Pilih();
  void Simpan();

protected:
  void keyPressEvent(QKeyEvent* e) override;  // no Esc handling
};
