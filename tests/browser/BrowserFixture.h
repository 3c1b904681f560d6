#pragma once
// Shared set-up of the browser tests: the tables and server functions the views read (created
// here only where the database does not have them yet), a small fixture of rows, and helpers
// that open the browser on a view and read it through its controls.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <memory>

#include "browser/frmData.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace BrowserFixture {
// Creates what the views need and the database lacks (IF NOT EXISTS throughout).
void ensureSchema();
// The small fixture every browser test starts from.
void loadRows();
// Registers (once) the views the program shows through the browser, each by the subsystem that
// owns it: customers, accounts, virtual accounts, administration, client database tools.
void registerViews();
}  // namespace BrowserFixture

// An editor stand-in: records how it was opened and what it read from the browser.
struct EditorCall {
  QString form;
  QString mode;
  int row = -1;    // the browser's selected row when it opened
  QString cell1;   // cell 1 of that row
  QString cell10;  // cell 10 of that row
};

class BrowserTest : public DbTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the browser on a view through the screen registry, as the menu does.
  frmData* open(const QString& view);
  frmData* w() const { return w_.get(); }

  template <class T>
  T* ctl(const char* name) const {
    T* c = w_->findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  ListView* list() const { return ctl<ListView>("ListView1"); }
  QStringList column(int cell) const;   // every row's text of one cell, in list order
  void type(const QString& text);       // clears txtCari, types text key by key, waits for its search
  void setSearch(const QString& text);  // puts text into txtCari at once (as a paste)
  // Waits until the search typed last has run (the pause after the last key).
  void settle();
  // Presses a key as a clerk does: in the active window, with the focus on `target`.
  static void pressKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);

  // Registers stand-in editors for these forms; each call is recorded in calls_.
  void registerEditors(const QStringList& forms);
  // Runs after an editor stand-in is recorded (inside the modal run).
  std::function<void(const EditorCall&)> onEditor_;

  std::unique_ptr<frmData> w_;
  std::unique_ptr<MessageScript> msgs_;
  std::vector<EditorCall> calls_;
};
