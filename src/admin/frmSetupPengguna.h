#pragma once
// FORM SETUP PENGGUNA: adds a desktop user or edits one, resets a user's password and shows the
// user's login history. Opened from the browser's user list.

#include <QDialog>
#include <QStringList>

#include "admin/UserService.h"

class ListView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSetupPengguna : public QDialog {
  Q_OBJECT
public:
  explicit frmSetupPengguna(QWidget* parent = nullptr);

  QString view;           // "tambah" or "edit"
  QStringList openerRow;  // the browser's selected row (cell 1 = user_id)

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtNo;
  QLineEdit* txtLogin;
  QLineEdit* txtPassword;
  QLineEdit* txtKdLevel;
  QComboBox* cboLevel;
  QLineEdit* txtKdKantor;
  QComboBox* cboKantor;
  QLineEdit* txtNama;
  QLineEdit* txtKdStatus;
  QComboBox* cboStatus;
  QLineEdit* txtRegDate;
  QLineEdit* txtRegAlias;
  QLineEdit* txtUpdDate;
  QLineEdit* txtUpdAlias;
  QLineEdit* txtExpired;
  QLineEdit* txtLastLogin;
  QPushButton* cmdSimpan;
  QPushButton* cmdReset;
  QPushButton* cmdKeluar;
  ListView* ListView1;

  void Form_Load();
  void LoadData();
  void DataLogLogin();
  void Simpan();
  void Reset();
  UserInput input() const;
  void showRecord(const UserRecord& r);

private:
  QString loadError_;  // the server's text when the user could not be read; null when he was
  QString version_;    // the user as read (UserInput::version): the save refuses when he changed since
};
