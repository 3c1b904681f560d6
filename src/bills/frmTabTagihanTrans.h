#pragma once
// The additional-bill payment desk: every open additional bill, the payer's balance and photo,
// the payment of a taken bill as one transfer pair with its payment row, every valid payment
// with their count and total; the account's bills, the entry of bills and an export.

#include <QDialog>

#include "bills/AdditionalBills.h"
#include "core/db/PostingEntry.h"

class ListView;
class PhotoBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTabTagihanTrans : public QDialog {
  Q_OBJECT
public:
  explicit frmTabTagihanTrans(QWidget* parent = nullptr);

  void DataTagihan();
  void DataTrans();
  void Bersih();

  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtNoRekening, *txtCif, *txtNorekTujuan, *txtNamaLengkap, *txtKelas, *txtAlamat, *txtSaldo, *txtBayar,
      *txtSisa, *txtTransID, *txtKeterangan, *txtJumlah, *txtTotal;
  PhotoBox* picFoto;
  ListView *ListView1, *ListView2;
  QProgressBar* pb1;
  QPushButton *cmdValidasi, *cmdReset, *cmdInfo, *cmdExport, *cmdTambah, *cmdKeluar;

private:
  // the payment on screen: its key follows its figures (PostingEntry::enter), so a lost answer
  // never posts twice and another bill is a payment of its own
  PostingEntry entry_{AdditionalBills::kEntryKind, AdditionalBills::kEntryWhere};
  void TabelTagihan();
  void TabelTrans();
  void CekSaldo();
  void HitungSaldo();
  void ambil(int row);
  void validasi();
};
