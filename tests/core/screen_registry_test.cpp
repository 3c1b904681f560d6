// Modal screens opened through the registry close without deleting anything twice or while its
// own events are being delivered.
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "core/main/ScreenRegistry.h"

namespace {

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
    QTimer::singleShot(0, parent, [parent] { parent->deleteLater(); });
    return d;
  });
  QPointer<QWidget> opener = new QWidget;
  opener->show();
  EXPECT_TRUE(ScreenRegistry::instance().showModal(QStringLiteral("frmProbe"), opener));
  EXPECT_TRUE(opener.isNull());
  EXPECT_TRUE(probe.dialog.isNull());
}

TEST(ScreenRegistryModal, AClosedScreenGoesOnceItsEventsAreDeliveredAndItsOpenerStays) {
  Probe probe;
  ScreenRegistry::instance().addModal(QStringLiteral("frmProbe"), [&probe](QWidget* parent, const QString&) {
    auto* d = new QDialog(parent);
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
  EXPECT_FALSE(probe.dialog->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(probe.dialog.isNull());
  EXPECT_TRUE(opener.findChildren<QDialog*>().isEmpty());
}
