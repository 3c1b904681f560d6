#pragma once
// The main window: child windows, the menu of the user's group, the status bar with its ten
// panels, the one-shot start-up, the clock and the session check.

#include <QMainWindow>
#include <QSet>
#include <QString>

#include "core/main/EntryWatch.h"
#include "core/main/ToldOutcomes.h"

class QAction;
class QFont;
class QIcon;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;
class QToolBar;
struct MenuNode;

class frmMain : public QMainWindow {
  Q_OBJECT
public:
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;
  static frmMain* instance();  // the main window of the run, or nullptr
  static QIcon programIcon();  // the program's own icon
  // The program's font: the base font as Arial 8.25 points, what the windows are laid out for.
  static QFont programFont(const QFont& base);

  QMenuBar* SmartMenuXP1 = nullptr;
  QToolBar* Toolbar1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QTimer* Timer1 = nullptr;        // the clock
  QTimer* Timer2 = nullptr;        // the one-shot start-up
  QTimer* timerSession = nullptr;  // the session check
  QMdiArea* mdi = nullptr;

  QLabel* panel(int number) const;  // 1..10
  // Paints a panel black with yellow text, fitted to the text.
  void paintPanel(int number, const QString& text);

  void startUp();    // the start-up steps that follow the login
  void addMenuXP();  // builds the menu of the user's group
  bool CekVersi();   // ends the program when the server has a newer version; returns whether it did
  // The session watch: whether the session is still the clerk's, and the clerk's entries whose
  // outcome was not known looked up (as tellEntries), in one round off the window's thread; a
  // session the server says is no longer the clerk's ends the program when the round comes back.
  void checkSession();
  // Starts a look-up of the clerk's entries whose outcome was not known (and, while the clerk's
  // book awaits it, of the database's identity) off the window's thread (EntryWatch), unless one is
  // under way; what it finds is shown the moment it comes (watched()). The window never waits.
  void tellEntries(int withinMs = 3000);
  ToldNotice* toldNotice = nullptr;  // what was told, at the foot of the work area
  QAction* actTold = nullptr;        // the day's list (F12)
  EntryWatch* entryWatch = nullptr;
  void showTold();  // opens the day's list
  void tickClock();

  // The command of a menu key; a key the user's group does not hold now (asked of the server at
  // every open) does nothing. Returns whether a command ran.
  bool dispatch(const QString& key);
  QSet<QString> grantedKeys() const { return granted_; }

  // Child windows
  QWidget* childWindow(const QString& formName) const;
  void closeChildWindow(const QString& formName);
  QWidget* showChildWindow(const QString& formName, const QString& view = {});
  QWidget* openBrowser(const QString& view);  // the master-data browser with a view

  void requestExit();  // the exit command: asks, then ends at once
  bool askExit();      // "Anda yakin akan keluar?", the session watch resting while it is open
  void unload();       // closes what is open, deletes the temporary files

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  template <typename Container>
  void addNodes(Container* into, const std::vector<MenuNode>& nodes);
  QLabel* panels_[11] = {};
  void watch(bool askSession, int withinMs);  // starts a round of the watch unless one is under way
  void watched(const DatabaseIdentity& identity, bool sessionEnded, bool awaitedMatters);
  void showUnshown();  // what the book learned and the clerk did not see yet
  QSet<QString> granted_;
  bool unloaded_ = false;
  bool askingExit_ = false;   // "Anda yakin akan keluar?" is open
  bool waitSaid_ = false;     // the book awaits the database, and the notice said so
  bool sessionOver_ = false;  // the watch found the session gone and ended the program
};
