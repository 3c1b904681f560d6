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
class QRect;
class QWidget;

namespace DialogLook {
// Title bar only (no close, minimise or maximise button), application title.
void fixedDialog(QDialog* d);
// Fixes the size: the design size in twips, grown where the laid-out content needs more.
void fixSize(QDialog* d, int widthTwips, int heightTwips);
void setBackground(QWidget* w, quint32 bgr);
void setTextColor(QLabel* l, quint32 bgr);
QLabel* label(QWidget* parent, const char* name, const QString& text, bool bold = false);
QLineEdit* lockedBox(QWidget* parent, const char* name);  // grey &H00E0E0E0&, centred, read-only
QLineEdit* maskedBox(QWidget* parent, const char* name);  // masked with "*", centred
// A push button that is never a default button: Enter presses it when it has the focus (WindowKeys).
QPushButton* button(QWidget* parent, const char* name, const QString& caption);
void useCourier(QWidget* w);  // "Courier New" 9.75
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
// What every screen gets once it is built (the screen registry calls it for the screens it makes):
//  - a read-only box is no Tab stop (a click still reaches it) and shows the start of its text,
//    not its end; a box made editable later is a Tab stop again;
//  - a window without a caption shows the application title in its title bar
//    (titleUntitledWindows);
//  - a window larger than the free area of its screen is fitted to it (fitToScreen);
//  - Enter on a focused button presses it, and no button becomes a default button that Enter in
//    a box would press unasked (WindowKeys).
void settleScreen(QWidget* screen);
// From now on every window shown without a caption, message boxes included, shows the
// application title in its title bar instead of the program's file name; windowTitle() stays
// empty. Installed once; later calls do nothing.
void titleUntitledWindows();
// The read-only box manners above, for the boxes of a screen built without the registry.
void settleBoxes(QWidget* screen);
// Fits a top-level window into `available` (a screen's free area in pixels, the window's frame
// included). A window that fits keeps its design size and nothing changes. A larger one keeps its
// content at the design size inside a scroll area and takes the free size, so that every control,
// the button row included, can be reached. Returns whether the window was changed.
bool fitToScreen(QWidget* window, const QRect& available);

// Locks an office picker pair to the user's own office unless the user works at office "00":
// the code box holds the office, both are locked and grey.
void BlokKantor(QLineEdit* txtKdKantor, QWidget* cboKantor);
}  // namespace DialogLook
