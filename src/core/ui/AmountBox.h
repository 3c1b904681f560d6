#pragma once
// An amount box: a text box holding whole rupiah, regrouped "#,##0" ("." between thousands) on
// every change of its text, typed or set by the program. Attach it before connecting the screen's
// own change handlers, and let those read box->text() (a regrouping raises a nested change).
//
// Only a text that reads as an amount (Money::fromAmountText) is regrouped; anything else, "12,5",
// "-5000" or "Rp 10", stays exactly as it is (a balance the program shows as "-10.000" included),
// so the clerk sees what the save will refuse. Nothing is rounded and no digits are picked
// out of other text.

#include "core/Money.h"

class QLineEdit;

namespace AmountBox {
// Regroups the box on every change from now on (and its present text at once).
void attach(QLineEdit* box);
// A filter box (a minimum to list from, not money to post or store) keeps the lenient reading
// and rounding of FormatAngka, as its list allows.
void attachFilter(QLineEdit* box);
// The text attach() writes for `text`: the amount regrouped, or the text itself.
QString regrouped(const QString& text);
// The whole amount in the box (Money::fromAmountText); ok=false (and 0) otherwise.
Money value(const QLineEdit* box, bool* ok = nullptr);
}  // namespace AmountBox
