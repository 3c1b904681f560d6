#pragma once
// The soundness reports' reads (the switching system's office register, the institution's name)
// and the consolidated sheet: one pair of columns per branch office, filled with the figures the
// server's CreateTksAll leaves for that office at the report date.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;

namespace Tks {

struct Office {
  QString kode, alias;
};

// Every office of the register ("00" included), in the server's order.
Result<std::vector<Office>> offices(DbConnection& conn);
// The branch offices: every office but "00", in the server's order.
Result<std::vector<Office>> branches(DbConnection& conn);
// "address,city" of office "01" ("" when there is none).
Result<QString> headOfficeAddress(DbConnection& conn);
// The institution's name from its record ("" when there is none).
Result<QString> institutionName(DbConnection& conn);

// The progress step of n branches: 100 / n rounded to the nearest whole number, halves to even.
int progressStep(int branches);

// Fills the current template sheet for the branches at the report date (the sheet procedures of
// core/spreadsheet); `progress` gets the bar's value (0..100) at the start of each branch. The
// template missing, an empty branch list or a failed statement give a refusal or the server's
// text, and the sheet is then not to be shown.
ServiceOutcome fillLajur(DbConnection& conn, const QDate& date, const std::vector<Office>& branches,
                         const std::function<void(int)>& progress = {});

// The cells of one figure code for branch i (from 1): {row, column}; {0, 0} for a code not on the sheet.
std::pair<int, int> figureCell(const QString& kode, int branch);

inline const QString kTemplatePath = QStringLiteral("\\template\\TksLajur.xls");

}  // namespace Tks
