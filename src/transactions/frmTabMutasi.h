#pragma once
// FORM MUTASI SIMPANAN: the validated legs of one account over a date range, from the balance at
// the end of the day before, with the running balance, the totals and the closing balance.
// Opened with the account (an AccountArg through the screen registry: number, holder's name and,
// when the opener names them, the first and last day of the range).

#include <QDialog>
#include <QString>

#include "core/main/ScreenArgs.h"

class ListView;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTabMutasi : public QDialog {
  Q_OBJECT
public:
  explicit frmTabMutasi(QWidget* parent = nullptr);

  QString RekeningNo;
  QString RekeningNama;
  using Arg = AccountArg;
  void setArg(const AccountArg& account);

  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtNoRekening, *txtNamaLengkap, *txtSaldoAwal, *txtSaldoAkhir, *txtJumlahMasuk, *txtJumlahKeluar,
      *txtJumlah;
  QDateEdit *dtAwal, *dtAkhir;
  ListView* ListView1;
  QProgressBar* pb1;
  QPushButton *cmdPreview, *cmdCetak, *cmdExport, *cmdKeluar;

  // Copies the members into the account boxes (once, when first shown).
  void Form_Load();
  void TabelTrans();
  void DataTrans();
  // "Cetak ": the statement again for the dates now in the pickers, printed to the preview; an
  // empty list warns "Tidak ada data!".
  void Cetak();

protected:
  void showEvent(QShowEvent* e) override;

private:
  bool loaded_ = false;
};
