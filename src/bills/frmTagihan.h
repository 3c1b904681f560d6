#pragma once
// The bill register: active register bills with what is paid, the rest, the account's balance
// and a status; new bill, edit, delete, payment and payment history of the loaded bill, export.

#include <QDialog>

class ListView;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTagihan : public QDialog {
  Q_OBJECT
public:
  explicit frmTagihan(QWidget* parent = nullptr);

  void DataTagihan();
  void Bersih();

  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtID, *txtNorek, *txtNama, *txtKelas, *txtTagihan, *txtKeterangan, *txtDibayar, *txtSisaTagihan,
      *txtSaldoTab, *txtStatus, *txtJumlahData, *txtJumlahTagihan;
  ListView* ListView1;
  QProgressBar* pb1;
  QPushButton *cmdAmbil, *cmdBaru, *cmdSimpan, *cmdHapus, *cmdBayar, *cmdHistory, *cmdExport, *cmdKeluar;

private:
  void TabelTagihan();
  void loadRow(int row);
  void simpan();
  void hapus();
  void bayar();
  void history();
  void exportList();
  void focusOn(const QString& name);
  bool paid_ = false;  // the loaded bill changed while its payment dialog was open
  QString version_;    // the loaded bill as read (Bills::registerBillVersion); null: none loaded
};
