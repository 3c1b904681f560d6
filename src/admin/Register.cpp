#include "admin/Register.h"

#include "admin/AdminViews.h"

void registerAdminScreens() { AdminViews::registerAll(); }
