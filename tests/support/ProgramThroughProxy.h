#pragma once
// The program reaching the test server over a network the test can break: a CutProxy set as the
// office LAN's server in the program's settings (conn.dat 1, host1 127.0.0.1 and port1 the proxy's
// port, no socket) with a short lock wait, and KoneksiUtama opened as the program opens it. Every
// connection the program opens from its settings (an entry's look-up included) goes the same way.
// When it goes, the network is up again, the settings are as they were and KoneksiUtama is opened
// straight to the test server, as the fixture left it.
//
// The bounds are short, so that a test waits seconds, not the production figures: a statement of
// the window's thread waits at most the lock wait and the answer margin, or a StatementBound the
// test arms around the action it cuts (kBoundMs); the look-up after a lost commit answer goes on
// what is left of that bound, and at least its least (never past the bound). The figures below
// tell a test how long to keep the network down to be past the look, and for how long at most
// to be found within it.

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include "core/AppPaths.h"
#include "core/AppSettings.h"
#include "core/Session.h"
#include "core/db/DbConnection.h"
#include "core/db/Koneksi.h"
#include "support/CutProxy.h"
#include "support/TestDb.h"

class ProgramThroughProxy {
public:
  // Seconds of the program's lock wait while it goes through the proxy.
  static constexpr int kLockWait = 2;
  // The bound a test arms around the action whose answer it cuts (StatementBound): the cut
  // statement waits this long at most, and the look-up after a lost commit answer ends within it
  // after the commit was sent (or, when the statement itself was cut at its bound, this long after).
  static constexpr int kBoundMs = 3000;
  // A network down this long from a commit's answer is still down when the look-up of an action
  // under a bound of boundMs has ended: dropped at the answer (the look ends within the bound), or
  // silent (the statement cut at the bound, then the look as long again); with 3 s to spare for a
  // loaded machine.
  static constexpr int pastTheLookDroppedMs(int boundMs = kBoundMs) { return boundMs + 3000; }
  static constexpr int pastTheLookSilentMs(int boundMs = kBoundMs) { return 2 * boundMs + 3000; }

  explicit ProgramThroughProxy(int lockWait = kLockWait, bool guarded = false)
      : proxy(TestDb::socket().toUtf8()) {
    QFile ini(iniPath());
    if (ini.open(QIODevice::ReadOnly)) iniWas_ = ini.readAll();
    QFile conn(AppPaths::connDatPath());
    if (conn.open(QIODevice::ReadOnly)) connWas_ = conn.readAll();
    networkWas_ = session().xNetwork;
    reopen(lockWait, guarded);
  }
  ~ProgramThroughProxy() {
    waitUp();
    KoneksiUtama().Close(QDeadlineTimer(500));
    KoneksiUtama().setGuardTransactions(false);
    write(iniPath(), iniWas_);
    write(AppPaths::connDatPath(), connWas_);
    AppSettings::reload();
    session().xNetwork = networkWas_;
    TestDb::openAsApp(KoneksiUtama());
  }
  ProgramThroughProxy(const ProgramThroughProxy&) = delete;
  ProgramThroughProxy& operator=(const ProgramThroughProxy&) = delete;

  // The settings point at the proxy with the lock wait `lockWait`, and KoneksiUtama is opened
  // again through it as the program opens it, guarding its transactions as a cluster node's do
  // when `guarded`.
  void reopen(int lockWait = kLockWait, bool guarded = false) { pointAt(proxy, lockWait, guarded); }

  // The same for a proxy of the test's own: the program's settings (olvenix.ini, conn.dat) point
  // at it, and KoneksiUtama is opened through it. The test puts the settings back (or its
  // fixture's program folder goes with it).
  static void pointAt(const CutProxy& proxy, int lockWait = kLockWait, bool guarded = false) {
    QFile ini(iniPath());
    if (!ini.open(QIODevice::ReadOnly)) ADD_FAILURE() << "no settings at " << iniPath().toStdString();
    QString text = QString::fromUtf8(ini.readAll());
    ini.close();
    text.replace(QRegularExpression(QStringLiteral("(?m)^host1=.*$")), QStringLiteral("host1=127.0.0.1"));
    text.replace(QRegularExpression(QStringLiteral("(?m)^port1=.*$")), QStringLiteral("port1=%1").arg(proxy.port()));
    text.replace(QRegularExpression(QStringLiteral("(?m)^socket=.*$")), QStringLiteral("socket="));
    text.replace(QRegularExpression(QStringLiteral("(?m)^lock_wait=.*$")), QStringLiteral("lock_wait=%1").arg(lockWait));
    write(iniPath(), text.toUtf8());
    write(AppPaths::connDatPath(), "1\n");
    AppSettings::reload();
    KoneksiUtama().Close(QDeadlineTimer(500));
    QString failure;
    if (!BukaKoneksiUtama(&failure)) ADD_FAILURE() << "cannot open through the proxy: " << failure.toStdString();
    if (KoneksiUtama().openArgs().port != proxy.port()) ADD_FAILURE() << "KoneksiUtama does not go through the proxy";
    KoneksiUtama().setGuardTransactions(guarded);
  }

  // Another connection of the program's login through the proxy, with the lock wait `lockWait`.
  void open(DbConnection& conn, int lockWait = kLockWait) const { open(proxy, conn, lockWait); }
  static void open(const CutProxy& proxy, DbConnection& conn, int lockWait = kLockWait) {
    const AppSettings& s = AppSettings::current();
    DbOptions o;
    o.lockWait = lockWait;
    conn.Open(QStringLiteral("127.0.0.1"), s.dbUser, s.dbPassword, QStringLiteral("dizurizo-adm"), proxy.port(), o);
    if (!conn.isOpen()) ADD_FAILURE() << "cannot open through the proxy: " << conn.lastError().toStdString();
  }

  // Until the network passes again (a broken one comes back after its downMs; a generous bound:
  // "does not hang"), and the proxy's next turn.
  void waitUp() {
    QElapsedTimer t;
    t.start();
    while (proxy.down() && t.elapsed() < 60000) QThread::msleep(50);
    EXPECT_FALSE(proxy.down()) << "the network did not come back";
    QThread::msleep(100);
  }

  // The network back now (the rest of the break not waited for), and the proxy's next turn.
  void backNow() {
    proxy.upNow();
    waitUp();
  }

  CutProxy proxy;

private:
  static QString iniPath() { return QDir(AppPaths::programDir()).filePath(QStringLiteral("olvenix.ini")); }
  static void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(bytes);
  }
  QByteArray iniWas_, connWas_;
  QString networkWas_;
};
