#pragma once
// SETUP DAFTAR ULANG: the re-registration items, each with its amount and receiving account:
// list, add under a new code, edit.

#include <QDialog>

class ListView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSetupDaftarUlang : public QDialog {
  Q_OBJECT
public:
  explicit frmSetupDaftarUlang(QWidget* parent = nullptr);

  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtKode, *txtNama, *txtNominal, *txtRekening, *txtRekNama, *txtKdStatus, *txtJumlah;
  QComboBox* cboStatus;
  ListView* ListView1;
  QPushButton *Command1, *cmdSimpan, *cmdTambah, *cmdKeluar;

  void DataProduk();
  void Bersih();
  void CekRekening();
  void Simpan();

private:
  void editRow();
  QString version_;  // the loaded item as read (DaftarUlang::version); null: none loaded
};
