#pragma once
// The valid payments of one register bill, their total, export, and the cancellation of one
// payment.

#include <QDialog>

#include "bills/BillService.h"
#include "core/db/PostingEntry.h"

class ListView;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTagihanHistory : public QDialog {
  Q_OBJECT
public:
  explicit frmTagihanHistory(const QString& tagihanId, QWidget* parent = nullptr);

  void TabelHistory();
  void DataHistory();

  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtID, *txtJumlah;
  ListView* ListView1;
  QProgressBar* pb1;
  QPushButton *cmdExport, *cmdHapus, *cmdKeluar;

private:
  // the cancellation on screen: its key follows the receipt (PostingEntry::enter), so a lost
  // answer is found by the next press, never told "not found"
  PostingEntry entry_{Bills::kCancelEntryKind, Bills::kCancelEntryWhere};
  void batal();
  void exportList();
};
