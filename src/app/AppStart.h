#pragma once
class QApplication;
class QFont;
// Registers every screen and shows the login window; returns the event loop's result.
int runOlvenix(QApplication& app);
void registerAllScreens();
// The program's font: the base font as Arial 8.25 points (what the windows are laid out for).
QFont programFont(const QFont& base);
