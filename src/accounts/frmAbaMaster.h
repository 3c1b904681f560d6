#pragma once
// FORM MASTER ANTAR BANK (ABA): adds or edits one of the institution's accounts at other banks.

#include <QDialog>
#include <QStringList>

#include "accounts/SetupService.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmAbaMaster : public QDialog {
  Q_OBJECT
public:
  explicit frmAbaMaster(QWidget* parent = nullptr);

  QString view;           // "tambah" or "edit"
  QStringList openerRow;  // the opener's selected list row (cell 1 = aba_kode), when handed over

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtID;
  QLineEdit* txtKdKantor;
  QComboBox* cboKantor;
  QLineEdit* txtKdBank;
  QComboBox* cboBank;
  QLineEdit* txtSandiBank;
  QLineEdit* txtNamaBank;
  QLineEdit* txtAlamat;
  QLineEdit* txtNoRekening;
  QLineEdit* txtAtasNama;
  QLineEdit* txtSaldoMigrasi;
  QLineEdit* txtSaldoAktif;
  QLineEdit* txtKdStatus;
  QComboBox* cboStatus;
  QLineEdit* txtRegDate;
  QLineEdit* txtRegAlias;
  QLineEdit* txtUpdDate;
  QLineEdit* txtUpdAlias;
  QPushButton* cmdStatement;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;

  void Form_Load();
  void LoadData();
  void showRecord(const AbaRecord& r);
  void Simpan();
  AbaInput input() const;
};
