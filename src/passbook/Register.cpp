/*
 * Makes each passbook, template and savings-report screen openable by its form name. Every entry
 * ties a name to a factory that builds that dialog as a child of the given parent, and the
 * registry opens it as a modal dialog.
 */
#include "passbook/Register.h"

#include "core/main/ScreenRegistry.h"
#include "passbook/frmTabBukuCetak.h"
#include "passbook/frmTabLapKhusus.h"
#include "passbook/frmTabLapNominatif.h"
#include "passbook/frmTabLapRekap.h"
#include "passbook/frmTabLapRinci.h"
#include "passbook/frmTemplate.h"

// The string passed to each factory is ignored by every entry here, so every name opens the same
// dialog whatever argument comes with it.
void registerPassbookScreens() {
  ScreenRegistry& r = ScreenRegistry::instance();
  r.addModal(QStringLiteral("frmTemplateTabungan"),
             [](QWidget* p, const QString&) -> QDialog* { return new frmTemplateTabungan(p); });
  r.addModal(QStringLiteral("frmTemplateKredit"),
             [](QWidget* p, const QString&) -> QDialog* { return new frmTemplateKredit(p); });
  r.addModal(QStringLiteral("frmTabBukuCetak"),
             [](QWidget* p, const QString&) -> QDialog* { return new frmTabBukuCetak(p); });
  r.addModal(QStringLiteral("frmTabLapRinci"),
             [](QWidget* p, const QString&) -> QDialog* { return new frmTabLapRinci(p); });
  r.addModal(QStringLiteral("frmTabLapRekap"),
             [](QWidget* p, const QString&) -> QDialog* { return new frmTabLapRekap(p); });
  r.addModal(QStringLiteral("frmTabLapNominatif"),
             [](QWidget* p, const QString&) -> QDialog* { return new frmTabLapNominatif(p); });
  r.addModal(QStringLiteral("frmTabLapKhusus"),
             [](QWidget* p, const QString&) -> QDialog* { return new frmTabLapKhusus(p); });
}
