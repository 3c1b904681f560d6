#pragma once
// FORM SETUP APP: the application parameters, one key and its text at a time.

#include <QDialog>

class ListView;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSetupApp : public QDialog {
  Q_OBJECT
public:
  explicit frmSetupApp(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  ListView* ListView1;
  QLineEdit* txtCase;
  QLineEdit* txtText;
  QPushButton* cmdTambah;
  QPushButton* Command2;
  QPushButton* Command1;

  void Form_Load();
  void DataApp();
  void Bersih();
  void Simpan();
  void pickRow();
};
