#pragma once
// Client servers for the tools' tests: two live MariaDB servers of our own on 127.0.0.2 and
// 127.0.0.3 (versions "1.1.1" and "2.0.5"), a dead host on 127.0.0.4 (a listener that never
// greets) and a refused host on 127.0.0.5 (nothing listens), all on one port. Started by the first
// suite that needs them, stopped by their process ids when the test binary ends.

#include <QString>

#include "support/TestDb.h"

namespace RemoteFixture {
inline const QString kLiveA = QStringLiteral("127.0.0.2");
inline const QString kLiveB = QStringLiteral("127.0.0.3");
inline const QString kDead = QStringLiteral("127.0.0.4");
inline const QString kRefused = QStringLiteral("127.0.0.5");
void start();
void stop();
int port();
// Live server A offers TLS with a certificate for its address issued by caFile(); B offers none.
// otherCaFile() issued no certificate of the fixture.
QString caFile();
QString otherCaFile();
// Root on a live server (checks only).
QString rootScalar(const QString& address, const QString& sql);
void rootExec(const QString& address, const QString& sql);
// The settings the tools run with in tests: the shipped login, the fixture's port, short time-outs.
void useSettings(int workers = 1);
// Registry rows: servers 1 A, 2 B, 3 dead, 4 refused, 5 withdrawn A; definitions 1 (report),
// 3 (ratio) and 5 ("olvtest"), each linked to servers 1-5.
void seedRegistry();
}  // namespace RemoteFixture

class RemoteTest : public DbTest {
protected:
  static void SetUpTestSuite() { RemoteFixture::start(); }
  void SetUp() override {
    DbTest::SetUp();
    RemoteFixture::useSettings();
  }
};
