// The program's end lets the threads that still talk to the database end first: a watch round
// under way (here held by a host name the resolver takes its time over) is waited for, within the
// bound, and its findings are posted before the wait lets go. Without the wait the program went on
// to unload the database driver under the round (a crash at the end).
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <memory>

#include "core/BackgroundThreads.h"
#include "core/db/HostName.h"
#include "core/db/Koneksi.h"
#include "core/main/EntryWatch.h"
#include "support/TestDb.h"

class BackgroundThreadsTest : public DbTest {
protected:
  void TearDown() override {
    HostName::setResolverForTests(nullptr);
    DbTest::TearDown();
  }
};

TEST_F(BackgroundThreadsTest, TheEndWaitsForAWatchRoundUnderWay) {
  HostName::setResolverForTests([](const QString&) {
    QThread::msleep(1500);
    return false;
  });
  auto watch = std::make_unique<EntryWatch>();
  bool told = false;
  QObject::connect(watch.get(), &EntryWatch::finished, [&] { told = true; });
  EntryWatch::Round round;
  round.args = KoneksiUtama().openArgs();
  round.args.host = QStringLiteral("akhir.sekolah.test");
  round.identity = true;
  round.withinMs = 1000;
  ASSERT_TRUE(watch->start(round));
  EXPECT_FALSE(BackgroundThreads::waitAll(QDeadlineTimer(0))) << "the round is under way";
  QElapsedTimer took;
  took.start();
  EXPECT_TRUE(BackgroundThreads::waitAll(QDeadlineTimer(10000)));
  EXPECT_GE(took.elapsed(), 500) << "the wait let go before the round's bound";
  QCoreApplication::processEvents();
  EXPECT_TRUE(told) << "the round was still under way when the wait let go";
}
