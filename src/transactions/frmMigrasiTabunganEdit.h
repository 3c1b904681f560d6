#pragma once
// EDIT DATA: replaces the migrated opening balance of one account (the row selected in the
// migration list).

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

class frmMigrasiTabunganEdit : public QDialog {
  Q_OBJECT
public:
  // row: the cells of the migration list's selected row (1 No. Rekening, 8 Saldo, 9 TransID, 10 CIF).
  explicit frmMigrasiTabunganEdit(const QStringList& row, QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtTransID;
  QLineEdit* txtNorek;
  QLineEdit* txtSaldo;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;

  void Simpan();

private:
  QString nasabah_;
};
