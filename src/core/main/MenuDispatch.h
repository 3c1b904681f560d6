#pragma once
// The command of every menu key.

#include <QString>
#include <QStringList>

struct MenuCommand {
  enum Kind { None, Modal, Browser, Child, Exit, RecomputeBalances };
  Kind kind = None;
  QString target;  // form name, or the browser's view code
};

// The command of a key; None for a key no command serves ("mn030205", "mn032100" included).
MenuCommand menuCommand(const QString& key);
// Every key that has a command, in key order.
QStringList menuKeys();
