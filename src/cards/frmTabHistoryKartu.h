#pragma once
// Card usage history of one account: its validated card payments since the migration date, the
// number of rows and the total spent; exported to a spreadsheet. Opened from the account editor,
// which hands it the account number and the holder's name.

#include <QDialog>

#include "core/main/ScreenArgs.h"

class ListView;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTabHistoryKartu : public QDialog {
  Q_OBJECT
public:
  explicit frmTabHistoryKartu(QWidget* parent = nullptr, const AccountArg& account = {});

  QLineEdit *txtNoRekening, *txtNamaLengkap, *txtJumlahTrans, *txtJumlah;
  ListView* ListView1;
  QPushButton *cmdExport, *cmdKeluar;
  QProgressBar* pb1;

  void DataTrans();

private:
  void TabelTrans();
  void Export();
};
