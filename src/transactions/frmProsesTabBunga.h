#pragma once
// PROSES POSTING BUNGA: the monthly profit-share run of one savings product: the run list, its
// totals and export, saving the run rows and posting them.

#include <QDialog>
#include <optional>
#include <vector>

#include "core/db/PostingEntry.h"
#include "core/ui/BusyCursor.h"
#include "transactions/InterestRun.h"

class ListView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmProsesTabBunga : public QDialog {
  Q_OBJECT
public:
  explicit frmProsesTabBunga(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtKdKantor;
  QComboBox* cboKantor;
  QLineEdit* txtKdProduk;
  QComboBox* cboProduk;
  QComboBox* cboPeriode;
  QLineEdit* txtTahun;
  QDateEdit* dtBuku;
  ListView* ListView1;
  QLineEdit* txtJumlah;
  QLineEdit* txtSaldoAwal;
  QLineEdit* txtBunga;
  QLineEdit* txtPajak;
  QLineEdit* txtAdmRekening;
  QLineEdit* txtAdmPasif;
  QLineEdit* txtSaldoAkhir;
  QProgressBar* pb1;
  QLabel* lblProgress;
  QPushButton* cmdHitung;
  QPushButton* cmdCekAll;
  QPushButton* cmdReset;
  QPushButton* cmdExport;
  QPushButton* cmdSimpan;
  QPushButton* cmdValidasi;
  QPushButton* cmdKeluar;

  void TabelTabungan();
  void DataTabungan();
  void Hitung();
  void Simpan();
  void Validasi();

private:
  InterestQuery query() const;
  // Reads the run list of the form's choice (shown while it runs, Batal and Keluar answered) into
  // the list and its totals; an empty list when it could not.
  ServiceOutcome readList();
  // The end of a save or a posting told in one box, after the list is read again (showRunEnd).
  void tellEnd(const ServiceOutcome& end);
  // letEvents: the window's events are handled (never inside a transaction); else only drawn.
  void progress(int done, const InterestRow& r, bool letEvents);
  void startProgress();
  void endProgress();

  std::vector<InterestRow> rows_;
  // The run's entry: each chunk's key is drawn from it (InterestRun::post).
  PostingEntry entry_{InterestRun::kEntryKind, InterestRun::kEntryWhere};
  std::optional<BusyCursor> busy_;  // while a run saves or posts
  InterestQuery computed_;
};
