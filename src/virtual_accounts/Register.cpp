#include "virtual_accounts/Register.h"

#include "virtual_accounts/VirtualAccountViews.h"

void registerVirtualAccountScreens() { VirtualAccountViews::registerAll(); }
