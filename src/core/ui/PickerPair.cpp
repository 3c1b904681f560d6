#include "core/ui/PickerPair.h"
#include "core/TextParse.h"
#include "core/ui/FormHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

PickerPair* PickerPair::bind(QComboBox* picker, QLineEdit* codeBox) {
  if (!picker || !codeBox) return nullptr;
  return new PickerPair(picker, codeBox);
}

PickerPair::PickerPair(QComboBox* picker, QLineEdit* codeBox) : QObject(picker), picker_(picker), codeBox_(codeBox) {
  connect(picker, &QComboBox::currentIndexChanged, this, [this](int) { pickerChanged(); });
  connect(picker, &QComboBox::activated, this, [this](int) { pickerChanged(); });
  connect(picker, &QComboBox::editTextChanged, this, [this](const QString&) {
    if (picker_ && picker_->isEditable()) pickerChanged();
  });
  connect(codeBox, &QLineEdit::textChanged, this, [this](const QString&) { codeChanged(); });
  codeBox->installEventFilter(this);
}

bool PickerPair::eventFilter(QObject* watched, QEvent* event) {
  // By keyboard, in the code box: the arrow keys step through the picker's items (their code is
  // written into the box as a choice in the picker does), Enter goes on to the next control.
  if (watched != codeBox_ || event->type() != QEvent::KeyPress || !picker_ || codeBox_->isReadOnly())
    return QObject::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if ((key == Qt::Key_Down || key == Qt::Key_Up) && picker_->isEnabled() && picker_->count() > 0) {
    const int at = picker_->currentIndex();
    const int next = key == Qt::Key_Down ? (at < 0 ? 0 : std::min(at + 1, picker_->count() - 1)) : std::max(at - 1, 0);
    picker_->setCurrentIndex(next);
    pickerChanged();  // also when the index stayed: the box shows the item's code
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (QWidget* next = codeBox_->nextInFocusChain()) {
      // the next control that takes Tab, as the Tab key would reach it
      QWidget* w = next;
      while (w && w != codeBox_ && !(w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)))
        w = w->nextInFocusChain();
      if (w) w->setFocus(Qt::TabFocusReason);
    }
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void PickerPair::pickerChanged() {
  if (followingCode_ || !picker_ || !codeBox_) return;
  followingPicker_ = true;
  codeBox_->setText(AmbilBagian(picker_->currentText(), QStringLiteral(":"), 1));
  followingPicker_ = false;
}

void PickerPair::codeChanged() {
  // A code written by the picker is already the picker's; selecting again would only disturb a
  // text being typed into an editable picker.
  if (followingPicker_ || !picker_ || !codeBox_) return;
  followingCode_ = true;
  PilihCombo(codeBox_->text(), picker_, QStringLiteral(":"), 1);
  followingCode_ = false;
}

void PickerPair::sync() { codeChanged(); }

QString PickerPair::chosenCode() const {
  if (!picker_ || !codeBox_) return {};
  QString code = codeBox_->text();
  while (code.startsWith(QLatin1Char(' '))) code.remove(0, 1);
  while (code.endsWith(QLatin1Char(' '))) code.chop(1);
  if (code.isEmpty()) return {};
  if (code == stored_) return code;
  for (int i = 0; i < picker_->count(); ++i)
    if (AmbilBagian(picker_->itemText(i), QStringLiteral(":"), 1) == code) return code;
  return {};
}

void PickerPair::markStored() {
  if (!codeBox_) return;
  QString code = codeBox_->text();
  while (code.startsWith(QLatin1Char(' '))) code.remove(0, 1);
  while (code.endsWith(QLatin1Char(' '))) code.chop(1);
  stored_ = code;
}

PickerPair* PickerPair::of(const QComboBox* picker) {
  if (!picker) return nullptr;
  for (QObject* child : picker->children())
    if (auto* pair = dynamic_cast<PickerPair*>(child)) return pair;
  return nullptr;
}
