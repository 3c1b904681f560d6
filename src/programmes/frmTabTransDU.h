#pragma once
// TRANSAKSI POSTING DAFTAR ULANG: pays the ticked re-registration items out of one student's
// savings into each item's receiving account.

#include <QDate>
#include <QDialog>
#include <vector>

#include "core/db/PostingEntry.h"
#include "programmes/DaftarUlangService.h"

class ListView;
class PhotoBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmTabTransDU : public QDialog {
  Q_OBJECT
public:
  explicit frmTabTransDU(QWidget* parent = nullptr);

  QLabel *lblJudul, *lblSubJudul;
  QComboBox* cboKantor;
  QLineEdit *txtKdKantor, *txtNoRekening, *txtNasabahID, *txtRekAlternatif, *txtNamaLengkap, *txtAlamat, *txtProduk,
      *txtKelas, *txtTanggalTrans, *txtTransID, *txtSaldo, *txtJumlahList, *txtTotalBayar, *txtSisaSaldo;
  PhotoBox* picFoto;
  ListView* ListView1;
  QPushButton *cmdCari, *cmdValidasi, *cmdBaru, *cmdReset, *cmdKeluar;

  void DataList();
  void TampilFoto();
  void SaldoAwal();
  void HitungTotal();
  void HitungSisa();
  void Bersih();
  void Validasi();
  DaftarUlang::PostingInput input() const;

private:
  // the posting on screen: its key follows its figures (PostingEntry::enter), so a lost answer
  // never posts twice, also in a new window
  PostingEntry entry_{DaftarUlang::kEntryKind, DaftarUlang::kEntryWhere};
  std::vector<DaftarUlang::Item> items_;  // the checklist's rows
  QDate tanggal_;                         // the posting date: the day the window opened
};
