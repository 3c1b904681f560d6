// A message box whose window goes while the box is open: the program goes on, the call that opened
// the box never runs on a deleted window, and the window goes once that call has returned.

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "core/Terbilang.h"
#include "core/main/FirstShow.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/ListView.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/Messages.h"
#include "support/ShownBoxes.h"

namespace {

// A window of the work area (deleted when closed) with a dialog of its own in it, in an outer
// window: what a screen opened from a browser stands in.
struct Windows {
  QPointer<QWidget> outer, window;
  QPointer<QDialog> dialog;
  Windows() {
    outer = new QWidget;
    window = new QWidget(outer);
    dialog = new QDialog(window);
    for (QWidget* w : {outer.data(), static_cast<QWidget*>(window.data()), static_cast<QWidget*>(dialog.data())})
      w->setAttribute(Qt::WA_DeleteOnClose);
    outer->show();
    dialog->show();
  }
  ~Windows() { delete outer.data(); }
  bool gone() const { return !outer && !window && !dialog; }
};

// Plays the part of a test driver: while each box is open, first runs `beneath` from the box's own
// event loop, then (at the next turn) presses the box's Yes or OK.
class BoxDriver : public QObject {
public:
  explicit BoxDriver(std::function<void()> beneath) : beneath_(std::move(beneath)) {
    qApp->installEventFilter(this);
  }
  int shown = 0;

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* box = qobject_cast<QMessageBox*>(o);
    if (!box || e->type() != QEvent::Show) return false;
    ++shown;
    QPointer<QMessageBox> open = box;
    QTimer::singleShot(0, this, [this, open] {
      if (beneath_) beneath_();
      QTimer::singleShot(0, this, [open] {
        if (!open) return;
        QAbstractButton* b = open->button(QMessageBox::Yes);
        (b ? b : open->button(QMessageBox::Ok))->click();
      });
    });
    return false;
  }

private:
  std::function<void()> beneath_;
};

}  // namespace

// The window and the windows it sits in are closed (deleted later, as a close deletes them) or
// deleted outright while a question of the dialog is open, and answered Yes after that.
TEST(MessageBoxWindow, AWindowClosedBeneathItsBoxGoesAfterTheCallThatOpenedTheBox) {
  struct Case {
    const char* what;
    std::function<void(Windows&)> beneath;
    bool closed;  // closed (a deletion asked for later) rather than deleted outright
  } cases[] = {
      {"closed", [](Windows& w) { w.window->close(), w.outer->close(), w.dialog->close(); }, true},
      {"deleted outright", [](Windows& w) { delete w.outer.data(); }, false},
  };
  const bool quitOnClose = qApp->quitOnLastWindowClosed();
  qApp->setQuitOnLastWindowClosed(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Windows w;
    BoxDriver driver([&] { c.beneath(w); });
    const bool answer = Messages::question(QStringLiteral("Apakah yakin akan memvalidasi data ini?"),
                                           MsgButtons::YesNo, w.dialog);
    EXPECT_EQ(driver.shown, 1);
    EXPECT_FALSE(answer) << "a Yes given after the window went is no answer";
    if (c.closed) {
      // the call that opened the box goes on over its window, which is still there
      EXPECT_TRUE(w.dialog && w.window && w.outer);
      // and shows no more boxes of a window that was closed
      Messages::information(QStringLiteral("Data telah divalidasi"), w.dialog);
      EXPECT_EQ(driver.shown, 1);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(w.gone());
  }
  qApp->setQuitOnLastWindowClosed(quitOnClose);
}

// The screen's own loading step shows the box (a screen opened through the registry, whose load
// runs at its first show): the screen and the window it was opened from are closed beneath the
// box. The screen's run ends, and both go.
TEST(MessageBoxWindow, AScreenClosedBeneathTheBoxOfItsLoadingStepEndsItsRun) {
  const bool quitOnClose = qApp->quitOnLastWindowClosed();
  qApp->setQuitOnLastWindowClosed(false);
  QPointer<QDialog> screen;
  ScreenRegistry::instance().addModal(QStringLiteral("frmLoadProbe"), [&](QWidget* parent, const QString&) {
    auto* d = new QDialog(parent);
    screen = d;
    FirstShow::install(d, [d] { Messages::warning(QStringLiteral("Tidak ada data!"), d); });
    return d;
  });
  QPointer<QWidget> opener = new QWidget;
  opener->setAttribute(Qt::WA_DeleteOnClose);
  opener->show();
  BoxDriver driver([&] {
    if (screen) screen->close();
    if (opener) opener->close();
  });
  // a run that never ends is ended here, and counts as a failure
  bool stuck = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    stuck = true;
    if (screen) screen->show(), screen->done(QDialog::Rejected);  // a hidden screen ends its run only so
  });
  watchdog.start(3000);
  EXPECT_TRUE(ScreenRegistry::instance().showModal(QStringLiteral("frmLoadProbe"), opener));
  watchdog.stop();
  EXPECT_FALSE(stuck) << "the screen's run went on after the screen was closed";
  EXPECT_EQ(driver.shown, 1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(screen.isNull());
  EXPECT_TRUE(opener.isNull());
  qApp->setQuitOnLastWindowClosed(quitOnClose);
}

// With no window active and no parent given (an export's last word after its picker closed, the
// sign-in's warning before any window stands), every kind of box is shown, on its own, and a
// question is answered by the clerk, not taken as No.
TEST(MessageBoxWindow, ABoxWithNoWindowBeneathIsShown) {
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  struct Case {
    const char* what;
    std::function<bool()> show;  // the answer a question gives; true for the others
    QMessageBox::Icon icon;
  } cases[] = {
      {"information", [] { return Messages::information(QStringLiteral("i")), true; }, QMessageBox::Information},
      {"warning", [] { return Messages::warning(QStringLiteral("w")), true; }, QMessageBox::Warning},
      {"exclamation", [] { return Messages::exclamation(QStringLiteral("e")), true; }, QMessageBox::Warning},
      {"critical", [] { return Messages::critical(QStringLiteral("c")), true; }, QMessageBox::Critical},
      {"plain", [] { return Messages::plain(QStringLiteral("p")), true; }, QMessageBox::NoIcon},
      {"database error", [] { return Messages::dbError(QStringLiteral("d")), true; }, QMessageBox::Warning},
      {"question", [] { return Messages::question(QStringLiteral("q")); }, QMessageBox::Question},
      {"question OK/Cancel", [] { return Messages::question(QStringLiteral("q"), MsgButtons::OkCancel); },
       QMessageBox::Question},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShownBoxes boxes;
    EXPECT_TRUE(c.show());
    ASSERT_EQ(boxes.count(), 1) << "the box was not shown";
    EXPECT_EQ(boxes.all()[0].icon, c.icon);
    EXPECT_EQ(boxes.all()[0].title, "OLVENIX");
    EXPECT_FALSE(boxes.all()[0].hadParent);
  }
  // a No given to a question is its answer
  ShownBoxes boxes;
  boxes.answerYes(false);
  EXPECT_FALSE(Messages::question(QStringLiteral("q")));
  EXPECT_EQ(boxes.count(), 1);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), 0) << "a box stayed behind";
}

// The program's own last words that no window stands beneath: an export's, written or not, and
// an amount too large for words.
TEST(MessageBoxWindow, AnExportsAndAnAmountsWordsShowWithNoWindowBeneath) {
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  QTemporaryDir tmp;
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", tmp.filePath("home").toUtf8());
  ListExport::setOpener([](const QString&) { return true; });
  ListView list;  // the list of a window already gone from the screen
  list.setColumns({{QString(), 0}, {QStringLiteral("Kode"), 800}});
  list.addRow({QString(), QStringLiteral("A")});
  {
    ShownBoxes boxes;
    const QString path = ExportToXL(&list, nullptr, QStringLiteral("Profil Nasabah"));
    ASSERT_FALSE(path.isEmpty());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last(), "File export tersimpan di:\n" + QDir::toNativeSeparators(path));
  }
  {
    // the documents folder cannot be made: a file stands where it would be
    QFile blocker(tmp.filePath("plain"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("HOME", blocker.fileName().toUtf8());
    ShownBoxes boxes;
    EXPECT_TRUE(ExportToXL(&list, nullptr, QStringLiteral("Data Rasio")).isEmpty());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().startsWith("File export tidak dapat ditulis:\n")) << boxes.last().toStdString();
  }
  qputenv("HOME", home);
  ListExport::setOpener(nullptr);
  {
    ShownBoxes boxes;
    EXPECT_EQ(TerbilangBulat(1000000000000000LL), QString());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last(), "Angka melebihi jangkauan! (1E+15)");
    EXPECT_EQ(boxes.all()[0].icon, QMessageBox::Critical);
  }
}
