#pragma once
// The client database tools' screens and views, registered with the program.

void registerClientDbToolScreens();
