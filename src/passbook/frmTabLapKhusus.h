#pragma once
// LAPORAN TRANSAKSI KHUSUS: validated legs of a range against one counter account, posted on the
// accounts of one class group; count, total of the debits, export.

#include "passbook/ReportForm.h"

class frmTabLapKhusus : public ReportForm {
  Q_OBJECT
public:
  explicit frmTabLapKhusus(QWidget* parent = nullptr);

  QDateEdit* dtAwal;
  QDateEdit* dtAkhir;
  QLineEdit* txtNorek;
  QPushButton* cmdCari;
  QLineEdit* txtNama;
  QComboBox* cboKelas;
  QLineEdit* txtJumlah;
  QLineEdit* txtTotal;

  void TabelTrans();
  void DataTrans();
  void Preview();
};
