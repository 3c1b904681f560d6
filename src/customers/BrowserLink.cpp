#include "customers/BrowserLink.h"

namespace BrowserLink {
QString selectedKey() { return {}; }
void reloadCustomers() {}
}  // namespace BrowserLink
