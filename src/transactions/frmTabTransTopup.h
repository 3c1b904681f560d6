#pragma once
// FORM TRANSAKSI TOPUP: the counter clerk credits money to one student's account (code 01), with
// the list of the clerk's own legs of one booking date below.

#include <QDialog>
#include <QString>

#include "core/db/PostingEntry.h"
#include "transactions/FormBits.h"
#include "transactions/TellerService.h"

class ListView;
class QComboBox;
class QDateEdit;
class PhotoBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTabTransTopup : public QDialog {
  Q_OBJECT
public:
  explicit frmTabTransTopup(QWidget* parent = nullptr);
  QString view;

  QLabel *lblJudul, *lblSubJudul;
  PhotoBox* picFoto;
  QLineEdit *txtKdKantor, *txtNoRekening, *txtNasabahID, *txtRekAlternatif, *txtNamaLengkap, *txtKelas, *txtAlamat,
      *txtProduk, *txtRfid, *txtTransID, *txtKdJenis, *txtTanggalTrans, *txtNoKuitansi, *txtKeterangan, *txtSaldoAwal,
      *txtJumlahSetor, *txtJumlah, *txtJumlahMasuk;
  QComboBox *cboKantor, *cboJenis;
  QDateEdit* dtHistory;
  ListView* ListView1;
  QProgressBar* pb1;
  QPushButton *cmdCari, *cmdValidasi, *cmdBaru, *cmdReset, *cmdKeluar, *cmdExport;

  void Bersih();
  void SaldoAwal();
  void DataTrans();
  void Validasi();
  bool ValidasiTransaksi();
  TopupInput input() const;

private:
  FormBits::AccountRows accountRows() const;
  // The opening balance of the account in the form was read (or there was none to read): a figure
  // the server could not give is not shown, and Validasi reads it again.
  bool saldoRead_ = true;
  bool posting_ = false;  // a posting of this window is running: its own announcement is not reloaded
  // The entry on the form: its key goes with its posting and stays while its outcome is not
  // known, for the same figures only (PostingEntry::enter).
  PostingEntry entry_{Teller::kTopupEntryKind, Teller::kEntryWhere};
};
