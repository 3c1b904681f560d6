#include "customers/Register.h"

#include "core/main/ScreenRegistry.h"
#include "customers/frmNasabahCari.h"
#include "customers/frmNasabahMaster.h"
#include "customers/frmNasabahPendukung.h"
#include "customers/frmNasabahProfil.h"

void registerCustomerScreens() {
  ScreenRegistry& r = ScreenRegistry::instance();
  r.addModal(QStringLiteral("frmNasabahMaster"), [](QWidget* p, const QString& view) -> QDialog* {
    auto* d = new frmNasabahMaster(p);
    d->view = view;
    return d;
  });
  r.addModal(QStringLiteral("frmNasabahCari"), [](QWidget* p, const QString& view) -> QDialog* {
    auto* d = new frmNasabahCari(p);
    d->view = view;
    return d;
  });
  r.addModal(QStringLiteral("frmNasabahPendukung"), [](QWidget* p, const QString& view) -> QDialog* {
    auto* d = new frmNasabahPendukung(p);
    d->view = view;
    return d;
  });
  r.addModal(QStringLiteral("frmNasabahProfil"), [](QWidget* p, const QString& view) -> QDialog* {
    auto* d = new frmNasabahProfil(p);
    d->view = view;
    return d;
  });
}
