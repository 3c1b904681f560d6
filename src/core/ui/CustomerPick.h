#pragma once
// The customer of an account editor: the customer picker (frmNasabahCari) opened for the office
// the editor has chosen, and the row picked written into the editor's customer boxes.

#include <QString>
#include <QStringList>
#include <optional>

class QLineEdit;
class QWidget;

namespace CustomerPick {

// Opens the picker as `caller` once the office box holds a code. Without one it warns
// "Pilih kantor!", focuses `officeList` and opens nothing. The row picked, if any.
std::optional<QStringList> pick(QWidget* form, const QLineEdit* office, QWidget* officeList, const QString& caller);

struct Boxes {
  QLineEdit* kode;
  QLineEdit* nama;
  QLineEdit* alt1;
  QLineEdit* alamat;
  QLineEdit* anggota;
  QLineEdit* pns;
};
// Writes a picked row one box after the other, in the order above: each box's change handling
// (the id's photograph, ...) runs before the next box is written.
void show(const QStringList& row, const Boxes& boxes);

}  // namespace CustomerPick
