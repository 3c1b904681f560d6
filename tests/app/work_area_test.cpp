// The work area of the main window: every window the menu opens in it closes with its "Keluar" or
// Esc and leaves the work area as it was before it opened, with the keyboard where the clerk had it.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "app/AppStart.h"
#include "core/Session.h"
#include "core/main/MenuDispatch.h"
#include "core/main/ScreenRegistry.h"
#include "core/main/frmMain.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

class WorkArea : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    registerAllScreens();
    TestDb::runSqlFile(QDir(TestDb::sourceDir()).filePath(QStringLiteral("db/demo/01_demo.sql")));
    // a dialog a window opens on its way in is closed at once
    ScreenRegistry::instance().setModalRunner([](QDialog*) {});
    main = new frmMain;
    main->Timer2->stop();
    main->addMenuXP();
    main->resize(1366, 768);
    main->show();
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  }
  void TearDown() override {
    delete main;
    ScreenRegistry::instance().setModalRunner(nullptr);
    DbTest::TearDown();
  }

  static void settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }

  // The keys whose command opens a window in the work area, with that window's name.
  static QList<std::pair<QString, QString>> childKeys() {
    QList<std::pair<QString, QString>> keys;
    for (const QString& key : menuKeys()) {
      const MenuCommand c = menuCommand(key);
      if (c.kind == MenuCommand::Child) keys.append({key, c.target});
      if (c.kind == MenuCommand::Browser) keys.append({key, QStringLiteral("frmData")});
    }
    return keys;
  }

  frmMain* main = nullptr;
  MessageScript msgs;
};

}  // namespace

TEST_F(WorkArea, EveryWindowOfTheMenuIsReached) {
  QStringList reached;
  for (const auto& [key, form] : childKeys()) reached << form;
  for (const QString& form : ScreenRegistry::instance().childNames())
    EXPECT_TRUE(reached.contains(form)) << form.toStdString() << " opens in the work area from no menu key";
}

// Each window opened from the menu, closed with its "Keluar" and with Esc, over an empty work area
// and over the transaction browser of the bank payments (which other menu commands leave open)
// with the keyboard in its date box.
TEST_F(WorkArea, ClosingAWindowLeavesTheWorkAreaAsItWasWithTheKeyboardBack) {
  for (const bool over : {false, true}) {
    QPointer<QWidget> before = main->mdi;
    QPointer<QMdiSubWindow> activeBefore;
    if (over) {
      ASSERT_TRUE(main->dispatch(QStringLiteral("mn032112")));
      settle();
      QWidget* va = main->childWindow(QStringLiteral("frmTabTransBrowseVA"));
      ASSERT_NE(va, nullptr);
      before = va->findChild<QDateEdit*>(QStringLiteral("dtAkhir"));
      ASSERT_NE(before, nullptr);
      activeBefore = main->mdi->activeSubWindow();
    }
    for (const auto& [key, form] : childKeys()) {
      if (over && form == QLatin1String("frmTabTransBrowseVA")) continue;  // already open
      for (const bool esc : {false, true}) {
        SCOPED_TRACE((QStringLiteral("%1 (%2) closed with %3%4")
                          .arg(key, form, esc ? QStringLiteral("Esc") : QStringLiteral("Keluar"),
                               over ? QStringLiteral(", over the open VA browser") : QString()))
                         .toStdString());
        const QList<QMdiSubWindow*> subsBefore = main->mdi->subWindowList();
        before->setFocus();
        settle();
        ASSERT_EQ(QApplication::focusWidget(), before.data());
        ASSERT_TRUE(main->dispatch(key));
        settle();
        QPointer<QWidget> w = main->childWindow(form);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        ASSERT_EQ(main->mdi->subWindowList().size(), subsBefore.size() + 1);
        if (esc) {
          ASSERT_TRUE(w->isAncestorOf(QApplication::focusWidget())) << "the window opened without the keyboard";
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
          auto* keluar = w->findChild<QAbstractButton*>(QStringLiteral("cmdKeluar"));
          ASSERT_NE(keluar, nullptr);
          keluar->click();
        }
        settle();
        EXPECT_TRUE(w.isNull()) << "the window stayed";
        EXPECT_EQ(main->mdi->subWindowList(), subsBefore) << "a frame stayed in the work area";
        EXPECT_EQ(main->mdi->activeSubWindow(), activeBefore.data());
        EXPECT_EQ(QApplication::focusWidget(), before.data())
            << "the keyboard is at " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        if (!w.isNull()) main->closeChildWindow(form);
        settle();
      }
    }
  }
}
