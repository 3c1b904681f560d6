#pragma once
// The printout of a customer's supporting documents: the institution's heading once, one band
// per document with its picture and running number, the printed-by line at the end.

#include <QString>

class QWidget;

namespace rptFilePendukung {
void preview(QWidget* parent, const QString& customerId);
}
