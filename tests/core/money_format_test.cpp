#include <gtest/gtest.h>

#include <limits>

#include "core/Format.h"
#include "core/Money.h"

TEST(Money, ParsesServerTextExactly) {
  struct Case { QString text; bool ok; qint64 cents; } cases[] = {
      {"1234.50", true, 123450}, {"-7", true, -700}, {"0.005", true, 1}, {"12345678901234.57", true, 1234567890123457LL},
      {".5", true, 50}, {"abc", false, 0}, {"", false, 0}, {"1e3", false, 0},
  };
  for (const auto& c : cases) {
    bool ok = false;
    Money m = Money::fromDecimalText(c.text, &ok);
    EXPECT_EQ(ok, c.ok) << c.text.toStdString();
    if (c.ok) { EXPECT_EQ(m.cents(), c.cents) << c.text.toStdString(); }
  }
  EXPECT_EQ(Money::fromCents(-123450).toDecimalText(), "-1234.50");
  EXPECT_EQ(Money::fromCents(250).roundedRupiah(), 3);
  EXPECT_EQ(Money::fromCents(-250).roundedRupiah(), -3);
  EXPECT_EQ(Money::fromCents(249).roundedRupiah(), 2);
}

TEST(Format, IndonesianGroupingAndDates) {
  EXPECT_EQ(Fmt::angka(qint64(0)), "0");
  EXPECT_EQ(Fmt::angka(qint64(999)), "999");
  EXPECT_EQ(Fmt::angka(qint64(1234567)), "1.234.567");
  EXPECT_EQ(Fmt::angka(qint64(-1234)), "-1.234");
  EXPECT_EQ(Fmt::angka(std::numeric_limits<qint64>::min()), "-9.223.372.036.854.775.808");
  EXPECT_EQ(Fmt::angka(Money::fromCents(123450)), "1.235");
  EXPECT_EQ(Fmt::tanggal(QDate(2026, 3, 5)), "05-03-2026");
  EXPECT_EQ(Fmt::tanggalPanjang(QDate(2026, 8, 17)), "17 Agustus 2026");
  EXPECT_EQ(Fmt::tanggalPanjang(QDate(2026, 5, 1)), "01 Mei 2026");
  EXPECT_EQ(Fmt::tanggalSql(QDate(2026, 12, 13)), "2026-12-13");
  EXPECT_EQ(Fmt::parseTanggal("31-12-2026"), QDate(2026, 12, 31));
  EXPECT_FALSE(Fmt::parseTanggal("31-02-2026").isValid());
}
