/*
 * Declares the dialog for the daily savings report: a date, office and owner choice, the minimum
 * amounts, the list, its totals and the buttons.
 */
#pragma once
// DATA TRANSAKSI HARIAN: per account, the day's total in and out and the stored balance.

#include <QDialog>

class ListView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTabTransHarian : public QDialog {
  Q_OBJECT
public:
  explicit frmTabTransHarian(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QDateEdit* dtLaporan;
  QLineEdit* txtKdKantor;
  QComboBox* cboKantor;
  QLineEdit* txtKdPemilik;
  QComboBox* cboPemilik;
  // Minimum amount in; a box holding no number counts as 0.
  QLineEdit* txtMasuk;
  QLineEdit* txtKeluar;
  QLineEdit* txtJumlahMasuk;
  QLineEdit* txtJumlahKeluar;
  // The number of rows listed.
  QLineEdit* txtJumlah;
  ListView* ListView1;
  QProgressBar* pb1;
  QPushButton* cmdPreview;
  QPushButton* cmdMutasi;
  QPushButton* cmdExport;
  QPushButton* cmdKeluar;

  void TabelTrans();
  // Reads the rows for the chosen filters into the list and the totals.
  void DataTrans();
  void Mutasi();
};
