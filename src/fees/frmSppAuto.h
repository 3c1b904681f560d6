#pragma once
// TRANSAKSI AUTO SPP: draws the fees to collect from every student's savings (Preview) and posts
// them (Validasi), a chunk of students to a transaction, with a progress bar; opens a student's
// fee information and statement, exports the list. One run at a time across workstations.

#include <QDialog>
#include <QString>
#include <vector>

#include "core/db/PostingEntry.h"
#include "fees/FeeRun.h"

class ListView;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmSppAuto : public QDialog {
  Q_OBJECT
public:
  explicit frmSppAuto(QWidget* parent = nullptr);
  ~frmSppAuto() override;

  QString view;

  QLabel *lblJudul, *lblSubJudul, *lblJumlah;
  ListView* ListView1;
  QLineEdit* txtJumlah;
  QProgressBar* pb1;
  QPushButton *cmdPreview, *cmdValidasi, *cmdInfo, *cmdMutasi, *cmdExport, *cmdKeluar;

  void TabeTrans();
  void Preview();
  void DataTrans();
  void ValidasiTagihan();
  void Info();
  void Mutasi();
  void Export();

protected:
  void done(int r) override;

private:
  std::vector<FeeBillRow> rows_;
  bool locked_ = false;
  // The run's entry: each chunk's key is drawn from it (FeeRun::run).
  PostingEntry entry_{FeeRun::kEntryKind, FeeRun::kEntryWhere};
};
