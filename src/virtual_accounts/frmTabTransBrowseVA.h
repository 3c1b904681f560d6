#pragma once
// BROWSE TRANSAKSI VA: the legs the virtual-account import posted, of a date range, with the
// validated totals and the journal lines of one leg; validation, cancellation, the slip and the
// export. A child window of the main window that other menu commands leave open.

#include <QWidget>

class ListView;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTabTransBrowseVA : public QWidget {
  Q_OBJECT
public:
  explicit frmTabTransBrowseVA(QWidget* parent = nullptr);

  QLabel *lblJudul1, *lblJudul2, *lblTanggal, *lblSd, *lblJumlahData, *lblJumlahMasuk, *lblJumlahKeluar;
  QDateEdit *dtAwal, *dtAkhir;
  QPushButton *cmdPreview, *cmdKeluar, *cmdValidasi, *cmdBatal, *cmdExport, *cmdCetak;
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
  void Export();

protected:
  void keyPressEvent(QKeyEvent* e) override;

private:
  bool emptyList();
  bool loaded_ = false;
  bool reloading_ = false;
};
