#pragma once
// The program reaches the test server over a network the test can break: a CutProxy, set as the
// office LAN's server in the program's settings (conn.dat 1, host1 and port1), and KoneksiUtama
// opened through it as the program opens a TCP server. Every fresh connection (an entry's look-up,
// the older single look after a lost commit) goes the same way. When it goes, the settings point
// at the test server again and KoneksiUtama is opened straight to it, as the fixture left them.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include "core/AppPaths.h"
#include "core/AppSettings.h"
#include "core/db/Koneksi.h"
#include "support/CutProxy.h"
#include "support/TestDb.h"

// The three ways an entry's commit answer is lost that every road's test walks: the network down
// for seconds (the look-up finds the entry: done), down past the look (not known, then found by
// the same entry's second press), silent for seconds (found once the statement's bound cut it).
// boundMs 0: the statements' own bound.
struct LostAnswerCut {
  const char* name;
  CutProxy::Mode mode;
  int downMs, boundMs;
  bool notKnown;
};
inline const LostAnswerCut kLostAnswerCuts[] = {
    {"down for seconds", CutProxy::Drop, 3000, 0, false},
    {"down past the look", CutProxy::Drop, 9000, 4000, true},
    {"silent for seconds", CutProxy::Silent, 4000, 3000, false},
};

class ThroughProxy {
public:
  ThroughProxy() : proxy(TestDb::socket().toUtf8()) {
    const QString ini = QDir(AppPaths::programDir()).filePath(QStringLiteral("olvenix.ini"));
    QFile f(ini);
    if (f.open(QIODevice::ReadOnly)) iniWas_ = f.readAll();
    f.close();
    QString text = QString::fromUtf8(iniWas_);
    text.replace(QRegularExpression(QStringLiteral("\nhost1=[^\n]*")), QStringLiteral("\nhost1=127.0.0.1"));
    text.replace(QRegularExpression(QStringLiteral("\nport1=[^\n]*")), QStringLiteral("\nport1=%1").arg(proxy.port()));
    write(ini, text.toUtf8());
    write(AppPaths::connDatPath(), "1\n");
    AppSettings::reload();
    const AppSettings& s = AppSettings::current();
    KoneksiUtama().Close();
    KoneksiUtama().Open(QStringLiteral("127.0.0.1"), s.dbUser, s.dbPassword, QStringLiteral("dizurizo-adm"),
                        proxy.port(), DbOptions{});
    if (!KoneksiUtama().isOpen()) ADD_FAILURE() << "cannot open through the proxy";
  }
  ~ThroughProxy() {
    KoneksiUtama().Close();
    write(QDir(AppPaths::programDir()).filePath(QStringLiteral("olvenix.ini")), iniWas_);
    write(AppPaths::connDatPath(), "0\n");
    AppSettings::reload();
    TestDb::openAsApp(KoneksiUtama());
  }
  ThroughProxy(const ThroughProxy&) = delete;
  ThroughProxy& operator=(const ThroughProxy&) = delete;

  // Waits (a generous bound: "does not hang") until the network is back.
  void waitUp() {
    for (int i = 0; i < 600 && proxy.down(); ++i) QThread::msleep(50);
    ASSERT_FALSE(proxy.down());
  }

  CutProxy proxy;

private:
  static void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
  }
  QByteArray iniWas_;
};
