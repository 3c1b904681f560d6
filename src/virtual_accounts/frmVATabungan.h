#pragma once
// FORM VIRTUAL ACCOUNT: the request of a new virtual account for one savings account (add mode,
// "tambah"), or, for a stored request (edit mode, the browser row's "ID"), its contact data and
// expiry, a re-create and an inquiry; with the payments the bank reported into the number.

#include <QDialog>
#include <QString>
#include <QStringList>

#include "core/db/PostingEntry.h"

class ListView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
struct VaInput;

class frmVATabungan : public QDialog {
  Q_OBJECT
public:
  explicit frmVATabungan(QWidget* parent = nullptr);

  QString view;           // "tambah" or "edit"
  QStringList openerRow;  // the browser's row: cell 10 is va_id

  QLabel *lblJudul, *lblSubJudul, *lblDigit, *lblVA;
  QLineEdit *txtKdBank, *txtNorek, *txtStambuk, *txtNumber, *txtNama, *txtEmail, *txtHp, *txtDeskripsi, *txtAmmount,
      *txtExpired, *txtID, *txtStatus, *txtJumlah, *txtJumlahRp;
  QComboBox *cboBank, *cboType;
  QPlainTextEdit* txtCallback;
  QPushButton *cmdAmbil, *Command1, *cmdSimpan, *cmdRecreate, *cmdKeluar, *cmdExport;
  ListView* ListView1;
  QProgressBar* pb1;

  void Form_Load();
  void TabelCallback();
  void DataCallback();
  void SimpanVA();
  void Ambil();
  void ReCreate();
  void Inquiry();

private:
  VaInput input() const;
  void showInput(const VaInput& in);
  bool adding() const { return view == QLatin1String("tambah"); }
  // The new number's entry: its key stays while its outcome is not known, for the same figures
  // only (PostingEntry::enter, made by the save).
  PostingEntry entry_;
};
