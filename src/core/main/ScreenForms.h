#pragma once
// Registration of the usual screens: a form class built with its parent that takes the opener's
// `view`, and where it declares them, the opener's row (a member `openerRow`) and one value
// struct (a type `Arg` and a member `arg` or a `setArg(const Arg&)`, see ScreenArgs.h),
// optionally followed by one of its
// own loading steps. A value of another type than the form's `Arg`, or a value handed to a form
// that takes none, is refused: the screen is not built and the refusal is logged. A form with a
// Form_Load has it run once, when it is first shown.

#include <QDialog>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <any>

#include "core/main/FirstShow.h"
#include "core/main/ScreenRegistry.h"

Q_DECLARE_LOGGING_CATEGORY(lcScreens)

namespace ScreenForms {

// Whether `args` suits a form taking `Arg` (void: none); logs the refusal.
template <class Arg>
bool suits(const QString& name, const ScreenArgs& args) {
  if (!args.value.has_value()) return true;
  if constexpr (!std::is_void_v<Arg>) {
    if (std::any_cast<Arg>(&args.value)) return true;
  }
  qCWarning(lcScreens) << name << "was handed a value of a type it does not take:" << args.value.type().name();
  return false;
}

template <class Form>
struct ArgOf {
  using type = void;
};
template <class Form>
requires requires { typename Form::Arg; }
struct ArgOf<Form> {
  using type = typename Form::Arg;
};

// Hands the form what its opener gave: its mode, row and value.
template <class Form>
void hand(Form* d, const ScreenArgs& args) {
  if constexpr (requires { d->view = args.view; }) d->view = args.view;
  if constexpr (requires { d->openerRow = args.row; }) d->openerRow = args.row;
  if constexpr (!std::is_void_v<typename ArgOf<Form>::type>) {
    if (const auto* v = std::any_cast<typename ArgOf<Form>::type>(&args.value)) {
      if constexpr (requires { d->setArg(*v); })
        d->setArg(*v);
      else
        d->arg = *v;
    }
  }
}

template <class Form>
void addModal(const QString& name, void (Form::*load)() = nullptr) {
  ScreenRegistry::instance().addModal(
      name, ScreenRegistry::Factory([name, load](QWidget* parent, const ScreenArgs& args) -> QDialog* {
        if (!suits<typename ArgOf<Form>::type>(name, args)) return nullptr;
        auto* d = new Form(parent);
        hand(d, args);
        if (load) (d->*load)();
        if constexpr (requires { d->Form_Load(); }) FirstShow::install(d, [d] { d->Form_Load(); });
        return d;
      }));
}

template <class Form>
void addChild(const QString& name, void (Form::*load)() = nullptr) {
  ScreenRegistry::instance().addChild(name, [load](QWidget* parent, const QString& view) -> QWidget* {
    auto* w = new Form(parent);
    w->view = view;
    if (load) (w->*load)();
    if constexpr (requires { w->Form_Load(); }) FirstShow::install(w, [w] { w->Form_Load(); });
    return w;
  });
}

}  // namespace ScreenForms
