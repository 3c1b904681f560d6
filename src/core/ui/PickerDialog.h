#pragma once
// A picker: a modal list from which the clerk takes one row. The picker keeps the row it was
// closed with; the screen that opened it (through ScreenRegistry::pick) writes the cells it needs
// into its own boxes.

#include <QDialog>
#include <QStringList>

class PickerDialog : public QDialog {
  Q_OBJECT
public:
  explicit PickerDialog(QWidget* parent = nullptr) : QDialog(parent) {}

  // The row taken (cell 0 empty, then the list's columns); empty until one is taken.
  const QStringList& picked() const { return picked_; }
  // Takes the row and closes the picker as accepted. The window it was opened from goes on from
  // the button that opened it ("...") to the control Tab goes to next: the clerk fills that next.
  void take(const QStringList& row);

private:
  QStringList picked_;
};
