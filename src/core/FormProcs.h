#pragma once
// Procedures the screens share: parts of a text, picker pairs, amount boxes, standard messages,
// numbers and dates read from list cells, the chart-of-accounts name lookup.
//
// Picker items follow the code-and-name convention: "<code> : <name>" ("01 : PUSAT"), some plain
// ("HARTA"), some pickers start with an empty item that stands for nothing chosen.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "core/Money.h"

class QComboBox;
class QLineEdit;
class QWidget;

// The chosen part of a text cut at a one-character delimiter, trimmed of blanks (only the blank
// character). Parts are numbered from 1 and empty parts count ("a::b" part 2 is ""). A negative
// part counts from the end (-1 the last part). An empty text or part 0 gives "". A part out of
// range gives the fallback: the whole text, untrimmed, when it holds no delimiter, else "".
QString AmbilBagian(const QString& text, const QString& delimiter, int part);

// Selects the first picker item whose code (AmbilBagian of the item) equals `code` exactly; none
// matching leaves no item selected. Does nothing when the picker has no items or already shows an
// item with that code (so a picker and its code box never loop). An empty delimiter means ":",
// part 0 means part 1.
void PilihCombo(const QString& code, QComboBox* picker, const QString& delimiter = QStringLiteral(":"),
                int part = 1);

// Rewrites an amount box while it is typed: a text that reads as a number (Indonesian rules, the
// positions of the "." group separators do not matter, a decimal comma is allowed) becomes the
// whole number, halves rounded away from zero, grouped "#,##0" ("1.2345" -> "12.345"); any other
// text, the empty text, a lone "-" and a comma not yet followed by a digit ("12,") included, stays
// as it is. The caret goes to the end. Only a
// text that actually changes is written back, and the formatted text formats to itself, so the
// change notification of the write ends there. Works on the digits as text: no size limit.
void FormatAngka(QLineEdit* box);
// The text FormatAngka would write for `text` (the text itself when it is no number).
QString FormatAngkaText(const QString& text);

// The three standard information boxes.
void PesanSimpan(QWidget* parent = nullptr);    // "Data telah disimpan"
void PesanHapus(QWidget* parent = nullptr);     // "Data telah dihapus"
void PesanValidasi(QWidget* parent = nullptr);  // "Data telah divalidasi"

// The characters of `text` that occur in `allowed`, in their order.
QString FilterKarakter(const QString& text, const QString& allowed);

// The number that the digits, points, commas and minus signs of a text make under Indonesian
// rules ("Rp 1.234.567" -> 1234567, "1.234,56" -> 1234.56); 0 when they make none or no valid
// number (two minus signs). For list cells and the like; never use a double for money.
double NilaiAngka(const QString& text);
// The same reading as an exact amount (hundredths; a third decimal rounds half away from zero).
// ok=false (and 0) when the characters make no number or the amount does not fit.
Money NilaiAngkaUang(const QString& text, bool* ok = nullptr);

// A text read as a date (and time): server texts "yyyy-mm-dd[ hh:mm[:ss]]", day-first texts
// "dd-mm-yyyy" / "dd/mm/yyyy" (with an optional time, ":" or "." between its parts) and
// "dd mmmm yyyy" with Indonesian month names. An invalid QDateTime when it is no date.
QDateTime NilaiTanggalWaktu(const QString& text);
// The date of a text written back as "dd-mm-yyyy", followed by " hh:mm:ss" when the value has a
// time of day other than midnight; "" for an empty text or one that is no date.
QString NilaiTanggal(const QString& text);

// Shows in the name box the `perk_nama` of the chart-of-accounts code in the code box; the name box
// stays empty when the code is not in `kode_perkiraan`. Returns false when the lookup failed (it
// is logged; the name box then stays empty).
bool TampilNamaPerkiraan(QLineEdit* codeBox, QLineEdit* nameBox);

// Hook the query tools call after running SQL (kind "1" statements, "2" a procedure). Keeps nothing.
QVariant CatatQuery(const QString& kind, QWidget* queryBox, const QString& servers);
