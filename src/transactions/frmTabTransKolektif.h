#pragma once
// TRANSAKSI TABUNGAN KOLEKTIF: one kind and one amount posted to every ticked account of a list.

#include <QDate>
#include <QDialog>
#include <QHash>

#include "core/db/PostingEntry.h"
#include "transactions/CollectiveRun.h"

class ListView;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTabTransKolektif : public QDialog {
  Q_OBJECT
public:
  explicit frmTabTransKolektif(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtTanggal;
  QLineEdit* txtKdTransaksi;
  QComboBox* cboTransaksi;
  QLineEdit* txtKdPemilik;
  QComboBox* cboPemilik;
  QComboBox* cboKelas;
  QLineEdit* txtNorek;
  QPushButton* cmdCari;
  QLineEdit* txtNama;
  QLineEdit* txtMasuk;
  QLineEdit* txtKeluar;
  QLineEdit* txtJumlah;
  QLineEdit* txtJumlahMasuk;
  QLineEdit* txtJumlahKeluar;
  QPushButton* cmdCekAll;
  QPushButton* cmdReset;
  QPushButton* cmdPreview;
  QPushButton* cmdExport;
  QPushButton* cmdValidasi;
  QPushButton* cmdKeluar;
  ListView* ListView1;
  QProgressBar* pb1;

  void TabelTabungan();
  void DataTabungan();
  void JumlahMasukKeluar();
  void CekValidasi();
  void Validasi();

protected:
  void reject() override;  // not while a run is posting

private:
  QDate tanggal_;
  bool running_ = false;
  // The run this window goes on with: one found cut off by "Preview", or the last one it posted.
  qint64 runId_ = 0;
  // The run that posted each listed account shown "VALIDASI" (the list as loaded or posted here).
  QHash<QString, qint64> postedBy_;
  // Each press's entry: every unit's key is drawn from it (CollectiveRun::postRow).
  PostingEntry entry_{kKolektifEntryKind, kKolektifEntryWhere};
};
