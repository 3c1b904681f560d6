// The detailed, recapitulation, nominative and special reports: their rows for a small school,
// the statements compared with the lookup-function forms they replace, and their printouts read
// back from PDF.

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "PassbookFixture.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/db/Koneksi.h"
#include "core/report/Report.h"
#include "core/report/ReportRows.h"
#include "core/ui/ListView.h"
#include "passbook/SavingsReports.h"
#include "passbook/frmTabLapKhusus.h"
#include "passbook/frmTabLapNominatif.h"
#include "passbook/frmTabLapRekap.h"
#include "passbook/frmTabLapRinci.h"
#include "support/MessageScript.h"

using namespace PassbookFixture;
using SavingsReports::Statement;

namespace {

// A9 is the counter account of the transfer legs R2, R3, R6 and R7; A10 has no leg at all and
// appears only in recapitulation kind 04.
const QString A1 = "01.101.00001", A2 = "01.101.00002", A3 = "01.101.00003", A9 = "01.101.00009", A10 = "01.101.00010";

class ReportsTest : public PassbookTest {
protected:
  // Of the March legs only R1, R2, R3, R4 and R6 have status 1; R5 has status 0, R7 status 9 and
  // R8 is dated April. Their money in is 100000 + 25000 + 40000.40 = 165000.40, shown as 165.000,
  // and their money out is 25000 + 7000 = 32.000.
  void SetUp() override {
    PassbookTest::SetUp();
    leg("R1", "2024-03-01", A1, "01", 100000, 0, 1, "admin");
    leg("R2", "2024-03-02", A1, "14", 0, 25000, 1, "kasir", A9, "2024-03-02 10:00:00");
    leg("R3", "2024-03-02", A9, "15", 25000, 0, 1, "kasir", {}, "2024-03-02 10:00:00");
    // R4 gets its own statement so it can carry a fractional amount and the description "Uraian
    // R4" that the printouts look for.
    TestDb::exec(
        "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, "
        "trans_jumlah_masuk, trans_status, trans_reg_alias, trans_uraian) VALUES "
        "('R4', '2024-03-03', '01', ?, 40000.40, 1, 'admin', 'Uraian R4')",
        {A2});
    leg("R5", "2024-03-03", A2, "02", 0, 5000, 0);
    leg("R6", "2024-03-04", A3, "14", 0, 7000, 1, "admin", A9, "2024-03-04 08:00:00");
    leg("R7", "2024-03-05", A2, "14", 0, 3000, 9, "admin", A9);
    leg("R8", "2024-04-01", A1, "01", 1000, 0);
    recompute();
    // The fixed clock is what prints as "Tanggal 02-04-2024, Jam 13:05:06" at the foot of the
    // reports.
    Clock::setNow(QDateTime(QDate(2024, 4, 2), QTime(13, 5, 6)));
  }

  // One column of every row of a statement, on the program's connection.
  QStringList column(const Statement& s, const char* col) {
    // The statement runs on the program's connection, so a strictGrouping() set before it applies,
    // and a failed open shows the server's error.
    DbRecordSource rs;
    EXPECT_TRUE(rs.Open(s.sql, KoneksiUtama(), s.params)) << rs.lastError().toStdString();
    QStringList out;
    for (; !rs.AtEnd(); rs.MoveNext()) out << rs.text(col);
    return out;
  }
  // Each row becomes its chosen columns joined by '|', so whole rows compare as strings, in the
  // order the server returned them.
  QStringList rowsOf(DbConnection& conn, const QString& sql, const QVariantList& p, const QStringList& cols) {
    DbRecordSource rs;
    EXPECT_TRUE(rs.Open(sql, conn, p)) << rs.lastError().toStdString();
    QStringList out;
    for (; !rs.AtEnd(); rs.MoveNext()) {
      QStringList r;
      for (const QString& c : cols) r << rs.text(c);
      out << r.join('|');
    }
    return out;
  }
  // The statements must also run under a server that refuses loose grouping.
  void strictGrouping() {
    // The mode is appended to the session's own, so only the program's connection refuses loose
    // grouping; TestDb::admin() keeps its mode.
    ASSERT_TRUE(KoneksiUtama().Execute("SET SESSION sql_mode = CONCAT(@@sql_mode, ',ONLY_FULL_GROUP_BY')"));
  }
};

// Preview renders into PDF text.
struct PdfCapture {
  // Each shown report is saved as r1.pdf, r2.pdf and so on; pages holds only the latest one, while
  // shown counts them all.
  QTemporaryDir dir;
  QStringList pages;
  int shown = 0;
  PdfCapture() {
    Report::setHandler([this](const ReportDocument& doc, ReportOutput) {
      const QString path = dir.filePath(QString("r%1.pdf").arg(++shown));
      EXPECT_TRUE(Report::savePdf(doc, path));
      pages = pdfPages(path);
      return true;
    });
  }
  ~PdfCapture() { Report::clearHandler(); }
  // Pages are joined with a form feed, so a search over all() can run across page breaks.
  QString all() const { return pages.join("\f"); }
};

}  // namespace

TEST_F(ReportsTest, DetailedRowsByEachFilterInRecordOrder) {
  strictGrouping();
  struct Case {
    const char* name;
    SavingsReports::RinciFilter f;
    QStringList ids;
  };
  const QDate a(2024, 3, 1), b(2024, 3, 31);
  // RinciFilter's fields are, in order: from, to, office, owner kind, code, class, account and
  // user. An empty field means no filter, while a single space is compared like any value and
  // matches nothing.
  const Case cases[] = {
      {"no filter", {a, b}, {"R1", "R2", "R3", "R4", "R6"}},
      {"office of the account", {a, b, "02"}, {"R6"}},
      {"owner kind", {a, b, {}, "01"}, {"R1", "R2", "R4"}},
      {"code", {a, b, {}, {}, "14"}, {"R2", "R6"}},
      {"class", {a, b, {}, {}, {}, "P-7A"}, {"R1", "R2"}},
      {"account", {a, b, {}, {}, {}, {}, A2}, {"R4"}},
      {"user", {a, b, {}, {}, {}, {}, {}, "kasir"}, {"R2", "R3"}},
      {"a blank is a filter", {a, b, " "}, {}},
      {"an account that does not exist", {a, b, {}, {}, {}, {}, "99.999.99999"}, {}},
      {"range ending before it starts", {b, a}, {}},
      {"one day", {QDate(2024, 3, 2), QDate(2024, 3, 2)}, {"R2", "R3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ids must come back in this order, which is the order the legs were recorded in.
    EXPECT_EQ(column(SavingsReports::rinci(c.f), "trans_id"), c.ids);
  }
}

// The lookups run on the admin connection with the server's lookup functions, and the joined
// statement must give the same rows, in the same order.
TEST_F(ReportsTest, JoinedStatementsGiveWhatTheLookupFunctionsGave) {
  const QStringList cols = {"trans_id", "Nama", "Kelas", "Nama1", "Kelas1", "Status"};
  const Statement s = SavingsReports::rinci({QDate(2024, 1, 1), QDate(2024, 12, 31)});
  const QStringList lookups = rowsOf(
      TestDb::admin(),
      "SELECT trans_id, GetStatusTrans(trans_status) as Status, "
      "GetNasabahNama(GetTabNasabahCif(trans_rekening)) as Nama, GetNasabahKelas(GetTabNasabahCif(trans_rekening)) as "
      "Kelas, GetNasabahNama(GetTabNasabahCif(trans_ob_rekening)) as Nama1, "
      "GetNasabahKelas(GetTabNasabahCif(trans_ob_rekening)) as Kelas1 FROM data_tabungan_trans "
      "LEFT JOIN data_tabungan_master ON tab_rekening = trans_rekening "
      "LEFT JOIN data_nasabah_master ON nasabah_id = tab_nasabah "
      "WHERE (trans_tanggal BETWEEN '2024-01-01' AND '2024-12-31') AND trans_status = 1 ORDER BY trans_urut ASC",
      {}, cols);
  EXPECT_EQ(rowsOf(KoneksiUtama(), s.sql, s.params, cols), lookups);
  // Six rows over the year: the five validated March legs and R8 in April.
  EXPECT_EQ(lookups.size(), 6);
  // Recapitulation kind 01 against its grouped statement with lookups.
  const QStringList rcols = {"trans_rekening", "Jumlah", "Nama", "Alamat", "Kelas", "Masuk", "Keluar"};
  const QStringList grouped = rowsOf(
      TestDb::admin(),
      "SELECT COUNT(*) as Jumlah, `GetTabNasabahNama`(trans_rekening) as Nama, "
      "`GetNasabahAlamat`(`GetTabNasabahID`(trans_rekening)) as Alamat, "
      "`GetNasabahKelas`(`GetTabNasabahID`(trans_rekening)) as Kelas, "
      "SUM(trans_jumlah_masuk) as Masuk, SUM(trans_jumlah_keluar) as Keluar, trans_rekening "
      "FROM data_tabungan_trans WHERE trans_status = 1 AND (trans_tanggal BETWEEN '2024-03-01' AND '2024-03-31') "
      "GROUP BY trans_rekening ORDER BY trans_rekening",
      {}, rcols);
  // Kind 01 takes its two dates as parameters. Sorting works because each row string starts with
  // the account number, which matches the other statement's ORDER BY trans_rekening.
  QStringList mine = rowsOf(KoneksiUtama(), SavingsReports::rekap("01", QDate(2024, 3, 1), QDate(2024, 3, 31)).sql,
                            {"2024-03-01", "2024-03-31"}, rcols);
  mine.sort();
  EXPECT_EQ(mine, grouped);
}

TEST_F(ReportsTest, RecapitulationKinds) {
  strictGrouping();
  const QDate a(2024, 3, 1), b(2024, 3, 31);
  struct Case {
    const char* kode;
    QStringList accounts;
    QStringList masuk;
  };
  // Kinds 01 to 03 list the same four accounts in different orders. A3's only leg, R6, is money
  // out, so its Masuk is 0.00.
  const Case cases[] = {
      {"01", {A1, A9, A2, A3}, {"100000.00", "25000.00", "40000.40", "0.00"}},
      {"02", {A1, A2, A9, A3}, {"100000.00", "40000.40", "25000.00", "0.00"}},
      {"03", {A1, A3, A9, A2}, {"100000.00", "0.00", "25000.00", "40000.40"}},
      {"04", {A10}, {"0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kode);
    const Statement s = SavingsReports::rekap(c.kode, a, b);
    EXPECT_EQ(column(s, "trans_rekening"), c.accounts);
    EXPECT_EQ(column(s, "Masuk"), c.masuk);
  }
  // A1 has two validated March legs, R1 and R2, and each other account has one.
  EXPECT_EQ(column(SavingsReports::rekap("01", a, b), "Jumlah"), (QStringList{"2", "1", "1", "1"}));
  EXPECT_EQ(column(SavingsReports::rekap("02", b, a), "trans_rekening"), QStringList{});
  EXPECT_EQ(column(SavingsReports::rekap("02", a, b), "Alamat").at(1), "Jl. Melati 2");
  // A kind the recapitulation does not know gives an empty statement rather than a failing one.
  EXPECT_TRUE(SavingsReports::rekap("07", a, b).sql.isEmpty());
  // Kind 04 is not emptied by a leg without an account number.
  TestDb::exec(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_status) VALUES ('RX', '2024-03-09', 1)");
  EXPECT_EQ(column(SavingsReports::rekap("04", a, b), "trans_rekening"), QStringList{A10});

  // Kind 05, day by day, each connection its own rows.
  DbConnection other;
  TestDb::openAsApp(other);
  ASSERT_TRUE(SavingsReports::rekapHarian(KoneksiUtama(), A1, a, b).ok());
  ASSERT_TRUE(SavingsReports::rekapHarian(other, A2, a, b).ok());
  const Statement rows = SavingsReports::rekapHarianRows();
  const QStringList cols = {"temp_tanggal", "temp_rekening", "temp_nama", "temp_masuk", "temp_keluar", "temp_jumlah"};
  // A day's temp_jumlah is money in less money out, so the 2nd of March, with 25000 out, shows
  // -25000.00.
  EXPECT_EQ(rowsOf(KoneksiUtama(), rows.sql, {}, cols),
            (QStringList{"2024-03-01|01.101.00001|ANI|100000.00|0.00|100000.00",
                         "2024-03-02|01.101.00001|ANI|0.00|25000.00|-25000.00"}));
  EXPECT_EQ(rowsOf(other, rows.sql, {}, cols), (QStringList{"2024-03-03|01.101.00002|BUDI|40000.40|0.00|40000.40"}));
  // An account that does not exist: no rows, and the name lookup gives nothing.
  ASSERT_TRUE(SavingsReports::rekapHarian(KoneksiUtama(), "01.999.x'y", a, b).ok());
  EXPECT_TRUE(rowsOf(KoneksiUtama(), rows.sql, {}, cols).isEmpty());
  EXPECT_EQ(SavingsReports::namaRekening(KoneksiUtama(), "01.999.x'y").valueOr("failed"), "");
  EXPECT_EQ(SavingsReports::namaRekening(KoneksiUtama(), A2).valueOr("failed"), "BUDI");
  other.Close();
}

// NominatifFilter's fields are, in order: the date, office, product, owner kind and class. A2
// stands at 0.00 on the 2nd and at 35000.40 at month end, after its legs of the 3rd onwards.
TEST_F(ReportsTest, NominativeBalancesAtADate) {
  struct Case {
    const char* name;
    SavingsReports::NominatifFilter f;
    QStringList rows;
  };
  const QDate d(2024, 3, 2);
  const Case cases[] = {
      {"every active account with a positive stored balance",
       {d},
       {"01.101.00001|75000.00", "01.101.00002|0.00", "01.101.00009|25000.00"}},
      {"month end", {QDate(2024, 3, 31)}, {"01.101.00001|75000.00", "01.101.00002|35000.40", "01.101.00009|25000.00"}},
      {"owner kind", {d, {}, {}, "01"}, {"01.101.00001|75000.00", "01.101.00002|0.00"}},
      {"class", {d, {}, {}, {}, "P-7B"}, {"01.101.00002|0.00"}},
      {"product", {d, {}, "02"}, {"01.101.00009|25000.00"}},
      {"office nobody has", {d, "07"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Statement s = SavingsReports::nominatif(c.f);
    EXPECT_EQ(rowsOf(KoneksiUtama(), s.sql, s.params, {"tab_rekening", "Saldo"}), c.rows);
  }
  const Statement s = SavingsReports::nominatif({d});
  // The second row is A2, whose holder's address is read through the joins.
  EXPECT_EQ(rowsOf(KoneksiUtama(), s.sql, s.params, {"Alamat"}).at(1), "Jl. Melati 2");
}

// The class part is matched inside the class: "7" finds R2, whose account is in P-7A, while "-"
// finds both R2 and R6. An empty counter account finds R1, the leg with no counter account. A
// reversed range or a quoted account gives nothing.
TEST_F(ReportsTest, SpecialReportByCounterAccountAndClassPart) {
  const QDate a(2024, 3, 1), b(2024, 3, 31);
  EXPECT_EQ(column(SavingsReports::khusus(a, b, A9, "7"), "trans_id"), QStringList{"R2"});
  EXPECT_EQ(column(SavingsReports::khusus(a, b, A9, "8A"), "trans_id"), QStringList{"R6"});
  EXPECT_EQ(column(SavingsReports::khusus(a, b, A9, "-"), "trans_id"), (QStringList{"R2", "R6"}));
  EXPECT_EQ(column(SavingsReports::khusus(a, b, "", "7A"), "trans_id"), QStringList{"R1"});
  EXPECT_EQ(column(SavingsReports::khusus(b, a, A9, "7"), "trans_id"), QStringList{});
  EXPECT_EQ(column(SavingsReports::khusus(a, b, "x'y", "7"), "trans_id"), QStringList{});
}

// One MessageScript serves every window, so each check reads the last message shown.
TEST_F(ReportsTest, ScreensLoadCountTotalAndRefuse) {
  MessageScript msgs;
  {
    frmTabLapRinci f;
    // An export from an empty list warns rather than writing a file.
    f.cmdExport->click();
    EXPECT_EQ(msgs.last(), "Tidak ada data!");
    f.dtAwal->setDate(QDate(2024, 3, 1));
    f.dtAkhir->setDate(QDate(2024, 3, 31));
    f.DataTrans();
    // Five legs with the totals worked out in SetUp; 165000.40 is shown rounded to 165.000.
    EXPECT_EQ(f.txtJumlahData->text(), "5");
    EXPECT_EQ(f.txtJumlahMasuk->text(), "165.000");
    EXPECT_EQ(f.txtJumlahKeluar->text(), "32.000");
    EXPECT_EQ(f.ListView1->cell(1, 15), "");  // the school account has no holder
    EXPECT_EQ(f.ListView1->cell(0, 14), "P-7A");
    // A space as owner kind is a filter that matches nothing, so the count and the totals fall to
    // zero.
    f.txtKdPemilik->setText(" ");
    f.DataTrans();
    EXPECT_EQ(f.txtJumlahData->text(), "0");
    EXPECT_EQ(f.txtJumlahMasuk->text(), "0");
  }
  {
    frmTabLapRekap f;
    // Each refusal leaves PreviewData false with its own warning: first the kind, then, for kind
    // 05, the account.
    EXPECT_FALSE(f.PreviewData());
    EXPECT_EQ(msgs.last(), "Pilih jenis!");
    f.txtKdJenis->setText("05");
    EXPECT_FALSE(f.PreviewData());
    EXPECT_EQ(msgs.last(), "No. Rekening harus diisi!");
    f.txtNorek->setText(A1);
    f.CekRekening();
    EXPECT_EQ(f.txtNama->text(), "ANI");
    f.dtAwal->setDate(QDate(2024, 3, 1));
    f.dtAkhir->setDate(QDate(2024, 3, 31));
    EXPECT_TRUE(f.PreviewData());
    ASSERT_EQ(f.ListView1->rowCount(), 2);
    // The second day's row shows A1's net of -25.000 in column 7.
    EXPECT_EQ(f.ListView1->cell(1, 7), "-25.000");
  }
  {
    frmTabLapNominatif f;
    f.dtAwal->setDate(QDate(2024, 3, 31));
    f.DataRekap();
    EXPECT_EQ(f.txtJumlah->text(), "3");
    // 75000 + 35000.40 + 25000 = 135000.40, shown as 135.000.
    EXPECT_EQ(f.txtTotal->text(), "135.000");
    EXPECT_EQ(f.ListView1->cell(1, 7), "35.000");
    EXPECT_EQ(f.ListView1->cell(1, 8), "01-01-2024");
  }
  {
    frmTabLapKhusus f;
    // Without a class chosen, Preview warns and stops.
    f.Preview();
    EXPECT_EQ(msgs.last(), "Pilih kelas!");
    f.dtAwal->setDate(QDate(2024, 3, 1));
    f.dtAkhir->setDate(QDate(2024, 3, 31));
    f.txtNorek->setText(A9);
    f.cboKelas->setCurrentIndex(f.cboKelas->findText("7A"));
    f.Preview();
    // Only R2 goes out of a P-7A account to A9, so the count is 1 and the total 25.000.
    EXPECT_EQ(f.txtJumlah->text(), "1");
    EXPECT_EQ(f.txtTotal->text(), "25.000");
  }
}

// "Cetak " over the selection the list holds hands the preview the list's rows (what prints is
// what the list shows, read no second time); another selection is read anew for the printout and
// the list alike. Both roads print the same text.
TEST_F(ReportsTest, DetailedCetakPrintsTheListedRowsOrReadsANewSelection) {
  PdfCapture pdf;
  frmTabLapRinci f;
  f.dtAwal->setDate(QDate(2024, 3, 1));
  f.dtAkhir->setDate(QDate(2024, 3, 31));
  // With nothing listed, Cetak reads the selection for the printout and fills the list as well, as
  // the row count below shows.
  f.Cetak();  // nothing listed yet
  const QString read = pdf.all();
  ASSERT_TRUE(read.contains("Uraian R4"));
  const int listed = f.ListView1->rowCount();
  ASSERT_GT(listed, 1);
  f.DataTrans();
  f.Cetak();  // the list's own selection
  EXPECT_EQ(pdf.all(), read);
  f.dtAkhir->setDate(QDate(2024, 3, 2));
  // A new end date makes the selection differ from the list's, so both the printout and the list
  // are read again.
  f.Cetak();
  const QString narrow = pdf.all();
  EXPECT_TRUE(narrow.contains("Periode: 01-03-2024 s/d 02-03-2024"));
  EXPECT_FALSE(narrow.contains("Uraian R4"));  // dated 03-03-2024
  EXPECT_LT(f.ListView1->rowCount(), listed);
  EXPECT_EQ(f.txtJumlahData->text(), QString::number(f.ListView1->rowCount()));
}

// "Cetak " over a selection of many blocks that the list does not hold (its first block read at
// once, the rest kept on the server) prints what the same selection prints from the list's rows:
// every validated leg once, in record order (not the order of the dates), the totals of the
// database, the same pages; and so does its PDF written page by page.
TEST_F(ReportsTest, DetailedCetakOverManyBlocksPrintsWhatTheListPrints) {
  // 1300 rows whose dates are 1 May plus (seq × 7) mod 20 days, so record order is not date order;
  // seq 3, for example, is dated 2024-05-02. Every third seq is code 14 with seq out, the rest are
  // code 01 with seq × 10 in; the accounts cycle through A1, A2 and A3, and every 11th seq has
  // status 9. That leaves 1300 − 118 = 1182 validated legs.
  TestDb::exec(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, trans_jumlah_masuk, "
      "trans_jumlah_keluar, trans_status, trans_reg_alias, trans_uraian) "
      "SELECT CONCAT('B', seq), DATE_ADD('2024-05-01', INTERVAL (seq * 7) MOD 20 DAY), IF(seq MOD 3 = 0, '14', '01'), "
      "ELT(1 + seq MOD 3, ?, ?, ?), IF(seq MOD 3 = 0, 0, seq * 10), IF(seq MOD 3 = 0, seq, 0), "
      "IF(seq MOD 11 = 0, 9, 1), ELT(1 + seq MOD 2, 'admin', 'kasir'), CONCAT('Baris ', seq) FROM seq_1_to_1300",
      {A1, A2, A3});
  const QDate from(2024, 5, 1), to(2024, 5, 31);
  PdfCapture pdf;
  frmTabLapRinci f;
  f.dtAwal->setDate(from);
  f.dtAkhir->setDate(to);
  f.Cetak();  // nothing listed: the printout reads the selection itself
  const QStringList fresh = pdf.pages;
  const int legs = TestDb::count(
      "SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_status = 1 AND trans_tanggal BETWEEN '2024-05-01' AND "
      "'2024-05-31'");
  ASSERT_GT(legs, 1000);  // more than two blocks
  // More than ten pages, so the page breaks are tested too.
  ASSERT_GT(fresh.size(), 10);
  f.DataTrans();
  ASSERT_EQ(f.ListView1->rowCount(), legs);
  f.Cetak();  // the list's own rows
  EXPECT_EQ(pdf.pages, fresh);
  // every leg once, in record order, numbered on across the pages
  const QString text = fresh.join("\f");
  QStringList order;
  // Each detail line gives its running number and the seq in its "Baris n" description; the number
  // must go up by one from line to line across pages.
  static const QRegularExpression line("^\\s*(\\d+)\\s+\\d\\d-05-2024 .*Baris (\\d+)\\b", QRegularExpression::MultilineOption);
  for (auto m = line.globalMatch(text); m.hasNext();) {
    const QRegularExpressionMatch hit = m.next();
    EXPECT_EQ(hit.captured(1).toInt(), order.size() + 1);
    order << hit.captured(2);
  }
  QStringList expected;
  // Record order is seq order, with the multiples of 11, which have status 9, left out.
  for (int seq = 1; seq <= 1300; ++seq)
    if (seq % 11 != 0) expected << QString::number(seq);
  EXPECT_EQ(order, expected);
  const qint64 in = TestDb::scalar("SELECT CAST(SUM(trans_jumlah_masuk) AS SIGNED) FROM data_tabungan_trans WHERE trans_status = 1 "
                                   "AND trans_tanggal BETWEEN '2024-05-01' AND '2024-05-31'")
                        .toLongLong();
  const qint64 out = TestDb::scalar("SELECT CAST(SUM(trans_jumlah_keluar) AS SIGNED) FROM data_tabungan_trans WHERE trans_status = 1 "
                                    "AND trans_tanggal BETWEEN '2024-05-01' AND '2024-05-31'")
                         .toLongLong();
  // The printed totals must equal the database's own sums, formatted the way the report formats
  // them.
  EXPECT_EQ(lineWith(fresh.last(), "Total"), "Total " + Fmt::angka(in) + " " + Fmt::angka(out));
  // the printout to PDF, page by page over the rows read in blocks
  const Statement st = SavingsReports::rinci({from, to});
  // The rows are read in blocks on the program's connection and streamed page by page into a PDF,
  // which must match the pages Cetak produced.
  auto rows = std::make_shared<ReportRows>(KoneksiUtama());
  ASSERT_TRUE(rows->Open(st.sql, st.params));
  ReportLayout l = SavingsReports::rptTabTransaksi(from, to);
  const QString path = pdf.dir.filePath("blok.pdf");
  ASSERT_TRUE(Report::show(l, std::shared_ptr<ReportRowSource>(rows), ReportOutput::Pdf, nullptr, path));
  // kept() must report the rows as held on the server, so this path really reads in blocks.
  EXPECT_TRUE(rows->kept());
  EXPECT_EQ(pdfPages(path), fresh);
}

TEST_F(ReportsTest, PrintoutsReadBackFromPdf) {
  PdfCapture pdf;
  {
    frmTabLapRinci f;
    f.dtAwal->setDate(QDate(2024, 3, 1));
    f.dtAkhir->setDate(QDate(2024, 3, 31));
    f.Cetak();
    const QString t = pdf.all();
    EXPECT_TRUE(t.contains("PONDOK CONTOH"));
    EXPECT_TRUE(t.contains("TRANSAKSI RINCI"));
    EXPECT_TRUE(t.contains("Periode: 01-03-2024 s/d 31-03-2024"));
    // R4 is the fourth validated leg in record order, and its 40000.40 prints as 40.000.
    EXPECT_EQ(lineWith(t, "Uraian R4"), "4 03-03-2024 01.101.00002 01 BUDI Uraian R4 40.000 0 admin");
    EXPECT_EQ(lineWith(t, "Total"), "Total 165.000 32.000");
    EXPECT_TRUE(t.contains("Dicetak oleh admin, Tanggal 02-04-2024, Jam 13:05:06"));
    // the list shows the selection too, with its totals
    EXPECT_GT(f.ListView1->rowCount(), 0);
    EXPECT_EQ(f.txtJumlahData->text(), QString::number(f.ListView1->rowCount()));
    EXPECT_EQ(f.txtJumlahMasuk->text(), "165.000");
  }
  {
    frmTabLapRekap f;
    f.dtAwal->setDate(QDate(2024, 3, 1));
    f.dtAkhir->setDate(QDate(2024, 3, 31));
    f.txtKdJenis->setText("01");
    f.Cetak();
    const QString t = pdf.all();
    EXPECT_TRUE(t.contains("REKAP")) << t.toStdString();
    EXPECT_EQ(lineWith(t, "ANI"), "1 01.101.00001 2 ANI Jl. Mawar 1 P-7A 100.000 25.000");
    // The per-account recapitulation sums to the same 165.000 and 32.000 as the detailed report.
    EXPECT_EQ(lineWith(t, "Total"), "Total 165.000 32.000");
    f.txtKdJenis->setText("05");
    f.txtNorek->setText(A1);
    f.Cetak();
    const QString h = pdf.all();
    EXPECT_TRUE(h.contains("LAPORAN REKAP TABUNGAN"));
    EXPECT_EQ(lineWith(h, "02-03-2024"), "2 02-03-2024 01.101.00001 ANI 0 25.000 -25.000");
    // A1's days of March: 100.000 in, 25.000 out, 75.000 net.
    EXPECT_EQ(lineWith(h, "Total"), "Total 100.000 25.000 75.000");
  }
  {
    frmTabLapNominatif f;
    f.dtAwal->setDate(QDate(2024, 3, 31));
    f.Cetak();
    const QString t = pdf.all();
    EXPECT_TRUE(t.contains("NOMINATIF SIMPANAN"));
    EXPECT_TRUE(t.contains("Periode: 31-03-2024"));
    const QString budi = lineWith(t, "BUDI");
    for (const char* part : {"01.101.00002", "P-7B", "35.000", "01-01-2024"}) EXPECT_TRUE(budi.contains(part)) << part;
    EXPECT_EQ(lineWith(t, "Total"), "Total 135.000");
  }
  // Four presses of Cetak, four printouts.
  EXPECT_EQ(pdf.shown, 4);
}

TEST_F(ReportsTest, LongPrintoutNumbersOnAcrossPagesAndStreamsToPdf) {
  TestDb::exec(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_rekening, "
      "trans_jumlah_masuk, trans_status, trans_reg_alias) "
      "SELECT CONCAT('S', seq), '2024-05-01', '01', ?, 1000, 1, 'admin' FROM seq_1_to_150",
      {A1});
  // 150 legs on one day are enough for at least three pages.
  const Statement s = SavingsReports::rinci({QDate(2024, 5, 1), QDate(2024, 5, 1)});
  ASSERT_TRUE(BukaReport(s.sql, s.params));
  ReportLayout l = SavingsReports::rptTabTransaksi(QDate(2024, 5, 1), QDate(2024, 5, 1));
  QTemporaryDir dir;
  const QString path = dir.filePath("long.pdf");
  ASSERT_TRUE(Report::show(l, &rsReport(), ReportOutput::Pdf, nullptr, path));
  const QStringList pages = pdfPages(path);
  ASSERT_GE(pages.size(), 3);
  for (const QString& p : pages) EXPECT_TRUE(p.contains("Keterangan"));  // captions on every page
  // The heading appears once, on the first page only, while the column captions repeat on every
  // page.
  EXPECT_EQ(pages.join("\f").count("PONDOK CONTOH"), 1);
  EXPECT_TRUE(pages.join("\f").contains(QRegularExpression("\\b150\\s+01-05-2024")));  // numbered on across pages
  // 150 legs × 1000 gives 150.000 in and nothing out.
  EXPECT_EQ(lineWith(pages.last(), "Total"), "Total 150.000 0");
  // The streamed file holds what the kept document holds.
  ReportLayout again = SavingsReports::rptTabTransaksi(QDate(2024, 5, 1), QDate(2024, 5, 1));
  // The same rows are built again into a kept document, whose page count and 150 detail lines must
  // match the streamed file.
  const ReportDocument doc = ReportEngine::build(again, &rsReport());
  EXPECT_EQ(doc.pageCount(), pages.size());
  EXPECT_EQ(doc.detailCount, 150);
}

TEST_F(ReportsTest, RecapPrintoutAfterARefusedPreview) {
  MessageScript msgs;
  PdfCapture pdf;
  frmTabLapRekap f;
  f.Cetak();  // no kind: the warning and no printout
  EXPECT_EQ(msgs.last(), "Pilih jenis!");
  EXPECT_EQ(pdf.shown, 0);
  // Kind 05 without an account warns and still prints the heading and footer with no rows, so the
  // total line holds only its label.
  f.txtKdJenis->setText("05");  // the daily kind without an account still prints, with no rows
  f.Cetak();
  EXPECT_EQ(msgs.last(), "No. Rekening harus diisi!");
  ASSERT_EQ(pdf.shown, 1);
  EXPECT_TRUE(pdf.all().contains("LAPORAN REKAP TABUNGAN"));
  EXPECT_EQ(lineWith(pdf.all(), "Total"), "Total");  // totals stay empty
  EXPECT_TRUE(pdf.all().contains("Dibuat"));
}
