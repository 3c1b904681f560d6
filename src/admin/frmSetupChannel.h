#pragma once
// The channels: adds a channel under the next code or renames one chosen from the list.

#include <QDialog>

class ListView;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSetupChannel : public QDialog {
  Q_OBJECT
public:
  explicit frmSetupChannel(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtKode;
  QLineEdit* txtNama;
  QLineEdit* txtJumlah;
  ListView* ListView1;
  QPushButton* cmdTambah;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;

  void Form_Load();
  void DataChannel();
  void Bersih();
  void loadRow();
  void Simpan();

private:
  QString version_;  // the loaded channel as read (its save refuses when it changed since); null: none
};
