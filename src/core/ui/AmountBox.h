#pragma once
// An amount box: a text box that is regrouped ("#,##0", "." between thousands) by FormatAngka on
// every change of its text, typed or set by the program. Attach it before connecting the screen's
// own change handlers, and let those read box->text() (a regrouping raises a nested change).

#include "core/Money.h"

class QLineEdit;

namespace AmountBox {
// Formats the box on every change from now on (and its present text at once).
void attach(QLineEdit* box);
// The whole amount in the box; ok=false (and 0) when the box holds no number that fits.
Money value(const QLineEdit* box, bool* ok = nullptr);
}  // namespace AmountBox
