#pragma once
// The master-data browser's views of customer data, registered by the customers subsystem.

#include "core/browse/BrowserView.h"

namespace CustomerViews {
// "NasabahMaster" ("DATA NASABAH"): every customer, searched from the first character.
Browser::View customers();
// Registers every customer view with the browser.
void registerAll();
}  // namespace CustomerViews
