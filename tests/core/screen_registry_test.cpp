// Modal screens opened through the registry close without deleting anything twice or while its
// own events are being delivered; they take what their opener hands them and nothing else.
#include <gtest/gtest.h>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <memory>

#include "core/main/ScreenForms.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/PickerDialog.h"
#include "support/MessageScript.h"

namespace {

// QPointer clears itself when its QDialog is destroyed, so each test can check afterwards whether
// the screen still exists without touching freed memory.
struct Probe {
  QPointer<QDialog> dialog;
};

}  // namespace

TEST(ScreenRegistryModal, AScreenWhoseWindowGoesWhileItIsOpenIsNotDeletedAgain) {
  // The opener's window is closed while the screen is open (closing a child window of the main
  // window deletes it later, with every screen it owns).
  Probe probe;
  ScreenRegistry::instance().addModal(QStringLiteral("frmProbe"), [&probe](QWidget* parent, const QString&) {
    auto* d = new QDialog(parent);
    probe.dialog = d;
    // The zero-delay timer fires only once events are processed, which here means while the screen
    // is open, so the opener's deferred deletion lands mid-screen; the parent as the timer's
    // context drops the call if the parent is gone first.
    QTimer::singleShot(0, parent, [parent] { parent->deleteLater(); });
    return d;
  });
  QPointer<QWidget> opener = new QWidget;
  opener->show();
  EXPECT_TRUE(ScreenRegistry::instance().showModal(QStringLiteral("frmProbe"), opener));
  // The opener was deleted while the screen was open, and the dialog, as its child, went with it.
  EXPECT_TRUE(opener.isNull());
  EXPECT_TRUE(probe.dialog.isNull());
}

TEST(ScreenRegistryModal, AClosedScreenGoesOnceItsEventsAreDeliveredAndItsOpenerStays) {
  Probe probe;
  ScreenRegistry::instance().addModal(QStringLiteral("frmProbe"), [&probe](QWidget* parent, const QString&) {
    auto* d = new QDialog(parent);
    // The button is a child of the dialog, so it is destroyed with it.
    auto* keluar = new QPushButton(QStringLiteral("Keluar"), d);
    QObject::connect(keluar, &QPushButton::clicked, d, &QDialog::reject);
    probe.dialog = d;
    // The clerk clicks "Keluar": the screen closes inside the click's delivery.
    QTimer::singleShot(0, keluar, [keluar] { QTest::mouseClick(keluar, Qt::LeftButton); });
    return d;
  });
  QWidget opener;
  opener.show();
  EXPECT_TRUE(ScreenRegistry::instance().showModal(QStringLiteral("frmProbe"), &opener));
  ASSERT_FALSE(probe.dialog.isNull());
  // Right after showModal the closed dialog still exists, only hidden, because its deletion is
  // deferred.
  EXPECT_FALSE(probe.dialog->isVisible());
  // Outside an event loop nothing runs deleteLater on its own, so the pending deferred deletions
  // are flushed here by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(probe.dialog.isNull());
  // The opener keeps no dialog child once the screen has gone.
  EXPECT_TRUE(opener.findChildren<QDialog*>().isEmpty());
}

namespace {

// A screen that takes an account, and one that takes nothing but its mode.
class ProbeAccount : public QDialog {
public:
  using Arg = AccountArg;
  // The Arg alias pairs this screen with AccountArg; ProbePlain declares no alias and is refused a
  // value below.
  explicit ProbeAccount(QWidget* parent) : QDialog(parent) {}
  QString view;
  Arg arg;
};
class ProbePlain : public QDialog {
public:
  explicit ProbePlain(QWidget* parent) : QDialog(parent) {}
  QString view;
  // Filled from the second member of ScreenArgs, the opener's row, as the frmProbePlain case
  // checks.
  QStringList openerRow;
};

}  // namespace

TEST(ScreenRegistryArgs, AScreenTakesTheValueItDeclaresAndRefusesAnyOther) {
  ScreenForms::addModal<ProbeAccount>(QStringLiteral("frmProbeAccount"));
  ScreenForms::addModal<ProbePlain>(QStringLiteral("frmProbePlain"));
  ScreenRegistry& r = ScreenRegistry::instance();
  // A factory that sees only the mode string, used to show that such a screen refuses any passed
  // value.
  r.addModal(QStringLiteral("frmProbeMode"), [](QWidget* p, const QString&) -> QDialog* { return new QDialog(p); });
  const AccountArg account{QStringLiteral("01.101.00001"), QStringLiteral("Ahmad"), QStringLiteral("P-7A"),
                           QDate(2024, 5, 1), QDate(2024, 5, 31)};
  // The parent is null, so the unique_ptr is the only owner of the created dialog.
  std::unique_ptr<QDialog> d(
      r.create(QStringLiteral("frmProbeAccount"), nullptr, ScreenArgs::with(account, QStringLiteral("edit"))));
  ASSERT_TRUE(d);
  // This static_cast is sound only because frmProbeAccount was registered with ProbeAccount above.
  auto* probe = static_cast<ProbeAccount*>(d.get());
  EXPECT_EQ(probe->view, QStringLiteral("edit"));
  EXPECT_EQ(probe->arg.rekening, account.rekening);
  EXPECT_EQ(probe->arg.nama, account.nama);
  EXPECT_EQ(probe->arg.kelas, account.kelas);
  EXPECT_EQ(probe->arg.awal, account.awal);
  EXPECT_EQ(probe->arg.akhir, account.akhir);

  // Built directly as view "tambah", an opener row with an empty first cell, and no value.
  std::unique_ptr<QDialog> plain(r.create(QStringLiteral("frmProbePlain"), nullptr,
                                          ScreenArgs{QStringLiteral("tambah"), {QString(), QStringLiteral("K1")}, {}}));
  ASSERT_TRUE(plain);
  EXPECT_EQ(static_cast<ProbePlain*>(plain.get())->openerRow, (QStringList{QString(), QStringLiteral("K1")}));

  struct Case {
    const char* what;
    const char* form;
    ScreenArgs args;
  } refused[] = {
      {"a value of another type", "frmProbeAccount", ScreenArgs::with(CustomerArg{QStringLiteral("01.1.00001")})},
      {"a value to a screen that takes none", "frmProbePlain", ScreenArgs::with(account)},
      {"a value to a screen registered with its mode only", "frmProbeMode", ScreenArgs::with(account)},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    // Every refused combination must yield nullptr rather than a screen with a missing or wrong
    // value.
    EXPECT_EQ(r.create(QLatin1String(c.form), nullptr, c.args), nullptr);
  }
}

TEST(ScreenRegistryArgs, APickerHandsBackTheRowTakenAndNothingWhenClosedWithout) {
  ScreenRegistry& r = ScreenRegistry::instance();
  QString modeSeen;
  r.addModal(QStringLiteral("frmProbeCari"),
             ScreenRegistry::Factory([&modeSeen](QWidget* p, const ScreenArgs& a) -> QDialog* {
               modeSeen = a.view;
               return new PickerDialog(p);
             }));
  QWidget opener;
  const QStringList row{QString(), QStringLiteral("01.101.00001"), QStringLiteral("01")};
  // The runner replaces showing the dialog; taking the row here stands in for a clerk choosing it.
  r.setModalRunner([&row](QDialog* d) { static_cast<PickerDialog*>(d)->take(row); });
  EXPECT_EQ(r.pick(QStringLiteral("frmProbeCari"), &opener, QStringLiteral("TabTrans")), row);
  EXPECT_EQ(modeSeen, QStringLiteral("TabTrans"));
  // Closing without a choice must make pick hand back nothing.
  r.setModalRunner([](QDialog* d) { d->reject(); });
  EXPECT_EQ(r.pick(QStringLiteral("frmProbeCari"), &opener, QStringLiteral("TabTrans")), std::nullopt);
  EXPECT_EQ(r.pick(QStringLiteral("frmTidakAda"), &opener, QStringLiteral("TabTrans")), std::nullopt);
  // The registry is a single shared instance, so the stub runner is cleared to keep it from
  // reaching later tests.
  r.setModalRunner(nullptr);
}

TEST(ScreenRegistryArgs, AButtonWhoseScreenIsNotBuiltTellsTheClerk) {
  // MessageScript records the messages that would be shown, so their text and icon can be checked.
  MessageScript ms;
  QWidget opener;
  EXPECT_FALSE(ScreenRegistry::instance().openOrTell(QStringLiteral("frmTidakAda"), &opener));
  // The warning names the unregistered form.
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Form frmTidakAda belum tersedia!")});
  EXPECT_EQ(ms.lastIcon(), MsgIcon::Warning);
}
