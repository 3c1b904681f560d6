/*
 * Builds named line edits and combos; the white, grey and yellow looks are style sheets on a plain
 * box, read-only boxes add setReadOnly, and setEditable switches a box between white editable and
 * grey read-only.
 */
#include "core/ui/Kit.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/ui/AmountBox.h"

namespace Kit {

namespace {
const QString kWhiteSheet = QStringLiteral("QLineEdit { background-color: rgb(255,255,255); }");
const QString kGreySheet = QStringLiteral("QLineEdit { background-color: rgb(224,224,224); }");
const QString kYellowSheet = QStringLiteral("QLineEdit { background-color: rgb(255,255,0); }");

QLineEdit* readOnly(QWidget* parent, const char* name, const QString& sheet) {
  QLineEdit* e = box(parent, name);
  e->setReadOnly(true);
  e->setStyleSheet(sheet);
  return e;
}
}  // namespace

QLineEdit* box(QWidget* parent, const char* name, const QString& text) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  // An empty starting text leaves setText uncalled.
  if (!text.isEmpty()) e->setText(text);
  return e;
}

QLineEdit* greyBox(QWidget* parent, const char* name) { return readOnly(parent, name, kGreySheet); }

QLineEdit* greyTypingBox(QWidget* parent, const char* name) {
  QLineEdit* e = box(parent, name);
  e->setStyleSheet(kGreySheet);
  return e;
}

QLineEdit* yellowBox(QWidget* parent, const char* name) { return readOnly(parent, name, kYellowSheet); }

// The look picks the base box; alignment and starting text come next, and AmountBox::attach comes
// last, after the starting text is in place.
QLineEdit* amountBox(QWidget* parent, const char* name, Look look, const QString& text) {
  QLineEdit* e = look == Look::Yellow ? yellowBox(parent, name)
                 : look == Look::Grey ? greyBox(parent, name)
                                      : box(parent, name);
  e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (!text.isEmpty()) e->setText(text);
  AmountBox::attach(e);
  return e;
}

QComboBox* combo(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QLatin1String(name));
  return c;
}

void setEditable(QLineEdit* b, bool on) {
  b->setReadOnly(!on);
  // The colour follows the state: white when typing is allowed, grey when it is not.
  b->setStyleSheet(on ? kWhiteSheet : kGreySheet);
}

void showValue(QLineEdit* b, const QString& text) {
  // A null text stands for a NULL column, while an empty but non-null text still clears the box.
  if (!text.isNull()) b->setText(text);
}

}  // namespace Kit
