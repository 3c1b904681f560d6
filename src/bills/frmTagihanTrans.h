#pragma once
// The master-bill payment desk: the open master bills, the payer's account with its balance,
// holder and photograph, the payment of a taken bill as one transfer pair, the day's validated
// payments, both exports, and the bill entry.

#include <QDialog>

#include "bills/MasterBills.h"
#include "core/db/PostingEntry.h"

class ListView;
class PhotoBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTagihanTrans : public QDialog {
  Q_OBJECT
public:
  explicit frmTagihanTrans(QWidget* parent = nullptr);

  void DataTagihan();
  void DataTrans();
  void Bersih();

  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtKdKantor, *txtNoRekening, *txtNasabahID, *txtRekAlternatif, *txtNamaLengkap, *txtKelas, *txtAlamat,
      *txtTransID, *txtTanggalTrans, *txtIDTagihan, *txtTglTagihan, *txtRekTujuan, *txtTujuanNama, *txtNominal,
      *txtTerbayar, *txtSisa, *txtSaldoAwal, *txtSaldoAkhir, *txtJumlahBayar, *txtKeterangan, *txtJumlah,
      *txtJumlahMasuk, *txtJumlahKeluar;
  QComboBox* cboKantor;
  PhotoBox* picFoto;
  ListView *ListView1, *ListView2;
  QDateEdit* dtHistory;
  QProgressBar *pb1, *pb2;
  QPushButton *cmdValidasi, *cmdBaru, *cmdReset, *cmdExport, *Command1, *cmdKeluar;

private:
  // the payment on screen: its key follows its figures (PostingEntry::enter), so a lost answer
  // never posts twice and another bill is a payment of its own
  PostingEntry entry_{MasterBills::kEntryKind, MasterBills::kEntryWhere};
  void TabelTrans();
  void TabelTagihan();
  void SaldoAwal();
  void HitungSaldo();
  void TampilFoto();
  void ambilTagihan(int row);
  void validasi();
  void exportList(ListView* list, QProgressBar* bar, const QString& title);
  void focusOn(const QString& name);
};
