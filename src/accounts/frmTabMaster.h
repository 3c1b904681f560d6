#pragma once
// FORM MASTER SIMPANAN: opens a savings account for a customer or edits one, shows what the
// server computes for it, and is the hub to the account's other screens.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <any>

#include "accounts/AccountService.h"
#include "core/db/PostingEntry.h"
#include "core/main/ScreenArgs.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class PhotoBox;

class frmTabMaster : public QDialog {
  Q_OBJECT
public:
  explicit frmTabMaster(QWidget* parent = nullptr);

  QString view;           // "tambah" or "edit", set by the opener before the form is shown
  QStringList openerRow;  // the opener's selected list row (cell 1 = account number), when handed over
  QString LahirTanggal;   // from the last load, for the student card
  QString Kecamatan;

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtKdKantor;
  QComboBox* cboKantor;
  QLineEdit* txtKode;
  QPushButton* cmdCari;
  QLineEdit* txtNamaLengkap;
  QLineEdit* txtAlamat;
  QLineEdit* txtAlt1;
  QLineEdit* txtStambuk;
  QLineEdit* txtKelas;
  QLineEdit* txtAnggota;
  QLineEdit* txtPns;
  PhotoBox* picFoto;
  QLineEdit* txtNoRekening;
  QDateEdit* dtReg;
  QLineEdit* txtKdProduk;
  QComboBox* cboProduk;
  QLineEdit* txtKdPemilik;
  QComboBox* cboPemilik;
  QLineEdit* txtKdKolektor;
  QComboBox* cboKolektor;
  QLineEdit* txtSetoranMinimal;
  QLineEdit* txtSaldoMinimal;
  QLineEdit* txtAdminBulanan;
  QLineEdit* txtBunga;
  QLineEdit* txtKdBunga;
  QComboBox* cboBunga;
  QLineEdit* txtSaldoMinBunga;
  QLineEdit* txtKdStatus;
  QComboBox* cboStatus;
  QLineEdit* txtRekAlternatif;
  QLineEdit* txtRfid;
  QLineEdit* txtVaBni;
  QLabel* lblDigit;
  QLineEdit* txtVaAdmin;
  QLineEdit* txtSyahriah;
  QLineEdit* txtSyahriah2;
  QLineEdit* txtSaldoAwal;
  QLineEdit* txtSaldoEfektif;
  QLineEdit* txtJajanKuota;
  QLineEdit* txtJajanTerpakai;
  QLineEdit* txtJajanSisa;
  QLineEdit* txtKuotaTransfer;
  QLabel* picCard;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;
  QPushButton* cmdProfil;
  QPushButton* cmdMutasi;
  QPushButton* cmdCetak;
  QPushButton* cmdPin;
  QPushButton* cmdHistory;
  QPushButton* cmdInfo;
  QPushButton* cmdTopUp;
  QPushButton* cmdFinger;
  QPushButton* cmdTagihan;

  // Runs once, when the form is first shown (after the opener has set `view`).
  void Form_Load();
  void BlokKantor();
  void LoadData();
  void showRecord(const AccountRecord& r);
  void DataNasabah();
  void ProdukDetail();
  void TampilFoto();
  void ValidasiText();
  void Simpan();
  void ResetPin();

  // The boxes as a record.
  AccountInput input() const;
  // Writes the customer picked (a customer picker's row) into the customer's boxes.
  void takeCustomer(const QStringList& row);

private:
  void CariNasabah();
  void Profil();
  void Mutasi();
  void Cetak();
  void History();
  void Info();
  void TopUp();
  void Finger();
  void Tagihan();
  // The account shown, as the hub hands it to the screens it opens.
  AccountArg account() const;
  // Opens a screen of the hub by name, in this editor's mode and with the value it takes; a
  // screen that is not built says so.
  void openScreen(const QString& form, std::any value);
  bool refuseEmpty(QLineEdit* box, const char* message);
  // The new account's entry: its key stays while the opening's outcome is not known, for the
  // same figures only (PostingEntry::enter, made by the save).
  PostingEntry entry_{AccountService::kEntryKind, AccountService::entryWhere()};
};
