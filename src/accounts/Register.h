#pragma once
// The account side's screens and browser views, registered by name.
void registerAccountScreens();
