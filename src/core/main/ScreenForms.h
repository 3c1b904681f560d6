#pragma once
// Registration of the usual screens: a form class built with its parent that takes the opener's
// `view` (and, where the form has an `openerRow`, the cells of the opener's selected row),
// optionally followed by one of its own loading steps. A form with a Form_Load has it run once,
// when it is first shown.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/main/FirstShow.h"
#include "core/main/ScreenRegistry.h"

namespace ScreenForms {

template <class Form>
void addModal(const QString& name, void (Form::*load)() = nullptr) {
  ScreenRegistry::instance().addModal(
      name, ScreenRegistry::RowModalFactory(
                [load](QWidget* parent, const QString& view, const QStringList& row) -> QDialog* {
                  auto* d = new Form(parent);
                  d->view = view;
                  if constexpr (requires { d->openerRow = row; }) d->openerRow = row;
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
