#pragma once
// The payment of one register bill from its account to a destination account.

#include <QDialog>

#include "core/db/PostingEntry.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The loaded bill as the register hands it over.
struct BillToPay {
  QString id, norek, nama, kelas, dibayar, sisa, saldo, keterangan;
};

class frmTagihanBayar : public QDialog {
  Q_OBJECT
public:
  explicit frmTagihanBayar(const BillToPay& bill, QWidget* parent = nullptr);

  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtNorek, *txtNama, *txtKelas, *txtTransID, *txtID, *txtDibayar, *txtSisaTagihan, *txtSaldoTab,
      *txtRekTujuan, *txtAtasNama, *txtBayar, *txtKeterangan;
  QPushButton *cmdAmbil, *cmdValidasi, *cmdKeluar;

private:
  // the payment on screen: its key follows its figures (PostingEntry::enter), so a lost answer
  // never posts twice
  PostingEntry entry_{QStringLiteral("bayar tagihan"), QStringLiteral("History Bayar tagihan ini")};
  void validasiClicked();
  void focusOn(const QString& name);
};
