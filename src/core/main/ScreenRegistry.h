#pragma once
// One registry of the screens that the menu, the master-data browser and other screens open.
// Each subsystem registers its own screens by form name; the menu's key table names forms only.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

class ScreenRegistry {
public:
  // A modal screen: built with its parent and its `view` (empty when the opener sets nothing).
  using ModalFactory = std::function<QDialog*(QWidget* parent, const QString& view)>;
  // The same, also handed the cells of the row its opener had selected (a browser's list row:
  // cell 0 empty, then cells 1..n; empty when the opener has no row).
  using RowModalFactory =
      std::function<QDialog*(QWidget* parent, const QString& view, const QStringList& row)>;
  // A child window of the main window (the browsers).
  using ChildFactory = std::function<QWidget*(QWidget* parent, const QString& view)>;

  static ScreenRegistry& instance();

  void addModal(const QString& form, ModalFactory f) {
    modal_.insert(form, [f = std::move(f)](QWidget* p, const QString& v, const QStringList&) { return f(p, v); });
  }
  void addModal(const QString& form, RowModalFactory f) { modal_.insert(form, std::move(f)); }
  void addChild(const QString& form, ChildFactory f) { child_.insert(form, std::move(f)); }
  bool hasModal(const QString& form) const { return modal_.contains(form); }
  bool hasChild(const QString& form) const { return child_.contains(form); }

  // Shows a modal screen and waits until it closes. Returns false when the form is not built.
  // The closed screen is deleted later (after the events being delivered now); a screen that
  // went with its parent window while it was open is not deleted again.
  bool showModal(const QString& form, QWidget* parent, const QString& view = {},
                 const QStringList& row = {}) const;
  // Builds a modal screen without showing it (the caller sets more on it first).
  QDialog* createModal(const QString& form, QWidget* parent, const QString& view = {},
                       const QStringList& row = {}) const;
  QWidget* createChild(const QString& form, QWidget* parent, const QString& view = {}) const;

  // Test hook: instead of exec(), hand each modal dialog to this function.
  using ModalRunner = std::function<void(QDialog*)>;
  void setModalRunner(ModalRunner r) { runner_ = std::move(r); }

private:
  QHash<QString, RowModalFactory> modal_;
  QHash<QString, ChildFactory> child_;
  ModalRunner runner_;
};
