#include "core/main/ScreenRegistry.h"

#include <QDialog>
#include <QLoggingCategory>
#include <QPointer>

#include "core/ui/DialogLook.h"
#include "core/ui/Messages.h"
#include "core/ui/PickerDialog.h"
#include "core/ui/WindowKeys.h"

Q_LOGGING_CATEGORY(lcScreens, "olvenix.screens")

ScreenRegistry& ScreenRegistry::instance() {
  static ScreenRegistry r;
  return r;
}

bool ScreenRegistry::refusesValue(const QString& form, const ScreenArgs& args) {
  if (!args.value.has_value()) return false;
  qCWarning(lcScreens) << form << "takes no value but was handed one:" << args.value.type().name();
  return true;
}

QDialog* ScreenRegistry::create(const QString& form, QWidget* parent, const ScreenArgs& args) const {
  auto it = modal_.constFind(form);
  if (it == modal_.constEnd()) return nullptr;
  QDialog* d = (*it)(parent, args);
  DialogLook::settleScreen(d);  // Tab stops, title bar, a window that fits the screen
  return d;
}

QDialog* ScreenRegistry::createModal(const QString& form, QWidget* parent, const QString& view,
                                     const QStringList& row) const {
  return create(form, parent, ScreenArgs{view, row, {}});
}

QWidget* ScreenRegistry::createChild(const QString& form, QWidget* parent, const QString& view) const {
  auto it = child_.constFind(form);
  if (it == child_.constEnd()) return nullptr;
  DialogLook::titleUntitledWindows();
  WindowKeys::pressButtonsOnEnter();
  return (*it)(parent, view);
}

namespace {

// Runs a built screen modally, then lets it go: a screen that went while it was open (with its
// parent window) is not deleted again; one still here goes once the events being delivered now
// are done, never in the middle of them. `closed` sees it before it goes.
template <class Closed>
void runModal(QDialog* built, const ScreenRegistry::ModalRunner& runner, Closed closed) {
  QPointer<QDialog> dlg = built;
  if (runner) {
    runner(dlg);
  } else {
    // Shown as exec() shows it, so that a screen closed while it is first shown (its window closed
    // beneath a box of its loading step) is not waited for: exec() would wait on the hidden
    // screen for ever.
    dlg->setAttribute(Qt::WA_ShowModal, true);
    dlg->show();
    if (dlg && dlg->isVisible()) dlg->exec();
  }
  if (dlg) {
    closed(dlg.data());
    dlg->hide();
    dlg->deleteLater();
  }
}

}  // namespace

bool ScreenRegistry::open(const QString& form, QWidget* parent, const ScreenArgs& args) const {
  QDialog* dlg = create(form, parent, args);
  if (!dlg) return false;
  runModal(dlg, runner_, [](QDialog*) {});
  return true;
}

bool ScreenRegistry::showModal(const QString& form, QWidget* parent, const QString& view,
                               const QStringList& row) const {
  return open(form, parent, ScreenArgs{view, row, {}});
}

QString ScreenRegistry::notBuiltText(const QString& form) {
  return QStringLiteral("Form ") + form + QStringLiteral(" belum tersedia!");
}

bool ScreenRegistry::openOrTell(const QString& form, QWidget* parent, const ScreenArgs& args) const {
  if (open(form, parent, args)) return true;
  Messages::warning(notBuiltText(form), parent);
  return false;
}

std::optional<QStringList> ScreenRegistry::pick(const QString& form, QWidget* parent, const QString& mode) const {
  QDialog* dlg = create(form, parent, ScreenArgs{mode, {}, {}});
  if (!dlg) return std::nullopt;
  std::optional<QStringList> taken;
  runModal(dlg, runner_, [&taken](QDialog* d) {
    auto* picker = qobject_cast<PickerDialog*>(d);
    if (picker && d->result() == QDialog::Accepted && !picker->picked().isEmpty()) taken = picker->picked();
  });
  return taken;
}
