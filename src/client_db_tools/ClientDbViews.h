#pragma once
// The master-data browser's views of the client-server registry: servers ("06"), applications
// ("08") and databases ("09").

#include <vector>

#include "core/browse/BrowserView.h"

namespace ClientDbViews {
std::vector<Browser::View> views();
void registerAll();
}  // namespace ClientDbViews
