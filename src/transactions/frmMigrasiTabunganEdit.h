#pragma once
// EDIT DATA: replaces the migrated opening balance of one account (the row selected in the
// migration list).

#include <QDialog>
#include <QStringList>

#include "core/db/PostingEntry.h"
#include "transactions/MigrationBalances.h"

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
  // The correction on the form: its key goes with it and stays while its outcome is not known,
  // for the same figures only (MigrationBalances::correct makes the entry of them).
  PostingEntry entry_{MigrationBalances::kEntryKind, MigrationBalances::kEntryWhere};
};
