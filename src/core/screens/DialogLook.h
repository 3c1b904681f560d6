#pragma once
// The look shared by the small fixed dialogs of the core: no control box, fixed size, the grey
// locked boxes, the "*" masked boxes and background colours given as &H00BBGGRR values.

#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace DialogLook {
// Title bar only (no close, minimise or maximise button), application title.
void fixedDialog(QDialog* d);
// Fixes the size: the design size in twips, grown where the laid-out content needs more.
void fixSize(QDialog* d, int widthTwips, int heightTwips);
void setBackground(QWidget* w, quint32 bgr);
void setTextColor(QLabel* l, quint32 bgr);
QLabel* label(QWidget* parent, const char* name, const QString& text, bool bold = false);
QLineEdit* lockedBox(QWidget* parent, const char* name);    // grey &H00E0E0E0&, centred, read-only
QLineEdit* maskedBox(QWidget* parent, const char* name);    // masked with "*", centred
QPushButton* button(QWidget* parent, const char* name, const QString& caption);
void useCourier(QWidget* w);                                // "Courier New" 9.75
}  // namespace DialogLook
