#pragma once
class QApplication;
class frmLogin;
// The program's start, up to the login window shown (everything runOlvenix does before the event
// loop but the log file): the screens, the look, the step every end of the program runs first.
frmLogin* startOlvenix(QApplication& app);
// Starts the program and runs its event loop; returns the event loop's result.
int runOlvenix(QApplication& app);
void registerAllScreens();
