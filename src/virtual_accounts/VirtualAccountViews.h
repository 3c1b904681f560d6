#pragma once
// The master-data browser's view of the virtual accounts: "VA" ("DATA VIRTUAL ACCOUNT").

#include <vector>

#include "core/browse/BrowserView.h"

namespace VirtualAccountViews {
std::vector<Browser::View> views();
void registerAll();
}  // namespace VirtualAccountViews
