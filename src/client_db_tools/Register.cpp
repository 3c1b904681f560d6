/*
 * Registers the client-database tool dialogs with ScreenRegistry under their class names, each as
 * a factory that builds the dialog on the given parent. The three registry editors use
 * RowModalFactory and receive the view name and the chosen row. The others use ModalFactory and
 * ignore its string argument. ClientDbViews registers its own screens before these.
 */
#include "client_db_tools/Register.h"

#include "client_db_tools/ClientDbViews.h"
#include "client_db_tools/Monitors.h"
#include "client_db_tools/OtherTools.h"
#include "client_db_tools/QueryEditors.h"
#include "client_db_tools/RegistryEditors.h"
#include "core/main/ScreenRegistry.h"

void registerClientDbToolScreens() {
  ClientDbViews::registerAll();
  ScreenRegistry& r = ScreenRegistry::instance();
  // the registry's editors, from the browser's views "06", "08" and "09" with the row chosen
  r.addModal(QStringLiteral("frmSetupBpr"),
             ScreenRegistry::RowModalFactory([](QWidget* p, const QString& view, const QStringList& row) -> QDialog* {
               // The view name and row go unchanged to the editor's constructor.
               return new frmSetupBpr(view, row, p);
             }));
  r.addModal(QStringLiteral("frmSetupAplikasi"),
             ScreenRegistry::RowModalFactory([](QWidget* p, const QString& view, const QStringList& row) -> QDialog* {
               return new frmSetupAplikasi(view, row, p);
             }));
  r.addModal(QStringLiteral("frmDatabase"),
             ScreenRegistry::RowModalFactory([](QWidget* p, const QString& view, const QStringList& row) -> QDialog* {
               return new frmDatabase(view, row, p);
             }));
  // the menu's query editor and version monitor
  r.addModal(QStringLiteral("frmQuery"),
             ScreenRegistry::ModalFactory([](QWidget* p, const QString&) -> QDialog* { return new frmQuery(p); }));
  // The string argument is unused, so the monitor always opens on its own data.
  r.addModal(QStringLiteral("frmQorReport"),
             ScreenRegistry::ModalFactory([](QWidget* p, const QString&) -> QDialog* { return new frmQorReport(p); }));
  // tools no menu reaches: registered so that they can be opened by name, never from the menu
  r.addModal(QStringLiteral("frmRasio"),
             ScreenRegistry::ModalFactory([](QWidget* p, const QString&) -> QDialog* { return new frmRasio(p); }));
  r.addModal(QStringLiteral("frmQuery2"),
             ScreenRegistry::ModalFactory([](QWidget* p, const QString&) -> QDialog* { return new frmQuery2(p); }));
  // Like frmRasio and frmQuery2, this is reachable only through its registered name.
  r.addModal(QStringLiteral("frmUpdateQuery"), ScreenRegistry::ModalFactory([](QWidget* p, const QString&) -> QDialog* {
               return new frmUpdateQuery(p);
             }));
  r.addModal(
      QStringLiteral("frmSetupPassword"),
      ScreenRegistry::ModalFactory([](QWidget* p, const QString&) -> QDialog* { return new frmSetupPassword(p); }));
}
