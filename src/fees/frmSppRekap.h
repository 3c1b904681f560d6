#pragma once
// REKAP PEMBAYARAN: every student's schedule row of one fee kind and period, with the balance
// today and the arrears, and the totals; opens a student's fee information and statement,
// exports, and has the server rebuild the fee schedule.

#include <QDialog>
#include <QString>
#include <vector>

#include "fees/FeeReports.h"

class ListView;
class PickerPair;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmSppRekap : public QDialog {
  Q_OBJECT
public:
  explicit frmSppRekap(QWidget* parent = nullptr);

  QString view;

  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtKdJenis, *txtKdPeriode, *txtJumlahData, *txtSantriMenunggak, *txtTotalTagihan, *txtTotalBayar,
      *txtTotalTunggakan;
  QComboBox *cboJenis, *cboPeriode;
  ListView* ListView1;
  QProgressBar* pb1;
  QPushButton *cmdPreview, *cmdExport, *cmdMutasi, *cmdMutasiTab, *isButton1, *cmdKeluar;

  void TabelSantri();
  void Preview();
  void DataSantri();
  void InfoBayar();
  void MutasiTab();
  void Reposting();
  void Export();

private:
  PickerPair *jenis_, *periode_;
};
