#pragma once
// FORM HISTORY TRANSAKSI VA: the payments the bank reported over a range of days, with the
// account each went to and the state of its posting; the account's statement, the raw callback
// text (frmVaHistoryText), the export and a re-post request.

#include <QDialog>

class ListView;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmVaHistory : public QDialog {
  Q_OBJECT
public:
  explicit frmVaHistory(QWidget* parent = nullptr);

  QLabel *lblJudul, *lblSubJudul;
  QDateEdit *dtAwal, *dtAkhir;
  QPushButton *cmdPreview, *cmdExport, *cmdMutasi, *cmdRepost, *cmdKeluar;
  QLineEdit *txtJumlah1, *txtTotal;
  QProgressBar* pb1;
  ListView* ListView1;

  void TabelVA();
  void DataVA();
  void Mutasi();
  void Repost();
  void CallbackText();
};
