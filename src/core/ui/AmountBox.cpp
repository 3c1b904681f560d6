#include "core/ui/AmountBox.h"
#include "core/TextParse.h"
#include "core/ui/FormHelpers.h"

#include <QLineEdit>

namespace AmountBox {

namespace {

QString group(qint64 rupiah) {
  QString digits = QString::number(rupiah);
  for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char('.'));
  return digits;
}

void rewrite(QLineEdit* box, QString (*format)(const QString&)) {
  // The write below raises the box's change notification, which brings us back here; the
  // regrouped text regroups to itself, and the guard keeps the nested call from doing anything.
  static const char* const kBusy = "olvenixAmountBox";
  if (box->property(kBusy).toBool()) return;
  const QString text = box->text();
  const QString formatted = format(text);
  if (formatted == text) return;
  box->setProperty(kBusy, true);
  box->setText(formatted);
  box->setCursorPosition(box->text().size());
  box->setProperty(kBusy, false);
}

}  // namespace

QString regrouped(const QString& text) {
  bool ok = false;
  const Money m = Money::fromAmountText(text, &ok);
  return ok ? group(m.cents() / 100) : text;
}

void attach(QLineEdit* box) {
  if (!box) return;
  QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString&) { rewrite(box, &regrouped); });
  rewrite(box, &regrouped);
}

void attachFilter(QLineEdit* box) {
  if (!box) return;
  QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString&) { FormatAngka(box); });
  if (!box->text().isEmpty()) FormatAngka(box);
}

Money value(const QLineEdit* box, bool* ok) {
  if (!box) {
    if (ok) *ok = false;
    return {};
  }
  return Money::fromAmountText(box->text(), ok);
}

}  // namespace AmountBox
