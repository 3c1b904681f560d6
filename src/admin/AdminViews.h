#pragma once
// The master-data browser's views of the administration: offices ("Kantor"), user groups
// ("04"), users ("07"), mobile users ("PenggunaMobile") and the logs ("LogLogin", "03",
// "LogLoginMobile").

#include <vector>

#include "core/browse/BrowserView.h"

namespace AdminViews {
std::vector<Browser::View> views();
void registerAll();
}  // namespace AdminViews
