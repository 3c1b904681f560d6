#pragma once
// The monitoring kinds of the watch lists: listed, added and renamed.

#include <QDialog>

class ListView;
class QLineEdit;
class QPushButton;

class frmTabMonitorJenis : public QDialog {
  Q_OBJECT
public:
  explicit frmTabMonitorJenis(QWidget* parent = nullptr);

  QLineEdit *txtKode, *txtNama;
  QPushButton *cmdTambah, *cmdSimpan, *cmdKeluar;
  ListView* ListView1;

  void DataMadamat();
  void Simpan();

private:
  void TabelMadamat();
};
