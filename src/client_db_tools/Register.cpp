#include "client_db_tools/Register.h"

#include "client_db_tools/ClientDbViews.h"

void registerClientDbToolScreens() { ClientDbViews::registerAll(); }
