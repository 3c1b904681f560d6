#pragma once
// LAPORAN TRANSAKSI: the validated legs of a date range, narrowed by office, owner kind, code,
// class, account and user; count, totals, export and the printout. Only "Keluar" closes it.

#include "passbook/ReportForm.h"
#include "passbook/SavingsReports.h"

class frmTabLapRinci : public ReportForm {
  Q_OBJECT
public:
  explicit frmTabLapRinci(QWidget* parent = nullptr);

  QDateEdit* dtAwal;
  QDateEdit* dtAkhir;
  QLineEdit* txtKdKantor;
  QComboBox* cboKantor;
  QLineEdit* txtKdPemilik;
  QComboBox* cboPemilik;
  QLineEdit* txtKdTrans;
  QComboBox* cboTrans;
  QComboBox* cboKelas;
  QComboBox* cboUser;
  QLineEdit* txtNoRekening;
  QPushButton* cmdCari;
  QLineEdit* txtNamaLengkap;
  QLineEdit* txtJumlahData;
  QLineEdit* txtJumlahMasuk;
  QLineEdit* txtJumlahKeluar;

  SavingsReports::RinciFilter filter() const;
  void TabelTrans();
  void DataTrans();
  void Cetak();

protected:
  void keyPressEvent(QKeyEvent* e) override;  // Esc does not close this form

private:
  SavingsReports::Statement listed_;  // the selection whose rows the list holds (empty: none)
};
