#pragma once
// INFO SPP DAN MAKAN: the fee periods of one student's account for the school year, as the
// server computes them, with the boarding and meal fees paid in each; prints the fee statement
// and opens the payment history. Opened with the account (an AccountArg through the registry).

#include <QDialog>
#include <QString>

#include <vector>
#include "core/main/ScreenArgs.h"

#include "core/report/Report.h"
#include "fees/FeeSchedule.h"

class ListView;
class QLabel;
class QLineEdit;
class QPushButton;

class frmTabInfoSpp : public QDialog {
  Q_OBJECT
public:
  explicit frmTabInfoSpp(QWidget* parent = nullptr);

  QString RekeningNo, RekeningNama, RekeningKelas;
  using Arg = AccountArg;
  void setArg(const AccountArg& a) {
    RekeningNo = a.rekening;
    RekeningNama = a.nama;
    RekeningKelas = a.kelas;
  }

  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtNoRekening, *txtNama, *txtKelas;
  ListView* ListView1;
  QPushButton *cmdCetak, *cmdHistory, *cmdKeluar;

  // Copies the members into the boxes and loads the periods (once, when first shown).
  void Form_Load();
  void TabelTrans();
  void DataTrans();
  // "Cetak ": the shown periods into the printed statement.
  bool Cetak(ReportOutput output = ReportOutput::Preview, const QString& pdfPath = {});
  // "History Bayar". The history closes this window too when it carried out a correction.
  void History();

protected:
  void showEvent(QShowEvent* e) override;

private:
  bool loaded_ = false;
  std::vector<FeePeriodRow> rows_;
};
