#pragma once
// The login window: the first window of the program.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class frmMain;

class frmLogin : public QDialog {
  Q_OBJECT
public:
  explicit frmLogin(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLabel* Label5;
  QLabel* Label1;
  QLineEdit* txtTglServer;
  QLabel* Label2;
  QLineEdit* txtTglKomputer;
  QLabel* Label3;
  QLineEdit* txtUser;
  QLabel* Label4;
  QLineEdit* txtPassword;
  QPushButton* cmdLogin;
  QPushButton* cmdKeluar;

  void Login();
  int attemptsLeft() const { return attempts_; }
  frmMain* mainWindow() const { return main_; }  // the main window a successful login opened

protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void loadDates();
  int attempts_ = 3;
  frmMain* main_ = nullptr;
};
