#pragma once
// A picker pair: a code-and-name combo box (cboKantor) kept in step with its code box
// (txtKdKantor). The code box holds the code the screen reads, saves and puts into its SQL.
//  - choosing in the picker (a change of selection or a click on an item) writes the code part of
//    the picker's text into the code box;
//  - a change of the code box selects the picker item with that code (PilihCombo), or no item
//    when none has it; the code box keeps what was typed.
// The two directions never loop: a code written by the picker is not followed back, and a selection
// made while following the code box is not written back (PilihCombo does nothing anyway when the
// picker already shows the code).
// The screen's own change handlers of both widgets run as usual for every change.
// By keyboard, the code box takes Down and Up to step through the picker's items and Enter to go
// on to the next control.

#include <QObject>
#include <QPointer>

class QComboBox;
class QLineEdit;

class PickerPair : public QObject {
public:
  // Wires the pair; the returned object belongs to the picker.
  static PickerPair* bind(QComboBox* picker, QLineEdit* codeBox);

  QComboBox* picker() const { return picker_; }
  QLineEdit* codeBox() const { return codeBox_; }
  // The code the pair has chosen: the code box's code (blanks trimmed) when an item of the
  // picker has that code, else "" (not chosen). A code typed that matches no item counts as not
  // chosen, so a save refuses it with the pair's own "belum dipilih" message as if the box were
  // empty. Editors read their pairs' codes through this, never from the code box.
  // A code read from the stored record also counts as chosen while the box still holds it, even
  // when the list no longer has it: an edit of something else never blanks stored data.
  QString chosenCode() const;
  // Marks the code box's current code as the one read from the stored record.
  void markStored();
  // The pair bound to a picker (nullptr when none).
  static PickerPair* of(const QComboBox* picker);

  // Selects the item of the code box's code again, e.g. after the picker was refilled (a refill
  // leaves the picker with no item chosen and the code box untouched).
  void sync();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  PickerPair(QComboBox* picker, QLineEdit* codeBox);
  void pickerChanged();
  void codeChanged();

  QPointer<QComboBox> picker_;
  QPointer<QLineEdit> codeBox_;
  QString stored_;
  bool followingCode_ = false;
  bool followingPicker_ = false;
};
