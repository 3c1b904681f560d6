#pragma once
// The entry of one master bill: the paying account from the account picker, a description, the
// amount and the destination account, whose holder shows as it is typed.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmTagihanDaftar : public QDialog {
  Q_OBJECT
public:
  explicit frmTagihanDaftar(QWidget* parent = nullptr);

  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtNoRekening, *txtNasabahID, *txtNamaLengkap, *txtKelas, *txtKeterangan, *txtNominal, *txtRekTujuan,
      *txtTujuanNama;
  QPushButton *cmdCari, *cmdSimpan, *cmdKeluar;

private:
  void CariNama();
  void simpan();
};
