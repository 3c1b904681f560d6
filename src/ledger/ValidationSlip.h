#pragma once
// The validation slip of one savings leg (rptValidasiTabungan): the holder's name, the amount in
// figures and in words, the description, the booking date and the server's validation line,
// printed on the default printer without a dialog.

#include <QString>

#include "core/ServiceOutcome.h"
#include "core/report/Report.h"

class DbConnection;
class QWidget;

// The slip's six labels as a leg fills them.
struct SlipTexts {
  QString nama, nilai, keterangan, terbilang, tanggal, validasi;
};

// The layout: A4 portrait, six labels in the page header at their fixed places; the top and
// left margins from the print templates ValidasiMarginAtas / ValidasiMarginKiri of "Tabungan"
// (twips), the layout's own where no usable row is stored.
ReportLayout rptValidasiTabungan(DbConnection& conn, const SlipTexts& texts);

namespace ValidationSlip {
// Reads the leg. NotFound when no row has the key.
ServiceOutcome read(DbConnection& conn, const QString& transId, SlipTexts* out);
// Reads and prints (or renders, for ReportOutput::Pdf). A missing printer is told by the report
// layer; *printed says whether a slip went out.
ServiceOutcome print(DbConnection& conn, const QString& transId, ReportOutput output = ReportOutput::Print,
                     QWidget* parent = nullptr, const QString& pdfPath = {}, bool* printed = nullptr);
}  // namespace ValidationSlip

// CetakValidasi as the screens call it: prints the slip of the leg; when no slip went out (no
// printer) the clerk is told the posting stands and the slip can be printed again from the
// transaction browser.
void CetakValidasi(const QString& transId, QWidget* parent);
