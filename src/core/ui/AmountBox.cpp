#include "core/ui/AmountBox.h"
#include "core/TextParse.h"
#include "core/ui/FormHelpers.h"

#include <QLineEdit>


namespace AmountBox {

void attach(QLineEdit* box) {
  if (!box) return;
  QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString&) { FormatAngka(box); });
  if (!box->text().isEmpty()) FormatAngka(box);
}

Money value(const QLineEdit* box, bool* ok) {
  if (!box) {
    if (ok) *ok = false;
    return {};
  }
  return NilaiAngkaUang(box->text(), ok);
}

}  // namespace AmountBox
