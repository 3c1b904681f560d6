#pragma once
// LAPORAN NOMINATIF SIMPANAN: active accounts with a positive stored balance and their balance at
// the report date, by office, product, owner kind and class; count, total, export, printout.

#include "passbook/ReportForm.h"
#include "passbook/SavingsReports.h"

class frmTabLapNominatif : public ReportForm {
  Q_OBJECT
public:
  explicit frmTabLapNominatif(QWidget* parent = nullptr);

  QDateEdit* dtAwal;
  QLineEdit* txtKdKantor;
  QComboBox* cboKantor;
  QLineEdit* txtKdProduk;
  QComboBox* cboProduk;
  QLineEdit* txtKdPemilik;
  QComboBox* cboPemilik;
  QComboBox* cboKelas;
  QLineEdit* txtJumlah;
  QLineEdit* txtTotal;

  SavingsReports::NominatifFilter filter() const;
  void TabelRekap();
  void DataRekap();
  void Cetak();
};
