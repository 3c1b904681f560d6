#pragma once
// The program's connection through a network the test can break (CutProxy): helpers of the tests
// of a posting or a status change whose commit answer is lost.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <functional>

#include "core/AppPaths.h"
#include "core/AppSettings.h"
#include "core/db/Koneksi.h"
#include "support/CutProxy.h"

namespace LostAnswer {

// The statements that make a posting stand: on a single server the folded commit call (a
// posting) or the plain COMMIT (a status change); on a connection that guards its transactions
// (a cluster node) the guarded commit.
inline const QByteArray kFoldedCommit = "CALL PostingCommit(";
inline const QByteArray kGuardedCommit = "CALL olvenix_tx_commit(";
inline const QByteArray kPlainCommit = "COMMIT";

// The statement that ends the posting on the program's connection: on a cluster node every
// transaction is guarded, so its commit is the guarded one whatever the road; a plain COMMIT is
// matched whole (a session's set-up names READ-COMMITTED).
inline std::function<bool(const QByteArray&)> atCommit(const QByteArray& commit) {
  const QByteArray c = KoneksiUtama().isClusterNode() ? kGuardedCommit : commit;
  if (c == kPlainCommit) return [](const QByteArray& sql) { return sql.trimmed() == kPlainCommit; };
  return CutProxy::containing(c);
}

// The program set up as an office's workstation whose server is reached over the network, the
// network being the proxy: conn.dat 1, the office server's address 127.0.0.1 and the proxy's port,
// the lock wait `lockWait` (a statement's bound is that and the answer margin); KoneksiUtama
// opened as the program opens it, guarding its transactions as a cluster node's do when `guarded`.
// Every connection the program opens (a look-up's included) goes through the proxy.
inline void openThrough(const CutProxy& proxy, int lockWait = DbOptions::kDefaultLockWait, bool guarded = false) {
  QFile ini(QDir(AppPaths::programDir()).filePath(QStringLiteral("olvenix.ini")));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(ini.readAll());
  ini.close();
  text.replace(QRegularExpression(QStringLiteral("(?m)^host1=.*$")), QStringLiteral("host1=127.0.0.1"));
  text.replace(QRegularExpression(QStringLiteral("(?m)^port1=.*$")), QStringLiteral("port1=%1").arg(proxy.port()));
  text.replace(QRegularExpression(QStringLiteral("(?m)^socket=.*$")), QStringLiteral("socket="));
  text.replace(QRegularExpression(QStringLiteral("(?m)^lock_wait=.*$")), QStringLiteral("lock_wait=%1").arg(lockWait));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ini.write(text.toUtf8());
  ini.close();
  QFile conn(AppPaths::connDatPath());
  ASSERT_TRUE(conn.open(QIODevice::WriteOnly | QIODevice::Truncate));
  conn.write("1\n");
  conn.close();
  AppSettings::reload();
  KoneksiUtama().Close();
  QString failure;
  ASSERT_TRUE(BukaKoneksiUtama(&failure)) << failure.toStdString();
  ASSERT_EQ(KoneksiUtama().openArgs().port, proxy.port());
  KoneksiUtama().setGuardTransactions(guarded);
}

// The network back: the proxy takes connections again within its next turn (50 ms).
inline void waitUntilUp(const CutProxy& proxy) {
  while (proxy.down()) QThread::msleep(100);
  QThread::msleep(200);
}

}  // namespace LostAnswer
