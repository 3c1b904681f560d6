#pragma once
// Registers the screens of the customers subsystem by form name.
void registerCustomerScreens();
