#pragma once
// FORM SETUP PENGGUNA MOBILE: adds a mobile-application user for a student, edits its name and
// status, resets its password to the student number. Opened from the browser's mobile users.

#include <QDialog>
#include <QStringList>

#include "admin/MobileUserService.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSetupPenggunaMobile : public QDialog {
  Q_OBJECT
public:
  explicit frmSetupPenggunaMobile(QWidget* parent = nullptr);

  QString view;           // "edit" loads the row; any other value adds
  QStringList openerRow;  // the browser's selected row (cell 1 = user_id)

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtID;
  QLineEdit* txtKdStambuk;
  QComboBox* cboStambuk;
  QLineEdit* txtLogin;
  QLineEdit* txtPassword;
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

  void Form_Load();
  void LoadData();
  void Simpan();
  void Reset();
  MobileUserInput input() const;

private:
  QString studentName() const;  // the name part of the student picker's item
  QString loadError_;           // the server's text when the user could not be read; null when he was
  QString version_;             // the user as read: the save refuses when he changed since
};
