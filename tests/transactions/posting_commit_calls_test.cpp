// The calls that end a teller's posting on a single server: an error from a commit call always
// means that nothing committed, so a release of the locks that fails after the COMMIT is no error
// of the call.
#include <gtest/gtest.h>

#include "TransFixture.h"
#include "core/db/PostingEntry.h"
#include "transactions/TellerService.h"

using namespace TransFixture;

namespace {

const QDate kHari(2024, 5, 10);

// What the key stands under (NULL: no row holds it).
QVariant entryResult(const QString& key) {
  return TestDb::scalar("SELECT entri_hasil FROM set_entri WHERE entri_kunci = ?", {key});
}

// An error from a commit call means that nothing committed: a release of the locks that fails
// after the COMMIT (locks named in no form the posting's calls write) leaves the call without an
// error, and the row and the key written before it stand.
class CommitCalls : public TransTest {};

TEST_F(CommitCalls, AReleaseThatFailsAfterTheCommitIsNoErrorOfTheCall) {
  struct Case {
    const char* call;
    QString sql;
    bool key;
  } cases[] = {{"PostingCommitEntri", QStringLiteral("CALL PostingCommitEntri(?, ?, ?, ?)"), true},
               {"PostingCommit", QStringLiteral("CALL PostingCommit(?)"), false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const QString id = QStringLiteral("010120240510000%1").arg(++n);
    const QString key = PostingEntry::drawKey();
    DbConnection app;
    TestDb::openAsApp(app);
    ASSERT_TRUE(app.Execute(QStringLiteral("START TRANSACTION")));
    ASSERT_TRUE(app.Execute(
        QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                       "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_status, "
                       "trans_reg_date, trans_reg_time, trans_reg_alias, trans_uraian) "
                       "VALUES (?, ?, '01', '01', ?, ?, 7000, 0, 0, NOW(), NOW(), 'kasir', 'uji')"),
        {id, kHari, kA, kCifA}));
    QVariantList params{QStringLiteral("abc")};
    if (c.key) params << key << Teller::kEntryKind << id;
    EXPECT_TRUE(app.Execute(c.sql, params)) << app.lastError().toStdString();
    ASSERT_TRUE(app.Execute(QStringLiteral("ROLLBACK")));  // nothing left to undo
    app.Close();
    EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id = ?", {id}), 1);
    if (c.key) {
      EXPECT_EQ(entryResult(key).toString(), id);
    }
  }
}

}  // namespace
