#pragma once
// SETUP of the self-service products (PRODUK TRANSAKSI MANDIRI): lists them and adds and edits them.

#include <QDialog>

#include "accounts/SetupService.h"

class ListView;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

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
  QCheckBox* chkOtomatis;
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
