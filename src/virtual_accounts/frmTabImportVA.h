#pragma once
// TRANSAKSI IMPORT DARI VA BNI: the bank's payment workbook listed beside the savings accounts of
// its virtual-account numbers; "Insert " posts the new payments, "Batal " cancels the listed
// payments' postings, "Export" puts the list into a spreadsheet. Modal.

#include <QDialog>
#include <vector>

#include "core/db/PostingEntry.h"
#include "virtual_accounts/VaImport.h"

class ListView;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class WindowHold;

class frmTabImportVA : public QDialog {
  Q_OBJECT
public:
  explicit frmTabImportVA(QWidget* parent = nullptr);

  QLabel *lblJudul, *lblSubJudul, *lblRecord, *lblAmount, *lblTrans;
  QPushButton *cmdAmbil, *cmdInsert, *cmdBatal, *cmdExport, *cmdKeluar;
  QLineEdit *txtFile, *txtRecord, *txtAmount;
  QDateEdit* dtTrans;
  ListView* ListView1;
  QProgressBar* pb1;

  // The first layout (on opening) and the result layout (after a read).
  void TabelVA();
  void TabelHasil();
  // "File": chooses and reads the workbook.
  void Ambil();
  // Reads the file into the list: false (the clerk told why) when the file is refused; the list
  // then stays as it was.
  bool readFile(const QString& path);
  void Insert();
  void Batal();
  void Export();

  const std::vector<VaImport::Row>& rows() const { return rows_; }

private:
  void showRows();
  // The bar shows "n dari N" while a run posts or cancels.
  VaImport::Progress startProgress(const WindowHold& hold);
  void endProgress();
  VaImport::Settings settings() const;
  std::vector<VaImport::Row> rows_;
  // The keys of the runs' parts (each run takes a new one; a run with parts not known leaves it
  // pending).
  PostingEntry entry_{QStringLiteral("va-import"), VaImport::entryWhere()};
};
