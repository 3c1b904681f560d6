/*
 * Joins an account editor to the customer picker. pick() refuses when there is no office code and
 * otherwise opens frmNasabahCari; show() copies the picked row into the editor's six boxes by
 * PickedCustomer index.
 */
#include "core/ui/CustomerPick.h"

#include <QLineEdit>

#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/Messages.h"

namespace CustomerPick {

std::optional<QStringList> pick(QWidget* form, const QLineEdit* office, QWidget* officeList, const QString& caller) {
  if (office->text().isEmpty()) {
    Messages::warning(QStringLiteral("Pilih kantor!"), form);
    officeList->setFocus();
    return std::nullopt;
  }
  return ScreenRegistry::instance().pick(QStringLiteral("frmNasabahCari"), form, caller);
}

void show(const QStringList& row, const Boxes& b) {
  using namespace PickedCustomer;
  // A row too short for an index gives an empty text, which clears that box.
  b.kode->setText(row.value(Nasabah));
  b.nama->setText(row.value(Nama));
  b.alt1->setText(row.value(Alt1));
  b.alamat->setText(row.value(Alamat));
  b.anggota->setText(row.value(Anggota));
  b.pns->setText(row.value(Pns));
}

}  // namespace CustomerPick
