#pragma once
// The virtual accounts' screens and views, registered with the program.

void registerVirtualAccountScreens();
