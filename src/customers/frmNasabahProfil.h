#pragma once
// FORM PROFIL NASABAH: one customer with every account the customer holds, the photograph,
// and the export of the list.

#include <QDialog>
#include <QStringList>

class ListView;
class PhotoBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class frmNasabahProfil : public QDialog {
  Q_OBJECT
public:
  explicit frmNasabahProfil(QWidget* parent = nullptr);

  QString view;  // unused; set by the registry like every screen's

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtKdKantor;
  QComboBox* cboKantor;
  QLineEdit* txtKode;
  QPushButton* cmdCari;
  QLineEdit* txtAlt1;
  QLineEdit* txtNamaLengkap;
  QPlainTextEdit* txtAlamat;
  QLineEdit* txtAnggota;
  QLineEdit* txtPns;
  QLineEdit* txtJumlah;
  PhotoBox* picFoto;
  QPushButton* cmdCetak;
  QPushButton* cmdExport;
  QPushButton* cmdKeluar;
  QProgressBar* pb1;
  ListView* ListView1;

  void Form_Load();
  void BlokKantor();
  void TabelNasabah();
  void DataNasabah();
  void Cari();
  // Writes the customer picked (a customer picker's row) into the customer's boxes.
  void takeCustomer(const QStringList& row);
  void Export();
};
