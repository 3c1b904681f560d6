#pragma once
// The program's connection through a network the test can break (CutProxy): helpers of the tests
// of a posting or a status change whose commit answer is lost.

#include <gtest/gtest.h>
#include <QThread>
#include <functional>

#include "core/db/Koneksi.h"
#include "support/CutProxy.h"
#include "support/ProgramThroughProxy.h"
#include "support/TestDb.h"

namespace LostAnswer {

// The statements that make a posting stand: on a single server the folded commit call (a
// posting: PostingCommit, or PostingCommitEntri with its entry's key) or the plain COMMIT (a status
// change); on a connection that guards its transactions (a cluster node) the guarded commit.
inline const QByteArray kFoldedCommit = "CALL PostingCommit";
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
// network being the proxy, with the lock wait `lockWait` (ProgramThroughProxy::pointAt).
inline void openThrough(const CutProxy& proxy, int lockWait = ProgramThroughProxy::kLockWait, bool guarded = false) {
  ProgramThroughProxy::pointAt(proxy, lockWait, guarded);
}

// The network back: the proxy takes connections again within its next turn (50 ms).
inline void waitUntilUp(const CutProxy& proxy) {
  while (proxy.down()) QThread::msleep(100);
  QThread::msleep(200);
}

// The network back now, once the test has seen what it wanted of the break.
inline void bringBack(CutProxy& proxy) {
  proxy.upNow();
  waitUntilUp(proxy);
}

// The legs' keys the server holds, in order, and those of them not in `before`.
inline QStringList legKeys() {
  QStringList keys;
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open("SELECT trans_id FROM data_tabungan_trans ORDER BY trans_id", TestDb::admin()));
  for (; !rs.AtEnd(); rs.MoveNext()) keys << rs.text("trans_id");
  return keys;
}

inline QStringList newKeys(const QStringList& before) {
  QStringList out;
  for (const QString& k : legKeys())
    if (!before.contains(k)) out << k;
  return out;
}

// What an entry's key stands under (NULL: no row holds it).
inline QVariant entryResult(const QString& key) {
  return TestDb::scalar("SELECT entri_hasil FROM set_entri WHERE entri_kunci = ?", {key});
}

}  // namespace LostAnswer
