#pragma once
// The widget kit every screen builds its controls with: text boxes, grey (read-only) and yellow
// boxes, amount boxes and combos, each named as the member it is stored in.

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace Kit {

enum class Look { White, Grey, Yellow };

// An editable white text box, optionally with a starting text.
QLineEdit* box(QWidget* parent, const char* name, const QString& text = {});
// A read-only box in light grey (&H00E0E0E0&).
QLineEdit* greyBox(QWidget* parent, const char* name);
// A box in light grey that the user may still type into.
QLineEdit* greyTypingBox(QWidget* parent, const char* name);
// A read-only box in yellow.
QLineEdit* yellowBox(QWidget* parent, const char* name);
// A right-aligned amount box, regrouped "#,##0" on every change (AmountBox); editable in white,
// read-only in grey or yellow.
QLineEdit* amountBox(QWidget* parent, const char* name, Look look = Look::White, const QString& text = {});
// A drop-down list.
QComboBox* combo(QWidget* parent, const char* name);
// Editable in white, or read-only in grey.
void setEditable(QLineEdit* box, bool on);
// Shows a record's value in its box; a null text (a NULL column) leaves the box as it is.
void showValue(QLineEdit* box, const QString& text);

}  // namespace Kit
