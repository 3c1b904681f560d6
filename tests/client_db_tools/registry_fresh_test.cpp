// The registry's editors opened from a listed row show the record as it is now, not the list's
// copy: a save from them keeps what another administrator changed after the list was read.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "client_db_tools/RegistryEditors.h"
#include "core/db/Koneksi.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

class RegistryFreshTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec(QStringLiteral(
        "INSERT INTO data_bpr_master (server_id, server_ip, server_nama, server_kota, server_status, "
        "server_username, server_password) VALUES (1, '10.0.0.1', 'BPR SATU', 'BOGOR', 1, 'qor', 'rahasia-1')"));
    TestDb::exec(
        QStringLiteral("INSERT INTO data_aplikasi_master (aplikasi_id, aplikasi_nama, aplikasi_keterangan, "
                       "aplikasi_status) VALUES (5, 'Core', 'inti', 1)"));
    TestDb::exec(
        QStringLiteral("INSERT INTO data_database_master (database_id, database_nama, database_user, "
                       "database_password, database_keterangan, database_status) VALUES (7, 'db', 'u', "
                       "'rahasia', 'k', 1)"));
    TestDb::exec(QStringLiteral("INSERT INTO data_database_bpr (bpr_database, bpr_kode) VALUES (7, 1)"));
  }
};

TEST_F(RegistryFreshTest, AnEditorOpenedFromAListedRowShowsTheRecordAsItIsNow) {
  struct Case {
    const char* what;
    const char* change;              // another administrator's, after the list was read
    std::function<QDialog*()> open;  // on the list's row as it was read
    const char* box;
    const char* shown;
    const char* stored;  // read back after the editor's save
    const char* after;
  };
  const Case cases[] = {
      {"server", "UPDATE data_bpr_master SET server_nama = 'BPR SATU BARU', server_status = 9 WHERE server_id = 1",
       [] {
         return new frmSetupBpr("edit", {"", "1", "10.0.0.1", "BPR SATU", "BOGOR", "AKTIF", "1"});
       },
       "txtNama", "BPR SATU BARU",
       "SELECT CONCAT_WS('|', server_nama, server_status) FROM data_bpr_master WHERE server_id = 1", "BPR SATU BARU|9"},
      {"application", "UPDATE data_aplikasi_master SET aplikasi_keterangan = 'inti baru' WHERE aplikasi_id = 5",
       [] {
         return new frmSetupAplikasi("edit", {"", "5", "Core", "inti", "AKTIF", "1"});
       },
       "txtKeterangan", "inti baru", "SELECT aplikasi_keterangan FROM data_aplikasi_master WHERE aplikasi_id = 5",
       "inti baru"},
      {"definition", "UPDATE data_database_master SET database_nama = 'db2' WHERE database_id = 7",
       [] {
         return new frmDatabase("edit", {"", "7", "db", "k", "AKTIF", "1", "", ""});
       },
       "txtNama", "db2", "SELECT database_nama FROM data_database_master WHERE database_id = 7", "db2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb::exec(QString::fromUtf8(c.change));
    MessageScript msgs;
    std::unique_ptr<QDialog> d(c.open());
    EXPECT_EQ(d->findChild<QLineEdit*>(QLatin1String(c.box))->text(), QString::fromUtf8(c.shown));
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("cmdSimpan")), Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), QStringList{"Data telah disimpan"});
    EXPECT_EQ(TestDb::scalar(QString::fromUtf8(c.stored)).toString(), QString::fromUtf8(c.after));
  }
}

// A record deleted after the list was read: the editor says so and offers no save.
TEST_F(RegistryFreshTest, AnEditorOpenedOnARecordGoneSinceSaysSo) {
  TestDb::exec("DELETE FROM data_aplikasi_master WHERE aplikasi_id = 5");
  MessageScript msgs;
  frmSetupAplikasi f("edit", {"", "5", "Core", "inti", "AKTIF", "1"});
  EXPECT_EQ(msgs.texts(), QStringList{"Data tidak ditemukan!"});
  EXPECT_EQ(f.txtNama->text(), "");
  EXPECT_FALSE(f.cmdSimpan->isEnabled());
}

}  // namespace
