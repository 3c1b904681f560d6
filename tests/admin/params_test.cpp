// The application parameters: exact keys, one row per key, a failed save keeps the old value,
// a long value saved from the editor is stored whole.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "admin/AppParamService.h"
#include "admin/frmSetupApp.h"
#include "core/Parameters.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

// Checks how application parameters are stored, through AppParamService and through the
// frmSetupApp editor, by reading set_app back and calling the GetAppInfo SQL function. Each save
// builds a new service on the main connection, and rowsOf lists every row stored under one exact
// key. A failed save is forced with a BEFORE INSERT trigger that signals an error. The trigger is
// dropped straight after that save, so later steps see a normal table. The editor cases record
// message boxes with MessageScript and press the save button with QTest.
class ParamsTest : public DbTest {
protected:
  ServiceOutcome save(QString key, QString value) { return AppParamService(KoneksiUtama()).save(key, value); }
  // The values stored under exactly this key, oldest row first.
  QStringList rowsOf(const QString& key) {
    QStringList out;
    // Casting both sides to BINARY makes the match independent of the column's collation, so
    // "kantor" and "Kantor" are separate keys.
    const QString where = QStringLiteral(" FROM set_app WHERE CAST(app_case AS BINARY) = CAST(? AS BINARY)");
    // The rows are counted first, then fetched one by one with OFFSET i in app_id order. For two
    // rows that is OFFSET 0 and then OFFSET 1, so a duplicate shows as a second list entry instead
    // of hiding behind the first.
    const int n = TestDb::count(QStringLiteral("SELECT COUNT(*)") + where, {key});
    for (int i = 0; i < n; ++i)
      out << TestDb::scalar(
                 QStringLiteral("SELECT app_text") + where + QStringLiteral(" ORDER BY app_id LIMIT 1 OFFSET ?"),
                 {key, i})
                 .toString();
    return out;
  }
};

TEST_F(ParamsTest, KeysCompareExactlyAndKeepOneRow) {
  // The save trims key and value, so this lands under "kantor" with the value "yayasan kecil".
  ASSERT_TRUE(save("  kantor ", " yayasan kecil ").ok());
  EXPECT_EQ(rowsOf("kantor"), QStringList{"yayasan kecil"});
  // The fixture's own "Kantor" row must be left alone by a save under the lower-case key.
  EXPECT_EQ(rowsOf("Kantor"), QStringList{"PONDOK PESANTREN CONTOH"});  // untouched
  ASSERT_TRUE(save("Kantor", "PONDOK O'NEIL").ok());
  // Two saves under one key must leave a single row that holds the later value.
  ASSERT_TRUE(save("Kantor", "PONDOK BARU").ok());
  EXPECT_EQ(rowsOf("Kantor"), QStringList{"PONDOK BARU"});
  EXPECT_EQ(TestDb::scalar("SELECT GetAppInfo('Kantor')").toString(), "PONDOK BARU");
  EXPECT_EQ(TestDb::scalar("SELECT GetAppInfo('kantor')").toString(), "yayasan kecil");
  // LoadParameter rereads set_app into the session, so xNamaKantor shows the newest "Kantor"
  // value.
  ASSERT_TRUE(LoadParameter());
  EXPECT_EQ(session().xNamaKantor, "PONDOK BARU");
  // An empty key is a key like any other.
  ASSERT_TRUE(save("", "").ok());
  EXPECT_EQ(rowsOf(""), QStringList{""});
}

TEST_F(ParamsTest, LongValuesAndAFailedSaveKeepsTheOldValue) {
  // A query fragment followed by 100 KiB of 'x'. The expected value uses trimmed() because the
  // save trims.
  const QString query = QStringLiteral("AND trans_uraian LIKE '%pondok%' ") + QString(100 * 1024, QLatin1Char('x'));
  ASSERT_TRUE(save("QueryPondok", query).ok()) << KoneksiUtama().lastError().toStdString();
  EXPECT_EQ(rowsOf("QueryPondok"), QStringList{query.trimmed()});
  // The trigger rejects inserts only. If the old value survives, then any removal the save made
  // before its insert was undone along with it.
  TestDb::exec(
      "CREATE TRIGGER set_app_gagal BEFORE INSERT ON set_app FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'tidak bisa'");
  const ServiceOutcome r = save("QueryPondok", "lain");
  TestDb::exec("DROP TRIGGER set_app_gagal");
  EXPECT_EQ(r.kind, ServiceOutcome::ServerError);
  EXPECT_EQ(rowsOf("QueryPondok"), QStringList{query.trimmed()});
}

TEST_F(ParamsTest, EditorLoadsARowByClickAndSavesTrimmed) {
  MessageScript msgs;
  frmSetupApp f;
  f.Form_Load();
  // The fixture's set_app holds five rows.
  ASSERT_EQ(f.ListView1->rowCount(), 5);
  f.ListView1->setCurrentIndex(f.ListView1->model()->index(0, 1));
  // pickRow copies the current row into the text boxes.
  f.pickRow();
  EXPECT_FALSE(f.txtCase->text().isEmpty());
  f.txtCase->setText(" VaPrefix ");
  f.txtText->setText(" 9990 ");
  QTest::mouseClick(f.Command2, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), "Data telah disimpan");
  // A successful save clears the boxes.
  EXPECT_TRUE(f.txtCase->text().isEmpty());
  EXPECT_EQ(rowsOf("VaPrefix"), QStringList{"9990"});
  // With the table emptied and the list reloaded, pickRow has nothing to take and says so.
  TestDb::exec("DELETE FROM set_app");
  f.DataApp();
  f.pickRow();
  EXPECT_EQ(msgs.last(), "Tidak ada data!");
}

TEST_F(ParamsTest, EditorSavesAValueLongerThanALineBoxWhole) {
  // Longer than a line box usually holds (32,767), with characters outside the basic plane.
  const QString value = QStringLiteral("AND trans_uraian LIKE '%pondok%' ") + QString(40000, QLatin1Char('x')) +
                        QString::fromUtf8("\xF0\x9F\x93\x9A akhir");
  // The row is seeded directly, so it reaches the editor untrimmed and unchanged.
  TestDb::exec("INSERT INTO set_app (app_case, app_text) VALUES ('QueryPondok', ?)", {value});
  MessageScript msgs;
  frmSetupApp f;
  f.Form_Load();
  const int row = f.ListView1->findRow(1, "QueryPondok");
  ASSERT_GE(row, 0);
  f.ListView1->setCurrentRow(row);
  f.pickRow();
  // The line box must hold the whole value, including the characters outside the basic plane at
  // its end.
  EXPECT_EQ(f.txtText->text(), value);
  QTest::mouseClick(f.Command2, Qt::LeftButton);
  // Exactly one message, the save confirmation.
  EXPECT_EQ(msgs.texts(), QStringList{"Data telah disimpan"});
  EXPECT_EQ(rowsOf("QueryPondok"), QStringList{value});
}

}  // namespace
