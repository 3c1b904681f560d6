#pragma once
// Spending limits: the user picks one of three amounts as the account's limit of card payments;
// the list shows every account's rows, newest first, and deletes a chosen row. Opened from the
// account editor, which hands it the account.

#include <QDialog>

#include "core/main/ScreenArgs.h"

class ListView;
class QComboBox;
class QKeyEvent;
class QPushButton;

class frmTabTopupLimit : public QDialog {
  Q_OBJECT
public:
  explicit frmTabTopupLimit(QWidget* parent = nullptr, const AccountArg& account = {});

  QString NoRekening;
  QString IdKey;
  QString KodeTopup;

  QComboBox* cboTopup;
  ListView* ListView1;
  QPushButton *cmdSimpan, *cmdHapus, *cmdKeluar;

  void DataTopup();
  void Simpan();
  void Hapus();

protected:
  void keyPressEvent(QKeyEvent* e) override;  // Esc does not close this form

private:
  void TabelTopup();
};
