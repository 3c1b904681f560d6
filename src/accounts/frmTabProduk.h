/*
 * Declares the dialog that adds or edits one savings product: a QDialog whose widgets are public
 * pointer members, one line edit, combo box or check box per product field, plus the save and exit
 * buttons. The view string picks add or edit, and openerRow can carry the list row it was opened
 * from. Form_Load, LoadData, showRecord and Simpan are the dialog's steps, and input() builds the
 * ProductInput that a save hands on.
 */
#pragma once
// FORM SETUP PRODUK TABUNGAN: adds or edits one savings product.

#include <QDialog>
#include <QStringList>

#include "accounts/SetupService.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmTabProduk : public QDialog {
  Q_OBJECT
public:
  explicit frmTabProduk(QWidget* parent = nullptr);

  QString view;           // "tambah" or "edit"
  QStringList openerRow;  // the opener's selected list row (cell 1 = produk_kode), when handed over

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtKode;
  QLineEdit* txtNama;
  QLineEdit* txtSaldoBuka;
  QLineEdit* txtSetoranMinimal;
  QLineEdit* txtSaldoMengendap;
  QLineEdit* txtAdmRekening;
  QLineEdit* txtAdmRekPasif;
  QLineEdit* txtAdmPenutupan;
  QLineEdit* txtJkwPasif;
  QLineEdit* txtKdHitung;
  QComboBox* cboHitung;
  QLineEdit* txtMinSaldoBunga;
  QLineEdit* txtTglDapatBunga;
  QLineEdit* txtSukuBunga;
  QLineEdit* txtBonusBunga;
  QLineEdit* txtJkwBonusBunga;
  QLineEdit* txtPremi;
  QCheckBox* chkRencana;
  QLineEdit* txtPerkTabungan;
  QLineEdit* txtPerkTabunganNama;
  QLineEdit* txtPerkBiayaTabungan;
  QLineEdit* txtPerkBiayaTabunganNama;
  QLineEdit* txtKdStatus;
  QComboBox* cboStatus;
  QLineEdit* txtRegDate;
  QLineEdit* txtRegAlias;
  QLineEdit* txtUpdDate;
  QLineEdit* txtUpdAlias;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;

  void Form_Load();
  void LoadData();
  void showRecord(const ProductRecord& r);
  void Simpan();
  // Being const, input() only reads the widgets into a ProductInput and changes nothing on the
  // form.
  ProductInput input() const;
};
