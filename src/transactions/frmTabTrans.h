#pragma once
// FORM TRANSAKSI SIMPANAN: the teller's screen for one transaction at a time on one savings
// account (codes 01, 02, 13, 14, 23). The checks and the posting live in TellerService.

#include <QDialog>
#include <QString>

#include "core/db/PostingEntry.h"
#include "transactions/FormBits.h"
#include "transactions/TellerService.h"

class QComboBox;
class PhotoBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmTabTrans : public QDialog {
  Q_OBJECT
public:
  explicit frmTabTrans(QWidget* parent = nullptr);
  QString view;

  QLabel *lblJudul, *lblSubJudul;
  PhotoBox* picFoto;
  QLineEdit *txtKdKantor, *txtNoRekening, *txtNasabahID, *txtRekAlternatif, *txtNamaLengkap, *txtKelas, *txtAlamat,
      *txtProduk, *txtTransID, *txtKdJenis, *txtTanggalTrans, *txtKeterangan, *txtSaldoAwal, *txtJumlahSetor,
      *txtJumlahTarik, *txtBiaya, *txtSaldoAkhir, *txtOBRekening, *txtOBNama, *txtOBSaldo;
  QComboBox *cboKantor, *cboJenis, *cboKhusus;
  QPushButton *cmdCari, *cmdCariOb, *cmdValidasi, *cmdBaru, *cmdInfo, *cmdKeluar;

  void Form_Load();
  void Bersih();
  void SetMode();
  void SaldoAwal();
  void SaldoAkhir();
  void CekRekening();
  void AmbilProdukMandiri();
  void TampilFoto();
  // "Validasi": the checks, the date question, then ValidasiTransaksi.
  void Validasi();
  // The posting; true when posted.
  bool ValidasiTransaksi();
  TellerInput input() const;

private:
  void firstEntry();  // focus to the first entry control, after a posting
  FormBits::AccountRows accountRows() const;
  bool loaded_ = false;
  // The opening balance of the account in the form was read (or there was none to read): a figure
  // the server could not give is neither shown nor judged, and Validasi reads it again.
  bool saldoRead_ = true;
  bool settingMode_ = false;
  // The entry on the form: its key goes with its posting and stays while its outcome is not
  // known, for the same figures only (PostingEntry::enter).
  PostingEntry entry_{Teller::kEntryKind, Teller::kEntryWhere};
};
