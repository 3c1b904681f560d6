#pragma once
// FORM MASTER PINJAMAN: opens a loan account for a customer or edits one. The account lives in
// the accounts table beside the savings accounts and takes its number from the same draw; the
// form copies the product's terms and shows the holder's photograph.

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class PhotoBox;
struct KreditInput;
struct KreditRecord;

class frmKreMaster : public QDialog {
  Q_OBJECT
public:
  explicit frmKreMaster(QWidget* parent = nullptr);

  QString view;           // "tambah" or "edit", set by the opener before the form is shown
  QStringList openerRow;  // the opener's selected list row (cell 1 = account number)

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLabel* Image1;
  QLineEdit* txtKdKantor;
  QComboBox* cboKantor;
  QLineEdit* txtKode;
  QPushButton* cmdCari;
  QLineEdit* txtAlt1;
  QLineEdit* txtNamaLengkap;
  QLineEdit* txtAnggota;
  QLineEdit* txtPns;
  QLineEdit* txtAlamat;
  PhotoBox* picFoto;
  QDateEdit* dtReg;
  QLineEdit* txtNoRekening;
  QLineEdit* txtRekAlternatif;
  QLineEdit* txtKdProduk;
  QComboBox* cboProduk;
  QLineEdit* txtKdPemilik;
  QComboBox* cboPemilik;
  QLineEdit* txtKdKolektor;
  QComboBox* cboKolektor;
  QLineEdit* txtSetoranMinimal;
  QLineEdit* txtAdminBulanan;
  QLineEdit* txtSaldoMinBunga;
  QLineEdit* txtSaldoMinimal;
  QLineEdit* txtBunga;
  QLineEdit* txtSaldoAwal;
  QLineEdit* txtKdBunga;
  QComboBox* cboBunga;
  QLineEdit* txtSaldoEfektif;
  QLineEdit* txtKdStatus;
  QComboBox* cboStatus;
  QPushButton* cmdProfil;
  QPushButton* cmdMutasi;
  QPushButton* cmdCetak;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;

  // Runs once, when the form is first shown (after the opener has set `view`).
  void Form_Load();
  void LoadData();
  void DataNasabah();
  void ProdukDetail();
  void DetailProduk();
  void BlokData();
  void BlokKantor();
  void TampilFoto();
  void Simpan();

  // The boxes as a record (each pair's chosen code).
  KreditInput input() const;
  // Writes the customer picked (a customer picker's row) into the customer's boxes.
  void takeCustomer(const QStringList& row);

private:
  void showRecord(const KreditRecord& r);
  void CariNasabah();
  void Profil();
};
