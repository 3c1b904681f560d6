#include "cards/Register.h"

#include "cards/StudentCard.h"
#include "cards/frmFinger.h"
#include "cards/frmTabHistoryKartu.h"
#include "cards/frmTabKartu.h"
#include "cards/frmTabMadamat.h"
#include "cards/frmTabMonitor.h"
#include "cards/frmTabMonitorJenis.h"
#include "cards/frmTabTopupLimit.h"
#include "core/main/ScreenRegistry.h"

namespace {
template <typename Form>
void add(ScreenRegistry& r, const char* name) {
  r.addModal(QLatin1String(name), [](QWidget* p, const QString&) -> QDialog* { return new Form(p); });
}
}  // namespace

void registerCardScreens() {
  ScreenRegistry& r = ScreenRegistry::instance();
  add<frmTabKartu>(r, "frmTabKartu");
  add<frmTabHistoryKartu>(r, "frmTabHistoryKartu");
  add<frmTabMonitor>(r, "frmTabMonitor");
  add<frmTabMonitorJenis>(r, "frmTabMonitorJenis");
  add<frmTabMadamat>(r, "frmTabMadamat");
  add<frmFinger>(r, "frmFinger");
  add<frmFingerEnrollment>(r, "frmFingerEnrollment");
  add<frmFingerVerification>(r, "frmFingerVerification");
  // The spending limit: the opener may hand the account as the row's first cell, or set the
  // NoRekening property before showing it; else the editor's account number is read.
  r.addModal(QStringLiteral("frmTabTopupLimit"), [](QWidget* p, const QString&, const QStringList& row) -> QDialog* {
    auto* d = new frmTabTopupLimit(p);
    for (const QString& c : row)
      if (!c.isEmpty()) {
        d->NoRekening = c;
        break;
      }
    return d;
  });
  r.addModal(QStringLiteral("rptKartuSantri"),
             [](QWidget* p, const QString&) -> QDialog* { return new CardPrint(p, CardPrint::Layout::KartuSantri); });
  r.addModal(QStringLiteral("rptKartu"),
             [](QWidget* p, const QString&) -> QDialog* { return new CardPrint(p, CardPrint::Layout::Kartu); });
  r.addModal(QStringLiteral("rptKartuSantri2"),
             [](QWidget* p, const QString&) -> QDialog* { return new CardPrint(p, CardPrint::Layout::KartuSantri2); });
}
