/*
 * Checks the conversion of amounts to Indonesian number words through its qint64, double and Money
 * overloads, and the general number text AngkaUmum gives. Each integer from 1 to 999999999999999
 * has words; anything below one gives an empty string with no message. From 1E+15 up, the call
 * gives an empty string and shows one critical OK message that carries the amount in general
 * number form. MessageScript records the messages shown while it lives, so its count proves
 * whether a call raised one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "core/Terbilang.h"
#include "support/MessageScript.h"

namespace {
// Turns results into std::string so a failed expectation prints the text.
std::string s(const QString& q) { return q.toStdString(); }
}  // namespace

TEST(Terbilang, WordsTable) {
  struct Case {
    qint64 n;
    const char* words;
  } cases[] = {
      {1, "satu"},
      {10, "sepuluh"},
      {11, "sebelas"},
      {12, "dua belas"},
      {19, "sembilan belas"},
      {20, "dua puluh"},
      {21, "dua puluh satu"},
      {99, "sembilan puluh sembilan"},
      {100, "seratus"},
      {101, "seratus satu"},
      {111, "seratus sebelas"},
      {115, "seratus lima belas"},
      {200, "dua ratus"},
      {1000, "seribu"},
      {1001, "seribu satu"},
      {1100, "seribu seratus"},
      {2000, "dua ribu"},
      {10000, "sepuluh ribu"},
      {11000, "sebelas ribu"},
      {100000, "seratus ribu"},
      {1000000, "satu juta"},
      {1001000, "satu juta seribu"},
      {3250417, "tiga juta dua ratus lima puluh ribu empat ratus tujuh belas"},
      {1000000000LL, "satu miliar"},
      {100000000000LL, "seratus miliar"},
      {1000000000000LL, "satu triliun"},
      {2000000000001LL, "dua triliun satu"},
      {999999999999999LL,
       "sembilan ratus sembilan puluh sembilan triliun sembilan ratus sembilan puluh sembilan miliar "
       "sembilan ratus sembilan puluh sembilan juta sembilan ratus sembilan puluh sembilan ribu "
       "sembilan ratus sembilan puluh sembilan"},
  };
  // A count of zero at the end proves that no amount in the table, at any of the three overloads,
  // raised the range message.
  MessageScript script;
  for (const auto& c : cases) {
    EXPECT_EQ(s(Terbilang(c.n)), c.words) << c.n;
    // The same whole amount must give the same words as a double and as whole rupiah in Money.
    EXPECT_EQ(s(Terbilang(static_cast<double>(c.n))), c.words) << c.n;
    EXPECT_EQ(s(Terbilang(Money::fromRupiah(c.n))), c.words) << c.n;
  }
  EXPECT_EQ(script.count(), 0);
}

TEST(Terbilang, WordsAreSeparatedBySingleBlanks) {
  auto check = [](qint64 n) {
    const QString w = TerbilangBulat(n);
    EXPECT_FALSE(w.isEmpty()) << n;
    EXPECT_FALSE(w.contains(QStringLiteral("  "))) << n;
    EXPECT_EQ(w, w.trimmed()) << n;
  };
  for (qint64 n = 1; n <= 25000; ++n) check(n);
  // Each step appends one digit ending in 7 (1000, 10007, 100077, ...); the loop stops once n
  // passes fifteen digits, so n*10+7 never overflows.
  for (qint64 n = 1000; n <= 999999999999999LL; n = n * 10 + 7) check(n);
  // Round multiples of each scale check that no stray blank is left where the lower groups are
  // zero.
  for (qint64 scale : {1000000LL, 1000000000LL, 1000000000000LL}) {
    for (qint64 k : {1LL, 10LL, 100LL, 110LL, 999LL}) check(k * scale);
  }
}

TEST(Terbilang, NothingBelowOneAndTheFractionDropped) {
  MessageScript script;
  struct Case {
    double amount;
    const char* words;
  } cases[] = {
      {0, ""}, {0.99, ""}, {-1, ""}, {-1500, ""}, {1500.75, "seribu lima ratus"}, {1.999, "satu"},
  };
  // Fractions are cut, not rounded: 1.999 gives "satu", and negatives give nothing.
  for (const auto& c : cases) EXPECT_EQ(s(Terbilang(c.amount)), c.words) << c.amount;
  // 150075 cents is 1500.75 rupiah, so the cents are dropped like the double's fraction.
  EXPECT_EQ(s(Terbilang(Money::fromCents(150075))), "seribu lima ratus");
  EXPECT_EQ(s(Terbilang(Money::fromCents(99))), "");
  EXPECT_EQ(s(Terbilang(Money::fromCents(-150000))), "");
  EXPECT_EQ(s(Terbilang(0)), "");
  EXPECT_EQ(s(Terbilang(-7)), "");
  EXPECT_EQ(script.count(), 0);
}

TEST(Terbilang, AboveTheRangeShowsTheMessageAndGivesNothing) {
  struct Case {
    std::function<QString()> call;
    const char* shown;
  } cases[] = {
      {[] { return Terbilang(1e15); }, "1E+15"},
      {[] { return TerbilangBulat(1000000000000000LL); }, "1E+15"},
      {[] { return Terbilang(1000000000000000.5); }, "1E+15"},
      {[] { return TerbilangBulat(1234567890123456LL); }, "1,23456789012346E+15"},
      {[] { return TerbilangBulat(1999999999999999LL); }, "2E+15"},
      {[] { return TerbilangBulat(1500000000000000LL); }, "1,5E+15"},
      {[] { return Terbilang(std::numeric_limits<qint64>::max()); }, "9,22337203685478E+18"},
      {[] { return Terbilang(std::numeric_limits<quint64>::max()); }, "1,84467440737096E+19"},
      {[] { return Terbilang(1.5e20); }, "1,5E+20"},
      {[] { return Terbilang(Money::fromRupiah(10000000000000000LL)); }, "1E+16"},
  };
  for (const auto& c : cases) {
    // A fresh script per case lets each call be shown to raise exactly one message.
    MessageScript script;
    EXPECT_EQ(s(c.call()), "") << c.shown;
    ASSERT_EQ(script.count(), 1) << c.shown;
    const MessageRecord& r = script.all().first();
    // The amount is shown with at most 15 significant digits and a decimal comma, e.g.
    // 1234567890123456 is rounded to 1,23456789012346E+15.
    EXPECT_EQ(s(r.text), std::string("Angka melebihi jangkauan! (") + c.shown + ")");
    EXPECT_EQ(r.icon, MsgIcon::Critical);
    EXPECT_EQ(r.buttons, MsgButtons::Ok);
    EXPECT_EQ(s(r.title), "OLVENIX");
  }
}

TEST(Terbilang, GeneralNumberText) {
  EXPECT_EQ(s(AngkaUmum(qint64(123))), "123");
  EXPECT_EQ(s(AngkaUmum(qint64(999999999999999LL))), "999999999999999");
  // A value of more than fifteen digits takes the exponent form, just as 1e15 does as a double
  // below.
  EXPECT_EQ(s(AngkaUmum(std::numeric_limits<qint64>::min())), "-9,22337203685478E+18");
  EXPECT_EQ(s(AngkaUmum(1.5)), "1,5");
  EXPECT_EQ(s(AngkaUmum(-0.25)), "-0,25");
  EXPECT_EQ(s(AngkaUmum(1e15)), "1E+15");
}
