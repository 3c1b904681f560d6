#include "core/main/ScreenRegistry.h"

#include <QDialog>
#include <QPointer>

#include "core/ui/DialogLook.h"

ScreenRegistry& ScreenRegistry::instance() {
  static ScreenRegistry r;
  return r;
}

QDialog* ScreenRegistry::createModal(const QString& form, QWidget* parent, const QString& view,
                                     const QStringList& row) const {
  auto it = modal_.constFind(form);
  if (it == modal_.constEnd()) return nullptr;
  QDialog* d = (*it)(parent, view, row);
  DialogLook::settleScreen(d);  // Tab stops, title, a window that fits the screen
  return d;
}

QWidget* ScreenRegistry::createChild(const QString& form, QWidget* parent, const QString& view) const {
  auto it = child_.constFind(form);
  if (it == child_.constEnd()) return nullptr;
  DialogLook::titleUntitledWindows();
  return (*it)(parent, view);
}

bool ScreenRegistry::showModal(const QString& form, QWidget* parent, const QString& view,
                               const QStringList& row) const {
  QPointer<QDialog> dlg = createModal(form, parent, view, row);
  if (!dlg) return false;
  if (runner_) runner_(dlg);
  else dlg->exec();
  // A screen that went while it was open (with its parent window) is not deleted again; one
  // still here goes once the events being delivered now are done, never in the middle of them.
  if (dlg) {
    dlg->hide();
    dlg->deleteLater();
  }
  return true;
}
