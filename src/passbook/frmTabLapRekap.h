#pragma once
// LAPORAN REKAP: the five recapitulation kinds; kind "05" the day-by-day recapitulation of one
// account, computed on the server into this connection's work table.

#include <QTimer>

#include "passbook/ReportForm.h"
#include "passbook/SavingsReports.h"

class frmTabLapRekap : public ReportForm {
  Q_OBJECT
public:
  explicit frmTabLapRekap(QWidget* parent = nullptr);

  QDateEdit* dtAwal;
  QDateEdit* dtAkhir;
  QLineEdit* txtKdJenis;
  QComboBox* cboJenis;
  QLineEdit* txtNorek;
  QPushButton* cmdCari;
  QLineEdit* txtNama;
  QLineEdit* txtJumlah;

  SavingsReports::Statement strSQL;  // the statement the list shows; empty until the first preview
  QString TglAwal, TglAkhir;
  QString kind() const { return kind_; }  // the kind of the last accepted preview

  bool PreviewData();  // false when refused
  void Cetak();
  void CekRekening();

private:
  // Reads the rows of kind `kode` for the form's dates and account into the list (shown while it
  // runs, Batal and Keluar answered); false when refused, stopped or failed (told once).
  bool load(const QString& kode);
  void layOutList(bool harian);
  QString kind_;
  bool listed_ = false;  // the last preview read its rows (else it was refused, stopped or failed: told once)
  QTimer lookup_;
};
