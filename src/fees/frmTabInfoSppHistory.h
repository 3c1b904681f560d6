#pragma once
// FORM HISTORY PEMBAYARAN: the validated boarding and meal payments of one account since the
// first day of the school year, each list with the total of its debit amounts; opens the
// correction of a payment. Opened with the account (an AccountArg through the registry).
// Accepts (closes with its opener) when a correction was carried out.

#include <QDialog>
#include <QString>

#include <vector>
#include "core/main/ScreenArgs.h"

#include "fees/FeeHistory.h"

class ListView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmTabInfoSppHistory : public QDialog {
  Q_OBJECT
public:
  explicit frmTabInfoSppHistory(QWidget* parent = nullptr);

  QString RekeningNo, RekeningNama, RekeningKelas;
  using Arg = AccountArg;
  void setArg(const AccountArg& a) {
    RekeningNo = a.rekening;
    RekeningNama = a.nama;
    RekeningKelas = a.kelas;
  }
  QString TglAwalTahun, queryPondok, queryMakan;

  QLabel *lblJudul, *lblSubJudul, *Label1, *Label2, *Label3, *Label4, *Label5;
  QLineEdit *txtNoRekening, *txtNama, *txtKelas, *txtJumlahSpp, *txtJumlahMakan;
  QPlainTextEdit* txtQuery;
  QPushButton *cmdKeluar, *cmdEditSpp, *Command1;
  ListView *ListView1, *ListView2;

  void Form_Load();
  void TabelTransPondok();
  void TabelTransMakan();
  void DataTransPondok();
  void DataTransMakan();
  // "Edit Bayar Pondok" / "Edit Bayar Makan" on the list's selected payment.
  void Edit(ListView* list);

protected:
  void showEvent(QShowEvent* e) override;

private:
  void fill(ListView* list, QLineEdit* total, const QString& fragment);
  bool loaded_ = false;
  bool dateOk_ = false;
};
