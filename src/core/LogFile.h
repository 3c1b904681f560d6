#pragma once
// The program's log file: olvenix.log in the user's data folder (AppPaths::logDir(), e.g.
// ~/.local/share/olvenix/olvenix.log). Warnings, errors and info messages go there with the
// date and time; debug messages only when OLVENIX_DEBUG=1. Nothing secret is ever written to
// the log (passwords and keys are never put into log messages). The file is started again
// (the old one kept as olvenix.log.1) when it passes 1 MB.

#include <QString>

namespace LogFile {
// Installs the message handler; returns the log file's path ("" when it cannot be written, the
// messages then go to the standard error stream only).
QString install();
QString path();
}  // namespace LogFile
