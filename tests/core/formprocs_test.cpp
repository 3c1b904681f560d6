#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "core/Lookups.h"
#include "core/TextParse.h"
#include "core/db/Koneksi.h"
#include "core/ui/AmountBox.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/PickerPair.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {
std::string s(const QString& q) { return q.toStdString(); }
}  // namespace

TEST(AmbilBagian, PartsOfTextsTable) {
  struct Case {
    QString text;
    QString delim;
    int part;
    QString expected;
  } cases[] = {
      // an office item
      {"01 : PUSAT", ":", 1, "01"},
      {"01 : PUSAT", ":", 2, "PUSAT"},
      {"01 : PUSAT", ":", 3, ""},
      {"01 : PUSAT", ":", -1, "PUSAT"},
      {"01 : PUSAT", ":", -2, "01"},
      {"01 : PUSAT", ":", -3, ""},
      // no delimiter: trimmed for the one part, the text untouched as the fallback
      {"abc ", ":", 1, "abc"},
      {"abc ", ":", -1, "abc"},
      {"abc ", ":", 2, "abc "},
      {"abc ", ":", -2, "abc "},
      // empty text and part 0
      {"", ":", 1, ""},
      {"", ":", -1, ""},
      {"abc", ":", 0, ""},
      {"01 : PUSAT", ":", 0, ""},
      // empty parts count
      {"a::b", ":", 2, ""},
      {"a::b", ":", 3, "b"},
      {"01 : ", ":", -1, ""},
      {"01 : ", ":", 1, "01"},
      // an empty delimiter leaves the whole text as the one part
      {" 01 : X ", "", 1, "01 : X"},
      {" 01 : X ", "", 2, " 01 : X "},
      // only blanks are trimmed
      {"\t01 : X", ":", 1, "\t01"},
      // menu labels and statement lists
      {"1.Sistem", ".", 2, "Sistem"},
      {"SELECT 1;SELECT 2;", ";", 2, "SELECT 2"},
      {"SELECT 1;SELECT 2;", ";", 3, ""},
      // counted from the end before the first part
      {"a:b", ":", -4, ""},
      {"abc", ":", -5, "abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s(AmbilBagian(c.text, c.delim, c.part)), s(c.expected))
        << '"' << s(c.text) << "\" delim \"" << s(c.delim) << "\" part " << c.part;
  }
}

TEST(PilihCombo, SelectsByExactCodeAndKeepsTheShownItem) {
  const QStringList items = {"", "00 : PUSAT", "01 : CABANG SATU", "01 : DUPLIKAT", "HARTA"};
  struct Case {
    int start;
    QString code;
    QString delim;
    int part;
    int expected;
  } cases[] = {
      {1, "00", ":", 1, 1},      // already shown
      {1, "01", ":", 1, 2},      // first item with the code
      {3, "01", ":", 1, 3},      // the shown item has the code: stays
      {1, "99", ":", 1, -1},     // no item: nothing selected
      {1, "", ":", 1, 0},        // empty code: the empty first item
      {-1, "", ":", 1, -1},      // nothing chosen already reads as the empty code
      {1, " 01", ":", 1, -1},    // the code is not trimmed
      {1, "harta", ":", 1, -1},  // case counts
      {1, "HARTA", ":", 1, 4},   // a plain item's code is the item
      {1, "01", "", 0, 2},       // empty delimiter and part 0 mean ":" and 1
      {1, "CABANG SATU", ":", 2, 2},
  };
  for (const auto& c : cases) {
    QComboBox cbo;
    cbo.addItems(items);
    cbo.setCurrentIndex(c.start);
    PilihCombo(c.code, &cbo, c.delim, c.part);
    EXPECT_EQ(cbo.currentIndex(), c.expected) << "start " << c.start << " code \"" << s(c.code) << '"';
  }
  QComboBox empty;
  PilihCombo(QStringLiteral("01"), &empty);
  EXPECT_EQ(empty.currentIndex(), -1);
  EXPECT_EQ(empty.count(), 0);

  // the code of the item already shown raises no change at all
  QComboBox cbo;
  cbo.addItems(items);
  cbo.setCurrentIndex(2);
  QSignalSpy spy(&cbo, &QComboBox::currentIndexChanged);
  PilihCombo(QStringLiteral("01"), &cbo);
  EXPECT_EQ(spy.count(), 0);
}

TEST(FormatAngka, TextsOfAnAmountBox) {
  struct Case {
    QString in;
    QString out;
  } cases[] = {
      {"1234567", "1.234.567"},
      {"1.234.567", "1.234.567"},  // already grouped
      {"1.2345", "12.345"},        // a digit typed after a grouped amount
      {"12.45", "1.245"},          // a digit deleted from "12.345"
      {"12.34", "1.234"},
      {"1.00", "100"},
      {"-1234", "-1.234"},
      {"007", "7"},
      {" 12 ", "12"},
      {"+5", "5"},
      {"0", "0"},
      {"-0", "0"},
      // a decimal comma is rounded away at once, halves away from zero
      {"0,5", "1"},
      {"2,5", "3"},
      {"1,49", "1"},
      {"-2,5", "-3"},
      {"-0,4", "0"},
      {"9.999,5", "10.000"},
      // not numbers: unchanged
      {"", ""},
      {"-", "-"},
      {"abc", "abc"},
      {"12a", "12a"},
      {"--1", "--1"},
      {"1-2", "1-2"},
      {"1,2,3", "1,2,3"},
      {"1 234", "1 234"},
      {".", "."},
      {",", ","},
      {"1.234,", "1.234,"},  // a decimal still being typed
      // beyond any integer type
      {"9223372036854775807", "9.223.372.036.854.775.807"},
      {"18446744073709551616", "18.446.744.073.709.551.616"},
      {"999999999999999999999999,5", "1.000.000.000.000.000.000.000.000"},
      {"-99999999999999999999", "-99.999.999.999.999.999.999"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s(FormatAngkaText(c.in)), s(c.out)) << '"' << s(c.in) << '"';
    QLineEdit box;
    box.setText(c.in);
    box.setCursorPosition(0);
    FormatAngka(&box);
    EXPECT_EQ(s(box.text()), s(c.out)) << '"' << s(c.in) << '"';
    EXPECT_EQ(box.cursorPosition(), box.text().size()) << '"' << s(c.in) << '"';
    // formatting a formatted text changes nothing
    EXPECT_EQ(s(FormatAngkaText(c.out)), s(c.out));
  }
}

TEST(FormatAngka, TypingIntoAnAmountBox) {
  QLineEdit box;
  AmountBox::attach(&box);
  QStringList seen;  // what a handler connected after the amount box reads from the box
  QObject::connect(&box, &QLineEdit::textChanged, [&](const QString&) { seen << box.text(); });
  const QStringList expected = {"1", "12", "123", "1.234", "12.345", "123.456", "1.234.567"};
  const QString keys = QStringLiteral("1234567");
  for (int i = 0; i < keys.size(); ++i) {
    QTest::keyClick(&box, keys.at(i).toLatin1());
    EXPECT_EQ(s(box.text()), s(expected.at(i)));
    EXPECT_EQ(box.cursorPosition(), box.text().size());
  }
  // a keystroke that regroups raises the change once more and no further; the screen's handler
  // reads the regrouped text both times
  box.setText(QStringLiteral("1.234"));
  seen.clear();
  QTest::keyClick(&box, '5');
  EXPECT_EQ(seen, QStringList({"12.345", "12.345"}));
  seen.clear();
  QTest::keyClick(&box, '6');
  QTest::keyClick(&box, Qt::Key_Backspace);
  EXPECT_EQ(seen.size(), 4);

  // deleting a digit in the middle regroups and puts the caret at the end
  box.setText(QStringLiteral("12.345"));
  box.setCursorPosition(4);
  QTest::keyClick(&box, Qt::Key_Backspace);
  EXPECT_EQ(s(box.text()), "1.245");
  EXPECT_EQ(box.cursorPosition(), 5);

  // letters, a minus sign and a decimal comma stay as typed: nothing is rounded or picked out,
  // and the box reads as no amount
  box.clear();
  QTest::keyClicks(&box, QStringLiteral("-"));
  EXPECT_EQ(s(box.text()), "-");
  QTest::keyClicks(&box, QStringLiteral("2000"));
  EXPECT_EQ(s(box.text()), "-2000");
  box.setText(QStringLiteral("12"));
  QTest::keyClicks(&box, QStringLiteral(","));
  EXPECT_EQ(s(box.text()), "12,");
  QTest::keyClicks(&box, QStringLiteral("5"));
  EXPECT_EQ(s(box.text()), "12,5");
  bool refused = true;
  EXPECT_EQ(AmountBox::value(&box, &refused).cents(), 0);
  EXPECT_FALSE(refused);
  box.setText(QStringLiteral("Rp"));
  EXPECT_EQ(s(box.text()), "Rp");
  box.setText(QStringLiteral("-10.000"));  // a balance the program shows stays as shown
  EXPECT_EQ(s(box.text()), "-10.000");

  // a text set by the program is regrouped too, and read back as an exact amount
  box.setText(QStringLiteral("2500000"));
  EXPECT_EQ(s(box.text()), "2.500.000");
  bool ok = false;
  EXPECT_EQ(AmountBox::value(&box, &ok).cents(), 250000000);
  EXPECT_TRUE(ok);
  box.setText(QStringLiteral("99999999999999999999"));
  EXPECT_EQ(AmountBox::value(&box, &ok).cents(), 0);
  EXPECT_FALSE(ok);
}

TEST(NilaiAngka, NumbersOfListCells) {
  struct Case {
    QString text;
    double value;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"--5", 0},
      {"-", 0},
      {"1,2,3", 0},
      {"Rp 1.234.567", 1234567},
      {"Rp. 2.500", 2500},
      {"1.234,56", 1234.56},
      {"-1.000", -1000},
      {"12.45", 1245},
      {"0,5", 0.5},
      {"1.234,", 1234},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(NilaiAngka(c.text), c.value) << '"' << s(c.text) << '"';
}

TEST(NilaiAngka, AmountsAreReadExactly) {
  struct Case {
    QString text;
    bool ok;
    qint64 cents;
  } cases[] = {
      {"Rp 1.234.567", true, 123456700},
      {"-1.500", true, -150000},
      {"1.234,56", true, 123456},
      {"1.234,565", true, 123457},
      {"0,004", true, 0},
      {"9.999.999.999.999.999", true, 999999999999999900LL},
      {"92.233.720.368.547.758", true, 9223372036854775800LL},
      {"92.233.720.368.547.758,08", false, 0},
      {"-92.233.720.368.547.759", false, 0},
      {"999999999999999999999", false, 0},
      {"", false, 0},
      {"abc", false, 0},
      {"--5", false, 0},
  };
  for (const auto& c : cases) {
    bool ok = !c.ok;
    EXPECT_EQ(NilaiAngkaUang(c.text, &ok).cents(), c.cents) << '"' << s(c.text) << '"';
    EXPECT_EQ(ok, c.ok) << '"' << s(c.text) << '"';
  }
}

TEST(NilaiTanggal, DatesOfListCells) {
  struct Case {
    QString text;
    QString out;
  } cases[] = {
      {"", ""},
      {"bukan tanggal", ""},
      {"12345", ""},
      {"2025-12-13 10:20:30", "13-12-2025 10:20:30"},
      {"2025-12-13T10:20:30", "13-12-2025 10:20:30"},
      {"2025-12-13", "13-12-2025"},
      {"2025-12-13 00:00:00", "13-12-2025"},
      {"13-12-2025", "13-12-2025"},
      {"5/3/2026", "05-03-2026"},
      {"13-12-2025 10.20.30", "13-12-2025 10:20:30"},
      {"13-12-2025 07:05", "13-12-2025 07:05:00"},
      {"17 Agustus 2026", "17-08-2026"},
      {"1 mei 2026", "01-05-2026"},
      {"31-02-2026", ""},
      {"2025-13-01", ""},
      {"2025-12-13 25:00:00", ""},
      {"13-12/2025", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(s(NilaiTanggal(c.text)), s(c.out)) << '"' << s(c.text) << '"';
  EXPECT_EQ(NilaiTanggalWaktu(QStringLiteral("2025-12-13 10:20:30")),
            QDateTime(QDate(2025, 12, 13), QTime(10, 20, 30), Qt::UTC));
}

TEST(FilterKarakter, KeepsAllowedCharactersInOrder) {
  EXPECT_EQ(s(FilterKarakter(QStringLiteral("Rp 1.234,5-x"), QStringLiteral("0123456789.,-"))), "1.234,5-");
  EXPECT_EQ(s(FilterKarakter(QString(), QStringLiteral("abc"))), "");
  EXPECT_EQ(s(FilterKarakter(QStringLiteral("ABCabc"), QStringLiteral("abc"))), "abc");
}

TEST(StandardMessages, InformationBoxesWithTheApplicationTitle) {
  MessageScript script;
  PesanSimpan();
  PesanHapus();
  PesanValidasi();
  ASSERT_EQ(script.count(), 3);
  EXPECT_EQ(script.texts(), QStringList({"Data telah disimpan", "Data telah dihapus", "Data telah divalidasi"}));
  for (const auto& r : script.all()) {
    EXPECT_EQ(r.icon, MsgIcon::Information);
    EXPECT_EQ(r.buttons, MsgButtons::Ok);
    EXPECT_EQ(s(r.title), "OLVENIX");
  }
}

class PickerPairTest : public ::testing::Test {
protected:
  void SetUp() override {
    cbo.setObjectName(QStringLiteral("cboKantor"));
    txt.setObjectName(QStringLiteral("txtKdKantor"));
    cbo.addItems({"", "00 : PUSAT", "01 : CABANG SATU", "02 : CABANG DUA", "12 : CABANG DUA BELAS"});
    cbo.setCurrentIndex(-1);
    pair = PickerPair::bind(&cbo, &txt);
    QObject::connect(&txt, &QLineEdit::textChanged, [this](const QString& t) { codeChanges << t; });
  }
  QComboBox cbo;
  QLineEdit txt;
  PickerPair* pair = nullptr;
  QStringList codeChanges;  // what the screen's own handler of the code box sees
};

TEST_F(PickerPairTest, ChoosingInThePickerWritesTheCodeOnce) {
  ASSERT_NE(pair, nullptr);
  cbo.setCurrentIndex(2);
  EXPECT_EQ(s(txt.text()), "01");
  EXPECT_EQ(codeChanges, QStringList({"01"}));
  EXPECT_EQ(cbo.currentIndex(), 2);
  // a click on the item already chosen writes its code again
  {
    const QSignalBlocker quiet(&txt);
    txt.setText(QStringLiteral("x"));
  }
  emit cbo.activated(2);
  EXPECT_EQ(s(txt.text()), "01");
  EXPECT_EQ(cbo.currentIndex(), 2);
  // the empty item empties the code box
  cbo.setCurrentIndex(0);
  EXPECT_EQ(s(txt.text()), "");
}

TEST_F(PickerPairTest, TypingACodeSelectsItsItemAndKeepsWhatWasTyped) {
  QSignalSpy pickerChanges(&cbo, &QComboBox::currentIndexChanged);
  QTest::keyClicks(&txt, QStringLiteral("1"));
  EXPECT_EQ(s(txt.text()), "1");  // no item has code "1": nothing chosen, the box keeps it
  EXPECT_EQ(cbo.currentIndex(), -1);
  QTest::keyClicks(&txt, QStringLiteral("2"));
  EXPECT_EQ(s(txt.text()), "12");
  EXPECT_EQ(cbo.currentIndex(), 4);
  EXPECT_EQ(codeChanges, QStringList({"1", "12"}));
  QTest::keyClick(&txt, Qt::Key_Backspace);
  EXPECT_EQ(s(txt.text()), "1");
  EXPECT_EQ(cbo.currentIndex(), -1);
  txt.setText(QStringLiteral("00"));
  EXPECT_EQ(cbo.currentIndex(), 1);
  txt.clear();
  EXPECT_EQ(cbo.currentIndex(), 0);
  EXPECT_EQ(s(txt.text()), "");
  EXPECT_EQ(pickerChanges.count(), 4);
}

TEST_F(PickerPairTest, RefilledPickerFollowsTheCodeAgainOnSync) {
  txt.setText(QStringLiteral("02"));
  ASSERT_EQ(cbo.currentIndex(), 3);
  // a refill as the code-list fillers do it: nothing chosen, code box untouched
  {
    const QSignalBlocker quiet(&cbo);
    cbo.clear();
    cbo.addItems({"02 : CABANG DUA", "03 : CABANG TIGA"});
    cbo.setCurrentIndex(-1);
  }
  EXPECT_EQ(s(txt.text()), "02");
  pair->sync();
  EXPECT_EQ(cbo.currentIndex(), 0);
  EXPECT_EQ(s(txt.text()), "02");
}

class TampilNamaPerkiraanTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    TestDb::exec(
        "INSERT INTO kode_perkiraan (perk_kode, perk_nama) VALUES ('101', 'KAS'), "
        "('1''02', 'BANK O''NEIL'), ('201', 'TABUNGAN SANTRI')");
  }
};

TEST_F(TampilNamaPerkiraanTest, NameOfTheCodeOrEmpty) {
  struct Case {
    QString code;
    QString name;
  } cases[] = {
      {"101", "KAS"}, {"1'02", "BANK O'NEIL"}, {"999", ""}, {"", ""}, {"101' OR '1'='1", ""},
  };
  for (const auto& c : cases) {
    QLineEdit code, name;
    name.setText(QStringLiteral("lama"));
    code.setText(c.code);
    EXPECT_TRUE(TampilNamaPerkiraan(&code, &name)) << s(c.code);
    EXPECT_EQ(s(name.text()), s(c.name)) << s(c.code);
  }
}

TEST_F(TampilNamaPerkiraanTest, FailedLookupLeavesTheNameEmpty) {
  KoneksiUtama().Close();
  QLineEdit code, name;
  code.setText(QStringLiteral("101"));
  name.setText(QStringLiteral("lama"));
  EXPECT_FALSE(TampilNamaPerkiraan(&code, &name));
  EXPECT_EQ(s(name.text()), "");
}

TEST(PickerPair, TypingIntoAnEditablePickerIsNotDisturbed) {
  QComboBox cbo;
  QLineEdit txt;
  cbo.setEditable(true);
  cbo.addItems({"00 : PUSAT", "01 : CABANG SATU"});
  cbo.setCurrentIndex(-1);
  PickerPair::bind(&cbo, &txt);
  cbo.setCurrentIndex(0);
  EXPECT_EQ(s(txt.text()), "00");
  cbo.lineEdit()->selectAll();
  QTest::keyClicks(cbo.lineEdit(), QStringLiteral("0"));
  EXPECT_EQ(s(cbo.currentText()), "0");
  EXPECT_EQ(s(txt.text()), "0");
  QTest::keyClicks(cbo.lineEdit(), QStringLiteral("9 : LAIN"));
  EXPECT_EQ(s(cbo.currentText()), "09 : LAIN");
  EXPECT_EQ(s(txt.text()), "09");
  txt.setText(QStringLiteral("01"));
  EXPECT_EQ(cbo.currentIndex(), 1);
  EXPECT_EQ(s(cbo.currentText()), "01 : CABANG SATU");
}
