// The lines of a printout (an account statement, a passbook page) are numbered by the server as
// they are written: through the views the program's login writes them by, no session can give a
// line a number of its own. One statement that gave the shared work table's counter the largest
// number would stop every clerk's printouts (the next line has no number left) until the server
// restarts.
#include <gtest/gtest.h>

#include "TransFixture.h"
#include "core/db/DbRecordSource.h"

namespace {

struct View {
  const char* name;
  const char* table;    // the work table behind it
  const char* columns;  // one line's columns as the program writes them
  const char* values;
};

const View kViews[] = {
    {"temp_tab_mutasi", "kerja_temp_tab_mutasi", "temp_id, temp_tanggal, temp_kode, temp_uraian",
     "'0101202405100001', '2024-05-10', '01', 'setoran'"},
    {"temp_tabungan_mutasi", "kerja_temp_tabungan_mutasi", "temp_no, temp_tanggal, temp_sandi, temp_user",
     "1, '2024-05-10', '01', 'kasir'"},
};

// What a session of the login might send to give a line its number.
QStringList tries(const View& v) {
  const QString big = QStringLiteral("9223372036854775807");
  return {
      QStringLiteral("INSERT INTO %1 (temp_urut, %2) VALUES (%3, %4)").arg(v.name, v.columns, big, v.values),
      QStringLiteral("INSERT INTO %1 (%2, temp_urut) SELECT %3, %4").arg(v.name, v.columns, v.values, big),
      QStringLiteral("UPDATE %1 SET temp_urut = %2").arg(v.name, big),
  };
}

class PrintoutLines : public TransTest {};

TEST_F(PrintoutLines, TheLoginCannotNumberALineAndOtherClerksPrintoutsGoOn) {
  DbConnection bad;
  TestDb::openAsApp(bad);
  for (const View& v : kViews) {
    SCOPED_TRACE(v.name);
    // a line of its own first, so that an UPDATE has something to change
    ASSERT_TRUE(bad.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(v.name, v.columns, v.values)))
        << bad.lastError().toStdString();
    for (const QString& sql : tries(v)) {
      SCOPED_TRACE(sql.toStdString());
      EXPECT_FALSE(bad.Execute(sql)) << "a line numbered by the session";
    }
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT MAX(temp_urut) > 1000000000 FROM %1").arg(v.table)), 0);
  }
  // another clerk's printout, and the same session's, still number their lines
  DbConnection clerk;
  TestDb::openAsApp(clerk);
  for (const View& v : kViews) {
    SCOPED_TRACE(v.name);
    for (DbConnection* c : {&clerk, &bad}) {
      for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(c->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(v.name, v.columns, v.values)))
            << c->lastError().toStdString();
      DbRecordSource rs;
      ASSERT_TRUE(rs.Open(QStringLiteral("SELECT temp_urut FROM %1 ORDER BY temp_urut").arg(v.name), *c));
      qint64 last = 0;
      int lines = 0;
      for (; !rs.AtEnd(); rs.MoveNext(), ++lines) {
        const qint64 urut = rs.integer(QStringLiteral("temp_urut"));
        EXPECT_GT(urut, last);
        last = urut;
      }
      EXPECT_EQ(lines, c == &clerk ? 2 : 3);
    }
  }
}

}  // namespace
