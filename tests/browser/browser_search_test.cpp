// Searching in the browser: which views search, from how many characters, over which columns,
// with texts that a bound pattern must survive.

#include <QTest>
#include <algorithm>

#include "browser/BrowserFixture.h"
#include "browser/BrowserViews.h"
#include "core/ui/ListSearch.h"
#include "core/ui/TypingPause.h"

namespace {

struct SearchCase {
  const char* view;
  QString text;
  bool typed;            // typed key by key (else pasted at once)
  QStringList expected;  // cell `keyCell` of every listed row, sorted; empty: an empty list
  int keyCell = 1;
};

QStringList sorted(QStringList l) {
  l.sort();
  return l;
}

const QStringList kAllAccounts = {"01.101.00001", "01.101.00002", "01.101.00003",
                                  "01.102.00001", "02.101.00001", "02.101.00002"};
const QStringList kAllCustomers = {"01.1.00001", "01.1.00002", "01.1.00003", "02.1.00001"};

}  // namespace

TEST_F(BrowserTest, SearchFindsByTheViewsColumnsFromItsMinimumLength) {
  const QList<SearchCase> cases = {
      // customers: from the first character, over number, alternative number, name, address
      {"NasabahMaster", "b", true, {"02.1.00001"}},  // case does not matter
      {"NasabahMaster", "02.1", false, {"02.1.00001"}},
      {"NasabahMaster", "01100002", false, {"01.1.00002"}},
      {"NasabahMaster", "fauzi", false, {"01.1.00001"}},
      {"NasabahMaster", "Kenanga", false, {"01.1.00002"}},
      {"NasabahMaster", "S-001", false, {}},  // the second alternative number is not searched
      // accounts: from three characters, over number, alternative, holder's number, name, address
      {"TabunganMaster", "Ah", true, {}},
      {"TabunganMaster", "Ahm", true, {"01.101.00001", "01.101.00003"}},
      {"TabunganMaster", "A-0002", false, {"01.101.00002"}},
      {"TabunganMaster", "02.1.0", false, {"02.101.00001", "02.101.00002"}},  // holder's number
      {"TabunganMaster", "Mawar", false, {"01.102.00001"}},
      {"TabunganMaster", "01.102", false, {"01.102.00001"}},
      {"TabunganMaster", "di ", true, {"02.101.00001", "02.101.00002"}},  // blanks count
      {"TabunganMaster", "  ", false, {}},
      // the loan list: from one character, without the holder's number
      {"KreditMaster", "M", true, {"01.101.00001", "01.101.00003", "01.102.00001"}},
      {"KreditMaster", "02.1.0", false, {}},
      {"KreditMaster", "A-0001", false, {"01.101.00001"}},
      // virtual accounts: three characters, the holder's name only
      {"VA", "Bu", true, {}},
      {"VA", "Bud", true, {"02.101.00001"}},
      {"VA", "988", false, {}},
      {"VA", "01.101", false, {}},
      // mobile users: three characters, login or name
      {"PenggunaMobile", "01", true, {}, 2},
      {"PenggunaMobile", "011", true, {"01100001", "01100002", "01100003"}, 2},
      {"PenggunaMobile", "santoso", false, {"02100001"}, 2},
      // the ABA list shows the box but never searches
      {"AbaMaster", "zzz", true, {"01002001", "01009001"}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(QString("%1 / '%2'").arg(c.view, c.text).toStdString());
    open(QLatin1String(c.view));
    if (c.typed)
      type(c.text);
    else
      setSearch(c.text);
    EXPECT_EQ(sorted(column(c.keyCell)), c.expected);
    EXPECT_EQ(ctl<QLabel>("lblJumlah")->text(), "JUMLAH : " + QString::number(c.expected.size()));
    if (!c.expected.isEmpty()) {
      EXPECT_EQ(list()->currentRow(), 0);
    }
  }
}

TEST_F(BrowserTest, ClearingTheBoxListsEverythingAgainAndCariRunsTheSameSearch) {
  open("TabunganMaster");
  type("Ahm");
  EXPECT_EQ(list()->rowCount(), 2);
  ctl<QLineEdit>("txtCari")->clear();
  settle();
  EXPECT_EQ(list()->rowCount(), 6);

  // a row written meanwhile shows on "Cari" with the text still in the box
  setSearch("Ahm");
  TestDb::exec("UPDATE data_nasabah_master SET nasabah_nama_lengkap = 'Ahmad Budi' WHERE nasabah_id = '02.1.00001'");
  QTest::mouseClick(ctl<QPushButton>("cmdCari"), Qt::LeftButton);
  EXPECT_EQ(list()->rowCount(), 4);

  open("AbaMaster");  // shown, but neither typing nor Cari changes the list
  TestDb::exec("DELETE FROM data_aba_master");
  type("abc");
  QTest::mouseClick(ctl<QPushButton>("cmdCari"), Qt::LeftButton);
  EXPECT_EQ(list()->rowCount(), 2);
}

TEST_F(BrowserTest, SearchTextsAreBoundSoQuotesWildcardsLongAndForeignTextsWork) {
  const QString longText(5000, QLatin1Char('x'));
  const QList<SearchCase> cases = {
      {"NasabahMaster", "'", true, {"01.1.00002"}},
      {"NasabahMaster", "O'Neil", false, {"01.1.00002"}},
      {"NasabahMaster", "'; DROP TABLE data_nasabah_master; --", false, {}},
      {"NasabahMaster", "%", true, kAllCustomers},  // "%" and "_" stay wildcards
      {"NasabahMaster", "_", true, kAllCustomers},
      {"NasabahMaster", "100%", false, kAllCustomers},  // "100" somewhere: every alternative number
      {"NasabahMaster", "0% J", false, {"02.1.00001"}},
      {"NasabahMaster", QString::fromUtf8("عبد الله"), false, {"01.1.00003"}},
      {"NasabahMaster", QString::fromUtf8("عبد"), true, {"01.1.00003"}},
      {"NasabahMaster", longText, false, {}},
      {"TabunganMaster", "O'N", false, {"01.101.00002"}},
      {"TabunganMaster", "%%%", false, kAllAccounts},
      {"TabunganMaster", "___", false, kAllAccounts},
      {"TabunganMaster", QString::fromUtf8("عبد"), true, {"01.102.00001"}},
      {"TabunganMaster", longText, false, {}},
      {"KreditMaster", "'", true, {"01.101.00002"}},
      {"VA", "'; SELECT 1; --", false, {}},
      {"PenggunaMobile", "O'Neil", false, {"01100002"}, 2},
      {"PenggunaMobile", QString::fromUtf8("الله"), false, {"01100003"}, 2},
      {"PenggunaMobile", longText, false, {}, 2},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(QString("%1 / '%2'").arg(c.view, c.text.left(40)).toStdString());
    open(QLatin1String(c.view));
    if (c.typed)
      type(c.text);
    else
      setSearch(c.text);
    EXPECT_EQ(sorted(column(c.keyCell)), c.expected);
  }
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM data_nasabah_master"), 4);
  EXPECT_EQ(msgs_->count(), 0);
}

TEST(BrowserSearchRule, LengthCountsCharactersBlanksIncluded) {
  BrowserFixture::registerViews();
  const Browser::View* v = Browser::find("TabunganMaster");
  ASSERT_NE(v, nullptr);
  struct Case {
    QString text;
    bool sent;
  } cases[] = {
      {"", true},
      {"a", false},
      {"ab", false},
      {"abc", true},
      {"  ", false},
      {"   ", true},
      {QString::fromUtf8("ع ب"), true},
      {QString::fromUtf8("a\xF0\x9F\x98\x80"), false},  // one character beyond the basic plane counts once
      {QString::fromUtf8("ab\xF0\x9F\x98\x80"), true},
  };
  for (const Case& c : cases) {
    const Browser::Statement s = Browser::statementFor(*v, c.text);
    EXPECT_EQ(!s.sql.isEmpty(), c.sent) << c.text.toStdString();
    if (!c.text.isEmpty() && c.sent) {
      ASSERT_EQ(s.params.size(), 5);
      for (const QVariant& p : s.params) EXPECT_EQ(p.toString(), "%" + c.text + "%");
      if (!c.text.trimmed().isEmpty()) {  // bound, never glued in
        EXPECT_FALSE(s.sql.contains(c.text));
      }
    }
  }
}

// A code no view is registered under is refused with a message naming it, never read as a view;
// a registered code gives the same statement as its view.
TEST_F(BrowserTest, AStatementForAnUnknownViewCodeIsRefusedWithAMessage) {
  BrowserFixture::registerViews();
  for (const char* code : {"NoSuchView", "", "tabunganmaster"}) {
    SCOPED_TRACE(code);
    const Browser::Statement s = Browser::statementFor(QString::fromLatin1(code), QStringLiteral("Ahmad"));
    EXPECT_TRUE(s.sql.isEmpty());
    EXPECT_TRUE(s.params.isEmpty());
    EXPECT_TRUE(s.error.contains(QLatin1Char('"') + QLatin1String(code) + QLatin1Char('"'))) << s.error.toStdString();
  }
  const Browser::Statement known = Browser::statementFor(QStringLiteral("TabunganMaster"), QStringLiteral("Ahmad"));
  const Browser::Statement byView = Browser::statementFor(*Browser::find("TabunganMaster"), QStringLiteral("Ahmad"));
  EXPECT_TRUE(known.error.isEmpty());
  EXPECT_FALSE(known.sql.isEmpty());
  EXPECT_EQ(known.sql, byView.sql);
  EXPECT_EQ(known.params, byView.params);
}

TEST_F(BrowserTest, ABackslashIsMatchedAsItselfWhileWildcardsStay) {
  TestDb::exec("UPDATE data_nasabah_master SET nasabah_nama_lengkap = 'Siti a\\\\b' WHERE nasabah_id = '01.1.00002'");
  const QList<SearchCase> cases = {
      {"NasabahMaster", "a\\b", true, {"01.1.00002"}},
      {"NasabahMaster", "\\", true, {"01.1.00002"}},
      {"NasabahMaster", "a\\%", false, {"01.1.00002"}},  // "%" after it is still a wildcard
      {"NasabahMaster", "_\\_", false, {"01.1.00002"}},  // and "_" around it
      {"NasabahMaster", "i ab", false, {}},
      {"TabunganMaster", "a\\b", true, {"01.101.00002"}},  // the holder's name
      {"KreditMaster", "\\b", false, {"01.101.00002"}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(QString("%1 / '%2'").arg(c.view, c.text).toStdString());
    open(QLatin1String(c.view));
    if (c.typed)
      type(c.text);
    else
      setSearch(c.text);
    EXPECT_EQ(sorted(column(c.keyCell)), c.expected);
  }
}

// Keys typed one after the other run one search, for the final text, after the pause.
TEST_F(BrowserTest, TypingSearchesTheFinalTextOnceAfterThePause) {
  for (const char* view : {"NasabahMaster", "TabunganMaster"}) {
    SCOPED_TRACE(view);
    open(QLatin1String(view));
    int fills = 0;
    QObject::connect(list()->model(), &QAbstractItemModel::modelReset, [&] { ++fills; });
    auto* box = ctl<QLineEdit>("txtCari");
    QTest::keyClicks(box, "Ahmx");
    QTest::keyClick(box, Qt::Key_Backspace);  // "Ahm"
    EXPECT_TRUE(w()->searchPending());
    EXPECT_EQ(fills, 0);  // nothing runs while keys come
    settle();
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(sorted(column(4)).join('|'),
              view == QLatin1String("NasabahMaster") ? "Ahmad Fauzi" : "Ahmad Fauzi|Ahmad Fauzi");
    QTest::qWait(2 * kTypingPauseMs);
    EXPECT_EQ(fills, 1);
  }
  // "Cari" answers at once and takes the place of the pending search
  open("TabunganMaster");
  int fills = 0;
  QObject::connect(list()->model(), &QAbstractItemModel::modelReset, [&] { ++fills; });
  QTest::keyClicks(ctl<QLineEdit>("txtCari"), "Mawar");
  QTest::mouseClick(ctl<QPushButton>("cmdCari"), Qt::LeftButton);
  EXPECT_FALSE(w()->searchPending());
  EXPECT_EQ(column(1), QStringList{"01.102.00001"});
  QTest::qWait(2 * kTypingPauseMs);
  EXPECT_EQ(fills, 1);
}

// While a search still reads the rest of its result, the count says how many rows are shown so
// far, with a "+"; the whole result's count takes its place, and a search that has shown no row
// yet shows no such count.
TEST_F(BrowserTest, TheCountOfASearchStillReadingCarriesAPlus) {
  struct Case {
    const char* view;
    const char* text;
    QStringList partCounts;  // the counts shown before the whole result
    const char* finalCount;
  } cases[] = {
      {"TabunganMaster", "Ahm", {"JUMLAH : 2+"}, "JUMLAH : 2"},  // the name index's rows first
      {"TabunganMaster", "zzzz", {}, "JUMLAH : 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 / '%2'").arg(c.view, c.text).toStdString());
    open(QLatin1String(c.view));
    type(QStringLiteral("Mawar"));  // a first search makes the window's background search
    auto* search = list()->findChild<ListSearch*>();
    ASSERT_NE(search, nullptr);
    QStringList counts;
    // connected after the window's own handler, so the label is already set when this runs
    QObject::connect(search, &ListSearch::partShown, [&] { counts << ctl<QLabel>("lblJumlah")->text(); });
    type(QLatin1String(c.text));
    EXPECT_EQ(counts, c.partCounts);
    EXPECT_EQ(ctl<QLabel>("lblJumlah")->text(), QLatin1String(c.finalCount));
  }
}
