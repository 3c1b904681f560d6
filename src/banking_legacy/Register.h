#pragma once
// The inherited banking tools register their screens (none is reached from the menu).
void registerBankingLegacyScreens();
