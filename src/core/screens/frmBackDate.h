#pragma once
// Moves the working date back to an earlier day (or to today) for the rest of the run, after
// the logged-in user has confirmed with their own login password.

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class frmBackDate : public QDialog {
  Q_OBJECT
public:
  explicit frmBackDate(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtTanggalCurrent;
  QDateEdit* dtBackdate;
  QLineEdit* txtBackDate;
  QLineEdit* txtPassword;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;

  void Simpan();
};
