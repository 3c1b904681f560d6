// The single and the comparison soundness reports: the captions a run writes from the server's
// answers (label forms, sums, answers without a row, a decimal comma), the progress, bound
// arguments, and a failing function.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <functional>

#include "banking_legacy/TksReportService.h"
#include "banking_legacy/frmTksLaporan.h"
#include "banking_legacy/rptTks.h"
#include "core/Clock.h"
#include "core/db/Koneksi.h"
#include "core/report/Report.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

using Captions = QHash<QString, QString>;

// ISO text of the date the single-report previews pick, so answers seeded under it are the ones a
// run finds.
const QString kTgl = QStringLiteral("2024-03-05");

// n fields, field p given by f(p), joined by ":".
QString fields(int n, const std::function<QString(int)>& f) {
  // Positions count from 1, so fields(3, f) gives "f(1):f(2):f(3)".
  QStringList out;
  for (int p = 1; p <= n; ++p) out << f(p);
  return out.join(QLatin1Char(':'));
}

// The capital and earning-asset answer: amounts "p000.4", percents "p.5", the ratios and ratings
// the factor table keeps.
QString htiAnswer(int n = 86) {
  // Most positions get "p000.4", so position p prints as p thousand, rounded down; position 29
  // becomes "29.000". Positions 2 to 4 are the ratios and 19 to 21 the ratings. Position 15 tests
  // a negative half ("-2.501"), and 22 and 63 test large values.
  return fields(n, [](int p) -> QString {
    switch (p) {
      case 2:
        return QStringLiteral("12.5");
      case 3:
        return QStringLiteral("2.25");
      case 4:
        return QStringLiteral("1.5");
      case 7:
        return QStringLiteral("1000000");
      case 8:
        return QStringLiteral("8000000.5");
      case 11:
        return QStringLiteral("200");
      case 12:
        return QStringLiteral("300.4");
      case 15:
        return QStringLiteral("-2500.5");
      case 16:
        return QStringLiteral("0");
      case 19:
        return QStringLiteral("SEHAT");
      case 20:
        return QStringLiteral("CUKUP SEHAT");
      case 21:
        return QStringLiteral("KURANG SEHAT");
      case 22:
        return QStringLiteral("1234567.6");
      case 23:
        return QStringLiteral("  23000.4 ");  // blanks around a field go
      case 63:
        return QStringLiteral("1234567.5");
    }
    // Percent positions end in ".5" and print unrounded with " %", e.g. position 47 shows "47.5
    // %".
    if ((p >= 47 && p <= 52) || (p >= 64 && p <= 68)) return QString::number(p) + QStringLiteral(".5");
    return QString::number(p) + QStringLiteral("000.4");
  });
}

// The twelve month ends of one year, joined by colons. Each is the first of the next month minus
// one day, so every month gets its true length.
QString monthEnds() {
  QStringList d;
  for (int k = 1; k <= 12; ++k) d << QDate(2024, k, 1).addMonths(1).addDays(-1).toString(Qt::ISODate);
  return d.join(QLatin1Char(':'));
}

// Fields five to ten are "1500.5", "0", "-0.4", "999.49", "1e3" and "abc". They show as
// lblDanaHasil1 to 5 and Jumlah: "1.501", "0", "0", "999", "1.000" and "abc". This covers
// rounding, a negative zero, an exponent and text.
const QString kLdr = QStringLiteral("85.5:400:500:SEHAT:1500.5:0:-0.4:999.49:1e3:abc");
// Ratio 4.75 and a large negative amount that prints "-1.234.568".
const QString kLcr = QStringLiteral("4.75:600:700.5:CUKUP SEHAT:-1234567.5:10:20:30:40:50:60:70");
// Ratio 85.5, twelve month ends, twelve incomes of 1000 with their sum 12000, then twelve costs of
// 500.5 (each printed "501") with their sum 6006.
QString bopoAnswer() {
  return QStringLiteral("85.5:900:800.5:SEHAT:") + monthEnds() + QLatin1Char(':') +
         fields(12, [](int) { return QStringLiteral("1000"); }) + QStringLiteral(":12000:") +
         fields(12, [](int) { return QStringLiteral("500.5"); }) + QStringLiteral(":6006");
}
// Ratio 2.25, twelve month ends, twelve profits of 10000, and twelve asset values from 400001 to
// 400012.
QString roaAnswer() {
  return QStringLiteral("2.25:5000000:125000.5:CUKUP SEHAT:") + monthEnds() + QLatin1Char(':') +
         fields(12, [](int) { return QStringLiteral("10000"); }) + QLatin1Char(':') +
         fields(12, [](int k) { return QString::number(400000 + k); });
}
// The credit values: row r gives "N<r>", "M<r>" and its score.
QString nkAnswer(const QStringList& scores) {
  // Seven rows of three fields each, "N1:M1:<score 1>:N2:…". value() gives an empty score where
  // fewer than seven are passed.
  QStringList out;
  for (int r = 1; r <= 7; ++r)
    out << QStringLiteral("N%1").arg(r) << QStringLiteral("M%1").arg(r) << scores.value(r - 1);
  return out.join(QLatin1Char(':'));
}
// Fourteen fixed fields, the score as given, then the rating. 30 and 40.5 are the two sub-sums,
// shown together with the score as lblManajemenJumlah.
QString mjAnswer(const QString& score) {
  return QStringLiteral("1:2:3:4:5:6:7:8:9:10:30:40.5:11:12:") + score + QStringLiteral(":CUKUP BAIK");
}

class TksReportTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    // The office table in the `switch-qor` schema is emptied and refilled so office names and
    // addresses are known. The whole-institution run shows office "01"'s address.
    TestDb::exec(QStringLiteral("DELETE FROM `switch-qor`.data_kantor_master"));
    TestDb::exec(
        QStringLiteral("INSERT INTO `switch-qor`.data_kantor_master (kantor_kode, kantor_alias, kantor_alamat, "
                       "kantor_kota1) VALUES ('00', 'pusat', 'Jl. Pusat', 'Bogor'), ('01', 'Utama', 'Jl. Raya 1', "
                       "'Sukabumi'), ('03', 'Cabang Tiga', 'Jl. Tiga', 'Cianjur')"));
    TestDb::exec(QStringLiteral("INSERT INTO set_lembaga (lembaga_id, lembaga_nama) VALUES (1, 'PONPES DARUL ILMI')"));
    TestDb::exec(QStringLiteral("DELETE FROM tks_fixture"));
    // A fixed clock makes lblDicetak's printed timestamp predictable.
    Clock::setNow(QDateTime(QDate(2026, 3, 12), QTime(10, 11, 12)));
    // The handler takes the place of real output. It keeps every item named "lbl…" from all pages,
    // the page count, and the bar's value at preview time, or -1 when no form is driven or the bar
    // is hidden. Returning true lets the run finish.
    Report::setHandler([this](const ReportDocument& doc, ReportOutput) {
      Captions c;
      for (const auto& page : doc.pages)
        for (const ReportItem& it : page)
          if (it.name.startsWith(QLatin1String("lbl"))) c.insert(it.name, it.text);
      shown_.push_back(c);
      pages_ = doc.pageCount();
      barAtPreview_ = form_ && form_->pb1->isVisible() ? form_->pb1->value() : -1;
      return true;
    });
  }
  void TearDown() override {
    Report::clearHandler();
    TestDb::exec(QStringLiteral("DELETE FROM `switch-qor`.data_kantor_master"));
    TestDb::exec(QStringLiteral("DELETE FROM tks_fixture"));
    DbTest::TearDown();
  }

  // Stores one function's answer for a date and office in tks_fixture; an empty office is the
  // whole institution.
  static void answer(const char* fungsi, const QString& tanggal, const QString& kantor, const QVariant& jawaban) {
    TestDb::exec(QStringLiteral("REPLACE INTO tks_fixture (fungsi, tanggal, kantor, jawaban) VALUES (?, ?, ?, ?)"),
                 {QString::fromLatin1(fungsi), tanggal, kantor, jawaban});
  }
  // The credit values answered for these seven ratios.
  static void nk(const QStringList& ratios, const QVariant& jawaban) {
    // The seven ratios and then the answer are bound in that order. The tanggal column gets the
    // first ten characters of the SHA1 of the ratios joined by "|", and kantor stays empty, so
    // credit values are keyed by the ratios alone.
    QVariantList p;
    for (const QString& r : ratios) p << r;
    p << jawaban;
    TestDb::exec(QStringLiteral("REPLACE INTO tks_fixture (fungsi, tanggal, kantor, jawaban) VALUES ('NK', "
                                "LEFT(SHA1(CONCAT_WS('|', ?, ?, ?, ?, ?, ?, ?)), 10), '', ?)"),
                 p);
  }
  // Every answer of one office at one date, the credit values and management included.
  static void seed(const QString& tanggal, const QString& kantor, const QStringList& scores,
                   const QVariant& manajemen) {
    // The credit-value ratios repeat the ratio fields of these answers in order: HTI positions 2,
    // 3 and 4, then ROA, BOPO, LCR and LDR. Management is stored without an office.
    answer("HTI", tanggal, kantor, htiAnswer());
    answer("LDR", tanggal, kantor, kLdr);
    answer("LCR", tanggal, kantor, kLcr);
    answer("BOPO", tanggal, kantor, bopoAnswer());
    answer("ROA", tanggal, kantor, roaAnswer());
    nk({"12.5", "2.25", "1.5", "2.25", "85.5", "4.75", "85.5"}, nkAnswer(scores));
    answer("MANAJEMEN", tanggal, QString(), manajemen);
  }

  // PREVIEW of one kind on a fresh form; the bar's values in order.
  QList<int> preview(const QString& kind, const QString& office, const QDate& tgl1, const QDate& tgl2 = {}) {
    frmTksLaporan f;
    f.show();
    // form_ lets the handler read the bar at preview time. It is reset before returning because f
    // dies with this call.
    form_ = &f;
    f.txtKdJenis->setText(kind);
    f.txtKdKantor->setText(office);
    f.dtAwal->setDate(tgl1);
    if (tgl2.isValid()) f.dtAkhir->setDate(tgl2);
    QList<int> bar;
    // Every value the bar takes during the click is collected in order; the connection ends with
    // the form.
    QObject::connect(f.pb1, &QProgressBar::valueChanged, [&bar](int v) { bar << v; });
    QTest::mouseClick(f.cmdCetak, Qt::LeftButton);
    // After the run the bar must be hidden and no override cursor left.
    barHiddenAfter_ = !f.pb1->isVisible();
    pointerBack_ = QApplication::overrideCursor() == nullptr;
    form_ = nullptr;
    return bar;
  }

  std::vector<Captions> shown_;
  int pages_ = 0;
  int barAtPreview_ = -1;
  bool barHiddenAfter_ = false;
  bool pointerBack_ = false;
  frmTksLaporan* form_ = nullptr;
};

// A stored function replaced while it lives; the server's own definition comes back after.
class ReplacedFunction {
public:
  // rest: what follows the name in CREATE FUNCTION (parameters, RETURNS, body)
  ReplacedFunction(const QString& name, const QString& rest) : name_(name) {
    // The current definition is read through the admin connection before it is replaced. The
    // replacement is made even when the read fails.
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SHOW CREATE FUNCTION %1").arg(name), TestDb::admin()) || rs.AtEnd())
      ADD_FAILURE() << "no function " << name.toStdString();
    else
      saved_ = rs.text(QStringLiteral("Create Function"));
    TestDb::exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1%2").arg(name, rest));
  }
  // One that fails with "rumus <name> rusak".
  static QString failing(const QString& name, const QString& parameters) {
    // %1 is the name and %2 the parameter list. The body signals "rumus <name> rusak" before its
    // RETURN is ever reached.
    return QStringLiteral(
               "%2 RETURNS TEXT READS SQL DATA BEGIN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
               "'rumus %1 rusak'; RETURN ''; END")
        .arg(name, parameters);
  }
  // Replaced, not dropped and made again: the program's login keeps its EXECUTE on it.
  ~ReplacedFunction() { TestDb::exec(QString(saved_).replace(QRegularExpression(QStringLiteral("^CREATE ")),
                                                             QStringLiteral("CREATE OR REPLACE "))); }

private:
  QString name_, saved_;
};

// An ASSERT on a missing label leaves only this call, so a missing name is not also reported as a
// wrong text.
void expectCaptions(const Captions& c, const std::vector<std::pair<const char*, const char*>>& want) {
  for (const auto& [name, text] : want) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(c.contains(QString::fromLatin1(name)));
    EXPECT_EQ(c.value(QString::fromLatin1(name)), QString::fromUtf8(text));
  }
}

}  // namespace

TEST(TksTextTest, FormsAndReadings) {
  // the machine's own locale plays no part
  const QLocale machine;
  // Forcing the default locale to English (US) makes any dependence on the machine's locale show
  // up as a failure. Restore sets the machine's locale back when the scope ends.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  struct Restore {
    QLocale l;
    ~Restore() { QLocale::setDefault(l); }
  } restore{machine};
  struct Amount {
    const char* token;
    const char* want;
  } amounts[] = {{"1234567.6", "1.234.568"},
                 {"-2500.4", "-2.500"},
                 {"-2500.5", "-2.501"},
                 {"0", "0"},
                 {"-0.4", "0"},
                 {"999.5", "1.000"},
                 {"0.5", "1"},
                 {"1e3", "1.000"},
                 {"", ""},
                 {"abc", "abc"},
                 {"99999999999999999999.5", "100.000.000.000.000.000.000"}};
  // Amounts round half away from zero and group with dots: "-2500.5" gives "-2.501", "-0.4" gives
  // an unsigned "0", and "1e3" reads as 1000. Text that is no number, and the empty string, come
  // back unchanged.
  for (const Amount& a : amounts) {
    SCOPED_TRACE(a.token);
    EXPECT_EQ(Tks::amountForm(QString::fromLatin1(a.token)), QString::fromLatin1(a.want));
  }
  struct Reading {
    const char* text;
    double val;    // the leading number
    double score;  // as the comparison counts it
  } readings[] = {{"4.75", 4.75, 4.75}, {"4,75", 4, 4.75},  {"1 2", 12, 1},         {"1.234.568", 1.234, 1.234},
                  {"abc", 0, 0},        {"", 0, 0},         {" -7.5x", -7.5, -7.5}, {"2e2", 200, 2},
                  {"\t3\n5", 35, 3},    {"12,5", 12, 12.5}, {".5", 0.5, 0.5},       {"e5", 0, 0}};
  // leadingNumber drops blanks and reads a point-decimal number with exponent: "1 2" is 12, "4,75"
  // is 4, "2e2" is 200. scoreNumber also takes a comma as the decimal mark but stops at an inner
  // blank or an "e": "4,75" is 4.75, "1 2" is 1, "2e2" is 2.
  for (const Reading& r : readings) {
    SCOPED_TRACE(r.text);
    EXPECT_DOUBLE_EQ(Tks::leadingNumber(QString::fromLatin1(r.text)), r.val);
    EXPECT_DOUBLE_EQ(Tks::scoreNumber(QString::fromLatin1(r.text)), r.score);
  }
  struct Number {
    double v;
    const char* text;   // number text
    const char* total;  // a comparison total
  } numbers[] = {{87.75, "87,75", "87,75"},      {85, "85", "85,00"},
                 {0.1 + 0.2, "0,3", "0,30"},     {83.125, "83,125", "83,13"},
                 {1083.5, "1083,5", "1.083,50"}, {-0.0, "0", "0,00"}};
  // numberText prints a comma decimal without trailing zeros, and zero without a sign. totalText
  // rounds to two places and groups thousands: 83.125 gives "83,13" and 1083.5 gives "1.083,50".
  // 0.1+0.2 still prints "0,3" and "0,30".
  for (const Number& n : numbers) {
    SCOPED_TRACE(n.text);
    EXPECT_EQ(Tks::numberText(n.v), QString::fromLatin1(n.text));
    EXPECT_EQ(Tks::totalText(n.v), QString::fromLatin1(n.total));
  }
  // monthForm turns an ISO date into month name and year and leaves other text as it is;
  // percentForm appends " %" even to an empty value.
  EXPECT_EQ(Tks::monthForm(QStringLiteral("2024-01-31")), QStringLiteral("Januari 2024"));
  EXPECT_EQ(Tks::monthForm(QStringLiteral("bukan")), QStringLiteral("bukan"));
  EXPECT_EQ(Tks::percentForm(QString()), QStringLiteral(" %"));
}

TEST(TksLayoutTest, EveryLabelOnceAndEmptyAtFirst) {
  rptTks one;
  rptTks2 two;
  // The single layout has 263 labels and the comparison layout 43. Each name appears once, and
  // each caption is empty before any run.
  EXPECT_EQ(one.labelNames().size(), 263);
  EXPECT_EQ(two.labelNames().size(), 43);
  for (CaptionReport* r : {static_cast<CaptionReport*>(&one), static_cast<CaptionReport*>(&two)}) {
    EXPECT_EQ(QSet<QString>(r->labelNames().begin(), r->labelNames().end()).size(), r->labelNames().size());
    for (const QString& n : r->labelNames()) EXPECT_TRUE(r->caption(n).isEmpty()) << n.toStdString();
  }
  for (const char* n : {"lblPermodalanNK", "lblKap1Nk", "lblLikuid2NilaiAkhir", "lblPpapHasilAba", "lblRoaAsetJumlah",
                        "lblUmum0", "lblResiko4", "lblTksIndikator", "lblBobotAtmr6", "lblTotalApJumlah"})
    EXPECT_TRUE(one.hasLabel(QString::fromLatin1(n))) << n;
  // hasLabel matches case exactly: lblPermodalanNK exists, lblPermodalanNk does not.
  EXPECT_FALSE(one.hasLabel(QStringLiteral("lblPermodalanNk")));
}

TEST_F(TksReportTest, SingleReportCaptionsForTheServersAnswers) {
  struct Case {
    const char* what;
    const char* office;
    std::function<void()> fixture;
    std::vector<std::pair<const char*, const char*>> want;
  };
  // Comma and point decimals are mixed. With management 15 they total 83: 25.5, then 20+4.5=24.5,
  // 3.5+4.5=8 and 5+5=10.
  const QStringList scores = {"25,5", "20", "4.5", "3,5", "4.5", "5", "5"};
  const Case cases[] = {
      {"whole institution",
       "",
       [&] { seed(kTgl, QString(), scores, mjAnswer(QStringLiteral("15"))); },
       {{"lblLembaga", "PONPES DARUL ILMI"},
        {"lblKantor", "KANTOR PUSAT MANAJEMEN"},
        {"lblAlamat", "Jl. Raya 1,Sukabumi"},
        {"lblPeriode", "Periode 05 Maret 2024"},
        {"lblDicetak", "Dicetak tanggal 12-03-2026 10:11:12"},
        {"lblModalInti1", "1.234.568"},
        {"lblModalInti2", "23.000"},
        {"lblModalInti8", "29.000"},
        {"lblModalIntiTotal", "30.000"},
        {"lblModalPelengkap", "31.000"},
        {"lblModalIntiPelengkap", "32.000"},
        {"lblAtmrNilai1", "33.000"},
        {"lblAtmrNilaiJumlah", "39.000"},
        {"lblAtmrHasil1", "40.000"},
        {"lblAtmrHasilJumlah", "46.000"},
        {"lblBobotAtmr1", "47.5 %"},
        {"lblBobotAtmr6", "52.5 %"},
        {"lblKapNilai1", "53.000"},
        {"lblKapNilai4", "56.000"},
        {"lblKapHasil1", "57.000"},
        {"lblKapHasil4", "60.000"},
        {"lblKapNilaiJumlah", "61.000"},
        {"lblKapHasilJumlah", "62.000"},
        {"lblTotalAp2", "1.234.568"},
        {"lblTotalApJumlah", "1.234.568"},
        {"lblPpapBobotAba", "64.5 %"},
        {"lblPpapBobot4", "68.5 %"},
        {"lblPpapNilaiAba", "69.000"},
        {"lblPpapNilai1", "70.000"},
        {"lblPpapNilaiJumlah", "74.000"},
        {"lblPpapJaminanAba", "75.000"},
        {"lblPpapJaminanJumlah", "80.000"},
        {"lblPpapHasilAba", "81.000"},
        {"lblPpapHasil4", "85.000"},
        {"lblPpapHasilJumlah", "86.000"},
        {"lblDanaHasil1", "1.501"},
        {"lblDanaHasil2", "0"},
        {"lblDanaHasil3", "0"},
        {"lblDanaHasil4", "999"},
        {"lblDanaHasil5", "1.000"},
        {"lblDanaHasilJumlah", "abc"},
        {"lblLikuidHasil1", "-1.234.568"},
        {"lblLikuidHasilJumlah", "30"},
        {"lblHutangHasil1", "40"},
        {"lblHutangHasilJumlah", "70"},
        {"lblBopo1", "Januari 2024"},
        {"lblBopo12", "Desember 2024"},
        {"lblBopoPend1", "1.000"},
        {"lblBopoPendJumlah", "12.000"},
        {"lblBopoBiaya12", "501"},
        {"lblBopoBiayaJumlah", "6.006"},
        {"lblRoa2", "Februari 2024"},
        {"lblRoaLaba1", "10.000"},
        {"lblRoaLabaJumlah", "125.001"},
        {"lblRoaAset12", "400.012"},
        {"lblRoaAsetJumlah", "5.000.000"},
        // the component rows
        {"lblPermodalanA", "8.000.001"},
        {"lblPermodalanB", "1.000.000"},
        {"lblPermodalanRasio", "12.5"},
        {"lblPermodalanIndikator", "SEHAT"},
        {"lblKap1A", "300"},
        {"lblKap1B", "200"},
        {"lblKap2A", "-2.501"},
        {"lblKap2B", "0"},
        {"lblKap2Indikator", "KURANG SEHAT"},
        {"lblRent1A", "125.001"},
        {"lblRent1B", "5.000.000"},
        {"lblRent1Rasio", "2.25"},
        {"lblRent1Indikator", "CUKUP SEHAT"},
        {"lblRent2A", "801"},
        {"lblRent2B", "900"},
        {"lblRent2Rasio", "85.5"},
        {"lblLikuid1A", "600"},
        {"lblLikuid1B", "701"},
        {"lblLikuid2A", "400"},
        {"lblLikuid2B", "500"},
        {"lblLikuid2Rasio", "85.5"},
        // ratios of the factors: number text, with a comma
        {"lblKapRasio", "3,75"},
        {"lblRentRasio", "87,75"},
        {"lblLikuidRasio", "90,25"},
        // the weights are always empty
        {"lblPermodalanBobot", ""},
        {"lblKap1Bobot", ""},
        {"lblKapBobot", ""},
        {"lblRent2Bobot", ""},
        {"lblRentBobot", ""},
        {"lblLikuid1Bobot", ""},
        {"lblLikuidBobot", ""},
        // credit values plain, scores in point text
        {"lblPermodalanNK", "N1"},
        {"lblPermodalanNkMax", "M1"},
        {"lblKap1Nk", "N2"},
        {"lblLikuid2NkMax", "M7"},
        {"lblPermodalanNilaiAkhir", "25.5"},
        {"lblKap1NilaiAkhir", "20"},
        {"lblKap2NilaiAkhir", "4.5"},
        {"lblKapNilaiAkhir", "24.5"},
        {"lblRent1NilaiAkhir", "3.5"},
        {"lblRentNilaiAkhir", "8"},
        {"lblLikuidNilaiAkhir", "10"},
        // management
        {"lblUmum0", "1"},
        {"lblUmum4", "5"},
        {"lblResiko0", "6"},
        {"lblResiko4", "10"},
        {"lblUmumJumlah", "30"},
        {"lblResikoJumlah", "40.5"},
        {"lblUmumNilai", "11"},
        {"lblResikoNilai", "12"},
        {"lblManajemenNilai", "15"},
        {"lblManajemenIndikator", "CUKUP BAIK"},
        {"lblManajemenJumlah", "70,5"},
        // total and rating
        {"lblTksNilaiAkhir", "83"},
        {"lblTksIndikator", "SEHAT"},
        // the summary
        {"lblNilaiA1", "25.5"},
        {"lblNilaiA2", "20"},
        {"lblNilaiA3", "4.5"},
        {"lblNilaiA4", "15"},
        {"lblNilaiA5", "3.5"},
        {"lblNilaiA8", "5"},
        {"lblNilaiAJumlah", "83"},
        {"lblPredikatA1", "SEHAT"},
        {"lblPredikatA3", "KURANG SEHAT"},
        {"lblPredikatA4", "CUKUP BAIK"},
        {"lblPredikatA5", "CUKUP SEHAT"},
        {"lblPredikatA6", "SEHAT"},
        {"lblPredikatA7", "CUKUP SEHAT"},
        {"lblPredikatA8", "SEHAT"},
        {"lblPredikatAJumlah", "SEHAT"}}},
      {"a total with decimals goes to the rating with its comma; a management score with a comma counts whole",
       "",
       [&] {
         // 25.75+24.5+8+10 plus management "7,5" read as 7.5 gives 75.75, printed "75,75" and
         // rated "CUKUP SEHAT".
         seed(kTgl, QString(), {"25.75", "20", "4.5", "3,5", "4.5", "5", "5"}, mjAnswer(QStringLiteral("7,5")));
       },
       {{"lblManajemenNilai", "7,5"},
        {"lblNilaiA4", "7,5"},
        {"lblPermodalanNilaiAkhir", "25.75"},
        {"lblTksNilaiAkhir", "75,75"},
        {"lblNilaiAJumlah", "75,75"},
        {"lblTksIndikator", "CUKUP SEHAT"}}},
      {"credit values answered NULL: nothing written, the total is the management score",
       "",
       [&] {
         // This NULL credit-value answer overwrites the one seed wrote, so only management 15
         // counts. In the next case the NULL management leaves 68 from the seven scores.
         seed(kTgl, QString(), scores, mjAnswer(QStringLiteral("15")));
         nk({"12.5", "2.25", "1.5", "2.25", "85.5", "4.75", "85.5"}, QVariant());
       },
       {{"lblPermodalanNK", ""},
        {"lblKap1NilaiAkhir", ""},
        {"lblKapNilaiAkhir", "0"},
        {"lblRentNilaiAkhir", "0"},
        {"lblLikuidNilaiAkhir", "0"},
        {"lblNilaiA1", ""},
        {"lblTksNilaiAkhir", "15"},
        {"lblTksIndikator", "TIDAK SEHAT"},
        {"lblPredikatA2", "CUKUP SEHAT"}}},
      {"management answered NULL: its seventeen labels stay empty and count 0",
       "",
       [&] { seed(kTgl, QString(), scores, QVariant()); },
       {{"lblUmum0", ""},
        {"lblResikoJumlah", ""},
        {"lblManajemenNilai", ""},
        {"lblManajemenIndikator", ""},
        {"lblManajemenJumlah", ""},
        {"lblTksNilaiAkhir", "68"},
        {"lblTksIndikator", "CUKUP SEHAT"},
        {"lblNilaiA4", ""}}},
      {"an answer without a colon is every position",
       "",
       [&] { answer("HTI", kTgl, QString(), QStringLiteral("7")); },
       {{"lblModalInti1", "7"},
        {"lblBobotAtmr1", "7 %"},
        {"lblTotalAp2", "7"},
        {"lblPermodalanRasio", "7"},
        {"lblKap1Indikator", "7"},
        {"lblKapRasio", "14"},
        {"lblPermodalanNilaiAkhir", "0"}}},
      {"a short answer leaves the later positions empty",
       "",
       [&] { answer("HTI", kTgl, QString(), htiAnswer(60)); },
       {{"lblKapHasil4", "60.000"},
        {"lblKapNilaiJumlah", ""},
        {"lblKapHasilJumlah", ""},
        {"lblTotalAp2", ""},
        {"lblTotalApJumlah", ""},
        {"lblPpapBobot1", " %"},
        {"lblPpapNilaiAba", ""},
        {"lblPpapHasilJumlah", ""}}},
      {"one office: its name, its address, its own answers",
       "03",
       [&] {
         // Office "03" reads its own "1:2:3:4", not the whole-institution "9:9:9:9": ratio 2, and
         // 3+4 gives lblKapRasio 7.
         answer("HTI", kTgl, QStringLiteral("03"), QStringLiteral("1:2:3:4"));
         answer("HTI", kTgl, QString(), QStringLiteral("9:9:9:9"));
       },
       {{"lblKantor", "CABANG TIGA"},
        {"lblAlamat", "Jl. Tiga,Cianjur"},
        {"lblPermodalanRasio", "2"},
        {"lblKapRasio", "7"}}},
      {"an office code that looks like SQL is only a code: it matches nothing",
       "01') OR ('1",
       [&] { answer("HTI", kTgl, QStringLiteral("01"), QStringLiteral("5:5:5:5")); },
       {{"lblKantor", ""}, {"lblAlamat", ""}, {"lblPermodalanRasio", "0"}, {"lblModalInti1", "0"}}},
  };
  // The answers table is emptied for each case so one case's answers never reach another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb::exec(QStringLiteral("DELETE FROM tks_fixture"));
    c.fixture();
    shown_.clear();
    MessageScript msgs;
    // Kind "1" is the single report. Each run must show no message and exactly one two-page
    // preview holding all 263 labels.
    preview(QStringLiteral("1"), QString::fromLatin1(c.office), QDate(2024, 3, 5));
    EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].size(), 263);  // every label on the pages
    EXPECT_EQ(pages_, 2);
    expectCaptions(shown_[0], c.want);
  }
}

TEST_F(TksReportTest, SingleReportProgressPreviewAtFullBarThenHidden) {
  seed(kTgl, QString(), {"25,5", "20", "4.5", "3,5", "4.5", "5", "5"}, mjAnswer(QStringLiteral("15")));
  const QList<int> bar = preview(QStringLiteral("1"), QString(), QDate(2024, 3, 5));
  // The single report steps the bar 0, 5, then by tens to 100, and previews while the bar is full
  // and still visible.
  EXPECT_EQ(bar, (QList<int>{0, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(barAtPreview_, 100);  // shown with the bar full and still visible
  EXPECT_TRUE(barHiddenAfter_);
  EXPECT_TRUE(pointerBack_);
}

TEST_F(TksReportTest, ComparisonColumnsUseTheirOwnDates) {
  // Both dates are ISO month ends, the form the answers for the two columns are seeded under.
  const QString a = QStringLiteral("2024-12-31"), b = QStringLiteral("2024-11-30");
  // column A: the base answers; column B: other ratios, so other credit values
  seed(a, QStringLiteral("03"), {"25,5", "20", "4.5", "3,5", "4.5", "5", "5"}, mjAnswer(QStringLiteral("15")));
  // Positions 2 to 4 carry the ratios 11, 12 and 13, positions 5 to 18 are empty, and 19 to 21
  // hold the ratings B1 to B3 shown as B's predicates.
  answer("HTI", b, QStringLiteral("03"),
         QStringLiteral("0:11:12:13:") + fields(14, [](int) { return QString(); }) + QStringLiteral(":B1:B2:B3"));
  answer("LDR", b, QStringLiteral("03"), QStringLiteral("14:0:0:L8"));
  answer("LCR", b, QStringLiteral("03"), QStringLiteral("15:0:0:L7"));
  answer("BOPO", b, QStringLiteral("03"), QStringLiteral("16:0:0:L6"));
  answer("ROA", b, QStringLiteral("03"), QStringLiteral("17:0:0:L5"));
  // B's scores "abc" and "" count 0, so 10.25+7.5+12.5 (management)+3+2+1 = 36.25, printed
  // "36,25".
  nk({"11", "12", "13", "17", "16", "15", "14"}, nkAnswer({"10,25", "7.5", "abc", "", "3", "2", "1"}));
  answer("MANAJEMEN", b, QString(),
         mjAnswer(QStringLiteral("12,5")).replace(QLatin1String("CUKUP BAIK"), QLatin1String("BAIK B")));

  MessageScript msgs;
  // Kind "2" is the comparison, run for office "03" with both dates.
  const QList<int> bar = preview(QStringLiteral("2"), QStringLiteral("03"), QDate(2024, 12, 31), QDate(2024, 11, 30));
  EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].size(), 43);
  expectCaptions(shown_[0], {{"lblLembaga", "PONPES DARUL ILMI"},
                             {"lblKantor", "CABANG TIGA"},
                             {"lblAlamat", "Jl. Tiga,Cianjur"},
                             {"lblPeriode", "Periode 31 Desember 2024 s/d 30 November 2024"},
                             {"lblPeriode1", "31 Desember 2024"},
                             {"lblPeriode2", "30 November 2024"},
                             {"lblDicetak", "Dicetak tanggal 12-03-2026 10:11:12"},
                             // column A: scores as answered, the total with two decimals
                             {"lblNilaiA1", "25,5"},
                             {"lblNilaiA2", "20"},
                             {"lblNilaiA4", "15"},
                             {"lblNilaiA8", "5"},
                             {"lblNilaiAJumlah", "83,00"},
                             {"lblPredikatA1", "SEHAT"},
                             {"lblPredikatA2", "CUKUP SEHAT"},
                             {"lblPredikatA3", "KURANG SEHAT"},
                             {"lblPredikatA4", "CUKUP BAIK"},
                             {"lblPredikatA5", "CUKUP SEHAT"},
                             {"lblPredikatA6", "SEHAT"},
                             {"lblPredikatA7", "CUKUP SEHAT"},
                             {"lblPredikatA8", "SEHAT"},
                             {"lblPredikatAJumlah", "SEHAT"},
                             // column B: its own date for every query, management included
                             {"lblNilaiB1", "10,25"},
                             {"lblNilaiB2", "7.5"},
                             {"lblNilaiB3", "abc"},
                             {"lblNilaiB4", "12,5"},
                             {"lblNilaiB5", ""},
                             {"lblNilaiB6", "3"},
                             {"lblNilaiBJumlah", "36,25"},
                             {"lblPredikatB1", "B1"},
                             {"lblPredikatB3", "B3"},
                             {"lblPredikatB4", "BAIK B"},
                             {"lblPredikatB5", "L5"},
                             {"lblPredikatB8", "L8"},
                             {"lblPredikatBJumlah", "TIDAK SEHAT"}});
  QList<int> want;
  // The comparison bar steps by five from 0 to 100.
  for (int v = 0; v <= 100; v += 5) want << v;
  EXPECT_EQ(bar, want);
  EXPECT_EQ(barAtPreview_, 100);
  EXPECT_TRUE(barHiddenAfter_);
  EXPECT_TRUE(pointerBack_);

  // the rating function gets the total exactly as the label shows it
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT HitungTKS('36,25')")).toString(), QStringLiteral("TIDAK SEHAT"));
  // fillComparison also works without the form. Raising A's management to "1000,5" makes A
  // 68+1000.5, printed "1.068,50" and still rated "SEHAT".
  rptTks2 r;
  Tks::ReportInput in{QDate(2024, 12, 31), QDate(2024, 11, 30), QStringLiteral("03"),
                      QStringLiteral("03 : CABANG TIGA")};
  answer("MANAJEMEN", a, QString(), mjAnswer(QStringLiteral("1000,5")));
  ASSERT_TRUE(Tks::fillComparison(KoneksiUtama(), in, r).ok());
  EXPECT_EQ(r.caption(QStringLiteral("lblNilaiAJumlah")), QStringLiteral("1.068,50"));
  EXPECT_EQ(r.caption(QStringLiteral("lblPredikatAJumlah")), QStringLiteral("SEHAT"));
}

TEST_F(TksReportTest, AFailingFunctionShowsTheServersTextAndNoReport) {
  seed(kTgl, QString(), {"1", "1", "1", "1", "1", "1", "1"}, mjAnswer(QStringLiteral("1")));
  struct Case {
    const char* function;
    const char* signature;
    const char* kind;
  } cases[] = {
      {"HitungRasioROA", "(p_tgl VARCHAR(10), p_kantor VARCHAR(20), p_saat VARCHAR(40))", "1"},
      {"HitungTKS", "(p_total VARCHAR(30))", "1"},
      {"HitungTksManajemen", "(p_tgl VARCHAR(10))", "2"},
      {"HitungRasioHTI", "(p_tgl VARCHAR(10), p_kantor VARCHAR(20))", "2"},
  };
  // Each case breaks one server function. Comparison functions need kind "2", so those runs get
  // office "03" and a second date.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    shown_.clear();
    MessageScript msgs;
    {
      const QString name = QString::fromLatin1(c.function);
      // The broken function lives only in this block, so the original is back before the
      // assertions and the next case.
      ReplacedFunction broken(name, ReplacedFunction::failing(name, QString::fromLatin1(c.signature)));
      const bool two = QLatin1String(c.kind) == QLatin1String("2");
      preview(QString::fromLatin1(c.kind), two ? QStringLiteral("03") : QString(), QDate(2024, 3, 5),
              two ? QDate(2024, 2, 29) : QDate());
    }
    // A failing function means no preview and one message with the database-error prefix and the
    // server's text, and the bar and cursor are still restored.
    EXPECT_TRUE(shown_.empty());
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Terjadi kesalahan database:"))) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("rumus %1 rusak").arg(QLatin1String(c.function))))
        << msgs.last().toStdString();
    EXPECT_TRUE(barHiddenAfter_);
    EXPECT_TRUE(pointerBack_);
  }
  // the functions are back: a run goes through
  shown_.clear();
  // With every function restored, a single run previews again.
  preview(QStringLiteral("1"), QString(), QDate(2024, 3, 5));
  EXPECT_EQ(shown_.size(), 1u);
}

TEST_F(TksReportTest, TheRatingGetsTheTotalExactlyAsTheLabelHoldsIt) {
  // the rating answers its argument between brackets
  ReplacedFunction echo(
      QStringLiteral("HitungTKS"),
      QStringLiteral("(p_total VARCHAR(30)) RETURNS TEXT DETERMINISTIC RETURN CONCAT('[', p_total, ']')"));
  const QStringList scores = {"25,5", "20", "4.5", "3,5", "4.5", "5", "5"};
  const QString a = QStringLiteral("2024-12-31"), b = QStringLiteral("2024-11-30");
  // Three seeds: the single date for the whole institution, and the comparison's two dates for
  // office "03", B with management "1000,5" so its total is "1.068,50".
  seed(kTgl, QString(), scores, mjAnswer(QStringLiteral("15")));
  seed(a, QStringLiteral("03"), scores, mjAnswer(QStringLiteral("15")));
  seed(b, QStringLiteral("03"), scores, mjAnswer(QStringLiteral("1000,5")));
  struct Case {
    const char* kind;
    const char* office;
    QDate tgl1, tgl2;
    std::vector<std::pair<const char*, const char*>> want;
  } cases[] = {
      {"1", "", QDate(2024, 3, 5), {}, {{"lblTksIndikator", "[83]"}, {"lblPredikatAJumlah", "[83]"}}},
      // nothing kept that day: every answer zeros
      {"1", "", QDate(2024, 3, 6), {}, {{"lblTksNilaiAkhir", "0"}, {"lblTksIndikator", "[0]"}}},
      {"2",
       "03",
       QDate(2024, 12, 31),
       QDate(2024, 11, 30),
       {{"lblNilaiAJumlah", "83,00"},
        {"lblPredikatAJumlah", "[83,00]"},
        {"lblNilaiBJumlah", "1.068,50"},
        {"lblPredikatBJumlah", "[1.068,50]"}}},
  };
  // Each run must show no message and exactly one preview, and the bracketed echo shows the rating
  // got "83", "0", "83,00" or "1.068,50" as the total labels print them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    shown_.clear();
    MessageScript msgs;
    preview(QString::fromLatin1(c.kind), QString::fromLatin1(c.office), c.tgl1, c.tgl2);
    EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
    ASSERT_EQ(shown_.size(), 1u);
    expectCaptions(shown_[0], c.want);
  }
}
