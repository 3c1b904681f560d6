#pragma once
// Sayyidat records: a name tied to a savings account with an active flag; the list shows every
// record with its account's balance today, the number of records and the sum of the balances.

#include <QDialog>

class ListView;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTabMadamat : public QDialog {
  Q_OBJECT
public:
  explicit frmTabMadamat(QWidget* parent = nullptr);

  QLineEdit *txtKode, *txtNama, *txtRekening, *txtNorekNama, *txtKdStatus, *txtJumlah, *txtSaldo;
  QComboBox* cboStatus;
  ListView* ListView1;
  QPushButton *cmdTambah, *cmdSimpan, *cmdExport, *cmdMutasi, *cmdKeluar;
  QProgressBar* pb1;

  void DataMadamat();
  void Simpan();
  void Bersih();

protected:
  void keyPressEvent(QKeyEvent* e) override;  // Esc does not close this form

private:
  void TabelMadamat();
  void CekRekening();
  void ambilBaris(int row);
};
