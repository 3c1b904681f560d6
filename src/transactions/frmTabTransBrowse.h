#pragma once
// BROWSE TRANSAKSI SIMPANAN: every leg of a date range with its status, the validated totals and
// the journal lines of one leg; validation, cancellation, the slip reprint, the account statement
// and the fee information of the selected row. A child window of the main window.

#include "ledger/LegBrowseWindow.h"

class frmTabTransBrowse : public LegBrowseWindow {
  Q_OBJECT
public:
  explicit frmTabTransBrowse(QWidget* parent = nullptr);

  QPushButton *cmdMutasi, *cmdInfo;

  void TabelTrans();
  void Mutasi();
  void Info();

protected:
  void fillLegs() override;
  Result<Rows> journal(const QString& transId) override;
};
