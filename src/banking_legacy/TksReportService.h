#pragma once
// The single and the comparison soundness reports: the server's soundness functions called with
// bound arguments, their ":"-separated answers taken apart by position into the labels of
// rptTks / rptTks2, and the scores the client adds up itself.
//
// Every text is written the Indonesian way whatever the machine's locale: "." between
// thousands, "," as the decimal separator, Indonesian month names.

#include <QDate>
#include <QString>
#include <functional>

#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;
class rptTks;
class rptTks2;

namespace Tks {

// ---- how a figure reaches its label

// A number with "." as the decimal point rounded to a whole number (halves away from zero) and
// grouped "#,##0" with "." between thousands; "" stays ""; a text that is no number stays as it is.
QString amountForm(const QString& token);
// The token followed by " %".
QString percentForm(const QString& token);
// A date as its month's Indonesian name and the year ("Januari 2024"); a text that is no date
// stays as it is.
QString monthForm(const QString& token);
// A sum as the report writes it: at most 15 significant digits, no grouping, no trailing zeros,
// "," as the decimal separator (87.75 -> "87,75", 85 -> "85").
QString numberText(double value);
// Every "," of the text made a ".".
QString pointText(const QString& text);
// The number a text begins with: blanks, tabs and line feeds anywhere are passed over, an
// optional sign, digits, "." as the only decimal point, an optional exponent; the reading stops at
// the first other character and a text that does not begin with a number reads as 0 ("4,75" -> 4).
double leadingNumber(const QString& text);
// A score caption as the comparison counts it: "," read as ".", leading blanks passed over, the
// longest leading decimal number taken; 0 when there is none ("12,5" -> 12.5, "abc" -> 0).
double scoreNumber(const QString& text);
// A column total of the comparison: two decimals (halves away from zero), "." between thousands
// and "," before the decimals ("83,25", "83,00", "1.083,50").
QString totalText(double value);

// ---- the runs

struct ReportInput {
  QDate tanggal;       // the report date; the comparison's first date (column A)
  QDate tanggal2;      // the comparison's second date (column B)
  QString kantor;      // the office box: a two-digit code, "" for the whole institution
  QString kantorItem;  // the office picker's chosen item ("07 : CABANG KOTA"), "" for none
};

// Receives the progress bar's value (0..100) at each step of a run.
using Progress = std::function<void(int)>;

// Fills the single report (one office, or the whole institution for an empty office) at the report
// date. A failed statement ends the run with the server's text; the report is then not to be
// shown. An answer of NULL counts as an empty answer; a NULL credit-value or management answer
// writes nothing, as an answer without a row.
ServiceOutcome fillSingle(DbConnection& conn, const ReportInput& in, rptTks& report, const Progress& progress = {});
// Fills the comparison of one office at the two dates: column A at the first date, B at the second.
ServiceOutcome fillComparison(DbConnection& conn, const ReportInput& in, rptTks2& report,
                              const Progress& progress = {});

// "address,city" of an office ("" when the register has no row for it).
Result<QString> officeAddress(DbConnection& conn, const QString& kode);

}  // namespace Tks
