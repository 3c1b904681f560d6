#pragma once
// The logged-in user changes their own password; a completed change ends the program so that
// the user logs in again with the new password.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmGantiPassword : public QDialog {
  Q_OBJECT
public:
  explicit frmGantiPassword(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtUser;
  QLineEdit* txtPasswordLama;
  QLineEdit* txtPasswordBaru;
  QLineEdit* txtPasswordUlang;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;

  void Simpan();
};
