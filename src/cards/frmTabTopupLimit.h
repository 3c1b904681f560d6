#pragma once
// Spending limits: the user picks one of three amounts as the account's limit of card payments;
// the list shows every account's rows, newest first, and deletes a chosen row. Opened from the
// account editor with NoRekening set (else the editor's account number is taken).

#include <QDialog>

class ListView;
class QComboBox;
class QKeyEvent;
class QPushButton;

class frmTabTopupLimit : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString NoRekening MEMBER NoRekening)
public:
  explicit frmTabTopupLimit(QWidget* parent = nullptr);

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
