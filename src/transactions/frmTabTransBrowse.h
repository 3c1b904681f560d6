#pragma once
// BROWSE TRANSAKSI SIMPANAN: every leg of a date range with its status, the validated totals and
// the journal lines of one leg; validation, cancellation, the slip reprint, the account statement
// and the fee information of the selected row. A child window of the main window.

#include <QWidget>

class ListView;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTabTransBrowse : public QWidget {
  Q_OBJECT
public:
  explicit frmTabTransBrowse(QWidget* parent = nullptr);

  QLabel *lblJudul1, *lblJudul2, *lblTanggal, *lblSd, *lblJumlahData, *lblJumlahMasuk, *lblJumlahKeluar;
  QDateEdit *dtAwal, *dtAkhir;
  QPushButton *cmdPreview, *cmdKeluar, *cmdValidasi, *cmdBatal, *cmdExport, *cmdCetak, *cmdMutasi, *cmdInfo;
  ListView *ListView1, *ListView2;
  QLineEdit *txtJumlahMasuk, *txtJumlahKeluar;
  QProgressBar* pb1;

  void TabelTrans();
  void TabelJurnal();
  // "...": the date check, then DataTrans.
  void Preview();
  void DataTrans();
  void DataJurnal();
  void Validasi();
  void Batal();
  void Cetak();
  void Mutasi();
  void Info();
  void Export();

protected:
  void keyPressEvent(QKeyEvent* e) override;

private:
  bool emptyList();
  void afterChange(bool changed);
  bool loaded_ = false;
  bool reloading_ = false;
};
