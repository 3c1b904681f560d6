#pragma once
// The screens of the application core, by form name.

void registerCoreScreens();
