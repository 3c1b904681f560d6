#pragma once
// The master-data browser's view of the loan accounts, "KreditMaster": its add and edit buttons
// open the loan editor (frmKreMaster) on the selected row.

#include "core/browse/BrowserView.h"

namespace KreditViews {
Browser::View loans();
void registerAll();
}  // namespace KreditViews
