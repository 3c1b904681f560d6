#pragma once
// Registers the screens of the savings transactions by form name.
void registerTransactionScreens();
