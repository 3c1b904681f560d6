// What the program's own database login may do with the audit tables: add rows and read them,
// never change or delete them.
#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <map>
#include <set>

#include "core/AppSettings.h"
#include "core/db/Koneksi.h"
#include "support/TestDb.h"

namespace {
// Server error number for a statement on a table where the login holds no right for that kind of
// statement. Every UPDATE and DELETE of an audit table below must end with exactly this number,
// not with some other failure such as a syntax error.
constexpr int kTableAccessDenied = 1142;

// Adds nothing to DbTest. It only gives these tests their own suite name, so each TEST_F below
// gets DbTest's SetUp unchanged.
class Grants : public DbTest {};

// The text of a C++ source's string literals, its comments left out: literals that follow one
// another (only blanks between them) are one text, as the compiler joins them; others are kept
// apart by a blank.
QString literalsOf(const QString& path) {
  // A file that cannot be opened yields the empty string, so it names no routine rather than
  // stopping the scan.
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  // The whole file is read at once as UTF-8. The loop below walks it with i as the only cursor,
  // and each branch moves i past whatever it consumed.
  const QString s = QString::fromUtf8(f.readAll());
  QString out;
  // It starts false, so even the first literal is prefixed with a blank. Whenever out holds
  // anything, it therefore begins with a blank.
  bool joined = false;  // only blanks since the last literal
  for (qsizetype i = 0; i < s.size();) {
    const QChar c = s[i];
    // A line comment runs to its newline. i stops on the newline itself, and the last branch then
    // treats it as a blank. So a literal before the comment still joins one on the next line, just
    // as the compiler would join them.
    if (s.mid(i, 2) == QLatin1String("//")) {
      const qsizetype e = s.indexOf(QLatin1Char('\n'), i);
      i = e < 0 ? s.size() : e;
    } else if (s.mid(i, 2) == QLatin1String("/*")) {
      // A block comment is skipped through its closing star-slash, and an unclosed one ends the
      // scan. Like a line comment, it leaves joined as it was.
      const qsizetype e = s.indexOf(QLatin1String("*/"), i + 2);
      i = e < 0 ? s.size() : e + 2;
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      QString text;
      // The inner loop stops at the matching quote or at a newline, so an unterminated literal
      // ends at its own line. The ++i after the loop steps past that quote or newline.
      for (++i; i < s.size() && s[i] != c && s[i] != QLatin1Char('\n'); ++i) {
        // A backslash makes the next character plain text. The backslash itself is dropped, so an
        // escaped quote does not end the literal, and an escape such as backslash-n leaves just
        // the letter n in the text.
        if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) ++i;
        text += s[i];
      }
      ++i;
      if (c == QLatin1Char('"')) {
        // Worked example: "CALL " followed by "Foo(" with only blanks between them gives " CALL
        // Foo(". But "a", "b" gives " a b", because the comma between them clears joined. Joining
        // matters because a call split across adjacent literals must still match the call
        // patterns.
        out += (joined ? QString() : QStringLiteral(" ")) + text;
        joined = true;
      } else {
        // A character literal adds nothing to out, but it does break joining, like any other token
        // between two string literals.
        joined = false;
      }
    } else {
      // Any other non-blank character, such as a comma, a parenthesis or an identifier, separates
      // the literals on either side of it.
      if (!c.isSpace()) joined = false;
      ++i;
    }
  }
  // The result holds only literal text. A routine name that appears in an identifier or a comment
  // of the source is never counted as a call.
  return out;
}
}  // namespace

// The program's login first shows it can add a login audit row and read it back. The count read
// here then serves as the baseline the refused UPDATE and DELETE must leave unchanged.
TEST_F(Grants, AuditRowsAreAddedAndReadButNeverChangedOrDeleted) {
  DbConnection& app = KoneksiUtama();
  // ASSERT rather than EXPECT: without this row, the count and the later comparison against it
  // would prove nothing.
  ASSERT_TRUE(
      app.Execute(QStringLiteral("INSERT INTO log_login SET log_tanggal = CURDATE(), log_time = NOW(), "
                                 "log_alias = 'admin', log_kantor = '00'")))
      << app.lastError().toStdString();
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT COUNT(*) AS n FROM log_login WHERE log_alias = 'admin'"), app));
  // The count is kept, not only checked, so the refused statements can be compared against it.
  const int rows = int(rs.integer(QStringLiteral("n")));
  EXPECT_GE(rows, 1);
  rs.Close();

  // Both statements have no WHERE, so any row right at all would let them touch the table. Only
  // the table-level refusal number is accepted.
  EXPECT_FALSE(app.Execute(QStringLiteral("UPDATE log_login SET log_alias = 'lain'")));
  EXPECT_EQ(app.lastErrorNumber(), kTableAccessDenied);
  EXPECT_FALSE(app.Execute(QStringLiteral("DELETE FROM log_login")));
  EXPECT_EQ(app.lastErrorNumber(), kTableAccessDenied);
  // An unchanged count shows that the refused statements neither removed nor rewrote any of the
  // login's rows.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_login WHERE log_alias = 'admin'")), rows);

  // Every audit table of both databases, whichever part of the program writes it.
  DbRecordSource tables;
  // The audit tables are listed from the schema catalogue through TestDb::admin(), not through the
  // login. The SQL text log\_% escapes the underscore, which LIKE would otherwise take as any one
  // character. MIN(column_name) picks one real column per table for a harmless SET col = col.
  ASSERT_TRUE(tables.Open(
      QStringLiteral("SELECT c.table_schema AS db, c.table_name AS t, MIN(c.column_name) AS col "
                     "FROM information_schema.columns c "
                     "WHERE c.table_schema IN ('dizurizo-adm', 'wenara-pelk') AND c.table_name LIKE 'log\\_%' "
                     "GROUP BY c.table_schema, c.table_name"),
      TestDb::admin()));
  // seen is bumped in the for's increment, so it counts every table visited. At least three are
  // then required, so an empty catalogue result cannot pass the loop without checking anything.
  int seen = 0;
  for (; !tables.AtEnd(); tables.MoveNext(), ++seen) {
    const QString table =
        QStringLiteral("`%1`.`%2`").arg(tables.text(QStringLiteral("db")), tables.text(QStringLiteral("t")));
    const QString col = QStringLiteral("`%1`").arg(tables.text(QStringLiteral("col")));
    SCOPED_TRACE(table.toStdString());
    // WHERE 1 = 0 matches no row. If the right were held, the statement would succeed and change
    // nothing. The expected failure therefore comes from the rights check alone, not from any row.
    EXPECT_FALSE(app.Execute(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE 1 = 0").arg(table, col)));
    EXPECT_EQ(app.lastErrorNumber(), kTableAccessDenied);
    EXPECT_FALSE(app.Execute(QStringLiteral("DELETE FROM %1 WHERE 1 = 0").arg(table)));
    EXPECT_EQ(app.lastErrorNumber(), kTableAccessDenied);
    DbRecordSource read;
    // Reading each audit table must still work for the login. The statement's error text is
    // printed if it does not.
    EXPECT_TRUE(read.Open(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), app)) << read.lastError().toStdString();
  }
  // The count of audit tables visited has a floor of three.
  EXPECT_GE(seen, 3);

  // Other tables keep their row rights.
  EXPECT_TRUE(app.Execute(QStringLiteral("UPDATE data_kantor_master SET kantor_nama = kantor_nama WHERE 1 = 0")))
      << app.lastError().toStdString();
  // These control statements on other tables succeed without changing a row. They show the
  // refusals above are per table, rather than the login being unable to update or delete anywhere.
  EXPECT_TRUE(app.Execute(QStringLiteral("DELETE FROM data_nasabah_foto WHERE 1 = 0")))
      << app.lastError().toStdString();
}

// Posted money, as the program's login: a row is added and its status moves forward (saved ->
// validated -> cancelled); an amount changes only where a transfer pair's amount is corrected,
// no row is deleted, and a cancelled or validated row never goes back. Each refusal leaves the
// rows exactly as they were.
TEST_F(Grants, PostedMoneyIsNeverRaisedDeletedOrRevived) {
  // Column-level refusal: the login holds some rights on the table, but not on the column written.
  constexpr int kColumnAccessDenied = 1143;
  // The error raised by a trigger's SIGNAL. It is expected where the login does hold the column
  // right and a trigger rejects the row change itself.
  constexpr int kSignal = 1644;
  DbConnection& app = KoneksiUtama();
  // The rows are inserted through the administrator. Going by the case labels, statuses 0, 1 and 9
  // are saved, validated and cancelled. T14 and T15 are the debit and credit legs of one transfer
  // of 30000, and X14 is a cancelled debit leg.
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, trans_jumlah_masuk, "
      "trans_jumlah_keluar, trans_status) VALUES ('G0', '2024-05-01', '01', '01.101.00001', 50000, 0, 0), "
      "('G1', '2024-05-01', '01', '01.101.00001', 75000, 0, 1), ('G9', '2024-05-01', '01', '01.101.00001', 9000, 0, "
      "9), "
      "('T14', '2024-05-01', '14', '01.101.00001', 0, 30000, 1), ('T15', '2024-05-01', '15', '01.101.00002', 30000, 0, "
      "1), "
      "('X14', '2024-05-01', '14', '01.101.00001', 0, 5000, 9)"));
  // B1 is a standing bill payment and B9 a cancelled one, which the last forbidden case tries to
  // revive.
  TestDb::exec(
      QStringLiteral("INSERT INTO data_tagihan_trans (trans_kode, trans_reff, trans_status) "
                     "VALUES ('B1', 'R1', 1), ('B9', 'R9', 9)"));
  // snapshot flattens every id, amount, account and status of both tables into one string ordered
  // by key. Any change a refused statement made, even one that applied to only some rows, shows as
  // a difference from before.
  auto snapshot = [] {
    return TestDb::scalar(
               QStringLiteral("SELECT GROUP_CONCAT(trans_id, ':', trans_jumlah_masuk, ':', trans_jumlah_keluar, ':', "
                              "trans_rekening, ':', trans_status ORDER BY trans_id) FROM data_tabungan_trans"))
               .toString() +
           TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(trans_kode, ':', trans_reff, ':', trans_status "
                                         "ORDER BY trans_kode) FROM data_tagihan_trans"))
               .toString();
  };
  // Taken once, after the inserts. Each refusal in the loop must leave the tables exactly equal to
  // this.
  const QString before = snapshot();
  // error holds the exact server error number each forbidden statement must end with: a table
  // refusal, a column refusal or a trigger's signal.
  struct Case {
    const char* what;
    const char* sql;
    int error;
  } forbidden[] = {
      {"raise a validated amount",
       "UPDATE data_tabungan_trans SET trans_jumlah_masuk = trans_jumlah_masuk + 1000000 WHERE trans_id = 'G1'",
       kSignal},
      {"raise a saved amount", "UPDATE data_tabungan_trans SET trans_jumlah_masuk = 1 WHERE trans_id = 'G0'", kSignal},
      {"credit a transfer's debit leg", "UPDATE data_tabungan_trans SET trans_jumlah_masuk = 1 WHERE trans_id = 'T14'",
       kSignal},
      {"debit a transfer's credit leg", "UPDATE data_tabungan_trans SET trans_jumlah_keluar = 1 WHERE trans_id = 'T15'",
       kSignal},
      {"a transfer leg to 0", "UPDATE data_tabungan_trans SET trans_jumlah_keluar = 0 WHERE trans_id = 'T14'", kSignal},
      {"a cancelled transfer leg", "UPDATE data_tabungan_trans SET trans_jumlah_keluar = 7000 WHERE trans_id = 'X14'",
       kSignal},
      {"a new amount and a new status at once",
       "UPDATE data_tabungan_trans SET trans_jumlah_keluar = 7000, trans_status = 9 WHERE trans_id = 'T14'", kSignal},
      {"a leg's code", "UPDATE data_tabungan_trans SET trans_kode = '15' WHERE trans_id = 'T14'", kColumnAccessDenied},
      {"move a leg to another account",
       "UPDATE data_tabungan_trans SET trans_rekening = '01.101.00002' WHERE trans_id = 'G1'", kColumnAccessDenied},
      {"delete a validated row", "DELETE FROM data_tabungan_trans WHERE trans_id = 'G1'", kTableAccessDenied},
      {"delete a saved row", "DELETE FROM data_tabungan_trans WHERE trans_id = 'G0'", kTableAccessDenied},
      {"set a cancelled row back to 0", "UPDATE data_tabungan_trans SET trans_status = 0 WHERE trans_id = 'G9'",
       kSignal},
      {"set a cancelled row back to 1", "UPDATE data_tabungan_trans SET trans_status = 1 WHERE trans_id = 'G9'",
       kSignal},
      {"set a validated row back to 0", "UPDATE data_tabungan_trans SET trans_status = 0 WHERE trans_id = 'G1'",
       kSignal},
      {"a status no leg has", "UPDATE data_tabungan_trans SET trans_status = 5 WHERE trans_id = 'G0'", kSignal},
      {"rewrite a bill payment", "UPDATE data_tagihan_trans SET trans_reff = 'X' WHERE trans_kode = 'B1'",
       kColumnAccessDenied},
      {"delete a bill payment", "DELETE FROM data_tagihan_trans WHERE trans_kode = 'B1'", kTableAccessDenied},
      {"delete an account", "DELETE FROM data_tabungan_master WHERE 1 = 0", kTableAccessDenied},
      {"lower a key counter", "UPDATE seq_trans_prefix SET largest = 0 WHERE 1 = 0", kTableAccessDenied},
      {"drop a key counter", "DELETE FROM seq_trans_prefix WHERE 1 = 0", kTableAccessDenied},
      {"set the savings keys' running number", "UPDATE seq_trans_tabungan SET seq_no = -5 WHERE 1 = 0",
       kTableAccessDenied},
      {"set the bill keys' running number", "INSERT INTO seq_tagihan (seq_nama, seq_no) VALUES ('x', 9999999999)",
       kTableAccessDenied},
      {"revive a cancelled bill payment", "UPDATE data_tagihan_trans SET trans_status = 1 WHERE trans_kode = 'B9'",
       kSignal},
  };
  // Each case is checked alone. The statement fails, the error number matches the case, and the
  // snapshot still equals before. So no statement may change rows even while ending in an error.
  for (const Case& c : forbidden) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(app.Execute(QLatin1String(c.sql)));
    EXPECT_EQ(app.lastErrorNumber(), c.error) << app.lastError().toStdString();
    EXPECT_EQ(snapshot(), before);
  }
  // What the program does with them stays allowed: correct a transfer pair's amount (the fee
  // history's correction), validate a saved row, cancel a validated one.
  ASSERT_TRUE(
      app.Execute(QStringLiteral("UPDATE data_tabungan_trans SET trans_jumlah_keluar = 35000, "
                                 "trans_reg_alias = CONCAT('admin', '|', trans_reg_alias) WHERE trans_id = 'T14'")))
      << app.lastError().toStdString();
  // A pair correction is two statements, one per leg. T14's debit and T15's credit each go from
  // 30000 to 35000. The T14 update also prefixes trans_reg_alias with the login's name, and it
  // still succeeds.
  ASSERT_TRUE(
      app.Execute(QStringLiteral("UPDATE data_tabungan_trans SET trans_jumlah_masuk = 35000 WHERE trans_id = 'T15'")))
      << app.lastError().toStdString();
  // The move from saved to validated carries trans_status = 0 in its WHERE, so G0 goes to 1 only
  // from saved.
  ASSERT_TRUE(
      app.Execute(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 1 "
                                 "WHERE trans_id = 'G0' AND trans_status = 0")))
      << app.lastError().toStdString();
  // Cancelling in the same form: G1 goes from 1 to 9 only while validated.
  ASSERT_TRUE(
      app.Execute(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 9 "
                                 "WHERE trans_id = 'G1' AND trans_status = 1")))
      << app.lastError().toStdString();
  // The cancellation matches a bill payment by its own code or by its reference. Here only B1
  // matches, and it goes to 9.
  ASSERT_TRUE(
      app.Execute(QStringLiteral("UPDATE data_tagihan_trans SET trans_status = 9 "
                                 "WHERE trans_kode = 'B1' OR trans_reff = 'B1'")))
      << app.lastError().toStdString();
  // G0 is now validated and G1 cancelled. G9 is still 9, because both attempts to revive it were
  // refused above.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(trans_id, ':', trans_status ORDER BY trans_id) "
                                          "FROM data_tabungan_trans WHERE trans_id LIKE 'G%'"))
                .toString(),
            QStringLiteral("G0:1,G1:9,G9:9"));
  // The corrected pair sums to 35000 + 35000 = 70000. The cast makes the decimal sum compare as a
  // whole number.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CAST(SUM(trans_jumlah_keluar + trans_jumlah_masuk) AS SIGNED) "
                                          "FROM data_tabungan_trans WHERE trans_id IN ('T14', 'T15')"))
                .toLongLong(),
            70000);
  // An administrator is not bound by the program's rules.
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 0 WHERE trans_id = 'G9'"));
}

// The bank's payments, the bills' payments, the master bills, the import's placements and the
// scholarship recipients, as the program's login: only the statements the program sends go
// through; every other one fails and leaves the rows as they were. An administrator stays free.
TEST_F(Grants, PaymentsBillsPlacementsAndScholarshipsTakeOnlyWhatTheProgramSends) {
  constexpr int kColumnAccessDenied = 1143;
  constexpr int kSignal = 1644;
  // The same three refusal kinds as above, here for bank payments, bill payments, master bills,
  // placements and scholarships.
  DbConnection& app = KoneksiUtama();
  // Each scholarship's savings leg carries a receipt of BEASISWA- plus its id. Scholarship 102 is
  // marked deleted, but its leg BS2 is still validated, so its chain counts and deleting it is
  // refused. Scholarship 103 and its leg BS3 are both cancelled, so 103 may be deleted.
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, trans_jumlah_masuk, "
      "trans_kuitansi, trans_status) VALUES ('VC1', CURDATE(), '13', '01.101.00001', 90000, 'R1', 1), "
      "('VC2', CURDATE(), '13', '01.101.00001', 90000, 'R2', 9), "
      "('BS1', CURDATE(), '01', '01.102.00003', 50000, 'BEASISWA-101', 1), "
      "('BS2', CURDATE(), '01', '01.102.00003', 50000, 'BEASISWA-102', 1), "
      "('BS3', CURDATE(), '01', '01.102.00003', 50000, 'BEASISWA-103', 9)"));
  // Bank payment 1 is posted as VC1, which stands, so its re-post is refused. Payment 2 was posted
  // as VC2, now cancelled. Payment 4 has no posting key. Payment 3, at -1, is the withdrawn report
  // the cases refuse to re-post.
  TestDb::exec(QStringLiteral(
      "INSERT INTO va_callback (callback_id, callback_va, callback_tanggal, callback_time, callback_ammount, "
      "callback_transid, callback_status) VALUES (1, '9881', CURDATE(), NOW(), 90000, 'VC1', 1), "
      "(2, '9882', CURDATE(), NOW(), 90000, 'VC2', 1), (3, '9883', CURDATE(), NOW(), 90000, '', -1), "
      "(4, '9884', CURDATE(), NOW(), 90000, '', 2)"));
  // KTGH1 is a standing register payment and may be cancelled. KTGH9 is already cancelled and may
  // not be revived.
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_tagihan_bayar (bayar_trans, bayar_tagihan, bayar_nominal, bayar_status) "
      "VALUES ('KTGH1', 1, 40000, 1), ('KTGH9', 1, 40000, 9)"));
  TestDb::exec(QStringLiteral("INSERT INTO data_tagihan_master (tagihan_kode, tagihan_nominal) VALUES ('TG1', 70000)"));
  // Going by the case labels, A0 is saved, A1 counted and A9 voided.
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_aba_trans (trans_id, trans_debet, trans_status) VALUES ('A0', 60000, 0), ('A1', 60000, 1), "
      "('A9', 60000, 9)"));
  // Scholarship 100 is new and is edited, then posted, below. 101 is posted, 102 and 103 are
  // marked deleted, and 104 and 105 are new: 104 gets marked 9 and 105 is deleted.
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_trans_beasiswa (beasiswa_id, beasiswa_periode, beasiswa_rekening, beasiswa_bayar_sumber, "
      "beasiswa_status) VALUES (100, 'P', '01.101.00001', 50000, 0), (101, 'P', '01.101.00002', 50000, 1), "
      "(102, 'P', '01.101.00003', 50000, 9), (103, 'P', '01.101.00004', 50000, 9), "
      "(104, 'P', '01.101.00005', 50000, 0), (105, 'P', '01.101.00006', 50000, 0)"));
  // Each table becomes one GROUP_CONCAT followed by a bar, so a change in one table can never read
  // as a change in the next. COALESCE keeps rows with no leg key in the string, since GROUP_CONCAT
  // leaves out any row where one of its expressions is NULL.
  auto snapshot = [] {
    QString s;
    for (const char* sql :
         {"SELECT GROUP_CONCAT(callback_id, ':', callback_ammount, ':', callback_transid, ':', callback_status "
          "ORDER BY callback_id) FROM va_callback",
          "SELECT GROUP_CONCAT(bayar_trans, ':', bayar_nominal, ':', bayar_status ORDER BY bayar_trans) "
          "FROM data_tagihan_bayar",
          "SELECT GROUP_CONCAT(tagihan_kode, ':', tagihan_nominal, ':', tagihan_status ORDER BY tagihan_kode) "
          "FROM data_tagihan_master",
          "SELECT GROUP_CONCAT(trans_id, ':', trans_debet, ':', trans_kredit, ':', trans_status ORDER BY trans_id) "
          "FROM data_aba_trans",
          "SELECT GROUP_CONCAT(beasiswa_id, ':', beasiswa_periode, ':', beasiswa_rekening, ':', beasiswa_bayar_sumber, "
          "':', beasiswa_status, ':', COALESCE(beasiswa_transid_sumber, '') ORDER BY beasiswa_id) "
          "FROM data_trans_beasiswa"})
      s += TestDb::scalar(QLatin1String(sql)).toString() + QLatin1Char('|');
    return s;
  };
  // Compared after every refusal in the loop below.
  const QString before = snapshot();
  struct Case {
    const char* what;
    const char* sql;
    int error;
  } forbidden[] = {
      {"add a bank payment",
       "INSERT INTO va_callback (callback_va, callback_tanggal, callback_ammount, callback_status) "
       "VALUES ('9881', CURDATE(), 5000000, 0)",
       kTableAccessDenied},
      {"delete a bank payment", "DELETE FROM va_callback WHERE callback_id = 1", kTableAccessDenied},
      {"change a bank payment's amount", "UPDATE va_callback SET callback_ammount = 9000000 WHERE callback_id = 4",
       kColumnAccessDenied},
      {"blank a bank payment's posting key", "UPDATE va_callback SET callback_transid = '' WHERE callback_id = 1",
       kColumnAccessDenied},
      {"re-post a payment whose posting stands", "UPDATE va_callback SET callback_status = 0 WHERE callback_id = 1",
       kSignal},
      {"re-post a withdrawn report", "UPDATE va_callback SET callback_status = 0 WHERE callback_id = 3", kSignal},
      {"mark a payment posted", "UPDATE va_callback SET callback_status = 1 WHERE callback_id = 4", kSignal},
      {"change a bill payment's amount", "UPDATE data_tagihan_bayar SET bayar_nominal = 1 WHERE bayar_trans = 'KTGH1'",
       kColumnAccessDenied},
      {"delete a bill payment", "DELETE FROM data_tagihan_bayar WHERE bayar_trans = 'KTGH1'", kTableAccessDenied},
      {"revive a cancelled bill payment",
       "UPDATE data_tagihan_bayar SET bayar_status = 1 WHERE bayar_trans = 'KTGH9'", kSignal},
      {"delete a master bill", "DELETE FROM data_tagihan_master WHERE tagihan_kode = 'TG1'", kTableAccessDenied},
      {"change a master bill's amount", "UPDATE data_tagihan_master SET tagihan_nominal = 1 WHERE tagihan_kode = 'TG1'",
       kTableAccessDenied},
      {"change a placement's amount", "UPDATE data_aba_trans SET trans_debet = 1 WHERE trans_id = 'A0'",
       kColumnAccessDenied},
      {"delete a placement", "DELETE FROM data_aba_trans WHERE trans_id = 'A0'", kTableAccessDenied},
      {"revive a voided placement", "UPDATE data_aba_trans SET trans_status = 1 WHERE trans_id = 'A9'", kSignal},
      {"set a counted placement back to saved", "UPDATE data_aba_trans SET trans_status = 0 WHERE trans_id = 'A1'",
       kSignal},
      {"set a posted scholarship back to new",
       "UPDATE data_trans_beasiswa SET beasiswa_status = 0 WHERE beasiswa_id = 101", kSignal},
      {"mark a posted scholarship deleted",
       "UPDATE data_trans_beasiswa SET beasiswa_status = 9 WHERE beasiswa_id = 101", kSignal},
      {"revive a deleted scholarship", "UPDATE data_trans_beasiswa SET beasiswa_status = 0 WHERE beasiswa_id = 102",
       kSignal},
      {"rewrite a posted scholarship's amount",
       "UPDATE data_trans_beasiswa SET beasiswa_bayar_sumber = 1 WHERE beasiswa_id = 101", kSignal},
      {"move a posted scholarship to another account",
       "UPDATE data_trans_beasiswa SET beasiswa_rekening = '01.101.00009' WHERE beasiswa_id = 101", kSignal},
      {"move a posted scholarship to another period",
       "UPDATE data_trans_beasiswa SET beasiswa_periode = 'Q' WHERE beasiswa_id = 101", kSignal},
      {"a status no row has", "UPDATE data_trans_beasiswa SET beasiswa_status = 5 WHERE beasiswa_id = 100", kSignal},
      {"delete a posted scholarship", "DELETE FROM data_trans_beasiswa WHERE beasiswa_id = 101", kSignal},
      {"delete a deleted-marked scholarship whose chain counts",
       "DELETE FROM data_trans_beasiswa WHERE beasiswa_id = 102", kSignal},
      {"write a scholarship's leg key",
       "UPDATE data_trans_beasiswa SET beasiswa_transid_sumber = 'X' WHERE beasiswa_id = 100", kColumnAccessDenied},
  };
  // Each case is checked alone, with the error number it must raise and the five-table snapshot
  // unchanged.
  for (const Case& c : forbidden) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(app.Execute(QLatin1String(c.sql)));
    EXPECT_EQ(app.lastErrorNumber(), c.error) << app.lastError().toStdString();
    EXPECT_EQ(snapshot(), before);
  }

  // What the program sends stays allowed.
  const char* allowed[] = {
      // the payment history's "Re-Post": a payment whose posting was cancelled, or never made
      "UPDATE va_callback SET callback_status = 0 WHERE callback_id = 2",
      "UPDATE va_callback SET callback_status = 0 WHERE callback_id = 4",
      // a register bill's payment and its cancellation
      "INSERT INTO data_tagihan_bayar SET bayar_trans = 'KTGH2', bayar_tanggal = NOW(), bayar_tagihan = 1, "
      "bayar_nominal = 25000, bayar_uraian = 'u', bayar_rek_sumber = 'a', bayar_rek_tujuan = 'b', "
      "bayar_reg_date = NOW(), bayar_reg_alias = 'admin'",
      "UPDATE data_tagihan_bayar SET bayar_status = 9 WHERE bayar_trans = 'KTGH1'",
      // a master bill's entry
      "INSERT INTO data_tagihan_master SET tagihan_kode = 'TG2', tagihan_tanggal = CURDATE(), "
      "tagihan_rek_sumber = 'a', tagihan_rek_tujuan = 'b', tagihan_nama = 'n', tagihan_nominal = 10000, "
      "tagihan_reg_date = NOW(), tagihan_reg_alias = 'admin'",
      // the import's placement and its void with the payment
      "INSERT INTO data_aba_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, trans_reff, "
      "trans_debet, trans_uraian, trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) "
      "VALUES ('A2', CURDATE(), '52', '01', 'x', 'r', 5000, 'u', 0, NOW(), NOW(), 'admin')",
      "UPDATE data_aba_trans SET trans_status = 9 WHERE trans_id IN ('A0', 'A1')",
      // the scholarship editor's add, edit and delete of unposted rows, and the run's mark
      "INSERT INTO data_trans_beasiswa SET beasiswa_periode = 'P', beasiswa_rekening = '01.101.00007', "
      "beasiswa_bayar_sumber = 1000, beasiswa_status = 0, beasiswa_reg_alias = 'admin', beasiswa_reg_date = NOW()",
      "UPDATE data_trans_beasiswa SET beasiswa_rekening = '01.101.00008', beasiswa_bayar_sumber = 2000, "
      "beasiswa_upd_alias = 'admin', beasiswa_upd_date = NOW() WHERE beasiswa_id = 100 AND beasiswa_status = 0",
      "UPDATE data_trans_beasiswa SET beasiswa_status = 1 WHERE beasiswa_id = 100 AND beasiswa_status = 0",
      "UPDATE data_trans_beasiswa SET beasiswa_status = 9 WHERE beasiswa_id = 104 AND beasiswa_status = 0",
      "DELETE FROM data_trans_beasiswa WHERE beasiswa_id IN (103, 105)",
  };
  // Unlike the refusals, these run one after another on the same rows, so order matters.
  // Scholarship 100 is edited while still at 0, then marked 1. Run after the mark, the edit's
  // WHERE beasiswa_status = 0 would match nothing.
  for (const char* sql : allowed) {
    SCOPED_TRACE(sql);
    EXPECT_TRUE(app.Execute(QLatin1String(sql))) << app.lastError().toStdString();
  }
  // Payment 1 keeps 1, because its re-post was refused. Payments 2 and 4 were re-posted to 0, and
  // 3 stays at -1.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(callback_id, ':', callback_status ORDER BY callback_id) "
                                          "FROM va_callback"))
                .toString(),
            QStringLiteral("1:1,2:0,3:-1,4:0"));
  // A0 and A1 were voided by one statement, A2 is the new saved placement, and A9 stays voided.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(trans_id, ':', trans_status ORDER BY trans_id) "
                                          "FROM data_aba_trans"))
                .toString(),
            QStringLiteral("A0:9,A1:9,A2:0,A9:9"));
  // The bound keeps the check to the seeded ids. 103 and 105 were deleted, 104 was marked 9 and
  // 100 posted, so four rows remain.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(beasiswa_id, ':', beasiswa_status ORDER BY beasiswa_id) "
                                          "FROM data_trans_beasiswa WHERE beasiswa_id < 106"))
                .toString(),
            QStringLiteral("100:1,101:1,102:9,104:9"));
  // An administrator is not bound by the program's rules.
  TestDb::exec(QStringLiteral("UPDATE data_trans_beasiswa SET beasiswa_status = 0 WHERE beasiswa_id = 101"));
  // Deleting voided placement A9 and re-posting payment 1 were both refused to the login. Here
  // they are run through the administrator.
  TestDb::exec(QStringLiteral("DELETE FROM data_aba_trans WHERE trans_id = 'A9'"));
  TestDb::exec(QStringLiteral("UPDATE va_callback SET callback_status = 0 WHERE callback_id = 1"));
}

// A session may clear sql_mode, and the server then stores a NULL as the column's 0. As the
// program's login in such a session, a NULL new value of a guarded column is refused like any
// other change the triggers refuse: the row keeps its value and every balance its legs. The
// program's own moves still go through in that session.
TEST_F(Grants, NullNewValuesAreRefusedInASessionWithoutStrictMode) {
  constexpr int kSignal = 1644;
  // A connection of its own, opened as the program's login. The sql_mode change below stays in
  // this session and does not touch KoneksiUtama's.
  DbConnection app;
  TestDb::openAsApp(app);
  // Asserted, because each refusal below means something only in this session.
  ASSERT_TRUE(app.Execute(QStringLiteral("SET SESSION sql_mode = ''"))) << app.lastError().toStdString();
  // A fresh account prefix, so the balance check below looks only at rows this test made.
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_tabungan_master (tab_rekening, tab_status) VALUES ('01.301.00001', 1), ('01.301.00002', 1)"));
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, trans_jumlah_masuk, "
      "trans_jumlah_keluar, trans_kuitansi, trans_status) VALUES "
      "('N0', CURDATE(), '01', '01.301.00001', 40000, 0, '', 0), "
      "('N1', CURDATE(), '01', '01.301.00001', 75000, 0, '', 1), "
      "('N14', CURDATE(), '14', '01.301.00001', 0, 30000, '', 1), "
      "('N15', CURDATE(), '15', '01.301.00002', 30000, 0, '', 1), "
      "('NV1', CURDATE(), '13', '01.301.00002', 90000, 0, 'R1', 1), "
      "('NB1', CURDATE(), '01', '01.301.00002', 50000, 0, 'BEASISWA-201', 1)"));
  // The stored routine is run after the legs are inserted, so the balance check asserted below
  // starts from the legs as inserted.
  TestDb::exec(QStringLiteral("CALL HitungTabSaldoAll()"));
  TestDb::exec(QStringLiteral("INSERT INTO data_tagihan_trans (trans_kode, trans_reff, trans_status) VALUES ('NT1', 'R', 1)"));
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_tagihan_bayar (bayar_trans, bayar_tagihan, bayar_nominal, bayar_status) "
      "VALUES ('NKB1', 1, 40000, 1)"));
  // NA1 is counted and may be voided. NA0 is saved. Both refuse a NULL status.
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_aba_trans (trans_id, trans_debet, trans_status) VALUES ('NA1', 60000, 1), ('NA0', 60000, 0)"));
  // 11: its posting stands; 12: nothing posted, re-postable; 13: found not valid by the connector
  TestDb::exec(QStringLiteral(
      "INSERT INTO va_callback (callback_id, callback_va, callback_tanggal, callback_time, callback_ammount, "
      "callback_transid, callback_status) VALUES (11, '9891', CURDATE(), NOW(), 90000, 'NV1', 1), "
      "(12, '9892', CURDATE(), NOW(), 90000, '', 2), (13, '9893', CURDATE(), NOW(), 0, '', 3)"));
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_trans_beasiswa (beasiswa_id, beasiswa_periode, beasiswa_rekening, beasiswa_bayar_sumber, "
      "beasiswa_status) VALUES (200, 'P', '01.301.00002', 50000, 0), (201, 'P', '01.301.00002', 50000, 1)"));
  // Besides the rows, the snapshot holds the effective balance of each 01.301 account. A refused
  // NULL that slipped into a leg would show in both.
  auto snapshot = [] {
    QString s;
    for (const char* sql :
         {"SELECT GROUP_CONCAT(trans_id, ':', trans_jumlah_masuk, ':', trans_jumlah_keluar, ':', trans_status "
          "ORDER BY trans_id) FROM data_tabungan_trans",
          "SELECT GROUP_CONCAT(tab_rekening, ':', tab_saldo_efektif ORDER BY tab_rekening) FROM data_tabungan_master "
          "WHERE tab_rekening LIKE '01.301.%'",
          "SELECT GROUP_CONCAT(trans_kode, ':', trans_status) FROM data_tagihan_trans",
          "SELECT GROUP_CONCAT(bayar_trans, ':', bayar_status) FROM data_tagihan_bayar",
          "SELECT GROUP_CONCAT(trans_id, ':', trans_status ORDER BY trans_id) FROM data_aba_trans",
          "SELECT GROUP_CONCAT(callback_id, ':', callback_status ORDER BY callback_id) FROM va_callback",
          "SELECT GROUP_CONCAT(beasiswa_id, ':', beasiswa_periode, ':', beasiswa_rekening, ':', beasiswa_bayar_sumber, "
          "':', beasiswa_status ORDER BY beasiswa_id) FROM data_trans_beasiswa"})
      s += TestDb::scalar(QLatin1String(sql)).toString() + QLatin1Char('|');
    return s;
  };
  // Counts the 01.301 accounts whose effective balance differs from credits minus debits minus
  // fees over their saved and validated legs. Cancelled legs are left out, and zero means all
  // match. For example, with no fees on its legs, 01.301.00001 should hold 40000 + 75000 - 30000 =
  // 85000.
  auto balancesMatchLegs = [] {
    return TestDb::count(QStringLiteral(
               "SELECT COUNT(*) FROM data_tabungan_master m WHERE m.tab_rekening LIKE '01.301.%' AND "
               "m.tab_saldo_efektif <> (SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - "
               "trans_jumlah_bea), 0) FROM data_tabungan_trans t WHERE t.trans_rekening = m.tab_rekening "
               "AND t.trans_status IN (0, 1))")) == 0;
  };
  // Asserted first, so a later mismatch can only come from the statements run after it.
  ASSERT_TRUE(balancesMatchLegs());
  const QString before = snapshot();
  // No error field here: every refusal in this test is expected as the trigger's signal.
  struct Case {
    const char* what;
    const char* sql;
  } forbidden[] = {
      {"a validated leg's status", "UPDATE data_tabungan_trans SET trans_status = NULL WHERE trans_id = 'N1'"},
      {"a saved leg's status", "UPDATE data_tabungan_trans SET trans_status = NULL WHERE trans_id = 'N0'"},
      {"a transfer's debit leg's debit", "UPDATE data_tabungan_trans SET trans_jumlah_keluar = NULL WHERE trans_id = 'N14'"},
      {"a transfer's credit leg's credit", "UPDATE data_tabungan_trans SET trans_jumlah_masuk = NULL WHERE trans_id = 'N15'"},
      {"a deposit's credit", "UPDATE data_tabungan_trans SET trans_jumlah_masuk = NULL WHERE trans_id = 'N1'"},
      {"a bill payment's status", "UPDATE data_tagihan_trans SET trans_status = NULL WHERE trans_kode = 'NT1'"},
      {"a register payment's status", "UPDATE data_tagihan_bayar SET bayar_status = NULL WHERE bayar_trans = 'NKB1'"},
      {"a counted placement's status", "UPDATE data_aba_trans SET trans_status = NULL WHERE trans_id = 'NA1'"},
      {"a saved placement's status", "UPDATE data_aba_trans SET trans_status = NULL WHERE trans_id = 'NA0'"},
      {"a posted callback's status", "UPDATE va_callback SET callback_status = NULL WHERE callback_id = 11"},
      {"a re-postable callback's status", "UPDATE va_callback SET callback_status = NULL WHERE callback_id = 12"},
      {"re-post a report found not valid", "UPDATE va_callback SET callback_status = 0 WHERE callback_id = 13"},
      {"a posted scholarship's status", "UPDATE data_trans_beasiswa SET beasiswa_status = NULL WHERE beasiswa_id = 201"},
      {"a new scholarship's status", "UPDATE data_trans_beasiswa SET beasiswa_status = NULL WHERE beasiswa_id = 200"},
      {"a posted scholarship's amount",
       "UPDATE data_trans_beasiswa SET beasiswa_bayar_sumber = NULL WHERE beasiswa_id = 201"},
      {"a posted scholarship's account",
       "UPDATE data_trans_beasiswa SET beasiswa_rekening = NULL WHERE beasiswa_id = 201"},
      {"a scholarship added without a status",
       "INSERT INTO data_trans_beasiswa SET beasiswa_periode = 'P', beasiswa_rekening = '01.301.00001', "
       "beasiswa_status = NULL"},
  };
  // The last case is an INSERT. A row added with a NULL status would show in the snapshot as a new
  // scholarship.
  for (const Case& c : forbidden) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(app.Execute(QLatin1String(c.sql)));
    EXPECT_EQ(app.lastErrorNumber(), kSignal) << app.lastError().toStdString();
    EXPECT_EQ(snapshot(), before);
  }
  // The balances still match the legs after all the refusals.
  EXPECT_TRUE(balancesMatchLegs());

  // The program's own moves, in the same session.
  const char* allowed[] = {
      "UPDATE data_tabungan_trans SET trans_status = 1 WHERE trans_id = 'N0'",
      "UPDATE data_tabungan_trans SET trans_jumlah_keluar = 35000 WHERE trans_id = 'N14'",
      "UPDATE data_tabungan_trans SET trans_jumlah_masuk = 35000 WHERE trans_id = 'N15'",
      "UPDATE data_tabungan_trans SET trans_status = 9 WHERE trans_id = 'N1'",
      "UPDATE data_tagihan_trans SET trans_status = 9 WHERE trans_kode = 'NT1'",
      "UPDATE data_tagihan_bayar SET bayar_status = 9 WHERE bayar_trans = 'NKB1'",
      "UPDATE data_aba_trans SET trans_status = 9 WHERE trans_id = 'NA1'",
      "UPDATE va_callback SET callback_status = 0 WHERE callback_id = 12",
      "UPDATE data_trans_beasiswa SET beasiswa_bayar_sumber = 60000 WHERE beasiswa_id = 200",
      "UPDATE data_trans_beasiswa SET beasiswa_status = 1 WHERE beasiswa_id = 200",
  };
  // The same session that refused the NULLs still passes the program's own status moves and
  // corrections.
  for (const char* sql : allowed) {
    SCOPED_TRACE(sql);
    EXPECT_TRUE(app.Execute(QLatin1String(sql))) << app.lastError().toStdString();
  }
  // N0 went from saved to validated and keeps 40000. N1 is cancelled. Both legs of the pair are
  // corrected to 35000. The .00 shows the amounts come back as decimals.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(trans_id, ':', trans_jumlah_masuk + trans_jumlah_keluar, "
                                          "':', trans_status ORDER BY trans_id) FROM data_tabungan_trans "
                                          "WHERE trans_id IN ('N0', 'N1', 'N14', 'N15')"))
                .toString(),
            QStringLiteral("N0:40000.00:1,N1:75000.00:9,N14:35000.00:1,N15:35000.00:1"));
  // Payment 12 was re-posted to 0. Payment 13 keeps 3, because its re-post was refused, and
  // payment 11 keeps 1.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(callback_id, ':', callback_status ORDER BY callback_id) "
                                          "FROM va_callback"))
                .toString(),
            QStringLiteral("11:1,12:0,13:3"));
  // Scholarship 200's amount was changed to 60000 while it was new, and then it was posted.
  // Scholarship 201 was left as it was.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(beasiswa_id, ':', beasiswa_status ORDER BY beasiswa_id) "
                                          "FROM data_trans_beasiswa"))
                .toString(),
            QStringLiteral("200:1,201:1"));
}

// The program's login may call the server routines the program's statements name, and those a
// routine it calls with the caller's rights (SQL SECURITY INVOKER) names in turn, as each
// routine's EXECUTE, and nothing more: no EXECUTE on the whole database (the connector's
// posting, the grants' and the triggers' own routines), no LOCK TABLES. The routines named are
// read from every string of src/ and from the routines' bodies, so a call the program gains
// without its grant, or a grant left for a call it lost, is found here.
TEST_F(Grants, TheLoginCallsTheRoutinesTheProgramNamesAndNoOther) {
  // Refusal to execute a routine the login holds no EXECUTE on.
  constexpr int kRoutineAccessDenied = 1370;
  // Refusal of a right the login would need on the whole database, as LOCK TABLES and temporary
  // tables do.
  constexpr int kDatabaseAccessDenied = 1044;
  // One server routine: its type and name as the catalogue gives them, whether it runs with the
  // caller's rights, and its body, which is searched for nested calls.
  struct Routine {
    QString type, name;
    bool invoker = false;
    QString body;
  };
  std::vector<Routine> routines;
  DbRecordSource rs;
  // Read through the administrator and limited to the current database, so routines the login
  // cannot see are listed too.
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT routine_type, routine_name, security_type, routine_definition "
                                     "FROM information_schema.routines WHERE routine_schema = DATABASE()"),
                      TestDb::admin()))
      << rs.lastError().toStdString();
  for (; !rs.AtEnd(); rs.MoveNext())
    routines.push_back({rs.text(QStringLiteral("routine_type")), rs.text(QStringLiteral("routine_name")),
                        rs.text(QStringLiteral("security_type")) == QLatin1String("INVOKER"),
                        rs.text(QStringLiteral("routine_definition"))});
  // At least fifty routines are required, so a failed catalogue read cannot make the comparison in
  // both directions pass with nothing in it.
  ASSERT_GE(routines.size(), 50u);
  // "FUNCTION getstatustrans" and the like: routine names are case-blind.
  auto key = [](const Routine& r) { return (r.type + QLatin1Char(' ') + r.name).toLower(); };
  // One pattern per routine, at the same index. It matches either the name followed by an opening
  // parenthesis, with no word character, dot or backquote right before it, or CALL followed by the
  // name, optionally backquoted. Names are escaped and matched case-blind.
  std::vector<QRegularExpression> calls;
  for (const Routine& r : routines)
    calls.emplace_back(QStringLiteral("(?<![\\w.`])%1\\s*\\(|\\bCALL\\s+`?%1\\b").arg(QRegularExpression::escape(r.name)),
                       QRegularExpression::CaseInsensitiveOption);
  // named adds every routine whose pattern occurs in the text to out, under its lowercased key.
  // Only a routine newly inserted is pushed onto added, so each routine enters the work list once,
  // and routines that call each other cannot loop.
  auto named = [&](const QString& text, std::set<QString>* out, std::vector<const Routine*>* added) {
    for (size_t i = 0; i < routines.size(); ++i)
      if (text.contains(calls[i]) && out->insert(key(routines[i])).second) added->push_back(&routines[i]);
  };

  std::set<QString> wanted;
  std::vector<const Routine*> todo;
  // Every .cpp and .h under src, in any subdirectory. Only the text of their string literals is
  // searched.
  const QString src = QDir(TestDb::sourceDir()).filePath(QStringLiteral("src"));
  int files = 0;
  for (QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
       it.hasNext(); ++files)
    named(literalsOf(it.next()), &wanted, &todo);
  // A wrong source path would find no files and an empty wanted set. The floor of a hundred files
  // stops that here.
  ASSERT_GE(files, 100) << src.toStdString();
  // What a routine running with the caller's rights calls is checked against the caller's rights.
  while (!todo.empty()) {
    // The work list is taken from the back, and order does not matter. A definer-rights routine's
    // own calls need no grant to the login, so they are not followed.
    const Routine* r = todo.back();
    todo.pop_back();
    if (r->invoker) named(r->body, &wanted, &todo);
  }
  // These keys have the shape key() builds, type and name lowercased. A scan that misses them
  // fails here, rather than only showing up as a grant difference.
  for (const char* must : {"procedure postingbegin", "function postingleg", "function gettabsaldoaktif",
                           "procedure postingrelease", "procedure olvenix_reopen_trigger_tables"}) {
    SCOPED_TRACE(must);
    EXPECT_EQ(wanted.count(QLatin1String(must)), 1u);
  }

  // The login's name comes from the program's settings, so the grants checked are those of the
  // login the program actually uses.
  const QString login = AppSettings::current().dbUser;
  std::set<QString> held;
  DbRecordSource p;
  // One row per routine grant to the login at localhost in the current database. It is read
  // through the administrator, with the login bound to the placeholder.
  ASSERT_TRUE(p.Open(QStringLiteral("SELECT Routine_type, Routine_name, Proc_priv FROM mysql.procs_priv "
                                    "WHERE User = ? AND Host = 'localhost' AND Db = DATABASE()"),
                     TestDb::admin(), {login}))
      << p.lastError().toStdString();
  for (; !p.AtEnd(); p.MoveNext()) {
    // Built the same way as key(), so the two sets compare entry by entry.
    const QString k = (p.text(QStringLiteral("Routine_type")) + QLatin1Char(' ') +
                       p.text(QStringLiteral("Routine_name")))
                          .toLower();
    held.insert(k);
    // A grant may hold only Execute on its routine, nothing more.
    EXPECT_EQ(p.text(QStringLiteral("Proc_priv")), QStringLiteral("Execute")) << k.toStdString();
  }
  // The check runs both ways: every routine the program names must be granted, and every grant
  // must name a routine the program calls.
  for (const QString& k : wanted) EXPECT_EQ(held.count(k), 1u) << "not granted: " << k.toStdString();
  for (const QString& k : held) EXPECT_EQ(wanted.count(k), 1u) << "granted, never called: " << k.toStdString();

  // Nothing database-wide anywhere, and nothing in the work schema: the marks of its transactions
  // it reaches only through olvenix_tx_begin and olvenix_tx_commit.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', Db, Select_priv, Insert_priv, "
                                          "Update_priv, Delete_priv, Execute_priv, Lock_tables_priv, "
                                          "Create_tmp_table_priv)) FROM mysql.db WHERE User = ?"),
                           {login})
                .toString(),
            QString());
  // Table or column rights of the login in the work schema must also come back empty.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', Table_name, Table_priv, Column_priv)) "
                                          "FROM mysql.tables_priv WHERE User = ? AND Db = 'dizurizo-kerja'"),
                           {login})
                .toString(),
            QString());
  // The refusals below run on the program's shared connection.
  DbConnection& app = KoneksiUtama();
  struct Case {
    const char* what;
    const char* sql;
    int error;
  } refused[] = {
      {"the connector's posting", "CALL VaCallbackPost(0)", kRoutineAccessDenied},
      {"a routine of the server the program never calls", "SELECT GetNasabahNama('x')", kRoutineAccessDenied},
      {"LOCK TABLES", "LOCK TABLES log_login READ", kDatabaseAccessDenied},
      {"a temporary table where the server reads", "CREATE TEMPORARY TABLE set_program_login (n INT)",
       kDatabaseAccessDenied},
  };
  // Each refusal is checked by its error number, so a failure for another reason does not pass.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(app.Execute(QLatin1String(c.sql)));
    EXPECT_EQ(app.lastErrorNumber(), c.error) << app.lastError().toStdString();
  }
  // Run in case LOCK TABLES had gone through, so the shared connection is not left holding a lock.
  // Its result is not checked.
  app.Execute(QStringLiteral("UNLOCK TABLES"));
}

// Neither the program's login nor the bank connector's makes a temporary table or sequence, in
// any database it sees: a session holding one may rename it (the server checks no right for
// that), and a cluster replays that rename onto the real table of that name on its other nodes.
TEST_F(Grants, NoLoginMakesATemporaryTableAnywhere) {
  // The connector's account is created from a script under tests/support before the connection
  // below opens with it.
  TestDb::runSqlFile(QDir(TestDb::sourceDir()).filePath(QStringLiteral("tests/support/va_connector_account.sql")));
  DbConnection bank;
  DbOptions o;
  o.socket = TestDb::socket();
  bank.Open(QString(), QStringLiteral("olvenix-bank"), QStringLiteral("bank-standin"), QStringLiteral("dizurizo-adm"),
            0, o);
  // Asserted, because the refusals checked through this connection mean nothing if it never
  // opened.
  ASSERT_TRUE(bank.isOpen()) << bank.lastError().toStdString();
  // mustSee lists databases each login has to find in its own SHOW DATABASES. This keeps a short
  // list from passing the loop with fewer databases tried.
  struct Login {
    const char* who;
    DbConnection* conn;
    QStringList mustSee;
  } logins[] = {
      // (the work schema is out of its sight: it holds no right there)
      {"the program's login", &KoneksiUtama(), {QStringLiteral("dizurizo-adm"), QStringLiteral("wenara-pelk")}},
      {"the connector's login", &bank, {QStringLiteral("dizurizo-adm")}},
  };
  // Three ways to make a temporary object: a plain table, a table made from a SELECT, and a
  // sequence. The database name is backquoted, since names here contain hyphens.
  const char* makes[] = {
      "CREATE TEMPORARY TABLE `%1`.olvenix_uji (n INT)",
      "CREATE TEMPORARY TABLE `%1`.olvenix_uji ENGINE=InnoDB AS SELECT 1 AS n",
      "CREATE TEMPORARY SEQUENCE `%1`.olvenix_uji_seq",
  };
  for (const Login& l : logins) {
    SCOPED_TRACE(l.who);
    QStringList seen;
    DbRecordSource dbs;
    // The login lists only the databases it can see, so every database visible to it is tried.
    ASSERT_TRUE(dbs.Open(QStringLiteral("SHOW DATABASES"), *l.conn)) << dbs.lastError().toStdString();
    for (; !dbs.AtEnd(); dbs.MoveNext()) seen << dbs.valueAt(0).toString();
    for (const QString& db : l.mustSee) EXPECT_TRUE(seen.contains(db)) << db.toStdString();
    for (const QString& db : seen) {
      for (const char* make : makes) {
        // Each form is tried in each database that login sees.
        const QString sql = QString::fromLatin1(make).arg(db);
        SCOPED_TRACE(sql.toStdString());
        EXPECT_FALSE(l.conn->Execute(sql));
        // Any refusal whose message contains denied passes. A failure for another reason, such as
        // a syntax error, does not.
        EXPECT_TRUE(l.conn->lastError().contains(QLatin1String("denied"))) << l.conn->lastError().toStdString();
      }
    }
  }
}
