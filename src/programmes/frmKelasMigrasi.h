#pragma once
// MIGRASI KELAS: moves students one at a time from their class of one period into a class of a
// later period, and takes students out of the later period.

#include <QDialog>

class ListView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmKelasMigrasi : public QDialog {
  Q_OBJECT
public:
  explicit frmKelasMigrasi(QWidget* parent = nullptr);

  QLabel *lblJudul, *lblSubJudul;
  QComboBox *cboPeriodeAwal, *cboKelasAwal, *cboPeriodeAkhir, *cboKelasAkhir;
  ListView *ListView1, *ListView2;
  QLineEdit *txtJumlah, *txtJumlah2;
  QPushButton* cmdKeluar;

  void DataAwal();
  void DataAkhir();
  void Pindah();
  void Hapus();

private:
  void fill(ListView* list, QLineEdit* count, const QString& kelas, const QString& periode);
};
