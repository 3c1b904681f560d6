#pragma once
// Helpers of the screens' boxes and the standard messages: choosing a picker item by its code,
// regrouping an amount box as it is typed, the saved/deleted/validated information boxes.
//
// Picker items follow the code-and-name convention: "<code> : <name>" ("01 : PUSAT"), some plain
// ("HARTA"), some pickers start with an empty item that stands for nothing chosen.

#include <QString>
#include <initializer_list>
#include <utility>

class ListView;
class QComboBox;
class QLineEdit;
class QWidget;

// Selects the first picker item whose code (AmbilBagian of the item) equals `code` exactly; none
// matching leaves no item selected. Does nothing when the picker has no items or already shows an
// item with that code (so a picker and its code box never loop). An empty delimiter means ":",
// part 0 means part 1.
void PilihCombo(const QString& code, QComboBox* picker, const QString& delimiter = QStringLiteral(":"), int part = 1);

// Rewrites an amount box while it is typed: a text that reads as a number (Indonesian rules, the
// positions of the "." group separators do not matter, a decimal comma is allowed) becomes the
// whole number, halves rounded away from zero, grouped "#,##0" ("1.2345" -> "12.345"); any other
// text, the empty text, a lone "-" and a comma not yet followed by a digit ("12,") included, stays
// as it is. The caret goes to the end. Only a
// text that actually changes is written back, and the formatted text formats to itself, so the
// change notification of the write ends there. Works on the digits as text: no size limit.
void FormatAngka(QLineEdit* box);

// The three standard information boxes.
void PesanSimpan(QWidget* parent = nullptr);    // "Data telah disimpan"
void PesanHapus(QWidget* parent = nullptr);     // "Data telah dihapus"
void PesanValidasi(QWidget* parent = nullptr);  // "Data telah divalidasi"

// The row of a list that an editor takes into its boxes: a warning (`emptyText`) when the list
// has no rows; `row` when one is given (0 or more), else the current row; -1 when there is none.
int listRowToEdit(ListView* list, QWidget* parent, int row = -1,
                  const QString& emptyText = QStringLiteral("Tidak ada data!"));
// Each box := the row's cell of its column, one box after the other in the order given (each
// box's change handling runs before the next box is written).
void cellsToBoxes(const ListView* list, int row, std::initializer_list<std::pair<QLineEdit*, int>> boxes);
