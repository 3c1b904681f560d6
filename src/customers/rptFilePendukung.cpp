#include "customers/rptFilePendukung.h"

namespace rptFilePendukung {
void preview(QWidget*, const QString&) {}
}
