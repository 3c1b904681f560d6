#pragma once
// Registers the screens of the card side by form name.
void registerCardScreens();
