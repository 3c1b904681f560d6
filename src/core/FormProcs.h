#pragma once
// Procedures the screens share: parts of a text, picker pairs, amount boxes, standard messages.

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

// The chosen part of a text cut at a one-character delimiter, trimmed of blanks; see the rules in
// FormProcs.cpp. A negative part counts from the end (-1 the last part).
QString AmbilBagian(const QString& text, const QString& delimiter, int part);
