#pragma once
// Card information: finds a savings account by its card code and shows the account, its holder
// with photograph and, on request, its validated transactions with a running balance. Reads only.

#include <QDialog>
#include <vector>

#include "cards/CardInfoService.h"

class ListView;
class PhotoBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmTabKartu : public QDialog {
  Q_OBJECT
public:
  explicit frmTabKartu(QWidget* parent = nullptr);

  QLineEdit *txtRfid, *txtNoRekening, *txtAlt1, *txtKode, *txtNamaLengkap, *txtKelas, *txtProduk, *txtPemilik,
      *txtRegistrasi, *txtStatus, *txtSaldoEfektif;
  QPlainTextEdit* txtAlamat;
  PhotoBox* picFoto;
  ListView* ListView1;
  QPushButton *cmdCek, *cmdPreview, *cmdKeluar;

  void LoadData();
  void DataTrans();

private:
  void TabelTrans();
  void Bersih();
};
