/*
 * Checks the money and number helpers against fixed cases: server decimal text read into cents, a
 * clerk's amount text read strictly as whole rupiah, a shown balance read back with its sign, and
 * numbers and dates written in Indonesian forms.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/Format.h"
#include "core/Money.h"

TEST(Money, ParsesServerTextExactly) {
  struct Case {
    QString text;
    bool ok;
    qint64 cents;
  } cases[] = {
      {"1234.50", true, 123450},
      {"-7", true, -700},
      {"0.005", true, 1},
      {"12345678901234.57", true, 1234567890123457LL},
      {".5", true, 50},
      {"abc", false, 0},
      {"", false, 0},
      {"1e3", false, 0},
  };
  // "0.005" reads as 1 cent, so a third decimal place is rounded rather than refused, while
  // exponent text such as "1e3" is refused.
  for (const auto& c : cases) {
    bool ok = false;
    Money m = Money::fromDecimalText(c.text, &ok);
    EXPECT_EQ(ok, c.ok) << c.text.toStdString();
    if (c.ok) {
      EXPECT_EQ(m.cents(), c.cents) << c.text.toStdString();
    }
  }
  EXPECT_EQ(Money::fromCents(-123450).toDecimalText(), "-1234.50");
  // 250 cents is two and a half rupiah and gives 3, and -250 gives -3, so a half rounds away from
  // zero; 249 stays at 2.
  EXPECT_EQ(Money::fromCents(250).roundedRupiah(), 3);
  EXPECT_EQ(Money::fromCents(-250).roundedRupiah(), -3);
  EXPECT_EQ(Money::fromCents(249).roundedRupiah(), 2);
}

// What a clerk types into a box that posts or stores money: whole rupiah, "." grouping only.
TEST(Money, ReadsAmountBoxesStrictly) {
  struct Case {
    const char* text;
    bool ok;
    qint64 rupiah;
  } cases[] = {
      {"0", true, 0},
      {"1.500.000", true, 1500000},
      {"1500000", true, 1500000},
      {"1.2345", true, 12345},  // a grouping caught in the middle of typing
      {"  7.500 ", true, 7500},
      {"007", true, 7},
      {"9.999.999.999.999.999", true, 9999999999999999LL},
      {"10.000.000.000.000.000", false, 0},  // beyond an amount column
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"12,5", false, 0},  // never 12 or 13
      {"12,", false, 0},
      {"1.234,56", false, 0},
      {"-5000", false, 0},
      {"+5000", false, 0},
      {"5-000", false, 0},
      {"' OR '1'='1", false, 0},
      {"Rp 10.000", false, 0},
      {"10.000 Rp", false, 0},
      {"1e3", false, 0},
      {".500", false, 0},
      {"1..000", false, 0},
      {"1 000", false, 0},
      {"\u0661\u0662", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // ok starts as the opposite of the expected answer, so a read that never sets it fails the
    // check.
    bool ok = !c.ok;
    const Money m = Money::fromAmountText(QString::fromUtf8(c.text), &ok);
    EXPECT_EQ(ok, c.ok);
    // Refused cases carry 0 rupiah, so a refused text must also leave the amount at zero cents.
    EXPECT_EQ(m.cents(), c.rupiah * 100);
  }
  // a balance the program shows may be below zero; it is read back as shown
  bool ok = false;
  // fromAmountText refuses "-5000", but this read keeps a leading minus, though it still refuses a
  // decimal comma.
  EXPECT_EQ(Money::fromShownAmountText(QStringLiteral("-10.000"), &ok).cents(), -1000000);
  EXPECT_TRUE(ok);
  Money::fromShownAmountText(QStringLiteral("-12,5"), &ok);
  EXPECT_FALSE(ok);
}

TEST(Format, IndonesianGroupingAndDates) {
  EXPECT_EQ(Fmt::angka(qint64(0)), "0");
  EXPECT_EQ(Fmt::angka(qint64(999)), "999");
  EXPECT_EQ(Fmt::angka(qint64(1234567)), "1.234.567");
  EXPECT_EQ(Fmt::angka(qint64(-1234)), "-1.234");
  EXPECT_EQ(Fmt::angka(std::numeric_limits<qint64>::min()), "-9.223.372.036.854.775.808");
  // 123450 cents is 1234.50 rupiah, shown rounded to the whole 1.235.
  EXPECT_EQ(Fmt::angka(Money::fromCents(123450)), "1.235");
  EXPECT_EQ(Fmt::tanggal(QDate(2026, 3, 5)), "05-03-2026");
  EXPECT_EQ(Fmt::tanggalPanjang(QDate(2026, 8, 17)), "17 Agustus 2026");
  EXPECT_EQ(Fmt::tanggalPanjang(QDate(2026, 5, 1)), "01 Mei 2026");
  EXPECT_EQ(Fmt::tanggalSql(QDate(2026, 12, 13)), "2026-12-13");
  EXPECT_EQ(Fmt::parseTanggal("31-12-2026"), QDate(2026, 12, 31));
  // A day past the month's end gives an invalid date rather than one rolled into March.
  EXPECT_FALSE(Fmt::parseTanggal("31-02-2026").isValid());
}
