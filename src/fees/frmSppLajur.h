#pragma once
// LAPORAN PEMBAYARAN - LAJUR: one row per student with what was paid of one fee in each of the
// school year's twelve periods, the period totals and the grand total. No menu reaches it; it is
// registered as "frmSppLajur" and opens through the screen registry.

#include <QDialog>
#include <QString>

class ListView;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmSppLajur : public QDialog {
  Q_OBJECT
public:
  explicit frmSppLajur(QWidget* parent = nullptr);

  QString view;

  QLabel *lblJudul, *lblSubJudul;
  QComboBox* cboJenis;
  ListView* ListView1;
  QLineEdit *txtJumlahData, *txtJumlahBayar;
  QLineEdit* txtPeriode[12];  // txtPeriode1 ... txtPeriode12
  QProgressBar* pb1;
  QPushButton *cmdPreview, *cmdExport, *cmdMutasi, *cmdMutasiTab, *cmdKeluar;

  void TabelSantri();
  void DataSantri();
  void InfoBayar();
  void MutasiTab();
  void Export();
};
