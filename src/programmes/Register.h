#pragma once
// Registers the screens of the student programmes by form name.
void registerProgrammeScreens();
