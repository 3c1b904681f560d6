// Reading a row's cells by index (textAt, moneyAt, dateTimeTextAt) gives what reading them by
// name gives, on a streamed row (read from the server's text) and on a buffered one alike.
#include <QDateTime>

#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "support/TestDb.h"

namespace {

class RecordCellsTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec(
        "CREATE TABLE IF NOT EXISTS t_cells (id INT PRIMARY KEY, nama VARCHAR(30) NULL, jumlah DECIMAL(18,2) NULL, "
        "status TINYINT NULL, tgl DATETIME NULL, tgl3 DATETIME(3) NULL, hari DATE NULL, isi BLOB NULL)");
    TestDb::grantToProgram(QStringLiteral("t_cells"));
    TestDb::exec("DELETE FROM t_cells");
    TestDb::exec(
        "INSERT INTO t_cells VALUES "
        "(1, 'Siti Aminah \xC3\xA9', 1234567.50, 1, '2026-12-05 08:03:09', '2026-12-05 08:03:09.250', '2026-02-28', "
        "'ab'), "
        "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
        "(3, '', -0.05, 0, '0999-01-05 23:59:59', '2026-01-01 00:00:00.000', '2024-02-29', ''), "
        "(4, '12.3x', 99999999999999.99, -7, '2024-02-29 00:00:00', NULL, NULL, NULL)");
  }
  void TearDown() override {
    TestDb::exec("DROP TABLE IF EXISTS t_cells");
    DbTest::TearDown();
  }
};

// What Bills' lists show of a date and time read by name.
QString serverTextByName(const DbRecordSource& rs, const QString& name) {
  const QVariant v = rs.Value(name);
  if (v.isNull()) return QString();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  return v.toString();
}

const QString kSelect = QStringLiteral(
    "SELECT id, nama, jumlah, status, tgl, tgl3, hari, isi, '0' AS Bayar, "
    "IF(status = 1, 'Lunas', 'Belum') AS Status2, COALESCE(nama, '') AS Nama2 FROM t_cells ORDER BY id");

// Every column of every row read by index beside the same read by name; the rows seen.
int compareRows(const DbRecordSource& rs) {
  const int id = rs.integer(QStringLiteral("id"));
  for (int c = 0; c < rs.columnCount(); ++c) {
    const QString name = rs.columnName(c);
    SCOPED_TRACE(QStringLiteral("row %1, column %2").arg(id).arg(name).toStdString());
    EXPECT_EQ(rs.textAt(c), rs.text(name));
    EXPECT_EQ(rs.moneyAt(c), rs.money(name));
    EXPECT_EQ(rs.dateTimeTextAt(c), serverTextByName(rs, name));
  }
  // outside the result: nothing, as an unknown name gives
  EXPECT_EQ(rs.textAt(-1), QString());
  EXPECT_EQ(rs.textAt(rs.columnCount()), QString());
  EXPECT_EQ(rs.moneyAt(-1), Money());
  EXPECT_EQ(rs.dateTimeTextAt(-1), QString());
  return 1;
}

}  // namespace

TEST_F(RecordCellsTest, CellsReadByIndexEqualCellsReadByName) {
  for (const bool streamed : {true, false}) {
    SCOPED_TRACE(streamed ? "streamed" : "buffered");
    DbRecordSource rs;
    int rows = 0;
    const auto each = [&rows](const DbRecordSource& row) {
      rows += compareRows(row);
      return true;
    };
    ASSERT_TRUE(streamed ? rs.OpenStream(kSelect, KoneksiUtama(), {}, each)
                         : rs.OpenEach(kSelect, KoneksiUtama(), {}, each));
    EXPECT_EQ(rows, 4);
  }
}

TEST_F(RecordCellsTest, ADateAndTimeReadsInBothForms) {
  // the value's own text and the server's form, with NULL as nothing
  struct Case {
    int id;
    const char *iso, *server;
  };
  const Case cases[] = {{1, "2026-12-05T08:03:09.000", "2026-12-05 08:03:09"},
                        {2, "", ""},
                        {3, "0999-01-05T23:59:59.000", "0999-01-05 23:59:59"},
                        {4, "2024-02-29T00:00:00.000", "2024-02-29 00:00:00"}};
  DbRecordSource rs;
  int i = 0;
  ASSERT_TRUE(rs.OpenStream(QStringLiteral("SELECT tgl FROM t_cells ORDER BY id"), KoneksiUtama(), {},
                            [&](const DbRecordSource& row) {
                              const Case& c = cases[i++];
                              SCOPED_TRACE(c.id);
                              EXPECT_EQ(row.textAt(0), QString::fromLatin1(c.iso));
                              EXPECT_EQ(row.dateTimeTextAt(0), QString::fromLatin1(c.server));
                              return i < 4;
                            }));
  EXPECT_EQ(i, 4);
}
