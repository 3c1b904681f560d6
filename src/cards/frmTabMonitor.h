#pragma once
// Watch lists: the accounts of one monitoring kind with the holder's name and today's balance,
// the number of accounts and the sum of their balances; entries added, changed and deleted.
// frmTabMonitorJenis (its own file) keeps the kinds.

#include <QDialog>

class ListView;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTabMonitor : public QDialog {
  Q_OBJECT
public:
  explicit frmTabMonitor(QWidget* parent = nullptr);

  QComboBox* cboJenis;
  QLineEdit *txtKdJenis, *txtKode, *txtNorek, *txtNama, *txtJumlah, *txtSaldo;
  QPushButton *cmdCari, *Command1, *cmdTambah, *cmdHapus, *cmdSimpan, *cmdExport, *cmdMutasi, *cmdKeluar;
  ListView* ListView1;
  QProgressBar* pb1;

  void DataMonitor();
  void Simpan();
  void Hapus();
  void Bersih();
  void Mutasi();

private:
  void IsiComboJenisMonitor();
  void TabelMonitor();
  void CekRekening();
  void ambilBaris(int row);
};

// Opens the account statement of an account (the statement dialog of the transactions), handed
// the account number and the holder's name as an AccountArg.
void showStatement(QWidget* parent, const QString& rekening);
