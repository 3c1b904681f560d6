#pragma once
// CETAK BUKU SIMPANAN: the validated legs of one account listed with their running balance,
// the ticked ones printed onto the next free lines of the passbook page; the cover, the export
// and the template editor.

#include <QDialog>
#include <vector>

#include "passbook/PassbookService.h"

class ListView;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class frmTabBukuCetak : public QDialog {
  Q_OBJECT
public:
  explicit frmTabBukuCetak(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtNoRekening;
  QPushButton* cmdCari;
  QLineEdit* txtRekAlternatif;
  QLineEdit* txtNasabahID;
  QLineEdit* txtNamaLengkap;
  QLineEdit* txtTglReg;
  QLineEdit* txtAlamat;
  QLineEdit* txtProduk;
  QDateEdit* dtAwal;
  QDateEdit* dtAkhir;
  QLineEdit* txtSaldoAwal;
  QLineEdit* txtJumlahAtas;
  QLineEdit* txtJumlahBawah;
  QLineEdit* txtJumlahBaris;
  ListView* ListView1;
  QLineEdit* txtBarisKe;
  QCheckBox* chkHalamanBaru;
  QCheckBox* chkLIst;
  QLineEdit* txtSelected;
  QLineEdit* txtBarisMulai;
  QProgressBar* pb1;
  QTimer* Timer1;
  QPushButton* cmdPreview;
  QPushButton* cmdCetak;
  QPushButton* cmdCover;
  QPushButton* cmdTemplate;
  QPushButton* cmdExport;
  QPushButton* cmdKeluar;

  void TabelTrans();
  void SetCetakan();
  void CekSelected();
  void BarisMulai();
  void Preview();
  void DataTrans();
  void CheckAll();
  void Cetak();
  void Cover();
  void Export();
  void Cari();

private:
  std::vector<PassbookRow> rows_;
};
