#pragma once
// The master-data browser's views of the account side: "TabunganMaster" (the accounts),
// "TabunganProduk" (the products) and "AbaMaster" (the inter-bank accounts). Their statements
// join the tables they show instead of calling lookup functions per row.

#include <vector>

#include "core/browse/BrowserView.h"

namespace AccountViews {
// The three views, ready for Browser::registerView.
std::vector<Browser::View> views();
void registerAll();
}  // namespace AccountViews
