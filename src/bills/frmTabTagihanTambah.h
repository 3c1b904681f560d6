#pragma once
// The entry of additional bills: a source and a destination account from the account picker, a
// description and an amount; a new bill, or the edit of the description and amount of a listed
// one. Below, every additional bill with their count and total.

#include <QDialog>

class ListView;
class QLabel;
class QLineEdit;
class QPushButton;

class frmTabTagihanTambah : public QDialog {
  Q_OBJECT
public:
  explicit frmTabTagihanTambah(QWidget* parent = nullptr);

  void DataTrans();
  void Bersih();

  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtNorek, *txtNorekNama, *txtNorekTujuan, *txtNorekTujuanNama, *txtKeterangan, *txtBayar, *txtKode,
      *txtJumlah, *txtTotal;
  ListView* ListView1;
  QPushButton *cmdCari, *cmdCari2, *cmdSimpan, *cmdKeluar;

private:
  void TabelTrans();
  void CekNorek(QLineEdit* norek, QLineEdit* nama);
  void ambil(int row);
  void simpan();
};
