#pragma once
// The program's connection through a network the test can break (CutProxy): helpers of the tests
// of a posting or a status change whose commit answer is lost.

#include <gtest/gtest.h>
#include <QThread>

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

// KoneksiUtama through the proxy, with the program's login; `lockWait`: the connection's wait (its
// statements' bound is that and the answer margin).
inline void openThrough(const CutProxy& proxy, int lockWait = DbOptions::kDefaultLockWait, bool guarded = false) {
  const AppSettings& s = AppSettings::current();
  DbOptions o;
  o.lockWait = lockWait;
  KoneksiUtama().Close();
  KoneksiUtama().Open(QStringLiteral("127.0.0.1"), s.dbUser, s.dbPassword, QStringLiteral("dizurizo-adm"), proxy.port(),
                      o);
  ASSERT_TRUE(KoneksiUtama().isOpen()) << KoneksiUtama().lastError().toStdString();
  KoneksiUtama().setGuardTransactions(guarded);
}

// The network back: the proxy takes connections again within its next turn (50 ms).
inline void waitUntilUp(const CutProxy& proxy) {
  while (proxy.down()) QThread::msleep(100);
  QThread::msleep(200);
}

}  // namespace LostAnswer
