#pragma once
// FORM TRANSAKSI PENARIKAN VA: the money received through virtual accounts, what was withdrawn
// and what is still available; a new withdrawal request for the bank connector, and every
// request with the state the connector reports.

#include <QDialog>

#include "core/db/PostingEntry.h"

class ListView;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmVaTarik : public QDialog {
  Q_OBJECT
public:
  explicit frmVaTarik(QWidget* parent = nullptr);

  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtTotalVa, *txtTotalTarik, *txtAvailable, *txtNominal, *txtAdmin, *txtJumlah, *txtTransId, *txtJumlahData,
      *txtTotal;
  QPushButton *cmdValidasi, *cmdRefresh, *cmdExport, *cmdKeluar;
  QProgressBar* pb1;
  ListView* ListView1;

  void Form_Load();
  void TabelTarik();
  void DataTarik();
  void SaldoVa();
  void HitungJumlah();
  void Bersih();
  void Validasi();

private:
  // The request's entry: its key stays while its outcome is not known, for the same request only
  // (PostingEntry::enter): the same request pressed again finds one that stood.
  PostingEntry entry_;
};
