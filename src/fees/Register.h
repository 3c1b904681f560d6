#pragma once
// Registers the screens of the school and meal fees by form name.
void registerFeeScreens();
