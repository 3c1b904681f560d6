#pragma once
// UPLOAD FILE PENDUKUNG: a customer's supporting documents, one at a time in upload order;
// add, step, delete and print.

#include <QDialog>
#include <QString>
#include <functional>

#include "core/main/ScreenArgs.h"
#include "customers/CustomerDocuments.h"

class QLabel;
class PhotoBox;
class QLineEdit;
class QPushButton;
class QTimer;

class frmNasabahPendukung : public QDialog {
  Q_OBJECT
public:
  explicit frmNasabahPendukung(QWidget* parent = nullptr);

  QString view;       // unused; set by the registry like every screen's
  QString nasabahId;  // the customer, named by the opener
  using Arg = CustomerArg;
  void setArg(const CustomerArg& a) { nasabahId = a.nasabahId; }

  int xJumlahFoto = 0;  // N
  int xFotoKe = 0;      // P
  int xFotoLimit = 0;   // documents skipped to reach P

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtKode;
  QLineEdit* txtJumlahFoto;
  QLineEdit* txtFotoKe;
  QLabel* lblIdFoto;
  PhotoBox* imgFoto;
  QPushButton* cmdTambah;
  QPushButton* cmdKurang;
  QPushButton* cmdBackward;
  QPushButton* cmdForward;
  QPushButton* cmdCetak;
  QPushButton* cmdKeluar;
  QTimer* Timer1;

  void Form_Load();
  void JumlahFoto();
  void TampilFoto();
  void Tambah();
  void Kurang();
  bool HapusFoto();  // true when a document was deleted
  void Forward();
  void Backward();
  void GantiFoto();
  void Cetak();

  // Shows the report preview; tests replace it (nullptr restores the preview).
  using ReportRunner = std::function<void(QWidget* parent, const QString& customerId)>;
  static void setReportRunner(ReportRunner r);

protected:
  void done(int r) override;

private:
  void setPosition(int p);
  bool showAt(int position);
};
