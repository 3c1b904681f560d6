#pragma once
// What the customer editor needs of the master-data browser: the key of its selected row and
// the reload of its customer list.

#include <QString>

namespace BrowserLink {
// Cell 1 of the browser's selected row ("" when the browser is not open or has no row).
QString selectedKey();
// Refills the browser's customer list with the search text still in its box.
void reloadCustomers();
}  // namespace BrowserLink
