// A press's one deadline (DbAction with a deadline: a try of a posting, its commit and the look-up
// after a lost answer): what the program opens, sends and closes inside it ends by that deadline,
// whatever bound of its own it carries, so that the clerk's word never comes past it.
#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <atomic>
#include <thread>

#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"
#include "support/CutProxy.h"
#include "support/ProgramThroughProxy.h"
#include "support/TestDb.h"

namespace {

class PressDeadlineBounds : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    proxy_ = std::make_unique<CutProxy>(TestDb::socket().toUtf8());
  }
  void TearDown() override {
    proxy_.reset();
    DbTest::TearDown();
  }
  int seen(const QByteArray& text) const { return proxy_->seen(CutProxy::containing(text)); }
  // The program's login through the proxy.
  DbConnection::OpenArgs throughProxy() {
    DbConnection c;
    ProgramThroughProxy::open(*proxy_, c);
    return c.openArgs();
  }
  std::unique_ptr<CutProxy> proxy_;
};

// With nothing left of the press's deadline no connection is tried (nothing reaches the server and
// the look-up says it could not look) and a close sends no farewell and waits for nothing. With
// time left, both go as ever.
TEST_F(PressDeadlineBounds, NoConnectOrFarewellIsBegunPastWhatIsLeft) {
  struct Case {
    const char* what;
    int leftMs;
    bool opens, farewell;
  } cases[] = {
      {"seconds left", 5000, true, true},
      {"less than a second left", 800, true, true},
      {"nothing left", 0, false, false},
  };
  const DbConnection::OpenArgs login = throughProxy();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int setUps = seen("SET NAMES");
    DbConnection fresh;
    {
      DbAction press(c.leftMs);
      fresh.Open(login);
    }
    EXPECT_EQ(fresh.isOpen(), c.opens) << fresh.lastError().toStdString();
    EXPECT_EQ(seen("SET NAMES") > setUps, c.opens) << "a connect was begun with no time for it";
    if (!c.opens) {
      EXPECT_EQ(fresh.lastError(), cannotConnectText());
      fresh.Open(login);  // outside the press
      ASSERT_TRUE(fresh.isOpen()) << fresh.lastError().toStdString();
    }
    const int farewells = seen("olvenix_kerja_tutup");
    {
      DbAction press(c.leftMs);
      fresh.Close(QDeadlineTimer(DbConnection::kCloseWaitMs));
    }
    EXPECT_EQ(seen("olvenix_kerja_tutup") > farewells, c.farewell);
  }
}

// A statement under a bound of its own far longer than the press (a look-up's, the commit's) on a
// network gone silent is cut when the press's deadline comes, not at its own bound.
TEST_F(PressDeadlineBounds, AStatementOfALongerBoundEndsAtThePresssDeadline) {
  std::atomic<bool> done{false};
  std::atomic<bool> ok{true};
  std::atomic<bool> opened{false};
  const DbConnection::OpenArgs login = throughProxy();
  std::thread press([&] {
    DbConnection conn;
    conn.Open(login);
    opened = conn.isOpen();
    if (opened) {
      proxy_->breakNow(CutProxy::Silent, 120000);
      DbAction action(1500);
      StatementBound own(120000);
      ok = conn.Execute(QStringLiteral("DO 1"));
    }
    conn.Close(QDeadlineTimer(0));
    done = true;
  });
  const bool inTime = TestDb::waitUntil([&] { return done.load(); }, 20000);
  proxy_->upNow();
  press.join();
  ASSERT_TRUE(opened);
  EXPECT_TRUE(inTime) << "the statement waited for its own bound past the press's deadline";
  EXPECT_FALSE(ok);
}

}  // namespace
