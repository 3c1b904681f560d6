#pragma once
// LAPORAN TKS: the soundness reports of one office or of the whole institution. The kind, the
// office and the dates are checked in their order before a report runs; a user whose group is
// restricted is pinned to their own office after every kind change and may not run the
// consolidated kind. The single report (kind "1") and the comparison of two dates (kind "2") are
// filled from the server's soundness functions and previewed once the progress bar is full; the
// consolidated sheet (kind "3") is filled from the server's figures and shown in the print preview.
// A failed statement shows the server's text, puts the pointer back, hides the bar and shows no
// report.

#include <QDialog>

class ListView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTksLaporan : public QDialog {
  Q_OBJECT
public:
  explicit frmTksLaporan(QWidget* parent = nullptr);

  QLabel *lblJudul, *lblSubJudul, *lblTgl1, *lblTgl2, *Label7, *Label2;
  QDateEdit *dtAwal, *dtAkhir;
  QLineEdit *txtKdKantor, *txtKdJenis;
  QComboBox *cboKantor, *cboJenis;
  QProgressBar* pb1;
  QPushButton *cmdCetak, *cmdKeluar;
  ListView* ListView1;  // the branch list, never shown

  void TabelKantor();
  bool DataKantor();  // false: the read failed (its message shown)
  void KodeKantor();
  void BlokKantor();
  void Preview();
  void ReportTks();
  void ReportTks2();
  void ReportTksLajur();
  // Whether the user's group may work for every office (groups 1, 2 and 3).
  static bool groupUnrestricted(const QString& group);

private:
  template <class Layout, class Fill>
  void runReport(Fill fill);
  void kindChanged(const QString& kind);
  bool restricted_ = false;
};
