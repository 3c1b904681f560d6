#pragma once
// Registers the screens of the bills by form name.
void registerBillScreens();
