#pragma once
// Registers the screens of the master-data browser with the screen registry.
void registerBrowserScreens();
