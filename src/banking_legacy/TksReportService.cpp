/*
 * Fills the two soundness report layouts, rptTks for one date and rptTks2 comparing two dates,
 * from server-side ratio functions. Each run asks those functions in a fixed order through Calls,
 * which stops the run at the first failing call and keeps its server text. Answers are
 * ":"-separated strings read by position through Fields, and the text-form helpers turn those
 * positions into label captions. SingleRun uses the layout's labels as its working store: later
 * steps read back captions written earlier to sum the group scores and to ask for the rating.
 * Progress is reported from 0 to 100, and labels already set stay set when a later call fails.
 */
#include "banking_legacy/TksReportService.h"

#include <QRegularExpression>
#include <QVariantList>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "banking_legacy/TksService.h"
#include "banking_legacy/rptTks.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/TextParse.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

namespace Tks {

// ---------------------------------------------------------------- text forms

QString amountForm(const QString& token) {
  // An empty token gives an empty text.
  if (token.isEmpty()) return {};
  // a plain decimal: optional sign, digits, "." and digits
  const int n = int(token.size());
  int i = 0;
  const bool negative = token.at(0) == QLatin1Char('-');
  if (negative || token.at(0) == QLatin1Char('+')) ++i;
  const int wholeFrom = i;
  while (i < n && token.at(i).isDigit() && token.at(i).unicode() < 128) ++i;
  const int wholeTo = i;
  // fracFrom stays equal to i when there is no point, so i > fracFrom holds only when at least one
  // digit follows a point.
  int fracFrom = i;
  if (i < n && token.at(i) == QLatin1Char('.')) {
    fracFrom = ++i;
    while (i < n && token.at(i).isDigit() && token.at(i).unicode() < 128) ++i;
  }
  if (i == n && (wholeTo > wholeFrom || i > fracFrom)) {
    // worked on the digits themselves, so that no amount loses a rupiah to binary fractions
    QString digits = token.mid(wholeFrom, wholeTo - wholeFrom);
    while (digits.size() > 1 && digits.at(0) == QLatin1Char('0')) digits.remove(0, 1);
    // A token such as ".7" has no whole digits, so its whole part becomes "0" before rounding.
    if (digits.isEmpty()) digits = QStringLiteral("0");
    // Rounds half up on the first fraction digit only, carrying through nines: "999.5" turns "999"
    // into "000", and the loop ends with k = -1, so a "1" is prepended to give "1000". "0.49"
    // stays "0".
    if (i > fracFrom && token.at(fracFrom) >= QLatin1Char('5')) {
      int k = int(digits.size()) - 1;
      for (; k >= 0; --k) {
        if (digits.at(k) == QLatin1Char('9')) {
          digits[k] = QLatin1Char('0');
        } else {
          digits[k] = QChar(digits.at(k).unicode() + 1);
          break;
        }
      }
      if (k < 0) digits.prepend(QLatin1Char('1'));
    }
    QString grouped;
    const int d = int(digits.size());
    grouped.reserve(d + d / 3 + 1);
    // The sign is dropped when the rounded amount is zero, so "-0.4" gives "0" and not "-0".
    if (negative && digits != QLatin1String("0")) grouped += QLatin1Char('-');
    // A "." goes after each digit that still has a multiple of three digits to its right:
    // "1234567" gives "1.234.567".
    for (int k = 0; k < d; ++k) {
      grouped += digits.at(k);
      const int rest = d - k - 1;
      if (rest > 0 && rest % 3 == 0) grouped += QLatin1Char('.');
    }
    return grouped;
  }
  bool ok = false;
  const double v = token.toDouble(&ok);  // an exponent form ("1.5e3")
  if (ok && std::isfinite(v) && std::fabs(v) < 9.0e18) {
    const qint64 whole = qint64(std::round(v));
    return Fmt::angka(whole);
  }
  // Any text that reads as no number is shown as it came.
  return token;
}

// The suffix is appended even to an empty token, which gives " %".
QString percentForm(const QString& token) { return token + QStringLiteral(" %"); }

// Parses the answer as a date-time; an unreadable one is shown as it came, a readable one as the
// month name and year in Fmt::locale().
QString monthForm(const QString& token) {
  if (token.isEmpty()) return {};
  const QDateTime d = NilaiTanggalWaktu(token);
  if (!d.isValid()) return token;
  return Fmt::locale().toString(d.date(), QStringLiteral("MMMM yyyy"));
}

QString numberText(double value) {
  // -0.0 compares equal to 0, and assigning 0 clears the sign.
  if (value == 0) value = 0;  // no "-0"
  // "%.15g" gives at most 15 significant digits and no trailing zeros, and "," then replaces ".":
  // 2.5 gives "2,5". leadingNumber stops at that ",", so such a caption must go through pointText
  // before it is summed.
  QString t = QString::asprintf("%.15g", value);
  t.replace(QLatin1Char('.'), QLatin1Char(','));
  return t;
}

QString pointText(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  return t;
}

// Removes every space, tab and newline in the text, not only leading ones, and maps non-ASCII
// characters to "?", so " 1 234.5x" reads as 1234.5. No digit before or after the point gives 0.
double leadingNumber(const QString& text) {
  std::string s;
  for (const QChar c : text)
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
      s += c.unicode() < 128 ? char(c.unicode()) : '?';
  size_t i = 0;
  std::string num;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) num += s[i++];
  bool digits = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    num += s[i++];
    digits = true;
  }
  if (i < s.size() && s[i] == '.') {
    num += s[i++];
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      num += s[i++];
      digits = true;
    }
  }
  if (!digits) return 0;
  // an exponent counts only when digits follow it
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
    if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) exp += s[j++];
      num += exp;
    }
  }
  return std::strtod(num.c_str(), nullptr);
}

double scoreNumber(const QString& text) {
  // Unlike leadingNumber, this reads no exponent, and an inner blank ends the number: "1 234"
  // gives 1. A text with no leading number gives 0.
  static const QRegularExpression lead(QStringLiteral("^\\s*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))"));
  const QRegularExpressionMatch m = lead.match(pointText(text));
  return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

QString totalText(double value) {
  // Rounds to two decimals with std::round (halves away from zero): 81.456 becomes 8145.6, then
  // 8146, then 81.46. A rounded -0 is cleared before formatting.
  double r = std::round(value * 100) / 100;
  if (r == 0) r = 0;
  return Fmt::locale().toString(r, 'f', 2);
}

// ---------------------------------------------------------------- server reads

Result<QString> officeAddress(DbConnection& conn, const QString& kode) {
  DbRecordSource rs;
  // Address and first city are joined with ","; a NULL part counts as empty.
  if (!rs.Open(QStringLiteral("SELECT CONCAT(IFNULL(kantor_alamat, ''), ',', IFNULL(kantor_kota1, '')) AS Alamat "
                              "FROM `switch-qor`.data_kantor_master WHERE kantor_kode = ?"),
               conn, {kode}))
    return Result<QString>::failure(rs.lastError());
  // No matching office gives an empty address, not a failure.
  return rs.AtEnd() ? QString() : rs.text(QStringLiteral("Alamat"));
}

namespace {

// The soundness functions, each called with bound arguments and read under its alias.
enum class Fn { HTI, LDR, LCR, NIM, BOPO, ROA, ROE, Kredit, Manajemen, TKS };

// The statement, with one "?" per bound argument, and the column alias its single value is read
// under.
struct Call {
  const char* sql;
  const char* alias;
};

// The argument counts are fixed by each statement: date and office for HTI, LDR, LCR and NIM;
// date, office and time stamp for BOPO, ROA and ROE; seven ratios for the credit values; one value
// each for management and the final rating.
Call callOf(Fn f) {
  switch (f) {
    case Fn::HTI:
      return {"SELECT HitungRasioHTI(?, ?) AS HTI", "HTI"};
    case Fn::LDR:
      return {"SELECT HitungRasioLDR(?, ?) AS LDR", "LDR"};
    case Fn::LCR:
      return {"SELECT HitungRasioLCR(?, ?) AS LCR", "LCR"};
    case Fn::NIM:
      return {"SELECT HitungRasioNIM(?, ?) AS NIM", "NIM"};
    case Fn::BOPO:
      return {"SELECT HitungRasioBOPO(?, ?, ?) AS BOPO", "BOPO"};
    case Fn::ROA:
      return {"SELECT HitungRasioROA(?, ?, ?) AS ROA", "ROA"};
    case Fn::ROE:
      return {"SELECT HitungRasioROE(?, ?, ?) AS ROE", "ROE"};
    case Fn::Kredit:
      return {"SELECT HitungNilaiKredit(?, ?, ?, ?, ?, ?, ?) AS Nilai", "Nilai"};
    case Fn::Manajemen:
      return {"SELECT HitungTksManajemen(?) AS Nilai", "Nilai"};
    case Fn::TKS:
      return {"SELECT HitungTKS(?) AS Hasil", "Hasil"};
  }
  // Reached only for a value outside the enumerators; the statement is then empty.
  return {"", ""};
}

// An answer cut at ":" once; field i (from 1) is what AmbilBagian(answer, ":", i) gives: trimmed of
// blanks, "" past the end, and the whole answer at every position when it holds no ":".
class Fields {
public:
  Fields() = default;
  explicit Fields(const QString& answer) : text_(answer) {
    // The answer is split only when it holds a ":".
    if (answer.contains(QLatin1Char(':'))) parts_ = answer.split(QLatin1Char(':'));
  }
  QString operator()(int i) const {
    // An empty answer, or a position below 1, gives an empty field.
    if (text_.isEmpty() || i <= 0) return {};
    if (parts_.isEmpty()) return i == 1 ? AmbilBagian(text_, QStringLiteral(":"), 1) : text_;
    // Each piece is trimmed through AmbilBagian, so for "A: B:C" field 2 is "B"; a position past
    // the last piece gives "".
    return i <= parts_.size() ? AmbilBagian(parts_.at(i - 1), QStringLiteral(":"), 1) : QString();
  }

private:
  QString text_;
  QStringList parts_;
};

// The calls of one run; the first failure's server text is kept.
class Calls {
public:
  explicit Calls(DbConnection& conn) : conn_(conn) {}
  // An answer tested for a row: empty when the call gave no row, or NULL.
  bool ask(Fn f, const QVariantList& args, std::optional<QString>& out) {
    const Call c = callOf(f);
    DbRecordSource rs;
    // Every run returns at the first false, so error_ holds the text of the call that stopped the
    // run.
    if (!rs.Open(QString::fromLatin1(c.sql), conn_, args)) {
      error_ = rs.lastError();
      return false;
    }
    const QString alias = QString::fromLatin1(c.alias);
    // No row and a NULL value both give an empty optional; callers test it and then leave the
    // dependent labels as they were.
    out = rs.AtEnd() || rs.isNull(alias) ? std::optional<QString>() : std::optional<QString>(rs.text(alias));
    return true;
  }
  // An answer read without that test: no row or NULL is the empty answer.
  bool ask(Fn f, const QVariantList& args, Fields& out) {
    std::optional<QString> a;
    if (!ask(f, args, a)) return false;
    // The Fields form cannot tell these cases apart: every position of an empty answer reads as
    // "".
    out = Fields(a.value_or(QString()));
    return true;
  }
  ServiceOutcome failed() const { return ServiceOutcome::serverError(error_); }

private:
  DbConnection& conn_;
  QString error_;
};

// The time stamp passed as the third argument of BOPO, ROA and ROE.
QString saatText() { return Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
QString dicetakText() {
  return QStringLiteral("Dicetak tanggal ") + Clock::now().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
}

// The seven component rows in the order of the credit values.
const std::array<const char*, 7> kKomponen = {"Permodalan", "Kap1", "Kap2", "Rent1", "Rent2", "Likuid1", "Likuid2"};

// One run of the single report: the labels of the layout are its working store.
class SingleRun {
public:
  SingleRun(DbConnection& conn, const ReportInput& in, rptTks& r, const Progress& p)
      : conn_(conn), in_(in), r_(r), progress_(p), calls_(conn) {}

  ServiceOutcome run() {
    step(0);
    // header
    const Result<QString> lembaga = institutionName(conn_);
    if (!lembaga) return ServiceOutcome::serverError(lembaga.error());
    set("lblLembaga", *lembaga);
    // An empty office code means the whole institution: the office label is fixed text and the
    // address is that of office "01". Otherwise the label is the second ":" part of the chosen
    // office item.
    const bool whole = in_.kantor.isEmpty();
    set("lblKantor",
        whole ? QStringLiteral("KANTOR PUSAT MANAJEMEN") : AmbilBagian(in_.kantorItem, QStringLiteral(":"), 2));
    const Result<QString> alamat = officeAddress(conn_, whole ? QStringLiteral("01") : in_.kantor);
    if (!alamat) return ServiceOutcome::serverError(alamat.error());
    set("lblAlamat", *alamat);
    set("lblPeriode", QStringLiteral("Periode ") + Fmt::tanggalPanjang(in_.tanggal));
    set("lblDicetak", dicetakText());
    step(5);

    // Date, office and time stamp are set once, so every later call of the run uses the same
    // values.
    tgl_ = Fmt::tanggalSql(in_.tanggal);
    kantor_ = in_.kantor;
    saat_ = saatText();
    step(10);

    // capital and earning assets
    if (!calls_.ask(Fn::HTI, {tgl_, kantor_}, hti_)) return calls_.failed();
    step(20);  // positions 1 to 21 are kept for the factor table
    // Families read from consecutive HTI positions starting at 22: a count of 0 is a single label,
    // and the empty entry is the six risk weights shown as percentages. Trace: ModalInti1-8 take
    // 22-29, the three totals 30-32, AtmrNilai1-6 33-38 with its total at 39, AtmrHasil 40-45 with
    // 46, the weights 47-52, KapNilai 53-56, KapHasil 57-60, and the two totals 61-62.
    const std::array<std::pair<const char*, int>, 13> amounts = {{{"lblModalInti", 8},
                                                                  {"lblModalIntiTotal", 0},
                                                                  {"lblModalPelengkap", 0},
                                                                  {"lblModalIntiPelengkap", 0},
                                                                  {"lblAtmrNilai", 6},
                                                                  {"lblAtmrNilaiJumlah", 0},
                                                                  {"lblAtmrHasil", 6},
                                                                  {"lblAtmrHasilJumlah", 0},
                                                                  {"", 0},
                                                                  {"lblKapNilai", 4},
                                                                  {"lblKapHasil", 4},
                                                                  {"lblKapNilaiJumlah", 0},
                                                                  {"lblKapHasilJumlah", 0}}};
    int pos = 22;
    for (const auto& [family, count] : amounts) {
      if (!*family) {  // the weights of the risk-weighted assets
        for (int k = 1; k <= 6; ++k) set(QStringLiteral("lblBobotAtmr%1").arg(k), percentForm(hti_(pos++)));
        continue;
      }
      if (count == 0) {
        set(family, amountForm(hti_(pos++)));
      } else {
        for (int k = 1; k <= count; ++k) set(QString::fromLatin1(family) + QString::number(k), amountForm(hti_(pos++)));
      }
    }
    // pos is 63: the total earning assets, shown twice
    set("lblTotalAp2", amountForm(hti_(63)));
    set("lblTotalApJumlah", amountForm(hti_(63)));
    set("lblPpapBobotAba", percentForm(hti_(64)));
    // The four remaining weights are at HTI positions 65 to 68, after the "Aba" weight at 64.
    for (int k = 1; k <= 4; ++k) set(QStringLiteral("lblPpapBobot%1").arg(k), percentForm(hti_(64 + k)));
    // Three families of six labels each (Aba, 1-4, Jumlah): lblPpapNilai takes 69-74,
    // lblPpapJaminan 75-80 and lblPpapHasil 81-86.
    pos = 69;
    for (const char* family : {"lblPpapNilai", "lblPpapJaminan", "lblPpapHasil"}) {
      const QString f = QString::fromLatin1(family);
      r_.setCaption(f + QStringLiteral("Aba"), amountForm(hti_(pos++)));
      for (int k = 1; k <= 4; ++k) r_.setCaption(f + QString::number(k), amountForm(hti_(pos++)));
      r_.setCaption(f + QStringLiteral("Jumlah"), amountForm(hti_(pos++)));
    }
    step(30);

    // liquidity
    if (!calls_.ask(Fn::LDR, {tgl_, kantor_}, ldr_)) return calls_.failed();
    // LDR positions 5-9 fill lblDanaHasil1-5 and position 10 its total; LCR fills positions 5-7
    // with its total at 8, then 9-11 with its total at 12.
    amountFamily(ldr_, 5, "lblDanaHasil", 5);
    step(40);
    if (!calls_.ask(Fn::LCR, {tgl_, kantor_}, lcr_)) return calls_.failed();
    amountFamily(lcr_, 5, "lblLikuidHasil", 3);
    amountFamily(lcr_, 9, "lblHutangHasil", 3);
    step(50);
    Fields nim;
    if (!calls_.ask(Fn::NIM, {tgl_, kantor_}, nim)) return calls_.failed();
    step(60);

    // cost to income and return on assets, each with twelve months
    if (!calls_.ask(Fn::BOPO, {tgl_, kantor_, saat_}, bopo_)) return calls_.failed();
    // BOPO answer: months at 5-16, income at 17-28 with its total at 29, cost at 30-41 with its
    // total at 42. ROA below keeps the same month and profit positions, but its totals are at 3
    // and 2 and its assets at 29-40.
    for (int k = 1; k <= 12; ++k) set(QStringLiteral("lblBopo%1").arg(k), monthForm(bopo_(4 + k)));
    for (int k = 1; k <= 12; ++k) set(QStringLiteral("lblBopoPend%1").arg(k), amountForm(bopo_(16 + k)));
    set("lblBopoPendJumlah", amountForm(bopo_(29)));
    for (int k = 1; k <= 12; ++k) set(QStringLiteral("lblBopoBiaya%1").arg(k), amountForm(bopo_(29 + k)));
    set("lblBopoBiayaJumlah", amountForm(bopo_(42)));
    step(70);
    if (!calls_.ask(Fn::ROA, {tgl_, kantor_, saat_}, roa_)) return calls_.failed();
    for (int k = 1; k <= 12; ++k) set(QStringLiteral("lblRoa%1").arg(k), monthForm(roa_(4 + k)));
    for (int k = 1; k <= 12; ++k) set(QStringLiteral("lblRoaLaba%1").arg(k), amountForm(roa_(16 + k)));
    set("lblRoaLabaJumlah", amountForm(roa_(3)));
    for (int k = 1; k <= 12; ++k) set(QStringLiteral("lblRoaAset%1").arg(k), amountForm(roa_(28 + k)));
    set("lblRoaAsetJumlah", amountForm(roa_(2)));
    step(80);
    Fields roe;
    if (!calls_.ask(Fn::ROE, {tgl_, kantor_, saat_}, roe)) return calls_.failed();

    // Needs the HTI answer, which is already read; the later components likewise need the answer
    // named in their row of the source table.
    component("Permodalan");
    step(90);

    // credit values of the seven ratios
    std::optional<QString> nk;
    // The seven arguments are exactly the ratio positions of the component table, in kKomponen
    // order: HTI 2, 3 and 4, then field 1 of ROA, BOPO, LCR and LDR.
    if (!calls_.ask(Fn::Kredit, {hti_(2), hti_(3), hti_(4), roa_(1), bopo_(1), lcr_(1), ldr_(1)}, nk))
      return calls_.failed();
    // Three fields per component: value, maximum and final value at 3r-2, 3r-1 and 3r, so row 4
    // (Rent1) reads fields 10 to 12. Row 1's label ends in "NK", the others in "Nk".
    if (nk) {
      const Fields nkFields(*nk);
      for (int row = 1; row <= 7; ++row) {
        const QString name = QStringLiteral("lbl") + QString::fromLatin1(kKomponen[size_t(row - 1)]);
        r_.setCaption(name + (row == 1 ? QStringLiteral("NK") : QStringLiteral("Nk")), nkFields(3 * row - 2));
        r_.setCaption(name + QStringLiteral("NkMax"), nkFields(3 * row - 1));
        r_.setCaption(name + QStringLiteral("NilaiAkhir"), nkFields(3 * row));
      }
    }

    // asset quality
    component("Kap1");
    component("Kap2");
    set("lblKapRasio", numberText(val("lblKap1Rasio") + val("lblKap2Rasio")));
    set("lblKapBobot", QString());
    // The final values may carry "," as the decimal mark, which leadingNumber would stop at
    // ("3,25" reads as 3), so they are rewritten with "." before the sum reads them.
    toPoint("lblKap1NilaiAkhir");
    toPoint("lblKap2NilaiAkhir");
    set("lblKapNilaiAkhir", numberText(val("lblKap1NilaiAkhir") + val("lblKap2NilaiAkhir")));

    // management
    std::optional<QString> mj;
    // The management call takes only the date.
    if (!calls_.ask(Fn::Manajemen, {tgl_}, mj)) return calls_.failed();
    if (mj) {
      const Fields m(*mj);
      // Fields 1-5 go to lblUmum0-4 and fields 6-10 to lblResiko0-4; fields 11 to 16 follow below.
      for (int k = 0; k <= 4; ++k) set(QStringLiteral("lblUmum%1").arg(k), m(1 + k));
      for (int k = 0; k <= 4; ++k) set(QStringLiteral("lblResiko%1").arg(k), m(6 + k));
      set("lblUmumJumlah", m(11));
      set("lblResikoJumlah", m(12));
      set("lblUmumNilai", m(13));
      set("lblResikoNilai", m(14));
      set("lblManajemenNilai", m(15));
      set("lblManajemenIndikator", m(16));
      set("lblManajemenJumlah", numberText(val("lblUmumJumlah") + val("lblResikoJumlah")));
    }

    // earnings
    component("Rent1");
    component("Rent2");
    set("lblRentRasio", numberText(val("lblRent2Rasio") + val("lblRent1Rasio")));
    set("lblRentBobot", QString());
    toPoint("lblRent1NilaiAkhir");
    toPoint("lblRent2NilaiAkhir");
    set("lblRentNilaiAkhir", numberText(val("lblRent1NilaiAkhir") + val("lblRent2NilaiAkhir")));

    // liquidity
    component("Likuid1");
    component("Likuid2");
    set("lblLikuidBobot", QString());
    set("lblLikuidRasio", numberText(val("lblLikuid1Rasio") + val("lblLikuid2Rasio")));
    toPoint("lblLikuid1NilaiAkhir");
    toPoint("lblLikuid2NilaiAkhir");
    set("lblLikuidNilaiAkhir", numberText(val("lblLikuid1NilaiAkhir") + val("lblLikuid2NilaiAkhir")));

    // the total score; the management score as answered, its "," read as the decimal point
    for (const char* name : {"lblPermodalanNilaiAkhir", "lblKapNilaiAkhir", "lblRentNilaiAkhir", "lblLikuidNilaiAkhir"})
      toPoint(name);
    // The total reads captions: the four group values just rewritten with "." and the management
    // value, converted only for this read so its caption keeps the text as answered.
    double total = val("lblPermodalanNilaiAkhir");
    total += val("lblKapNilaiAkhir");
    total += val("lblRentNilaiAkhir");
    total += leadingNumber(pointText(cap("lblManajemenNilai")));
    total += val("lblLikuidNilaiAkhir");
    set("lblTksNilaiAkhir", numberText(total));

    std::optional<QString> rating;
    // The rating is asked with the total as numberText wrote it, with "," as the decimal mark.
    if (!calls_.ask(Fn::TKS, {cap("lblTksNilaiAkhir")}, rating)) return calls_.failed();
    set("lblTksIndikator", rating.value_or(QString()));
    step(100);

    // the summary
    const std::array<const char*, 8> rows = {"Permodalan", "Kap1", "Kap2", "", "Rent1", "Rent2", "Likuid1", "Likuid2"};
    // The empty entry of rows is management at summary row 4. Earnings and liquidity appear here
    // as their separate sub-rows, not the summed group values.
    for (int i = 1; i <= 8; ++i) {
      const QString src = *rows[size_t(i - 1)]
                              ? QStringLiteral("lbl%1NilaiAkhir").arg(QLatin1String(rows[size_t(i - 1)]))
                              : QStringLiteral("lblManajemenNilai");
      r_.setCaption(QStringLiteral("lblNilaiA%1").arg(i), r_.caption(src));
    }
    set("lblNilaiAJumlah", cap("lblTksNilaiAkhir"));
    for (int i = 1; i <= 8; ++i) {
      const QString src = *rows[size_t(i - 1)]
                              ? QStringLiteral("lbl%1Indikator").arg(QLatin1String(rows[size_t(i - 1)]))
                              : QStringLiteral("lblManajemenIndikator");
      r_.setCaption(QStringLiteral("lblPredikatA%1").arg(i), r_.caption(src));
    }
    set("lblPredikatAJumlah", cap("lblTksIndikator"));
    return {};
  }

private:
  void step(int v) {
    if (progress_) progress_(v);
  }
  void set(const char* name, const QString& text) { r_.setCaption(QString::fromLatin1(name), text); }
  void set(const QString& name, const QString& text) { r_.setCaption(name, text); }
  QString cap(const char* name) const { return r_.caption(QString::fromLatin1(name)); }
  // Reads a caption with leadingNumber, so an empty or non-numeric caption counts as 0.
  double val(const char* name) const { return leadingNumber(cap(name)); }
  void toPoint(const char* name) { set(name, pointText(cap(name))); }

  // Fills count labels from position first, then the family's "Jumlah" label from position first +
  // count.
  void amountFamily(const Fields& answer, int first, const char* family, int count) {
    int pos = first;
    for (int k = 1; k <= count; ++k)
      r_.setCaption(QString::fromLatin1(family) + QString::number(k), amountForm(answer(pos++)));
    r_.setCaption(QString::fromLatin1(family) + QStringLiteral("Jumlah"), amountForm(answer(pos)));
  }

  // A component row's amounts, ratio, (empty) weight and rating, in that order, from the positions
  // of its answer (the A and B sources follow no single pattern across the rows).
  void component(const char* row) {
    struct Source {
      const char* row;
      Fields SingleRun::*answer;
      int a, b, rasio, indikator;
    };
    // Ratio and rating captions are copied as answered; only the A and B amounts are formatted. A
    // row name not in this table fills nothing.
    static const Source sources[] = {
        {"Permodalan", &SingleRun::hti_, 8, 7, 2, 19}, {"Kap1", &SingleRun::hti_, 12, 11, 3, 20},
        {"Kap2", &SingleRun::hti_, 15, 16, 4, 21},     {"Rent1", &SingleRun::roa_, 3, 2, 1, 4},
        {"Rent2", &SingleRun::bopo_, 3, 2, 1, 4},      {"Likuid1", &SingleRun::lcr_, 2, 3, 1, 4},
        {"Likuid2", &SingleRun::ldr_, 2, 3, 1, 4}};
    for (const Source& s : sources) {
      if (qstrcmp(s.row, row) != 0) continue;
      // The pointer-to-member picks the stored answer, so that answer's call must already have
      // run: "Rent2", for example, reads the BOPO answer.
      const Fields& f = this->*s.answer;
      const QString lbl = QStringLiteral("lbl") + QLatin1String(row);
      r_.setCaption(lbl + QStringLiteral("A"), amountForm(f(s.a)));
      r_.setCaption(lbl + QStringLiteral("B"), amountForm(f(s.b)));
      r_.setCaption(lbl + QStringLiteral("Rasio"), f(s.rasio));
      r_.setCaption(lbl + QStringLiteral("Bobot"), QString());
      r_.setCaption(lbl + QStringLiteral("Indikator"), f(s.indikator));
    }
  }

  // The five answers are members because component() and the credit call read them after the calls
  // that fill them. in_ and progress_ are references, so both must outlive run().
  DbConnection& conn_;
  const ReportInput& in_;
  rptTks& r_;
  const Progress& progress_;
  QString tgl_, kantor_, saat_;
  Calls calls_;
  Fields hti_, ldr_, lcr_, bopo_, roa_;
};

// One run of the comparison.
class ComparisonRun {
public:
  ComparisonRun(DbConnection& conn, const ReportInput& in, rptTks2& r, const Progress& p)
      : conn_(conn), in_(in), r_(r), progress_(p), calls_(conn) {}

  ServiceOutcome run() {
    step(0);
    const Result<QString> lembaga = institutionName(conn_);
    if (!lembaga) return ServiceOutcome::serverError(lembaga.error());
    r_.setCaption(QStringLiteral("lblLembaga"), *lembaga);
    // Unlike the single report, there is no whole-institution case here: label and address always
    // come from the chosen office.
    r_.setCaption(QStringLiteral("lblKantor"), AmbilBagian(in_.kantorItem, QStringLiteral(":"), 2));
    const Result<QString> alamat = officeAddress(conn_, in_.kantor);
    if (!alamat) return ServiceOutcome::serverError(alamat.error());
    r_.setCaption(QStringLiteral("lblAlamat"), *alamat);
    const QString a = Fmt::tanggalPanjang(in_.tanggal), b = Fmt::tanggalPanjang(in_.tanggal2);
    r_.setCaption(QStringLiteral("lblPeriode"), QStringLiteral("Periode ") + a + QStringLiteral(" s/d ") + b);
    r_.setCaption(QStringLiteral("lblPeriode1"), a);
    r_.setCaption(QStringLiteral("lblPeriode2"), b);
    r_.setCaption(QStringLiteral("lblDicetak"), dicetakText());
    // Column A covers progress 0-50 and column B 50-100; a failure in A returns before B is asked.
    if (!column(QStringLiteral("A"), in_.tanggal, 0)) return calls_.failed();
    if (!column(QStringLiteral("B"), in_.tanggal2, 50)) return calls_.failed();
    return {};
  }

private:
  void step(int v) {
    if (progress_) progress_(v);
  }

  // Each column repeats every call for its own date, with a fresh time stamp.
  bool column(const QString& col, const QDate& date, int base) {
    const QString tgl = Fmt::tanggalSql(date), kantor = in_.kantor, saat = saatText();
    auto nilai = [&](int i) { return QStringLiteral("lblNilai%1%2").arg(col).arg(i); };
    auto predikat = [&](int i) { return QStringLiteral("lblPredikat%1%2").arg(col).arg(i); };
    step(base + 5);
    Fields hti, ldr, lcr, nim, bopo, roa, roe;
    if (!calls_.ask(Fn::HTI, {tgl, kantor}, hti)) return false;
    step(base + 10);
    step(base + 15);
    if (!calls_.ask(Fn::LDR, {tgl, kantor}, ldr)) return false;
    step(base + 20);
    if (!calls_.ask(Fn::LCR, {tgl, kantor}, lcr)) return false;
    step(base + 25);
    if (!calls_.ask(Fn::NIM, {tgl, kantor}, nim)) return false;
    step(base + 30);
    if (!calls_.ask(Fn::BOPO, {tgl, kantor, saat}, bopo)) return false;
    step(base + 35);
    if (!calls_.ask(Fn::ROA, {tgl, kantor, saat}, roa)) return false;
    step(base + 40);
    if (!calls_.ask(Fn::ROE, {tgl, kantor, saat}, roe)) return false;
    // Ratings 1 to 3 are HTI fields 19 to 21, the same positions the single report's component
    // table uses.
    r_.setCaption(predikat(1), hti(19));
    step(base + 45);

    std::optional<QString> nk;
    if (!calls_.ask(Fn::Kredit, {hti(2), hti(3), hti(4), roa(1), bopo(1), lcr(1), ldr(1)}, nk)) return false;
    if (nk) {
      // Only the final value of each credit row (field 3r) is shown. Rows 1-3 and 5-8 map to
      // credit rows 1 to 7 because row 4 is management: row 5 (Rent1) reads field 12.
      const std::array<std::pair<int, int>, 7> scores = {{{1, 3}, {2, 6}, {3, 9}, {5, 12}, {6, 15}, {7, 18}, {8, 21}}};
      const Fields f(*nk);
      for (const auto& [row, pos] : scores) r_.setCaption(nilai(row), f(pos));
    }
    r_.setCaption(predikat(2), hti(20));
    r_.setCaption(predikat(3), hti(21));

    std::optional<QString> mj;
    if (!calls_.ask(Fn::Manajemen, {tgl}, mj)) return false;
    if (mj) {
      const Fields f(*mj);
      r_.setCaption(nilai(4), f(15));
      r_.setCaption(predikat(4), f(16));
    }
    // The earnings and liquidity ratings are field 4 of ROA, BOPO, LCR and LDR.
    r_.setCaption(predikat(5), roa(4));
    r_.setCaption(predikat(6), bopo(4));
    r_.setCaption(predikat(7), lcr(4));
    r_.setCaption(predikat(8), ldr(4));

    double total = 0;
    // Each value passes through scoreNumber; an empty caption reads as 0.
    for (int i = 1; i <= 8; ++i) total += scoreNumber(r_.caption(nilai(i)));
    const QString jumlah = QStringLiteral("lblNilai%1Jumlah").arg(col);
    // The rounded, locale-formatted total is both shown and sent as the argument of the rating
    // call.
    r_.setCaption(jumlah, totalText(total));
    std::optional<QString> rating;
    if (!calls_.ask(Fn::TKS, {r_.caption(jumlah)}, rating)) return false;
    r_.setCaption(QStringLiteral("lblPredikat%1Jumlah").arg(col), rating.value_or(QString()));
    step(base + 50);
    return true;
  }

  DbConnection& conn_;
  const ReportInput& in_;
  rptTks2& r_;
  const Progress& progress_;
  Calls calls_;
};

}  // namespace

// The run object exists only for this call; the report keeps every caption it set, even when the
// outcome is a failure.
ServiceOutcome fillSingle(DbConnection& conn, const ReportInput& in, rptTks& report, const Progress& progress) {
  return SingleRun(conn, in, report, progress).run();
}

ServiceOutcome fillComparison(DbConnection& conn, const ReportInput& in, rptTks2& report, const Progress& progress) {
  return ComparisonRun(conn, in, report, progress).run();
}

}  // namespace Tks
