#pragma once
// EDIT PEMBAYARAN: gives one validated fee payment (both legs of its transfer pair) a new amount.
// Opened with the debit leg's id (TransID; the registry's row {"", id}). Accepts when the
// correction was carried out, so that the history and the fee information close with it.

#include <QDialog>
#include <QString>
#include <vector>

#include "core/db/PostingEntry.h"
#include "fees/FeeHistory.h"

class ListView;
class QLabel;
class QLineEdit;
class QPushButton;

class frmTabInfoSppEdit : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString TransID MEMBER TransID)
public:
  explicit frmTabInfoSppEdit(QWidget* parent = nullptr);

  QString TransID;

  QLabel *lblJudul, *lblSubJudul, *Label4;
  QLineEdit* txtNominal;
  QPushButton *cmdValidasi, *cmdKeluar;
  ListView* ListView1;

  void Form_Load();
  void TabelTrans();
  void DataTrans();
  void Validasi();

protected:
  void showEvent(QShowEvent* e) override;

private:
  bool loaded_ = false;
  std::vector<CorrectionLeg> legs_;
  // The correction on the form: its key goes with it and stays while its outcome is not known,
  // for the same figures only (FeeHistory::correct makes the entry of them).
  PostingEntry entry_{FeeHistory::kEntryKind, FeeHistory::kEntryWhere};
};
