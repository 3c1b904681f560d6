#pragma once
// BROWSE TRANSAKSI VA: the legs the virtual-account import posted, of a date range, with the
// validated totals and the journal lines of one leg; validation, cancellation, the slip and the
// export. A child window of the main window that other menu commands leave open.

#include "ledger/LegBrowseWindow.h"

class frmTabTransBrowseVA : public LegBrowseWindow {
  Q_OBJECT
public:
  explicit frmTabTransBrowseVA(QWidget* parent = nullptr);

  void TabelTrans();

protected:
  void fillLegs() override;
  Result<Rows> journal(const QString& transId) override;
};
