#pragma once
// The status code box and its list ("1 : AKTIF", "9 : DELETE") of the registry editors, kept in
// step: choosing an item writes its code into the box, typing a code selects its item. The value
// saved is the box's text.

class QComboBox;
class QLineEdit;
class QWidget;

namespace StatusPair {
void build(QWidget* parent, QLineEdit** code, QComboBox** list);
}
