#pragma once
// The program's main connection through a network the test can break: the settings' network code
// 1 points at a CutProxy in front of the test server, with a short lock wait so that a statement's
// bound (the lock wait and its margin) and a look-up after a lost answer end in seconds. Every
// connection the program opens from its settings (a look-up's fresh ones too) goes through it.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "core/AppPaths.h"
#include "core/AppSettings.h"
#include "core/db/DbConnection.h"
#include "core/db/Koneksi.h"
#include "support/CutProxy.h"
#include "support/TestDb.h"

class CutNetwork {
public:
  // Seconds of the lock wait: a statement of the window's thread is answered within it and
  // DbConnection::kAnswerMarginSeconds, and a look-up after a lost answer goes on that long.
  static constexpr int kLockWait = 2;
  static constexpr int kBoundMs = (kLockWait + DbConnection::kAnswerMarginSeconds) * 1000;

  CutNetwork() : proxy(TestDb::socket().toUtf8()) {
    writeSettings(QStringLiteral("1"), true);
    KoneksiUtama().Close();
    QString failure;
    if (!BukaKoneksiUtama(&failure)) ADD_FAILURE() << "cannot open through the proxy: " << failure.toStdString();
  }
  ~CutNetwork() {
    waitUp();
    KoneksiUtama().Close(QDeadlineTimer(500));
    writeSettings(QStringLiteral("0"), false);
    TestDb::openAsApp(KoneksiUtama());
  }
  // Until the network passes again (a broken one comes back after its downMs).
  void waitUp() {
    for (int i = 0; i < 600 && proxy.down(); ++i) QThread::msleep(100);
  }

  CutProxy proxy;

private:
  void writeSettings(const QString& code, bool throughProxy) {
    TestDb::installProgramConfig(AppPaths::programDir(), code);
    if (!throughProxy) return;
    const QString path = QDir(AppPaths::programDir()).filePath(QStringLiteral("olvenix.ini"));
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QString ini = QString::fromUtf8(f.readAll());
    f.close();
    ini.replace(QStringLiteral("host1=lan-server"), QStringLiteral("host1=127.0.0.1"));
    ini.replace(QStringLiteral("port1=3636"), QStringLiteral("port1=%1").arg(proxy.port()));
    ini.replace(QStringLiteral("lock_wait=20"), QStringLiteral("lock_wait=%1").arg(kLockWait));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(ini.toUtf8());
    f.close();
    AppSettings::reload();
  }
};
