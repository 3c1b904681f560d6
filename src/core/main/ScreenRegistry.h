#pragma once
// One registry of the screens that the menu, the master-data browser and other screens open.
// Each subsystem registers its own screens by form name; the menu's key table names forms only.
// Screens hand each other values (ScreenArgs), never widgets: a screen is opened with its mode,
// the list row it was opened on and at most one value struct; a picker hands back the row taken.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/main/ScreenArgs.h"

class QDialog;
class QWidget;

class ScreenRegistry {
public:
  // A modal screen built with its parent and what its opener hands it.
  using Factory = std::function<QDialog*(QWidget* parent, const ScreenArgs& args)>;
  // The same for screens that take only their mode, or their mode and the opener's row.
  using ModalFactory = std::function<QDialog*(QWidget* parent, const QString& view)>;
  using RowModalFactory = std::function<QDialog*(QWidget* parent, const QString& view, const QStringList& row)>;
  // A child window of the main window (the browsers).
  using ChildFactory = std::function<QWidget*(QWidget* parent, const QString& view)>;

  static ScreenRegistry& instance();

  void addModal(const QString& form, Factory f) { modal_.insert(form, std::move(f)); }
  // These take no value: one handed to them is refused (nothing is built, the refusal is logged).
  void addModal(const QString& form, ModalFactory f) {
    modal_.insert(form, [form, f = std::move(f)](QWidget* p, const ScreenArgs& a) -> QDialog* {
      return refusesValue(form, a) ? nullptr : f(p, a.view);
    });
  }
  void addModal(const QString& form, RowModalFactory f) {
    modal_.insert(form, [form, f = std::move(f)](QWidget* p, const ScreenArgs& a) -> QDialog* {
      return refusesValue(form, a) ? nullptr : f(p, a.view, a.row);
    });
  }
  void addChild(const QString& form, ChildFactory f) { child_.insert(form, std::move(f)); }
  bool hasModal(const QString& form) const { return modal_.contains(form); }
  bool hasChild(const QString& form) const { return child_.contains(form); }
  QStringList modalNames() const { return modal_.keys(); }
  QStringList childNames() const { return child_.keys(); }

  // Shows a modal screen and waits until it closes. Returns false when the form is not built
  // (or refused what it was handed).
  // The closed screen is deleted later (after the events being delivered now); a screen that
  // went with its parent window while it was open is not deleted again.
  bool showModal(const QString& form, QWidget* parent, const QString& view = {}, const QStringList& row = {}) const;
  bool open(const QString& form, QWidget* parent, const ScreenArgs& args) const;
  // The same for a button of a screen: a screen that is not built tells the clerk so
  // ("Form <name> belum tersedia!") instead of doing nothing.
  bool openOrTell(const QString& form, QWidget* parent, const ScreenArgs& args = {}) const;
  // Shows a picker in a mode and waits; the row the clerk took, or nothing when the picker was
  // closed without one (or is not built).
  std::optional<QStringList> pick(const QString& form, QWidget* parent, const QString& mode) const;

  // Builds a modal screen without showing it (the caller shows it and deletes it).
  QDialog* createModal(const QString& form, QWidget* parent, const QString& view = {},
                       const QStringList& row = {}) const;
  QDialog* create(const QString& form, QWidget* parent, const ScreenArgs& args) const;
  QWidget* createChild(const QString& form, QWidget* parent, const QString& view = {}) const;

  // The text a screen's button shows for a screen that is not built.
  static QString notBuiltText(const QString& form);

  // Test hook: instead of exec(), hand each modal dialog to this function.
  using ModalRunner = std::function<void(QDialog*)>;
  void setModalRunner(ModalRunner r) { runner_ = std::move(r); }

private:
  static bool refusesValue(const QString& form, const ScreenArgs& args);
  QHash<QString, Factory> modal_;
  QHash<QString, ChildFactory> child_;
  ModalRunner runner_;
};
