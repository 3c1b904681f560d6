// The printed account statement: its text read from the PDF, and two connections printing at once.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "bulk_fixture.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "support/MessageScript.h"
#include "transactions/TransLists.h"
#include "transactions/frmTabMutasi.h"
#include "transactions/rptTabMutasi.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include "core/ui/ListView.h"

namespace {

QString pdfText(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext failed";
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Returns the first line containing `s` with its whitespace collapsed by simplified(), so the
// layout's column padding becomes single spaces; this is why the expected lines below use one
// space between fields. Returns an empty string when no line matches.
QString lineWith(const QString& text, const QString& s) {
  for (const QString& l : text.split(QLatin1Char('\n')))
    if (l.contains(s)) return l.simplified();
  return {};
}

class StatementPrintTest : public DbTest {
protected:
  // Account 01.101.00001 gets S0, an opening of 500,000 on 10 Jan; S1, a deposit of 150,000
  // registered 1 Feb 13:05:09; S2, a withdrawal of 20,000 dated 31 Jan but registered 2 Feb 07:00;
  // and the cancelled S3. Account 01.101.00002 gets only U1 (7,000), which the two-connection test
  // uses.
  void SetUp() override {
    DbTest::SetUp();
    Bulk::product(QStringLiteral("01"), 0);
    Bulk::customer(QStringLiteral("01.1.00001"), QStringLiteral("Ahmad"));
    Bulk::customer(QStringLiteral("01.1.00002"), QStringLiteral("Budi"));
    Bulk::account({QStringLiteral("01.101.00001"), QStringLiteral("01.1.00001")});
    Bulk::account({QStringLiteral("01.101.00002"), QStringLiteral("01.1.00002")});
    const QString a = QStringLiteral("01.101.00001");
    Bulk::leg(QStringLiteral("S0"), a, QDate(2024, 1, 10), QStringLiteral("00"), 500000, 0);
    Bulk::leg(QStringLiteral("S1"), a, QDate(2024, 2, 1), QStringLiteral("01"), 150000, 0, 1,
              QDateTime(QDate(2024, 2, 1), QTime(13, 5, 9)));
    // back-dated: printed at its registration time, after S1
    Bulk::leg(QStringLiteral("S2"), a, QDate(2024, 1, 31), QStringLiteral("02"), 0, 20000, 1,
              QDateTime(QDate(2024, 2, 2), QTime(7, 0, 0)));
    Bulk::leg(QStringLiteral("S3"), a, QDate(2024, 2, 3), QStringLiteral("02"), 0, 99, 9);  // cancelled: not printed
    // Gives S1 a description with an apostrophe, doubled inside the SQL literal, and the alias
    // 'kasir', so the printout must carry the quote through unchanged.
    TestDb::exec(
        QStringLiteral("UPDATE data_tabungan_trans SET trans_uraian = 'Setor O''Brien', trans_reg_alias = 'kasir' "
                       "WHERE trans_id = 'S1'"));
    Bulk::leg(QStringLiteral("U1"), QStringLiteral("01.101.00002"), QDate(2024, 2, 1), QStringLiteral("01"), 7000, 0);
  }

  // The header figures are given here rather than computed. They match the legs in 31 Jan–29 Feb:
  // 500.000 + 150.000 − 20.000 = 630.000. S0 (10 Jan) falls before the range and S3 is cancelled.
  MutasiCetak header() {
    MutasiCetak m;
    m.rekening = QStringLiteral("01.101.00001");
    m.nama = QStringLiteral("Ahmad");
    m.awal = QDate(2024, 1, 31);
    m.akhir = QDate(2024, 2, 29);
    m.saldoAwal = QStringLiteral("500.000");
    m.saldoAkhir = QStringLiteral("630.000");
    m.namaKantor = QStringLiteral("Pondok Pesantren Contoh");
    m.alamatKantor = QStringLiteral("Jl. Pesantren 1, Kota");
    m.alias = QStringLiteral("admin");
    m.dicetak = QDateTime(QDate(2024, 3, 1), QTime(14, 30, 15));
    return m;
  }
};

TEST_F(StatementPrintTest, PrintsTheStatementsRowsTotalsAndFooter) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("mutasi.pdf"));
  ASSERT_TRUE(StatementPrint::cetak(header(), nullptr, ReportOutput::Pdf, pdf));
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("PONDOK PESANTREN CONTOH")));
  EXPECT_TRUE(text.contains(QStringLiteral("MUTASI TABUNGAN")));
  EXPECT_TRUE(text.contains(QStringLiteral("Periode: 31-01-2024 s/d 29-02-2024")));
  EXPECT_EQ(lineWith(text, QStringLiteral("Saldo Awal")),
            QStringLiteral("Saldo Awal : 500.000 No. Rekening : 01.101.00001 a/n Ahmad"));
  // Row 1 is S1, with running balance 500.000 + 150.000 = 650.000. S2 comes second at 650.000 −
  // 20.000 = 630.000 even though its date (31 Jan) is earlier, because rows follow registration
  // time.
  EXPECT_EQ(lineWith(text, QStringLiteral("O'Brien")),
            QStringLiteral("1 01-02-2024 13:05:09 Setor O'Brien 150.000 0 650.000 kasir"));
  EXPECT_EQ(lineWith(text, QStringLiteral("Leg S2")),
            QStringLiteral("2 02-02-2024 07:00:00 Leg S2 0 20.000 630.000 kasir"));
  EXPECT_FALSE(text.contains(QStringLiteral("Leg S3")));
  EXPECT_FALSE(text.contains(QStringLiteral("Leg S0")));
  // The Total line holds the money in, the money out and the closing balance, in that order.
  EXPECT_EQ(lineWith(text, QStringLiteral("Total")), QStringLiteral("Total 150.000 20.000 630.000"));
  EXPECT_TRUE(lineWith(text, QStringLiteral("Saldo Akhir")).endsWith(QStringLiteral("Saldo Akhir : 630.000")));
  EXPECT_TRUE(text.contains(QStringLiteral("Dicetak oleh admin, Tanggal 01-03-2024, Jam 14:30:15")));
}

// Each connection fills the statement rows for its own account. The first connection fills again
// after the second, and each must still read back only its own lines.
TEST_F(StatementPrintTest, TwoConnectionsPrintingAtOnceEachSeeOnlyTheirLines) {
  DbConnection other;
  TestDb::openAsApp(other);
  QString error;
  ASSERT_TRUE(StatementPrint::fill(KoneksiUtama(), QStringLiteral("01.101.00001"), QDate(2024, 1, 1),
                                   QDate(2024, 12, 31), &error))
      << error.toStdString();
  ASSERT_TRUE(
      StatementPrint::fill(other, QStringLiteral("01.101.00002"), QDate(2024, 1, 1), QDate(2024, 12, 31), &error))
      << error.toStdString();
  // the first clerk prints again: the second clerk's lines stay
  ASSERT_TRUE(StatementPrint::fill(KoneksiUtama(), QStringLiteral("01.101.00001"), QDate(2024, 1, 1),
                                   QDate(2024, 12, 31), &error));
  DbRecordSource mine, theirs;
  ASSERT_TRUE(StatementPrint::open(KoneksiUtama(), mine));
  ASSERT_TRUE(StatementPrint::open(other, theirs));
  QStringList ids;
  for (; !mine.AtEnd(); mine.MoveNext()) ids << mine.text(QStringLiteral("temp_id"));
  // Over the whole of 2024: S0, S1 and S2 in registration order; S3 is left out as cancelled.
  EXPECT_EQ(ids, (QStringList{QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S2")}));
  ASSERT_EQ(theirs.Count(), 1);
  EXPECT_EQ(theirs.text(QStringLiteral("temp_id")), QStringLiteral("U1"));
  // U1 is that account's only leg, so its running balance is its own 7,000.
  EXPECT_EQ(theirs.money(QStringLiteral("temp_saldo_akhir")), Money::fromRupiah(7000));
  other.Close();
}

TEST_F(StatementPrintTest, TheStatementDialogsCetakPrintsTheRangeNowInThePickers) {
  session().xNamaKantor = QStringLiteral("Pondok Pesantren Contoh");
  MessageScript msgs;
  QTemporaryDir dir;
  QString text;
  // Intercepts the dialog's print: the document is saved as a PDF and its text kept in `text`.
  // `text` stays empty when nothing is printed.
  Report::setHandler([&](const ReportDocument& doc, ReportOutput) {
    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    EXPECT_TRUE(Report::savePdf(doc, pdf));
    text = pdfText(pdf);
    return true;
  });
  frmTabMutasi d;
  d.RekeningNo = QStringLiteral("01.101.00001");
  d.RekeningNama = QStringLiteral("Ahmad");
  d.Form_Load();
  d.cmdCetak->click();  // nothing listed yet
  EXPECT_EQ(msgs.last(), QStringLiteral("Tidak ada data!"));
  EXPECT_TRUE(text.isEmpty());
  d.dtAwal->setDate(QDate(2024, 1, 1));
  d.dtAkhir->setDate(QDate(2024, 12, 31));
  d.cmdPreview->click();
  // The whole of 2024 lists S0, S1 and S2.
  ASSERT_EQ(d.ListView1->rowCount(), 3);
  // the range changed after the preview: the printout (and the list) show the new one
  d.dtAwal->setDate(QDate(2024, 1, 31));
  d.dtAkhir->setDate(QDate(2024, 2, 29));
  d.cmdCetak->click();
  // Cetak lists again with the pickers' new range: only S1 (1 Feb) and S2 (31 Jan) fall in 31
  // Jan–29 Feb.
  EXPECT_EQ(d.ListView1->rowCount(), 2);
  EXPECT_TRUE(text.contains(QStringLiteral("Periode: 31-01-2024 s/d 29-02-2024")));
  // The printed opening, totals and closing are checked against the dialog's own boxes, so the
  // print and the list must show the same figures.
  EXPECT_EQ(lineWith(text, QStringLiteral("Saldo Awal")), QStringLiteral("Saldo Awal : ") + d.txtSaldoAwal->text() +
                                                              QStringLiteral(" No. Rekening : 01.101.00001 a/n Ahmad"));
  EXPECT_EQ(lineWith(text, QStringLiteral("Total")), QStringLiteral("Total ") + d.txtJumlahMasuk->text() +
                                                         QLatin1Char(' ') + d.txtJumlahKeluar->text() +
                                                         QLatin1Char(' ') + d.txtSaldoAkhir->text());
  EXPECT_TRUE(text.contains(QStringLiteral("PONDOK PESANTREN CONTOH")));
  Report::clearHandler();
}

// The lines are those of the former statement, which read the opening balance once per line:
// legs before the range (validated, saved, cancelled, one on the day before the range), ranges
// that start before any leg, inside them and after the last.
TEST_F(StatementPrintTest, LinesEqualThoseOfTheBalancePerLineStatement) {
  const QString a = QStringLiteral("01.101.00001");
  // P1 (status 0, saved), P2 (a withdrawal on 30 Jan, the day before the second case's range) and
  // P3 (status 9) are legs before or around the ranges that the opening balance must treat
  // correctly.
  Bulk::leg(QStringLiteral("P1"), a, QDate(2024, 1, 20), QStringLiteral("01"), 1000, 0, 0);  // saved: counts before
  Bulk::leg(QStringLiteral("P2"), a, QDate(2024, 1, 30), QStringLiteral("02"), 0, 3000);
  Bulk::leg(QStringLiteral("P3"), a, QDate(2024, 1, 25), QStringLiteral("01"), 8000, 0, 9);
  Bulk::recompute(a);
  // The reference rows. The opening is GetTabSaldoAktif as of the day before `from`, plus a
  // running sum of in minus out ordered by registration time and trans_urut. Only legs with status
  // 1 inside the range are taken. The placeholders bind in the order account, from, account, from,
  // to.
  const QString perLine = QStringLiteral(
      "INSERT INTO temp_tab_mutasi (temp_id, temp_tanggal, temp_kode, temp_jumlah_masuk, "
      "temp_jumlah_keluar, temp_saldo_akhir, temp_uraian, temp_reg_alias, temp_reg_time, temp_ob_rekening) "
      "SELECT trans_id, trans_tanggal, trans_kode, trans_jumlah_masuk, trans_jumlah_keluar, "
      "GetTabSaldoAktif(?, DATE_SUB(?, INTERVAL 1 DAY)) + SUM(trans_jumlah_masuk - trans_jumlah_keluar) "
      "OVER (ORDER BY trans_reg_time, trans_urut ROWS UNBOUNDED PRECEDING), "
      "trans_uraian, trans_reg_alias, trans_reg_time, trans_ob_rekening "
      "FROM data_tabungan_trans "
      "WHERE trans_rekening = ? AND trans_status = 1 AND trans_tanggal BETWEEN ? AND ? "
      "ORDER BY trans_reg_time, trans_urut");
  // Reads the current connection's statement rows as '|'-joined text of all ten columns, so
  // comparing the lists compares every stored column.
  auto lines = [] {
    QStringList out;
    DbRecordSource rs;
    EXPECT_TRUE(StatementPrint::open(KoneksiUtama(), rs));
    for (; !rs.AtEnd(); rs.MoveNext()) {
      QStringList cells;
      for (const char* c : {"temp_id", "temp_tanggal", "temp_kode", "temp_jumlah_masuk", "temp_jumlah_keluar",
                            "temp_saldo_akhir", "temp_uraian", "temp_reg_alias", "temp_reg_time", "temp_ob_rekening"})
        cells << rs.text(QLatin1String(c));
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  };
  struct Case {
    const char* what;
    QDate from, to;
    int rows;
  } cases[] = {
      {"before every leg", QDate(2023, 1, 1), QDate(2024, 12, 31), 4},
      {"legs before, on the day before and in the range", QDate(2024, 1, 31), QDate(2024, 2, 29), 2},
      {"one day", QDate(2024, 2, 1), QDate(2024, 2, 1), 1},
      {"after the last leg", QDate(2024, 6, 1), QDate(2024, 6, 30), 0},
  };
  // Printed long after the legs (the opening summed from the legs before the range) and soon
  // after them (the stored balance less the legs from the range on).
  for (const QDate& today : {QDate(2026, 1, 1), QDate(2024, 2, 5)})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
      // The two "today" values drive the two ways of getting the opening that the comment above
      // names: long after the legs, and soon after them.
      Clock::setNow(QDateTime(today, QTime(10, 0)));
      ASSERT_TRUE(
          KoneksiUtama().Execute(QStringLiteral("CALL olvenix_kerja_kosong('temp_tab_mutasi')")));
      ASSERT_TRUE(KoneksiUtama().Execute(
          perLine, {a, Fmt::tanggalSql(c.from), a, Fmt::tanggalSql(c.from), Fmt::tanggalSql(c.to)}));
      const QStringList before = lines();
      QString error;
      ASSERT_TRUE(StatementPrint::fill(KoneksiUtama(), a, c.from, c.to, &error)) << error.toStdString();
      EXPECT_EQ(lines(), before);
      EXPECT_EQ(before.size(), c.rows);
      // the statement dialog's opening balance is the same figure
      const Result<TransLists::Statement> st = TransLists::statement(KoneksiUtama(), a, c.from, c.to);
      ASSERT_TRUE(st) << st.error().toStdString();
      EXPECT_EQ(
          st->saldoAwal,
          TestDb::scalar(QStringLiteral("SELECT CAST(GetTabSaldoAktif(?, DATE_SUB(?, INTERVAL 1 DAY)) AS SIGNED)"),
                         {a, Fmt::tanggalSql(c.from)})
              .toLongLong());
    }
}

}  // namespace
