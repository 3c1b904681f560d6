#include "browser/Register.h"

#include "browser/frmData.h"
#include "browser/frmFilterTanggal.h"
#include "core/main/ScreenRegistry.h"

void registerBrowserScreens() {
  ScreenRegistry& r = ScreenRegistry::instance();
  r.addChild(QStringLiteral("frmData"), [](QWidget* parent, const QString& view) -> QWidget* {
    auto* w = new frmData(parent);
    w->view = view;
    w->Load();
    return w;
  });
  r.addModal(QStringLiteral("frmFilterTanggal"), [](QWidget* parent, const QString& view) -> QDialog* {
    auto* d = new frmFilterTanggal(parent);
    d->view = view;
    d->Load();
    return d;
  });
}
