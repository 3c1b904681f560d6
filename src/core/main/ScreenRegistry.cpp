#include "core/main/ScreenRegistry.h"

#include <QDialog>

ScreenRegistry& ScreenRegistry::instance() {
  static ScreenRegistry r;
  return r;
}

QDialog* ScreenRegistry::createModal(const QString& form, QWidget* parent, const QString& view,
                                     const QStringList& row) const {
  auto it = modal_.constFind(form);
  return it == modal_.constEnd() ? nullptr : (*it)(parent, view, row);
}

QWidget* ScreenRegistry::createChild(const QString& form, QWidget* parent, const QString& view) const {
  auto it = child_.constFind(form);
  return it == child_.constEnd() ? nullptr : (*it)(parent, view);
}

bool ScreenRegistry::showModal(const QString& form, QWidget* parent, const QString& view,
                               const QStringList& row) const {
  QDialog* dlg = createModal(form, parent, view, row);
  if (!dlg) return false;
  if (runner_) runner_(dlg);
  else dlg->exec();
  delete dlg;
  return true;
}
