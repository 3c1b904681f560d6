#pragma once
class QApplication;
// Registers every screen and shows the login window; returns the event loop's result.
int runOlvenix(QApplication& app);
void registerAllScreens();
