/*
 * Box helpers for screens: picker items matched by their AmbilBagian code, amount boxes rewritten
 * through FormatAngkaText behind a re-entry guard, the standard information boxes, and a listed
 * row chosen and its cells copied into editor boxes.
 */
#include "core/ui/FormHelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

#include "core/TextParse.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"

void PilihCombo(const QString& code, QComboBox* picker, const QString& delimiter, int part) {
  if (!picker || picker->count() == 0) return;
  const QString delim = delimiter.isEmpty() ? QStringLiteral(":") : delimiter;
  if (part == 0) part = 1;
  const int current = picker->currentIndex();
  const QString currentText = current >= 0 ? picker->itemText(current) : QString();
  // Returning when the shown item already has the code writes no index, so a handler that syncs
  // the code box is not fired again.
  if (AmbilBagian(currentText, delim, part) == code) return;
  for (int i = 0; i < picker->count(); ++i) {
    if (AmbilBagian(picker->itemText(i), delim, part) == code) {
      picker->setCurrentIndex(i);
      return;
    }
  }
  // No match clears the selection rather than leaving an unrelated item shown.
  picker->setCurrentIndex(-1);
}

void FormatAngka(QLineEdit* box) {
  if (!box) return;
  // The write below raises the box's change notification, which may bring us back here; the
  // formatted text formats to itself, and the guard keeps that nested call from doing anything.
  static const char* const kBusy = "olvenixFormatAngka";
  // The flag is a property of the box itself, so each box is guarded on its own.
  if (box->property(kBusy).toBool()) return;
  box->setProperty(kBusy, true);
  const QString text = box->text();
  const QString formatted = FormatAngkaText(text);
  if (formatted != text) box->setText(formatted);
  box->setCursorPosition(box->text().size());
  box->setProperty(kBusy, false);
}

void PesanSimpan(QWidget* parent) { Messages::information(QStringLiteral("Data telah disimpan"), parent); }
void PesanHapus(QWidget* parent) { Messages::information(QStringLiteral("Data telah dihapus"), parent); }
void PesanValidasi(QWidget* parent) { Messages::information(QStringLiteral("Data telah divalidasi"), parent); }

int listRowToEdit(ListView* list, QWidget* parent, int row, const QString& emptyText) {
  if (list->rowCount() == 0) {
    Messages::warning(emptyText, parent);
    return -1;
  }
  // A given row is returned unchecked against rowCount; otherwise currentRow, which may be -1.
  return row >= 0 ? row : list->currentRow();
}

void cellsToBoxes(const ListView* list, int row, std::initializer_list<std::pair<QLineEdit*, int>> boxes) {
  for (const auto& [box, column] : boxes) box->setText(list->cell(row, column));
}
