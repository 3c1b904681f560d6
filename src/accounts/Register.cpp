#include "accounts/Register.h"

#include "accounts/AccountViews.h"
#include "accounts/frmAbaCari.h"
#include "accounts/frmAbaMaster.h"
#include "accounts/frmAfiliasiKolektor.h"
#include "accounts/frmTabCari.h"
#include "accounts/frmTabMaster.h"
#include "accounts/frmTabProduk.h"
#include "core/main/ScreenRegistry.h"

namespace {
template <class Form>
void addEditor(ScreenRegistry& r, const char* name) {
  r.addModal(QLatin1String(name), [](QWidget* p, const QString& view, const QStringList& row) -> QDialog* {
    auto* d = new Form(p);
    d->view = view;
    d->row = row;
    return d;
  });
}
template <class Form>
void addPicker(ScreenRegistry& r, const char* name) {
  r.addModal(QLatin1String(name), [](QWidget* p, const QString& view) -> QDialog* {
    auto* d = new Form(p);
    d->view = view;
    return d;
  });
}
}  // namespace

void registerAccountScreens() {
  ScreenRegistry& r = ScreenRegistry::instance();
  addEditor<frmTabMaster>(r, "frmTabMaster");
  addEditor<frmTabProduk>(r, "frmTabProduk");
  addEditor<frmAbaMaster>(r, "frmAbaMaster");
  addPicker<frmTabCari>(r, "frmTabCari");
  addPicker<frmAbaCari>(r, "frmAbaCari");
  r.addModal(QStringLiteral("frmAfiliasiKolektor"),
             [](QWidget* p, const QString&) -> QDialog* { return new frmAfiliasiKolektor(p); });
  r.addModal(QStringLiteral("frmTabMandiri"),
             [](QWidget* p, const QString&) -> QDialog* { return new frmTabMandiri(p); });
  AccountViews::registerAll();
}
