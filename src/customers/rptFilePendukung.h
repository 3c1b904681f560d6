#pragma once
// The printout of a customer's supporting documents ("File Pendukung"): the institution's
// heading once, one band per document with its picture and running number, the printed-by line
// at the end.

#include <QString>

#include "core/report/Report.h"

class QWidget;

namespace rptFilePendukung {
// The layout; its start step fills the heading and the printed-by line.
ReportLayout layout();
// Opens the customer's documents into the report record source and sends the report to the
// output (the preview for "Cetak "). false when the rows could not be read (the user has been
// told) or nothing was shown or written.
bool show(QWidget* parent, const QString& customerId, ReportOutput output = ReportOutput::Preview,
          const QString& pdfPath = {});
inline void preview(QWidget* parent, const QString& customerId) { show(parent, customerId); }
}  // namespace rptFilePendukung
