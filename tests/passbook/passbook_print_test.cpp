// Print templates, passbook listing, the checks of a print, the per-connection work table and the
// passbook page and cover layouts.

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "PassbookFixture.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/report/Report.h"
#include "core/ui/ListView.h"
#include "passbook/PassbookService.h"
#include "passbook/TemplateService.h"
#include "passbook/frmTabBukuCetak.h"
#include "passbook/frmTemplate.h"
#include "support/HiddenTable.h"
#include "support/MessageScript.h"

using namespace PassbookFixture;

namespace {

// A failed load adds a non-fatal failure with its error text and yields an empty set.
QHash<QString, QString> stored(const QString& kind) {
  const Result<QHash<QString, QString>> v = Templates::load(KoneksiUtama(), kind);
  EXPECT_TRUE(v) << v.error().toStdString();
  return v.valueOr({});
}

// Passbook page of 10 + 10 lines, slots of 300, the middle slot 900.
void seedPageTemplate() {
  QList<QPair<QString, QString>> v = {
      {"MutasiJumlahBarisAtas", "10"}, {"MutasiJumlahBarisBawah", "10"}, {"MutasiSpasiBaris", "300"},
      {"MutasiSpasiTengah", "900"},    {"MutasiMarginAtas", "720"},      {"MutasiMarginNomor", "100"},
      {"MutasiTanggal", "600"},        {"MutasiKode", "1900"},           {"MutasiDebet", "2400"},
      {"MutasiKredit", "3700"},        {"MutasiSaldo", "5000"},          {"MutasiTeller", "6600"}};
  ASSERT_TRUE(Templates::save(KoneksiUtama(), QStringLiteral("Tabungan"), v).ok());
}

std::vector<PassbookLine> linesFrom(int first, int count) {
  std::vector<PassbookLine> lines;
  // Line numbers run upward from first, dated one day apart from 1 March 2024, with amounts that
  // differ per line.
  for (int i = 0; i < count; ++i)
    lines.push_back({first + i, QDate(2024, 3, 1 + i), QStringLiteral("01"), Money::fromRupiah(0),
                     Money::fromRupiah(1000 * (i + 1)), Money::fromRupiah(50000 + i), QStringLiteral("admin")});
  return lines;
}

// Top of each line's row on the page (twips from the top margin), laid out from the work table.
QMap<QString, int> lineTops(int firstLine) {
  // The report source is opened on the work-table statement, the page is laid out from the stored
  // Tabungan template starting at firstLine, and the y of each lblNo item is kept under its text,
  // the line number. Only the first page is read.
  EXPECT_TRUE(BukaReport(Passbook::linesStatement()));
  ReportLayout l = Passbook::rptMutasiTabungan(TemplateValues(stored("Tabungan")), firstLine);
  const ReportDocument doc = ReportEngine::build(l, &rsReport());
  QMap<QString, int> tops;
  for (const ReportItem& it : doc.pages.at(0))
    if (it.name == QLatin1String("lblNo")) tops.insert(it.text, it.y);
  return tops;
}

}  // namespace

TEST_F(PassbookTest, TemplateSaveReplacesOneKindInOneGo) {
  // Two kinds are seeded so the save can be seen to touch only Tabungan; the stale Tabungan key
  // shows that the save replaces the set rather than merging into it.
  TestDb::exec("INSERT INTO set_template VALUES ('Tabungan','KunciLama','5'), ('Kredit','SlipCif','77')");
  ASSERT_TRUE(Templates::save(KoneksiUtama(), "Tabungan", {{"MutasiSpasiBaris", " 300 "}, {"CoverId1", "1"}}).ok());
  const auto tab = stored("Tabungan");
  EXPECT_EQ(tab.size(), 2);
  EXPECT_EQ(tab.value("MutasiSpasiBaris"), "300");     // trimmed
  EXPECT_FALSE(tab.contains("KunciLama"));             // a key no control bears is gone
  EXPECT_EQ(stored("Kredit").value("SlipCif"), "77");  // the other kind untouched
  // A failing save keeps the previous set: the same key twice breaks the unique key.
  EXPECT_FALSE(Templates::save(KoneksiUtama(), "Tabungan", {{"A", "1"}, {"A", "2"}}).ok());
  // The count is still 2, so the failed save undid its removal of the old set as well.
  EXPECT_EQ(stored("Tabungan").size(), 2);
}

TEST_F(PassbookTest, TemplateEditorsShowStoreAndRefuseNonNumbers) {
  MessageScript msgs;
  struct Case {
    const char* kind;
    int keys;
  };
  // Each editor must know every key of its kind: 44 for Tabungan, 27 for Kredit.
  for (const Case& c : {Case{"Tabungan", 44}, Case{"Kredit", 27}}) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<frmTemplateEditor> f;
    if (QString(c.kind) == "Tabungan")
      f = std::make_unique<frmTemplateTabungan>();
    else
      f = std::make_unique<frmTemplateKredit>();
    EXPECT_EQ(Templates::keys(c.kind).size(), c.keys);
    f->Simpan();  // empty table: every box "0", every check unticked
    const auto v = stored(c.kind);
    EXPECT_EQ(v.size(), c.keys);
    for (const TemplateKey& k : Templates::keys(c.kind)) EXPECT_EQ(v.value(k.key), "0") << k.key.toStdString();
    EXPECT_EQ(msgs.last(), "Data telah disimpan");
  }
  // The values are changed in the table, so the next editor shows what it loads: "1" ticks a check
  // box and a number fills its box.
  TestDb::exec("UPDATE set_template SET template_nilai = '1' WHERE template_nama = 'CoverId1'");
  TestDb::exec("UPDATE set_template SET template_nilai = '250' WHERE template_nama = 'MutasiSpasiBaris'");
  frmTemplateTabungan f;
  EXPECT_TRUE(f.check("CoverId1")->isChecked());
  EXPECT_EQ(f.box("MutasiSpasiBaris")->text(), "250");
  // The box for a key is the child named "txt" plus the key.
  EXPECT_EQ(f.findChild<QLineEdit*>("txtMutasiSpasiBaris"), f.box("MutasiSpasiBaris"));
  f.box("MutasiSpasiTengah")->setText("9x");
  msgs.clear();
  f.Simpan();
  EXPECT_EQ(msgs.last(), "Spasi Tengah (Mutasi Transaksi) harus berupa angka!");
  EXPECT_EQ(stored("Tabungan").value("MutasiSpasiTengah"), "0");  // nothing stored
  f.box("MutasiSpasiTengah")->setText("");                        // a cleared box is stored empty
  f.Simpan();
  EXPECT_EQ(stored("Tabungan").value("MutasiSpasiTengah"), "");
}

TEST_F(PassbookTest, ListRunsTheBalanceOnFromTheValidatedBalanceBefore) {
  const QString a = "01.101.00001";
  // Worked balances: before 1 February the validated balance is T1's 500, T2 being saved. On 1
  // February T4 (registered 09:00) comes before T3 (10:00): 500 - 30 = 470, then + 100 = 570; T5
  // adds 50 for 620. T6 is cancelled and not listed.
  leg("T1", "2024-01-01", a, "00", 500, 0);
  leg("T2", "2024-01-05", a, "02", 0, 100, 0);  // saved: not listed, not counted
  leg("T3", "2024-02-01", a, "01", 100, 0, 1, "admin", {}, "2024-02-01 10:00:00");
  leg("T4", "2024-02-01", a, "02", 0, 30, 1, "admin", {}, "2024-02-01 09:00:00");
  leg("T5", "2024-02-02", a, "01", 50, 0);
  leg("T6", "2024-02-03", a, "01", 999, 0, 9);  // cancelled
  Result<Passbook::PassbookList> read = Passbook::list(KoneksiUtama(), a, QDate(2024, 2, 1), QDate(2024, 2, 28));
  ASSERT_TRUE(read) << read.error().toStdString();
  std::vector<PassbookRow> rows = read->rows;
  EXPECT_EQ(Fmt::angka(read->opening), "500");
  ASSERT_EQ(rows.size(), 3u);
  // One date in registration order.
  EXPECT_EQ(rows[0].id, "T4");
  EXPECT_EQ(Fmt::angka(rows[0].saldo), "470");
  EXPECT_EQ(Fmt::angka(rows[1].saldo), "570");
  EXPECT_EQ(Fmt::angka(rows[2].saldo), "620");
  // From the migration date the balance starts at 0, as before.
  read = Passbook::list(KoneksiUtama(), a, QDate(2024, 1, 1), QDate(2024, 2, 28));
  ASSERT_TRUE(read) << read.error().toStdString();
  rows = read->rows;
  EXPECT_EQ(Fmt::angka(read->opening), "0");
  EXPECT_EQ(Fmt::angka(rows.back().saldo), "620");
}

TEST_F(PassbookTest, PrintChecksInTheirOrder) {
  struct Case {
    const char* name;
    PassbookPrintCheck c;
    QString refusal;
  };
  const Case cases[] = {
      {"empty list", {0, 0, "3", false, "4", "20"}, "Tidak ada mutasi!"},
      {"none ticked", {5, 0, "3", false, "4", "20"}, "Tidak ada mutasi yang dipilih!"},
      {"start 0", {5, 2, "-1", false, "0", "20"}, "Baris mulai tidak valid!"},
      {"5 from line 12 fit", {20, 5, "12", false, "13", "20"}, ""},
      {"9 from line 12 do not",
       {20, 9, "12", false, "13", "20"},
       "Jumlah baris melebihi jumlah baris yang tersedia!\nJumlah baris = 21 baris, baris maksimal = 20"},
      {"exactly full", {20, 8, "12", false, "13", "20"}, ""},
      {"no page size",
       {20, 1, "0", true, "1", ""},
       "Jumlah baris melebihi jumlah baris yang tersedia!\nJumlah baris = 1 baris, baris maksimal = "},
      {"start beyond the page",
       {20, 0 + 1, "-5", false, "25", "20"},
       "Baris mulai melebihi jumlah baris yang tersedia!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ServiceOutcome r = Passbook::check(c.c);
    EXPECT_EQ(r.ok(), c.refusal.isEmpty());
    EXPECT_EQ(r.message, c.refusal);
  }
  // The start line is 1 on a new page, otherwise the line after the given one; text that is no
  // number also gives 1.
  EXPECT_EQ(Passbook::barisMulai(true, "12"), 1);
  EXPECT_EQ(Passbook::barisMulai(false, "12"), 13);
  EXPECT_EQ(Passbook::barisMulai(false, "abc"), 1);
}

TEST_F(PassbookTest, SlotsOfThePageAndTwoSittingsLineUp) {
  // A = 10, S = 300, T = 900: line 1 15 twips down, the slot of line 11 is 900 high.
  struct Case {
    int line;
    int top;
  };
  for (const Case& c : {Case{1, 15}, Case{4, 915}, Case{11, 3015}, Case{12, 3915}, Case{13, 4215}}) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Passbook::slotTop(c.line, 10, 300, 900), c.top);
  }
  seedPageTemplate();
  // One sitting: lines 1..14.
  ASSERT_TRUE(Passbook::writeLines(KoneksiUtama(), linesFrom(1, 14)).ok());
  // Each writeLines replaces the connection's lines in the work table, so lineTops lays out only
  // the last batch.
  const QMap<QString, int> once = lineTops(1);
  ASSERT_EQ(once.size(), 14);
  EXPECT_EQ(once.value("12") - once.value("11"), 900);
  EXPECT_EQ(once.value("11") - once.value("10"), 300);
  EXPECT_EQ(once.value("13") - once.value("12"), 300);
  // Two sittings: lines 1..3, then 4..14 on the same page.
  ASSERT_TRUE(Passbook::writeLines(KoneksiUtama(), linesFrom(1, 3)).ok());
  const QMap<QString, int> first = lineTops(1);
  ASSERT_TRUE(Passbook::writeLines(KoneksiUtama(), linesFrom(4, 11)).ok());
  const QMap<QString, int> second = lineTops(4);
  for (int n = 1; n <= 14; ++n) {
    SCOPED_TRACE(n);
    const QString k = QString::number(n);
    EXPECT_EQ((n <= 3 ? first : second).value(k, -1), once.value(k));
  }
  // A continuation that begins in the lower part.
  ASSERT_TRUE(Passbook::writeLines(KoneksiUtama(), linesFrom(12, 3)).ok());
  EXPECT_EQ(lineTops(12).value("12"), once.value("12"));
}

TEST_F(PassbookTest, TwoConnectionsPrintingAtOnceSeeOnlyTheirLines) {
  DbConnection other;
  TestDb::openAsApp(other);
  // Main writes 1..3, the other connection 7..8, then main writes 4..5; each source must then see
  // only its own latest batch.
  ASSERT_TRUE(Passbook::writeLines(KoneksiUtama(), linesFrom(1, 3)).ok());
  ASSERT_TRUE(Passbook::writeLines(other, linesFrom(7, 2)).ok());
  ASSERT_TRUE(Passbook::writeLines(KoneksiUtama(), linesFrom(4, 2)).ok());  // replaces only its own
  DbRecordSource mine, theirs;
  ASSERT_TRUE(mine.Open(Passbook::linesStatement(), KoneksiUtama()));
  ASSERT_TRUE(theirs.Open(Passbook::linesStatement(), other));
  EXPECT_EQ(mine.Count(), 2);
  EXPECT_EQ(mine.text("temp_no"), "4");
  EXPECT_EQ(theirs.Count(), 2);
  EXPECT_EQ(theirs.text("temp_no"), "7");
  other.Close();
}

TEST_F(PassbookTest, ScreenPrintsTickedRowsOnTheNextLinesAndTheCover) {
  seedPageTemplate();
  const QString a = "01.101.00001";
  // All five legs are validated; the running balances are 100, 70, 120, 140 and 130.
  leg("T1", "2024-02-01", a, "01", 100, 0);
  leg("T2", "2024-02-02", a, "02", 0, 30);
  leg("T3", "2024-02-03", a, "01", 50, 0);
  leg("T4", "2024-02-04", a, "01", 20, 0);
  leg("T5", "2024-02-05", a, "02", 0, 10);
  MessageScript msgs;
  QTemporaryDir dir;
  QStringList pdf;
  // Every print is saved as a PDF in the temporary directory and kept as the text of its pages
  // joined by form feeds, one entry per print.
  Report::setHandler([&](const ReportDocument& doc, ReportOutput) {
    const QString path = dir.filePath(QString("p%1.pdf").arg(pdf.size()));
    EXPECT_TRUE(Report::savePdf(doc, path));
    pdf << pdfPages(path).join("\f");
    return true;
  });
  // The template editor right is granted to group 02 only; a fresh form is built after the session
  // group changes, because f was built under group 01.
  TestDb::exec("INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('02', 'mn020601', 1)");
  frmTabBukuCetak f;
  EXPECT_EQ(f.txtJumlahBaris->text(), "20");
  EXPECT_FALSE(f.cmdTemplate->isEnabled());  // group 01 was not granted the template editor
  session().xUserGroup = "02";
  EXPECT_TRUE(frmTabBukuCetak().cmdTemplate->isEnabled());
  f.Preview();
  EXPECT_EQ(msgs.last(), "Pilih rekening!");
  f.txtNoRekening->setText(a);
  f.dtAwal->setDate(QDate(2024, 1, 1));
  f.DataTrans();
  ASSERT_EQ(f.ListView1->rowCount(), 5);
  EXPECT_EQ(f.ListView1->cell(2, 6), "120");
  // 130 is the sum of all five legs, the balance after T5.
  EXPECT_EQ(f.txtSaldoAwal->text(), "130");
  msgs.clear();
  f.Cetak();
  EXPECT_EQ(msgs.last(), "Tidak ada mutasi yang dipilih!");
  // Rows 1 and 4 are T2 and T5; with 3 as the last printed line, the next line is 4.
  f.ListView1->setChecked(1, true);
  f.ListView1->setChecked(4, true);
  f.txtBarisKe->setText("3");
  EXPECT_EQ(f.txtBarisMulai->text(), "4");  // at once, not on the next tick
  EXPECT_EQ(f.txtSelected->text(), "2");
  f.Cetak();
  ASSERT_EQ(pdf.size(), 1);
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(Passbook::linesStatement(), KoneksiUtama()));
  ASSERT_EQ(rs.Count(), 2);
  EXPECT_EQ(rs.text("temp_no"), "4");
  // T2's withdrawal of 30 lands in the debit column with balance 70; T5's line is numbered 5 with
  // balance 130.
  EXPECT_EQ(rs.money("temp_debet").roundedRupiah(), 30);
  EXPECT_EQ(rs.money("temp_saldo").roundedRupiah(), 70);
  rs.MoveNext();
  EXPECT_EQ(rs.text("temp_no"), "5");
  EXPECT_EQ(rs.money("temp_saldo").roundedRupiah(), 130);
  EXPECT_EQ(lineWith(pdf[0], "02-02-2024"), "4 02-02-2024 02 30 0 70 admin");
  EXPECT_EQ(lineWith(pdf[0], "05-02-2024"), "5 05-02-2024 02 10 0 130 admin");
  // New page: the question, and No leaves the work table as it was.
  f.chkHalamanBaru->setChecked(true);
  msgs.answer(false);
  f.Cetak();
  EXPECT_EQ(msgs.last(), "Yakin akan mencetak mutasi pada halaman baru?");
  // Refusing the question resets the last printed line to 0 and prints nothing.
  EXPECT_EQ(f.txtBarisKe->text(), "0");
  EXPECT_EQ(pdf.size(), 1);
  // A continued page from line 0 is refused.
  f.chkHalamanBaru->setChecked(false);
  f.Cetak();
  EXPECT_EQ(msgs.last(), "Baris ke tidak boleh dari baris ke-0!");
  // The cover.
  f.Cover();
  // The cover needs a customer; once one is set, the second print holds the customer key, account,
  // name and address.
  EXPECT_EQ(msgs.last(), "Nama belum dipilih!");
  f.txtNasabahID->setText("01.1.00001");
  f.txtNamaLengkap->setText("ANI");
  f.txtAlamat->setText("Jl. Mawar 1");
  f.Cover();
  ASSERT_EQ(pdf.size(), 2);
  for (const char* s : {"01.1.00001", "01.101.00001", "ANI", "Jl. Mawar 1"}) EXPECT_TRUE(pdf[1].contains(s)) << s;
  Report::clearHandler();
}

TEST_F(PassbookTest, CoverLinesOneLinePitchApart) {
  // Tops start at 283 and step by the 400 pitch; every item sits at the 1000 left margin and the
  // page keeps the 2000 top margin.
  TemplateValues t({{"CoverSpasi", "400"}, {"CoverMarginKiri", "1000"}, {"CoverMarginAtas", "2000"}});
  ReportLayout l = Passbook::rptCoverTabungan(t, {"C", "R", "N", ""});
  const ReportDocument doc = ReportEngine::build(l, nullptr);
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_EQ(doc.page.marginTop, 2000);
  QList<int> tops;
  for (const ReportItem& it : doc.pages[0]) {
    EXPECT_EQ(it.x, 1000);
    tops << it.y;
  }
  EXPECT_EQ(tops, (QList<int>{283, 683, 1083, 1483}));
  // A pitch that is no number keeps the layout's own spacing.
  ReportLayout bad = Passbook::rptCoverTabungan(TemplateValues({{"CoverSpasi", "abc"}}), {"C", "R", "N", "A"});
  const ReportDocument d2 = ReportEngine::build(bad, nullptr);
  EXPECT_EQ(d2.pages[0][1].y - d2.pages[0][0].y, 284);
}

// A passbook read that fails says so with the server's text and lists nothing.
TEST_F(PassbookTest, FailedReadsShowTheServersText) {
  const QString a = "01.101.00001";
  // The leg gives the second block something to read.
  leg("T1", "2024-02-01", a, "01", 100, 0);
  {
    SCOPED_TRACE("the template editor's right");
    // While hidden is in scope, the form's read of the menu rights fails, so its message carries
    // the server text naming kode_menu and the template button stays off.
    HiddenTable hidden("kode_menu");
    MessageScript msgs;
    frmTabBukuCetak f;
    EXPECT_TRUE(msgs.last().startsWith("Terjadi kesalahan database:\n")) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().contains("kode_menu")) << msgs.last().toStdString();
    EXPECT_FALSE(f.cmdTemplate->isEnabled());
  }
  {
    SCOPED_TRACE("the account's legs");
    // The form is built and its account and start date set before the legs table is hidden, so
    // only DataTrans meets the failed read.
    frmTabBukuCetak f;
    f.txtNoRekening->setText(a);
    f.dtAwal->setDate(QDate(2024, 1, 1));
    HiddenTable hidden("data_tabungan_trans");
    MessageScript msgs;
    f.DataTrans();
    EXPECT_TRUE(msgs.last().startsWith("Terjadi kesalahan database:\n")) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().contains("data_tabungan_trans")) << msgs.last().toStdString();
    // The failed read leaves the list empty.
    EXPECT_EQ(f.ListView1->rowCount(), 0);
  }
}
