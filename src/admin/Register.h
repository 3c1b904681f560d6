#pragma once
// The administration's screens and views, registered with the program.

void registerAdminScreens();
