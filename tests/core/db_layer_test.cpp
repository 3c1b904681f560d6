/*
 * Tests the database layer against a live test database: reading rows by column name, exact
 * decimals and large blobs, the transaction guard, how failures are reported, and the texts a
 * failed connection open or a bad settings file returns. Each test gets a fresh t_layer table that
 * the program's login has been granted rights on. The table is emptied before each test and
 * dropped after it.
 */
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/AppPaths.h"
#include "core/AppSettings.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

class DbLayerTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    // IF NOT EXISTS together with the DELETE below keeps rows left by an earlier aborted run from
    // skewing the counts.
    TestDb::exec(
        "CREATE TABLE IF NOT EXISTS t_layer (id INT AUTO_INCREMENT PRIMARY KEY, "
        "nama VARCHAR(30) NULL, jumlah DECIMAL(18,2) NULL, isi MEDIUMBLOB NULL, tgl DATETIME NULL)");
    // The program's login has rights table by table.
    TestDb::grantToProgram(QStringLiteral("t_layer"));
    TestDb::exec("DELETE FROM t_layer");
  }
  void TearDown() override {
    TestDb::exec("DROP TABLE IF EXISTS t_layer");
    DbTest::TearDown();
  }
};

TEST_F(DbLayerTest, ColumnsAreMatchedWithoutCaseAndNullsReadAsNull) {
  DbRecordSource rs;
  // The aliases are mixed case so that the lookups below show column names are matched regardless
  // of case.
  ASSERT_TRUE(rs.Open("SELECT now() as xTanggal, NULL as kosong, 'a' as Huruf", KoneksiUtama()));
  EXPECT_FALSE(rs.AtEnd());
  EXPECT_TRUE(rs.Value("xtanggal").toDateTime().isValid());
  EXPECT_TRUE(rs.Value("XTANGGAL").isValid());
  EXPECT_TRUE(rs.Value("kosong").isNull());
  EXPECT_EQ(rs.text("kosong"), QString());
  EXPECT_EQ(rs.text("huruf"), "a");
  // A column the result does not have reads as null, not as an error.
  EXPECT_TRUE(rs.Value("tidak_ada").isNull());
  rs.MoveNext();
  EXPECT_TRUE(rs.AtEnd());
  // MoveFirst must bring the source back to its single row after MoveNext passed the end.
  rs.MoveFirst();
  EXPECT_FALSE(rs.AtEnd());
  rs.Close();
  rs.Close();  // closing twice does nothing
}

TEST_F(DbLayerTest, DecimalsAreExactAndBlobsAreBytes) {
  QByteArray bytes;
  // 300000 bytes cycling through 0..255 holds every byte value, zero included. It is over the
  // 65535-byte BLOB limit, so the MEDIUMBLOB column is needed.
  for (int i = 0; i < 300000; ++i) bytes.append(char(i % 256));
  ASSERT_TRUE(KoneksiUtama().Execute("INSERT INTO t_layer (nama, jumlah, isi) VALUES (?, ?, ?)",
                                     {QStringLiteral("O'Brien"), QStringLiteral("12345678901234.57"), bytes}));
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open("SELECT * FROM t_layer WHERE nama = ?", KoneksiUtama(), {QStringLiteral("O'Brien")}));
  ASSERT_EQ(rs.Count(), 1);
  EXPECT_EQ(rs.money("JUMLAH").cents(), 1234567890123457LL);
  EXPECT_EQ(rs.Value("isi").toByteArray(), bytes);
}

TEST_F(DbLayerTest, TransactionGuardRollsBackUnlessCommitted) {
  {
    // The guard's scope ends without commit(), so its destructor must roll back the insert.
    DbTransaction tx(KoneksiUtama());
    ASSERT_TRUE(tx.ok());
    KoneksiUtama().Execute("INSERT INTO t_layer (nama) VALUES ('hilang')");
  }
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM t_layer"), 0);
  {
    DbTransaction tx(KoneksiUtama());
    KoneksiUtama().Execute("INSERT INTO t_layer (nama) VALUES ('tetap')");
    EXPECT_TRUE(tx.commit());
  }
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM t_layer"), 1);
}

TEST_F(DbLayerTest, FailuresAreVisibleAndParametersNeverRunAsSql) {
  EXPECT_FALSE(KoneksiUtama().Execute("INSERT INTO tidak_ada VALUES (1)"));
  EXPECT_FALSE(KoneksiUtama().lastError().isEmpty());
  DbRecordSource rs;
  EXPECT_FALSE(rs.Open("SELECT * FROM tidak_ada", KoneksiUtama()));
  EXPECT_TRUE(rs.AtEnd());
  // An injection-shaped value is only a value.
  ASSERT_TRUE(
      KoneksiUtama().Execute("INSERT INTO t_layer (nama) VALUES (?)", {QStringLiteral("x'); DROP TABLE t_layer; --")}));
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM t_layer"), 1);
  // the program's login has no right to drop or create tables
  EXPECT_FALSE(KoneksiUtama().Execute("DROP TABLE t_layer"));
}

TEST_F(DbLayerTest, AFailedOpenSaysWhatFailedAndShowsNothing) {
  MessageScript msgs;
  const QString warning = QString::fromUtf8(kPesanServerUtama);
  struct Case {
    const char* what;
    void (*change)(AppSettings&);
    QStringList says;  // pieces the text holds
    QStringList saysNot;
  } cases[] = {
      {"no server on the local socket: the program's words and the README's run command",
       [](AppSettings& s) { s.socket = QStringLiteral("/nonexistent/mysqld.sock"); },
       {warning, cannotConnectText(), "scripts/run"},
       {"Can't connect to local server", "/nonexistent/mysqld.sock"}},
      {"a wrong password: the server's own text, no run command, never the password",
       [](AppSettings& s) { s.dbPassword = QStringLiteral("Rahasia-987"); },
       {warning, "Access denied for user"},
       {"scripts/run", "Rahasia-987"}},
      {"an unknown user",
       [](AppSettings& s) { s.dbUser = QStringLiteral("tidak_ada"); },
       {warning, "Access denied for user 'tidak_ada'"},
       {"scripts/run"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reinstalling the config on each pass keeps one case's changed setting from leaking into the
    // next.
    TestDb::installProgramConfig(programDir_->path());
    AppSettings s = AppSettings::current();
    c.change(s);
    AppSettings::setCurrent(s);
    DbConnection conn;
    QString failure;
    EXPECT_FALSE(Koneksi::open(conn, warning, &failure));
    EXPECT_EQ(conn.State(), 1);
    EXPECT_TRUE(failure.startsWith(warning)) << failure.toStdString();
    for (const QString& piece : c.says) EXPECT_TRUE(failure.contains(piece)) << failure.toStdString();
    for (const QString& piece : c.saysNot) EXPECT_FALSE(failure.contains(piece)) << failure.toStdString();
  }
  // open reports only through the failure text, so no message box may appear.
  EXPECT_EQ(msgs.count(), 0);  // the caller shows it
}

TEST_F(DbLayerTest, AMissingOrUnreadableSettingsFileIsNamed) {
  MessageScript msgs;
  const QString path = AppPaths::settingsPath();
  QString failure;
  // Unreadable: kept, but its mode lets nobody read it (skipped where the tests run as root).
  QFile::setPermissions(path, QFileDevice::WriteOwner);
  if (!QFileInfo(path).isReadable()) {
    AppSettings::reload();
    EXPECT_FALSE(BukaKoneksiLogin(&failure));
    EXPECT_EQ(failure, "File pengaturan tidak dapat dibaca:\n" + QDir::toNativeSeparators(path));
  }
  // Read rights are restored before the file is removed for the missing-file case.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QFile::remove(path);
  AppSettings::reload();
  EXPECT_FALSE(BukaKoneksiLogin(&failure));
  EXPECT_EQ(failure, "File pengaturan tidak ditemukan:\n" + QDir::toNativeSeparators(path));
  EXPECT_FALSE(failure.contains("server"));
  EXPECT_EQ(msgs.count(), 0);
}

TEST_F(DbLayerTest, NullTextIsSentAsEmptyTextAndInvalidVariantAsNull) {
  // A null QString must be stored as empty text while an invalid QVariant becomes SQL NULL, which
  // the count query below checks.
  ASSERT_TRUE(KoneksiUtama().Execute("INSERT INTO t_layer (nama, jumlah) VALUES (?, ?)", {QString(), QVariant()}));
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM t_layer WHERE nama = '' AND jumlah IS NULL"), 1);
}
