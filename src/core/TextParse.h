#pragma once
// Reading texts as the screens type and show them: parts of a code-and-name text, numbers under
// Indonesian rules (amounts exactly), dates in the server's and the day-first forms.

#include <QDateTime>
#include <QString>

#include "core/Money.h"

// The chosen part of a text cut at a one-character delimiter, trimmed of blanks (only the blank
// character). Parts are numbered from 1 and empty parts count ("a::b" part 2 is ""). A negative
// part counts from the end (-1 the last part). An empty text or part 0 gives "". A part out of
// range gives the fallback: the whole text, untrimmed, when it holds no delimiter, else "".
QString AmbilBagian(const QString& text, const QString& delimiter, int part);

// The text an amount box shows for `text` (core/ui/FormHelpers.h: FormatAngka) (the text itself when it is no number).
QString FormatAngkaText(const QString& text);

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
