#pragma once
// The look shared by the small fixed dialogs of the core: no control box, fixed size, the grey
// locked boxes, the "*" masked boxes and background colours given as &H00BBGGRR values.

#include <QString>
#include <initializer_list>

class QDialog;
class ListView;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace DialogLook {
// Title bar only (no close, minimise or maximise button), application title.
void fixedDialog(QDialog* d);
// Fixes the size: the design size in twips, grown where the laid-out content needs more.
void fixSize(QDialog* d, int widthTwips, int heightTwips);
void setBackground(QWidget* w, quint32 bgr);
void setTextColor(QLabel* l, quint32 bgr);
QLabel* label(QWidget* parent, const char* name, const QString& text, bool bold = false);
QLineEdit* lockedBox(QWidget* parent, const char* name);    // grey &H00E0E0E0&, centred, read-only
QLineEdit* maskedBox(QWidget* parent, const char* name);    // masked with "*", centred
QPushButton* button(QWidget* parent, const char* name, const QString& caption);
void useCourier(QWidget* w);                                // "Courier New" 9.75
// The heading of a form: lblJudul (bold, 14 pt) and lblSubJudul under it.
QLabel* titleLabel(QWidget* parent, const QString& text);
QLabel* subtitleLabel(QWidget* parent, const QString& text);
// A row of buttons on the right of a form.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);

// A picker's face: its heading, then "Cari" with its box (centred), "...", "Ambil " and "Keluar" on
// one row, and the list under them.
struct PickerFace {
  QLabel* lblCari;
  QLineEdit* txtCari;
  QPushButton* cmdCari;
  QPushButton* cmdAmbil;
  QPushButton* cmdKeluar;
  ListView* ListView1;
};
PickerFace pickerFace(QDialog* d, QLabel* title, QLabel* subtitle);
// Locks an office picker pair to the user's own office unless the user works at office "00":
// the code box holds the office, both are locked and grey.
void BlokKantor(QLineEdit* txtKdKantor, QWidget* cboKantor);
}  // namespace DialogLook
