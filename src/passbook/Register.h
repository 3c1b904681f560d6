#pragma once

// Registers the passbook and savings-report screens with the screen registry.
void registerPassbookScreens();
