/*
 * Builds the status code box and its picker, links them both ways with two signal connections, and
 * hands both out through the two pointers.
 */
#include "client_db_tools/StatusPair.h"

#include <QComboBox>
#include <QLineEdit>

#include "client_db_tools/ClientRegistry.h"
#include "core/TextParse.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"

namespace StatusPair {

void build(QWidget* parent, QLineEdit** code, QComboBox** list) {
  QLineEdit* box = Kit::box(parent, "txtKdStatus");
  QComboBox* combo = Kit::combo(parent, "cboStatus");
  combo->addItems({ClientRegistry::kAktif, ClientRegistry::kDelete});
  combo->setCurrentIndex(-1);
  // activated fires on a user's choice, so the code written here ("1" from "1 : AKTIF") triggers
  // the box's textChanged; PilihCombo then finds that item already shown and does nothing, which
  // keeps the pair from looping.
  QObject::connect(combo, &QComboBox::activated, box,
                   [box, combo](int) { box->setText(AmbilBagian(combo->currentText(), QStringLiteral(":"), 1)); });
  QObject::connect(box, &QLineEdit::textChanged, combo, [combo](const QString& t) { PilihCombo(t, combo); });
  *code = box;
  *list = combo;
}

}  // namespace StatusPair
