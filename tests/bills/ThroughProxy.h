#pragma once
// The program's main connection (KoneksiUtama) reached over a network the test can break: a
// CutProxy between it and the test server, opened as the program opens a TCP server (host and
// port, the program's login). The fresh connections of an entry's look-up go the same way. When
// it goes, KoneksiUtama is opened again straight to the test server, as the fixture opened it.

#include <QThread>

#include "core/AppSettings.h"
#include "core/db/Koneksi.h"
#include "support/CutProxy.h"
#include "support/TestDb.h"

class ThroughProxy {
public:
  ThroughProxy() : proxy(TestDb::socket().toUtf8()) {
    const AppSettings& s = AppSettings::current();
    KoneksiUtama().Close();
    KoneksiUtama().Open(QStringLiteral("127.0.0.1"), s.dbUser, s.dbPassword, QStringLiteral("dizurizo-adm"),
                        proxy.port(), DbOptions{});
    if (!KoneksiUtama().isOpen()) ADD_FAILURE() << "cannot open through the proxy";
  }
  ~ThroughProxy() {
    KoneksiUtama().Close();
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
};
