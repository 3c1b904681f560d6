// The account statement's balances and the validation slip's printed text.
#include <gtest/gtest.h>
#include <QProcess>
#include <QTemporaryDir>

#include "TransFixture.h"
#include "core/Format.h"
#include "core/db/Koneksi.h"
#include "core/report/Report.h"
#include "ledger/ValidationSlip.h"
#include "transactions/TransLists.h"

using namespace TransFixture;

namespace {

// Seeds account kA with legs before, inside and after April 2024, so that one range shows which
// statuses count, how rows are ordered and how the opening balance is built.
class Statement : public TransTest {
protected:
  void SetUp() override {
    TransTest::SetUp();
    // before the range: validated 100.000, a saved 7.000 and a cancelled 9.999 (left out)
    addLeg("A01", kA, QDate(2024, 3, 1), 100000, 0, 1, "01", "2024-03-01 08:00:00");
    // This cancelled leg falls before the range, so the expected opening balance of 100.000 shows
    // that status 9 stays out of it.
    addLeg("A02", kA, QDate(2024, 3, 2), 0, 9999, 9, "02", "2024-03-02 08:00:00");
    // in the range, by registration time: a back-dated row registered late stands last
    addLeg("A03", kA, QDate(2024, 4, 2), 0, 30000, 1, "02", "2024-04-02 09:00:00");
    // This leg is dated 1 April but registered on 5 April, so it is listed after the legs of 2 and
    // 4 April.
    addLeg("A04", kA, QDate(2024, 4, 1), 15500, 0, 1, "01", "2024-04-05 10:00:00");
    addLeg("A05", kA, QDate(2024, 4, 3), 1000, 0, 0, "01", "2024-04-03 10:00:00");  // saved: not listed
    addLeg("A06", kA, QDate(2024, 4, 3), 0, 2000, 9, "02", "2024-04-03 11:00:00");  // cancelled: not listed
    addLeg("A07", kA, QDate(2024, 4, 4), 0, 500, 1, "14", "2024-04-04 12:00:00");
    // A07 is given kB as its counter account, so its row is expected to carry kB and that
    // customer's name.
    TestDb::exec("UPDATE data_tabungan_trans SET trans_ob_rekening = ? WHERE trans_id = 'A07'", {kB});
    addLeg("A08", kA, QDate(2024, 5, 1), 777, 0, 1, "01", "2024-05-01 08:00:00");  // after the range
  }
};

// Uses the April 2024 range: the opening balance is 100.000 from A01 alone, and the rows run A03
// (100.000 − 30.000 = 70.000), then A07 (− 500 = 69.500), then A04 (+ 15.500 = 85.000).
TEST_F(Statement, OpeningRunningAndClosingBalances) {
  const Result<TransLists::Statement> read =
      TransLists::statement(KoneksiUtama(), kA, QDate(2024, 4, 1), QDate(2024, 4, 30));
  ASSERT_TRUE(read) << read.error().toStdString();
  const TransLists::Statement& s = *read;
  EXPECT_EQ(s.saldoAwal, 100000);
  ASSERT_EQ(s.rows.count, 3);
  struct Line {
    QString id, masuk, keluar, saldo, ob, nama2;
  };
  // Amounts are expected as text with dots between thousands, and a zero side is expected as a
  // bare "0". The counter columns are empty for legs that have no counter account.
  const Line lines[] = {
      {"A03", "0", "30.000", "70.000", "", ""},
      {"A07", "0", "500", "69.500", kB, "Budi O'Neil"},
      {"A04", "15.500", "0", "85.000", "", ""},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const QStringList c = s.rows.row(i);
    EXPECT_EQ(c[1], lines[i].id);
    EXPECT_EQ(c[4], lines[i].masuk);
    EXPECT_EQ(c[5], lines[i].keluar);
    EXPECT_EQ(c[6], lines[i].saldo);
    EXPECT_EQ(c[10], lines[i].ob);
    // Every row carries the statement account's own customer name and class, whichever counter
    // account it has.
    EXPECT_EQ(c[11], "Ahmad Fauzi");
    EXPECT_EQ(c[12], "P-7A");
    EXPECT_EQ(c[13], lines[i].nama2);
  }
  // Money in is A04's 15.500 only. Money out is A03's 30.000 plus A07's 500.
  EXPECT_EQ(s.masuk, 15500);
  EXPECT_EQ(s.keluar, 30500);
  EXPECT_EQ(s.saldoAkhir, 85000);
  EXPECT_EQ(s.saldoAwal + s.masuk - s.keluar, s.saldoAkhir);

  // a range without validated rows, and one whose end lies before its start
  for (const auto& [from, to] :
       {std::pair{QDate(2024, 4, 6), QDate(2024, 4, 30)}, std::pair{QDate(2024, 4, 10), QDate(2024, 4, 1)}}) {
    // A range with no status 1 legs and a range whose end comes before its start are both expected
    // to succeed with no rows, and the closing balance then equals the opening balance.
    const Result<TransLists::Statement> e = TransLists::statement(KoneksiUtama(), kA, from, to);
    ASSERT_TRUE(e) << e.error().toStdString();
    EXPECT_EQ(e->rows.count, 0);
    EXPECT_EQ(e->saldoAkhir, e->saldoAwal);
  }
}

// Takes the slip's text from the PDF through pdftotext, with the layout kept and the output sent
// to standard output. It waits at most 60 seconds, and the result is empty if the tool printed
// nothing.
QString pdfText(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

class Slip : public TransTest {};

TEST_F(Slip, TextOfTheSlipFromItsPdf) {
  struct Case {
    const char* name;
    qint64 masuk, keluar;
    QString uraian;
    QStringList expect;
  };
  const Case cases[] = {
      {"deposit",
       1500000,
       0,
       "Setoran O'Neil",
       {"Ahmad Fauzi", "1.500.000", "Setoran O'Neil", "satu juta lima ratus ribu rupiah", "10-05-2024",
        "S1 10-05-24 01 1.500.000 kasir"}},
      {"withdrawal prints its debit", 0, 250000, "", {"250.000", "dua ratus lima puluh ribu rupiah"}},
      {"zero: the words are empty", 0, 0, "", {"rupiah"}},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is emptied on each pass, so S1 is the only leg and its id can be used again.
    TestDb::exec("DELETE FROM data_tabungan_trans");
    addLeg("S1", kA, QDate(2024, 5, 10), c.masuk, c.keluar, 1);
    TestDb::exec("UPDATE data_tabungan_trans SET trans_uraian = ? WHERE trans_id = 'S1'", {c.uraian});
    SlipTexts t;
    // The texts read here are checked below for the zero case, separately from what the PDF shows.
    ASSERT_TRUE(ValidationSlip::read(KoneksiUtama(), "S1", &t).ok());
    const QString pdf = dir.filePath(QStringLiteral("slip.pdf"));
    bool printed = false;
    // Every case writes the same file in the temporary directory, so each pass reads only its own
    // slip.
    ASSERT_TRUE(ValidationSlip::print(KoneksiUtama(), "S1", ReportOutput::Pdf, nullptr, pdf, &printed).ok());
    EXPECT_TRUE(printed);
    const QString text = pdfText(pdf);
    for (const QString& e : c.expect) EXPECT_TRUE(text.contains(e)) << e.toStdString() << " in\n" << text.toStdString();
    // With a zero amount the words part is only " rupiah", with its leading space, and the figure
    // is "0".
    if (c.masuk + c.keluar == 0) {
      EXPECT_EQ(t.terbilang, " rupiah");
      EXPECT_EQ(t.nilai, "0");
    }
  }
  // An unknown id is expected to report NotFound even when no SlipTexts is passed.
  EXPECT_EQ(ValidationSlip::read(KoneksiUtama(), "TIDAK-ADA", nullptr).kind, ServiceOutcome::NotFound);
}

TEST_F(Slip, MarginsFromTheTemplatesAndNoPrinter) {
  addLeg("S1", kA, QDate(2024, 5, 10), 1000, 0, 1);
  SlipTexts t;
  // This layout is built before any template row exists, so it holds the layout's own margins to
  // compare against.
  ReportLayout own = rptValidasiTabungan(KoneksiUtama(), t);
  // The top margin "1000" is numeric and is expected to apply. The left margin "x" is not a number
  // and is expected to be ignored. The left margin stored under 'Kredit' must not reach the
  // Tabungan slip.
  TestDb::exec(
      "INSERT INTO set_template (template_jenis, template_nama, template_nilai) VALUES "
      "('Tabungan', 'ValidasiMarginAtas', '1000'), ('Tabungan', 'ValidasiMarginKiri', 'x'), "
      "('Kredit', 'ValidasiMarginKiri', '2000')");
  ReportLayout set = rptValidasiTabungan(KoneksiUtama(), t);
  EXPECT_EQ(set.page.marginTop, 1000);
  EXPECT_EQ(set.page.marginLeft, own.page.marginLeft);  // a value that is no number is passed over
  EXPECT_EQ(set.pageHeader.find("lblTerbilang")->x, 1984);
  EXPECT_EQ(set.pageHeader.find("lblTerbilang")->y, 2551);

  // no printer: the slip is not printed and the caller learns it; the posting is untouched
  Report::setHandler([](const ReportDocument&, ReportOutput) { return false; });
  bool printed = true;
  // The call still succeeds, but printed is expected to come back false, and the one posted leg is
  // left as it was.
  EXPECT_TRUE(ValidationSlip::print(KoneksiUtama(), "S1", ReportOutput::Print, nullptr, {}, &printed).ok());
  Report::clearHandler();
  EXPECT_FALSE(printed);
  EXPECT_EQ(legCount(), 1);
}

}  // namespace

namespace {

// The lists join the account and customer tables instead of calling the lookup functions per
// row: the same texts, row for row, as the statements with the functions.
TEST_F(Statement, JoinsGiveTheTextsOfTheLookupFunctions) {
  // Adds a leg on an account that has no account row, so the joins must give the same texts as the
  // lookup functions when nothing is found.
  addLeg("X01", QStringLiteral("09.999.99999"), QDate(2024, 4, 2), 100, 0, 1);  // no such account
  // A03's counter account is set to the same missing account, which tests the counter-side joins
  // against it.
  TestDb::exec("UPDATE data_tabungan_trans SET trans_ob_rekening = '09.999.99999' WHERE trans_id = 'A03'");
  const QDate from(2024, 3, 1), to(2024, 5, 31);
  const Result<TransLists::List> list = TransLists::browse(KoneksiUtama(), from, to);
  ASSERT_TRUE(list) << list.error().toStdString();
  const Rows& rows = list->rows;
  DbRecordSource ref;
  // The reference query runs on the admin connection with the lookup functions and the same
  // ordering, so rows can be compared one for one.
  ASSERT_TRUE(
      ref.Open("SELECT trans_id, GetTabNasabahKelas(trans_rekening) AS Kelas, "
               "GetTabNasabahNama(trans_rekening) AS Nama, GetStatusTrans(trans_status) AS Status "
               "FROM data_tabungan_trans WHERE (trans_tanggal BETWEEN ? AND ?) ORDER BY trans_reg_time ASC, trans_urut",
               TestDb::admin(), {from, to}));
  ASSERT_EQ(rows.count, ref.Count());
  for (int i = 0; i < rows.count; ++i, ref.MoveNext()) {
    const QStringList c = rows.row(i);
    SCOPED_TRACE(c[1].toStdString());
    EXPECT_EQ(c[1], ref.text("trans_id"));
    EXPECT_EQ(c[9], ref.text("Status"));
    EXPECT_EQ(c[13], ref.text("Kelas"));
    EXPECT_EQ(c[14], ref.text("Nama"));
  }
  // Compares statements for kA and for the missing account against the lookup-function texts on
  // both the own side and the counter side.
  for (const QString& rek : {kA, QStringLiteral("09.999.99999")}) {
    const Result<TransLists::Statement> read = TransLists::statement(KoneksiUtama(), rek, from, to);
    ASSERT_TRUE(read) << read.error().toStdString();
    const Rows& s = read->rows;
    DbRecordSource st;
    ASSERT_TRUE(
        st.Open("SELECT trans_id, GetNasabahNama(GetTabNasabahCif(trans_rekening)) AS Nama, "
                "GetNasabahKelas(GetTabNasabahCif(trans_rekening)) AS Kelas, "
                "GetNasabahNama(GetTabNasabahCif(trans_ob_rekening)) AS Nama1, "
                "GetNasabahKelas(GetTabNasabahCif(trans_ob_rekening)) AS Kelas1 FROM data_tabungan_trans "
                "WHERE trans_rekening = ? AND trans_status = 1 AND (trans_tanggal BETWEEN ? AND ?) "
                "ORDER BY trans_reg_time ASC, trans_urut",
                TestDb::admin(), {rek, from, to}));
    ASSERT_EQ(s.count, st.Count());
    for (int i = 0; i < s.count; ++i, st.MoveNext()) {
      const QStringList c = s.row(i);
      EXPECT_EQ(c[1], st.text("trans_id"));
      EXPECT_EQ(c[11], st.text("Nama"));
      EXPECT_EQ(c[12], st.text("Kelas"));
      EXPECT_EQ(c[13], st.text("Nama1"));
      EXPECT_EQ(c[14], st.text("Kelas1"));
    }
  }
}

}  // namespace
