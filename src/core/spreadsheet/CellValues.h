#pragma once
// How a list cell's text becomes a spreadsheet value: amounts read under the Indonesian rules
// ("." between thousands, "," before decimals), dates read from the texts the lists show.

#include <QDate>
#include <QString>
#include <QTime>

namespace CellValues {

// The number that the text's digits, points, commas and minus signs make; 0 when they make none
// (nothing left, two minus signs, two commas, a point after the comma, ...).
// "Rp 1.234.567" -> 1234567, "1.234,56" -> 1234.56, "-1.000" -> -1000.
double angka(const QString& text);

struct DateValue {
  QDate date;
  QTime time;            // 00:00:00 when the text had no time of day (or midnight)
  bool hasTime = false;  // a time of day other than midnight
  bool isValid() const { return date.isValid(); }
};

// The text read as a date (and time): "dd-mm-yyyy", "dd/mm/yyyy", "yyyy-mm-dd" (as the server
// writes DATE and DATETIME), two-digit years, "dd mmmm yyyy" with Indonesian (or English) month
// names, each optionally followed by "hh:mm[:ss]" (":" or "."). Invalid when it is no date.
DateValue tanggal(const QString& text);

// The general date text of a value: "dd-mm-yyyy", followed by " hh:mm:ss" when it has a time.
QString tanggalText(const DateValue& v);

}  // namespace CellValues
