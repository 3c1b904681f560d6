// The browser opens a long list with its first screenful at once and reads the rest off the
// window's thread: what it shows in the end is the statement's rows in the statement's order, a
// newer open or search takes the place of an older one, a failed read says why, a reload keeps
// the clerk's row and the export holds every row.

#include <quazip.h>
#include <quazipfile.h>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QTest>

#include "browser/BrowserFixture.h"
#include "browser/BrowserViews.h"
#include "core/DataEvents.h"
#include "core/browse/BrowserView.h"
#include "core/browse/Cells.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/main/frmMain.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/ListSearch.h"
#include "support/HiddenTable.h"
#include "support/ListPaint.h"

namespace {

constexpr int kAccounts = 350;  // more than a screenful

// Accounts 03.101.00001 .. 03.101.00350, their holders named with letters beyond ASCII.
void addAccounts() {
  TestDb::exec(QStringLiteral(
                   "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap,"
                   " nasabah_alamat_lengkap, nasabah_kota, nasabah_kelas, nasabah_status)"
                   " WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1)"
                   " SELECT CONCAT('03.1.', LPAD(n, 5, '0')), '03', CONCAT('C-', n), CONCAT('Şantri Ñ ', n),"
                   " CONCAT('Jl. Ümar ', n), '', '2A', 1 FROM s")
                   .arg(kAccounts));
  TestDb::exec(QStringLiteral(
                   "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_pemilik,"
                   " tab_status, tab_alternatif, tab_saldo_efektif, tab_rfid, tab_va_bni, tab_va_mandiri,"
                   " tab_syahriah, tab_syahriah2)"
                   " WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1)"
                   " SELECT CONCAT('03.101.', LPAD(n, 5, '0')), '03', CONCAT('03.1.', LPAD(n, 5, '0')), '01', '1',"
                   " 1, CONCAT('Z-', n), n * 1000 - 50000.5, '', '', '', 0, 0 FROM s")
                   .arg(kAccounts));
}

// The rows of a view's statement as the old road made them: read whole on the window's thread.
std::vector<QStringList> statementRows(const QString& code, const QString& text = {}) {
  const Browser::View* v = Browser::find(code);
  const Browser::Statement s = Browser::statementFor(*v, text);
  std::vector<QStringList> out;
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open(s.sql, KoneksiUtama(), s.params)) << rs.lastError().toStdString();
  const auto cells = Browser::rowCells(*v);
  for (; !rs.AtEnd(); rs.MoveNext()) out.push_back(cells(rs));
  return out;
}

std::vector<QStringList> listRows(ListView* list) {
  std::vector<QStringList> out;
  for (int r = 0; r < list->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < list->columns().size(); ++c) cells << list->cell(r, c);
    out.push_back(cells);
  }
  return out;
}

class BrowserOpenTest : public BrowserTest {
protected:
  void SetUp() override {
    BrowserTest::SetUp();
    addAccounts();
  }
  // Every row the list is given from now on, as it is given (inserted below or put in place).
  void watchRows() {
    seen_.clear();
    auto* m = list()->model();
    QObject::connect(m, &QAbstractItemModel::rowsInserted, m, [this](const QModelIndex&, int first, int last) {
      for (int r = first; r <= last; ++r) seen_ << list()->cell(r, 1);
    });
    QObject::connect(m, &QAbstractItemModel::modelReset, m, [this] {
      for (int r = 0; r < list()->rowCount(); ++r) seen_ << list()->cell(r, 1);
    });
  }
  QStringList seen_;
};

}  // namespace

// Opened and reloaded, every view of the browser ends with the rows, order and texts of its own
// statement; a long list shows its first screenful at once with a "+" on its count.
TEST_F(BrowserOpenTest, TheOpenShowsTheFirstScreenfulAtOnceAndEndsWithTheStatementsRows) {
  for (const QString& code : Browser::codes()) {
    const Browser::View* v = Browser::find(code);
    if (!v->hasSteps()) continue;
    SCOPED_TRACE(code.toStdString());
    const std::vector<QStringList> expected = statementRows(code);
    open(code);
    const bool long_ = expected.size() >= size_t(Browser::kFirstScreen);
    if (long_) {
      // at once: the statement's first screenful, the rest still coming
      EXPECT_EQ(list()->rowCount(), Browser::kFirstScreen);
      EXPECT_EQ(ctl<QLabel>("lblJumlah")->text(), v->countText + QString::number(Browser::kFirstScreen) + "+");
      EXPECT_TRUE(w()->searchPending());
    }
    settle();
    EXPECT_EQ(listRows(list()), expected);
    EXPECT_EQ(ctl<QLabel>("lblJumlah")->text(), v->countText + QString::number(expected.size()));
    EXPECT_EQ(list()->currentRow(), expected.empty() ? -1 : 0);
    // a reload announced by a save reads it all again
    if (!v->dataKinds.isEmpty()) {
      DataEvents::announce(v->dataKinds.first(), QString());
      settle();
      EXPECT_EQ(listRows(list()), expected);
    }
  }
}

// A newer open, reload or search takes the place of an older one still reading: nothing of the
// older read is shown after the newer one started.
TEST_F(BrowserOpenTest, ANewerOpenOrSearchCancelsTheOlderRead) {
  struct Case {
    const char* name;
    std::function<void(frmData*)> newer;
    const char* text;  // the search the newer one lists
  } cases[] = {
      {"a search typed while the list opens",
       [](frmData* f) {
         f->txtCari->setText(QStringLiteral("Mawar"));
         f->searchInBackground();
       },
       "Mawar"},
      {"a search by Cari while the list opens",
       [](frmData* f) {
         f->txtCari->setText(QStringLiteral("00001"));
         f->search();
       },
       "00001"},
      {"a reload while the list opens", [](frmData* f) { f->DataTabungan(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(QStringLiteral("TabunganMaster"));
    ASSERT_TRUE(w()->searchPending());  // the first screenful is shown, the rest still coming
    watchRows();
    c.newer(w());
    const QStringList seenAtOnce = seen_;
    settle();
    const std::vector<QStringList> expected = statementRows(QStringLiteral("TabunganMaster"), c.text);
    EXPECT_EQ(listRows(list()), expected);
    // what was given after the newer read started belongs to its result
    QStringList keys;
    for (const QStringList& row : expected) keys << row.value(1);
    for (const QString& k : seen_) EXPECT_TRUE(keys.contains(k)) << k.toStdString();
    if (QLatin1String(c.text) == QLatin1String("Mawar")) {
      EXPECT_TRUE(seenAtOnce.isEmpty());  // the search shows nothing until its own rows come
    }
  }
}

// A read that fails leaves the list empty and shows the database's message: the first screenful
// (a table moved away) and the rest (a statement that fails past its first screenful).
TEST_F(BrowserOpenTest, AFailedReadLeavesTheListEmptyAndShowsTheDatabaseMessage) {
  {
    SCOPED_TRACE("the first screenful");
    HiddenTable hidden(QStringLiteral("data_tabungan_master"));
    msgs_->clear();
    open(QStringLiteral("TabunganMaster"));
    EXPECT_FALSE(w()->searchPending());
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_EQ(ctl<QLabel>("lblJumlah")->text(), "JUMLAH : 0");
    ASSERT_EQ(msgs_->count(), 1);
    EXPECT_TRUE(msgs_->last().startsWith("Terjadi kesalahan database:\n"));
    EXPECT_TRUE(msgs_->last().contains("data_tabungan_master"));
  }
  {
    SCOPED_TRACE("the rest");
    // a list whose rows past the first screenful meet a subquery of two rows
    Browser::View failing;
    failing.code = QStringLiteral("TestRestFails");
    failing.title = QStringLiteral("UJI");
    failing.search = Browser::SearchBox::Hidden;
    failing.columns = Browser::withPlaceholder({{"N", 800, Qt::AlignLeft}});
    failing.statement = QStringLiteral(
        "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 300) "
        "SELECT IF(n > 150, (SELECT 1 UNION SELECT 2), n) AS n FROM s");
    failing.cells = [](const DbRecordSource& rs) { return QStringList{Cells::cell(rs, "n")}; };
    Browser::registerView(failing);
    msgs_->clear();
    open(failing.code);
    EXPECT_EQ(list()->rowCount(), Browser::kFirstScreen);
    EXPECT_EQ(msgs_->count(), 0);
    settle();
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_EQ(ctl<QLabel>("lblJumlah")->text(), "JUMLAH : 0");
    ASSERT_EQ(msgs_->count(), 1);
    EXPECT_TRUE(msgs_->last().startsWith("Terjadi kesalahan database:\n"));
    EXPECT_TRUE(msgs_->last().contains("more than 1 row"));
  }
}

// A reload keeps the row the clerk had chosen, in the first screenful or below it; a row that is
// gone gives the first row.
TEST_F(BrowserOpenTest, AReloadKeepsTheClerksRow) {
  struct Case {
    const char* key;
    const char* after;  // the row chosen after the reload
  } cases[] = {{"01.101.00002", "01.101.00002"},
               {"03.101.00300", "03.101.00300"},
               {"03.101.00999", ""}};  // (not listed: the first row)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    open(QStringLiteral("TabunganMaster"));
    settle();
    const int row = list()->findRow(1, QLatin1String(c.key));
    list()->setCurrentRow(row >= 0 ? row : 0);
    const QString first = list()->cell(0, 1);
    DataEvents::announce(DataKind::Accounts, QString());
    settle();
    EXPECT_EQ(list()->cell(list()->currentRow(), 1), *c.after ? QLatin1String(c.after) : first);
  }
}

// F8 while the rest is still read waits for it: the export holds every row of the list.
TEST_F(BrowserOpenTest, TheExportHoldsEveryRowOfTheList) {
  QStringList opened;
  ListExport::setOpener([&](const QString& path) {
    opened << path;
    return true;
  });
  open(QStringLiteral("TabunganMaster"));
  ASSERT_TRUE(w()->searchPending());
  msgs_->clear();
  w()->exportList();
  EXPECT_FALSE(w()->searchPending());
  const std::vector<QStringList> expected = statementRows(QStringLiteral("TabunganMaster"));
  EXPECT_EQ(list()->rowCount(), int(expected.size()));
  ASSERT_EQ(opened.size(), 1);
  // the last account is in the workbook
  QuaZip zip(opened[0]);
  ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
  QByteArray text;
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    QuaZipFile f(&zip);
    if (f.open(QIODevice::ReadOnly)) text += f.readAll();
  }
  EXPECT_TRUE(text.contains("03.101.00350"));
  EXPECT_TRUE(text.contains("03.101.00001"));
  ListExport::setOpener(nullptr);
}

// Rows packed straight from the server's bytes, read row by row, hold the same texts as the old
// road (every value read whole through the driver, then the view's cells): for every view, on
// rows with NULLs, empty texts, letters beyond ASCII, long texts, zero, negative and rounded
// amounts, dates and times.
TEST_F(BrowserOpenTest, PackedRowsHoldTheSameTextsAsTheCellsOfEveryView) {
  const QString longText = QString(QStringLiteral("Pondok Pesantren Ñurul Ümmah – 日本語 ")).repeated(6);
  TestDb::exec(QStringLiteral(
                   "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap,"
                   " nasabah_alamat_lengkap, nasabah_kota, nasabah_kelas, nasabah_status) VALUES"
                   " ('04.1.00001', '04', '', '', '', '', '', 1),"
                   " ('04.1.00002', '04', 'Ω-1', 'Çağrı Öztürk', LEFT('%1', 255), 'zz', '', 0)")
                   .arg(longText));
  TestDb::exec(
      "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_pemilik,"
      " tab_status, tab_alternatif, tab_saldo_efektif, tab_rfid, tab_va_bni, tab_va_mandiri, tab_syahriah,"
      " tab_syahriah2) VALUES"
      " ('04.101.00001', '04', '04.1.00001', '99', '9', NULL, '', NULL, '', '', '', 0, -0.01),"
      " ('04.101.00002', '04', '04.1.00002', '01', '1', 1, 'Ω', -1234567.5, 'Ü', '', '', 0.49, 0.5),"
      " ('04.101.00003', '04', 'none', '01', '2', 9, '', 9999999999999999.99, '', '', '', -0.5, 1000.45),"
      " ('04.101.00004', '04', '04.1.00002', '10', '1', 1, '', -0.005, '', '', '', 999999, 1234.995)");
  TestDb::exec(
      "INSERT INTO va_master (va_rekening, va_number, va_type, va_ammount, va_expired, va_status, va_prefix,"
      " va_reg_date, va_reg_alias) VALUES"
      " ('04.101.00002', '9881000000000009', '', -150000.5, NULL, 1, '', NULL, NULL),"
      " ('none', '9881000000000010', 'c', 0, '2030-01-02 03:04:05.678', 9, NULL, '1999-12-31 23:59:59', 'Ñ')");
  TestDb::exec(
      "INSERT INTO log_aktivitas (aktivitas_tanggal, aktivitas_jam, aktivitas_user, aktivitas_log) VALUES"
      " (CURDATE(), NULL, 'Ü', NULL), (CURDATE(), '23:59:59', '', ''), (CURDATE(), '00:00:00', 'a', 'ä')");
  for (const QString& code : Browser::codes()) {
    const Browser::View* v = Browser::find(code);
    if (!v->hasSteps() || v->statement.isEmpty()) continue;
    for (const QString& text : {QString(), QStringLiteral("Ü"), QStringLiteral("000")}) {
      const Browser::Statement s = Browser::statementFor(*v, text);
      if (s.sql.isEmpty() || (!text.isEmpty() && v->search != Browser::SearchBox::Reloads)) continue;
      SCOPED_TRACE((code + " / '" + text + "'").toStdString());
      // the old road: the whole result read through the driver, then each row's cells
      std::vector<QStringList> expected;
      DbRecordSource rs;
      ASSERT_TRUE(rs.Open(s.sql, KoneksiUtama(), s.params)) << rs.lastError().toStdString();
      const auto cells = Browser::rowCells(*v);
      for (; !rs.AtEnd(); rs.MoveNext()) expected.push_back(cells(rs));
      // packed as read, row by row
      const Browser::FillResult r = Browser::fill(*v, text, KoneksiUtama());
      ASSERT_TRUE(r.ok) << r.error.toStdString();
      ASSERT_EQ(r.count, int(expected.size()));
      for (int i = 0; i < r.count; ++i) EXPECT_EQ(r.rows->row(i), expected[size_t(i)]) << "row " << i;
      // the view's cells read by name from a row read row by row
      DbRecordSource streamed;
      std::vector<QStringList> byName;
      ASSERT_TRUE(streamed.OpenStream(s.sql, KoneksiUtama(), s.params, [&](const DbRecordSource& row) {
        byName.push_back(cells(row));
        return true;
      }));
      EXPECT_EQ(byName, expected);
    }
  }
}

// A read row by row stopped part way (a newer search took its place) leaves the connection ready
// for the next statement, whose rows are whole.
TEST_F(BrowserOpenTest, AReadStoppedPartWayLeavesTheConnectionReady) {
  const Browser::View* v = Browser::find(QStringLiteral("TabunganMaster"));
  const Browser::Statement s = Browser::statementFor(*v, QString());
  for (int stopAt : {1, 5, 200}) {
    SCOPED_TRACE(stopAt);
    DbRecordSource rs;
    int n = 0;
    ASSERT_TRUE(rs.OpenStream(s.sql, KoneksiUtama(), s.params, [&](const DbRecordSource& row) {
      // read as the server sends it: a text column's own bytes, an amount's digits
      EXPECT_EQ(row.kind(row.column("tab_rekening")), DbRecordSource::Kind::Text);
      EXPECT_EQ(row.kind(row.column("tab_saldo_efektif")), DbRecordSource::Kind::Decimal);
      return ++n < stopAt;
    }));
    EXPECT_EQ(n, stopAt);
    EXPECT_EQ(Browser::fill(*v, QString(), KoneksiUtama()).count, int(statementRows(v->code).size()));
  }
}

namespace {
constexpr int kSlice = 40;  // rows added a turn in these tests: the rest of the list comes in several slices

// The row counts at which the list was given rows (inserted below, or put in place), and whether
// every insertion kept within one slice.
struct Slices {
  std::vector<int> counts;
  bool withinSlice = true;
};
}  // namespace

// The rest of a long list is added in slices, each a turn of the event loop of its own in which
// the window takes keys, with a "+" on the count until the last row is in; the open, a reload and
// a typed search end with exactly the statement's rows in its order, and the read is said to be
// done only once its last slice is on screen.
TEST_F(BrowserOpenTest, TheRestOfALongListIsAddedInSlicesAndEndsWithTheStatementsRows) {
  struct Case {
    const char* name;
    std::function<void()> fill;
    const char* text;
  } cases[] = {
      {"the open", [] {}, ""},
      {"a reload", [] { DataEvents::announce(DataKind::Accounts, QString()); }, ""},
      {"a typed search",
       [this] {
         w()->txtCari->setText(QStringLiteral("03.101"));
         w()->searchInBackground();
       },
       "03.101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(QStringLiteral("TabunganMaster"));
    list()->setSliceRows(kSlice);
    if (QLatin1String(c.name) != QLatin1String("the open")) settle();
    const std::vector<QStringList> expected = statementRows(QStringLiteral("TabunganMaster"), c.text);
    ASSERT_GT(expected.size(), size_t(Browser::kFirstScreen + 3 * kSlice));

    Slices slices;
    QStringList countsShown;
    int keysTaken = 0;
    int rowsWhenDone = -1;
    auto* m = list()->model();
    const auto inserted =
        QObject::connect(m, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
          slices.counts.push_back(last + 1);
          slices.withinSlice = slices.withinSlice && last - first + 1 <= kSlice;
        });
    // between two slices a key on the list moves its row
    const auto sliced = QObject::connect(list(), &ListView::sliceShown, [&] {
      countsShown << ctl<QLabel>("lblJumlah")->text();
      const int before = list()->currentRow();
      pressKey(list(), Qt::Key_Down);
      if (list()->currentRow() == before + 1 && list()->filling()) ++keysTaken;
      pressKey(list(), Qt::Key_Up);
    });
    const auto done = QObject::connect(w(), &frmData::fillEnded, [&] { rowsWhenDone = list()->rowCount(); });
    c.fill();
    settle();
    QObject::disconnect(inserted);
    QObject::disconnect(sliced);
    QObject::disconnect(done);

    EXPECT_EQ(listRows(list()), expected);
    EXPECT_TRUE(slices.withinSlice);
    EXPECT_GE(slices.counts.size(), (expected.size() - Browser::kFirstScreen) / kSlice);
    EXPECT_TRUE(std::is_sorted(slices.counts.begin(), slices.counts.end()));
    EXPECT_GT(keysTaken, 0);
    for (const QString& shown : countsShown) EXPECT_TRUE(shown.endsWith('+')) << shown.toStdString();
    EXPECT_EQ(ctl<QLabel>("lblJumlah")->text(), "JUMLAH : " + QString::number(expected.size()));
    EXPECT_EQ(rowsWhenDone, int(expected.size()));
    EXPECT_EQ(list()->currentRow(), 0);
  }
}

// A newer reload or search started while the older list is still being added in slices: from
// then on only the newer read's rows are given to the list, and it ends with them.
TEST_F(BrowserOpenTest, ANewerReadWhileTheSlicesAreAddedShowsOnlyTheNewerRows) {
  struct Case {
    const char* name;
    std::function<void(frmData*)> newer;
    const char* text;
  } cases[] = {
      {"a search typed", [](frmData* f) { f->txtCari->setText(QStringLiteral("00001")); f->searchInBackground(); },
       "00001"},
      {"a search by Cari", [](frmData* f) { f->txtCari->setText(QStringLiteral("Mawar")); f->search(); }, "Mawar"},
      {"a reload", [](frmData* f) { f->DataTabungan(); }, ""},
      {"a search typed, the box not yet paused", [](frmData* f) { f->txtCari->setText(QStringLiteral("0002")); },
       "0002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(QStringLiteral("TabunganMaster"));
    list()->setSliceRows(kSlice);
    bool started = false;
    int rowsThen = 0;
    const auto sliced = QObject::connect(list(), &ListView::sliceShown, [&] {
      if (started) return;
      started = true;
      rowsThen = list()->rowCount();
      watchRows();
      c.newer(w());
    });
    settle();
    QObject::disconnect(sliced);
    ASSERT_TRUE(started);
    EXPECT_GT(rowsThen, Browser::kFirstScreen);
    const std::vector<QStringList> expected = statementRows(QStringLiteral("TabunganMaster"), c.text);
    ASSERT_LT(size_t(rowsThen), statementRows(QStringLiteral("TabunganMaster")).size());
    EXPECT_EQ(listRows(list()), expected);
    QStringList keys;
    for (const QStringList& row : expected) keys << row.value(1);
    for (const QString& k : seen_) EXPECT_TRUE(keys.contains(k)) << k.toStdString();
  }
}

// What the clerk does while the slices are added: a chosen row stays chosen (and in its place) as
// rows are added below it, a sort gives the whole list sorted, an export holds every row, and the
// clerk's row of a reload below the first screenful is found as its slice comes.
TEST_F(BrowserOpenTest, WhatTheClerkDoesWhileTheListFillsHoldsForTheWholeList) {
  const std::vector<QStringList> all = statementRows(QStringLiteral("TabunganMaster"));
  QStringList opened;
  ListExport::setOpener([&](const QString& path) {
    opened << path;
    return true;
  });
  struct Case {
    const char* name;
    std::function<void()> act;  // at the first slice
    std::function<void()> check;
  } cases[] = {
      {"a row chosen stays chosen",
       [this] {
         list()->setCurrentRow(7);
         list()->scrollTo(list()->model()->index(7, 0));
       },
       [&] {
         EXPECT_EQ(list()->currentRow(), 7);
         EXPECT_EQ(list()->cell(7, 1), all[7].value(1));
         EXPECT_EQ(listRows(list()), all);
       }},
      {"a sort gives the whole list sorted", [this] { list()->sortBy(2); },
       [&] {
         std::vector<QStringList> sorted = all;
         std::stable_sort(sorted.begin(), sorted.end(), [](const QStringList& a, const QStringList& b) {
           return QString::compare(a.value(2), b.value(2), Qt::CaseInsensitive) < 0;
         });
         EXPECT_EQ(listRows(list()), sorted);
       }},
      {"an export holds every row", [this] { w()->exportList(); },
       [&] {
         EXPECT_EQ(opened.size(), 1);
         EXPECT_EQ(listRows(list()), all);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(QStringLiteral("TabunganMaster"));
    list()->setSliceRows(kSlice);
    w()->show();
    bool acted = false;
    int chosenMoved = 0;
    int place = -1;
    const auto sliced = QObject::connect(list(), &ListView::sliceShown, [&] {
      if (!acted) {
        acted = true;
        c.act();
        place = list()->verticalScrollBar()->value();
      } else if (QLatin1String(c.name) == QLatin1String("a row chosen stays chosen") &&
                 (list()->currentRow() != 7 || list()->verticalScrollBar()->value() != place)) {
        ++chosenMoved;
      }
    });
    settle();
    QObject::disconnect(sliced);
    EXPECT_TRUE(acted);
    EXPECT_EQ(chosenMoved, 0);
    c.check();
  }
  ListExport::setOpener(nullptr);

  // a reload keeps the clerk's row found in a later slice, chosen as soon as its slice comes
  open(QStringLiteral("TabunganMaster"));
  settle();
  const int far = Browser::kFirstScreen + 2 * kSlice + kSlice / 2;
  ASSERT_LT(far + 2 * kSlice, int(all.size()));
  const QString key = list()->cell(far, 1);
  list()->setCurrentRow(far);
  list()->setSliceRows(kSlice);
  int foundAt = -1;
  const auto sliced = QObject::connect(list(), &ListView::sliceShown, [&] {
    if (foundAt < 0 && list()->cell(list()->currentRow(), 1) == key) foundAt = list()->rowCount();
  });
  DataEvents::announce(DataKind::Accounts, QString());
  settle();
  QObject::disconnect(sliced);
  EXPECT_EQ(list()->cell(list()->currentRow(), 1), key);
  EXPECT_GT(foundAt, far);
  EXPECT_LE(foundAt, far + kSlice);  // in the slice that brought it, before the list was whole
}

namespace {

std::vector<QStringList> sortedBy(std::vector<QStringList> rows, int column, Qt::SortOrder order) {
  std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& a, const QStringList& b) {
    const int c = QString::compare(a.value(column), b.value(column), Qt::CaseInsensitive);
    return order == Qt::AscendingOrder ? c < 0 : c > 0;
  });
  return rows;
}

}  // namespace

// A header click on the browser's list sorts it and the window shows the sorted rows at once,
// without the mouse passing over the list; the header's arrow says which column sorts and which
// way, and the clerk's row stays chosen and in view: on a list that is whole, and on one whose
// rest is still being added in slices.
TEST_F(BrowserOpenTest, ASortIsShownAtOnceWithItsArrowAndTheClerksRowInView) {
  constexpr int kAlternatif = 3;
  const std::vector<QStringList> all = statementRows(QStringLiteral("TabunganMaster"));
  for (const bool whileFilling : {false, true}) {
    SCOPED_TRACE(whileFilling ? "while the slices are added" : "the list whole");
    open(QStringLiteral("TabunganMaster"));
    list()->setSliceRows(kSlice);
    w()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w()));
    PaintWatch watch(list()->viewport());
    const QString clerks = QStringLiteral("03.101.00005");  // alternatif "Z-5": near the foot once sorted
    auto sort = [&] {
      list()->setCurrentRow(list()->findRow(1, clerks));
      watch.painted = {};
      clickHeader(*list(), kAlternatif);
    };
    bool sorted = false;
    const auto sliced = QObject::connect(list(), &ListView::sliceShown, [&] {
      if (whileFilling && !sorted) {
        sorted = true;
        sort();
      }
    });
    settle();
    QObject::disconnect(sliced);
    if (!whileFilling) sort();
    ASSERT_EQ(list()->rowCount(), int(all.size()));
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      SCOPED_TRACE(order == Qt::AscendingOrder ? "the first click" : "the second click");
      if (order == Qt::DescendingOrder) {
        watch.painted = {};
        clickHeader(*list(), kAlternatif);
      }
      EXPECT_TRUE(QTest::qWaitFor([&] { return watch.paintedAll(rowsOnScreen(*list())); }, 1000))
          << "painted " << watch.painted.boundingRect().height() << " of " << rowsOnScreen(*list()).height() << " px";
      EXPECT_EQ(listRows(list()), sortedBy(all, kAlternatif, order));
      EXPECT_EQ(list()->header()->sortIndicatorSection(), kAlternatif);
      EXPECT_EQ(list()->header()->sortIndicatorOrder(), order);
      EXPECT_TRUE(list()->header()->isSortIndicatorShown());
      EXPECT_EQ(list()->cell(list()->currentRow(), 1), clerks);
      EXPECT_TRUE(list()->viewport()->rect().contains(list()->visualRect(list()->currentIndex())));
    }
  }
}

// A reload of a sorted list (a save elsewhere) keeps the order, the header's arrow and the
// clerk's row, chosen and in view, whether that row is among the first screenful the reload reads
// at once or comes with the rest.
TEST_F(BrowserOpenTest, AReloadOfASortedListKeepsTheOrderAndTheClerksRow) {
  constexpr int kAlternatif = 3;
  const std::vector<QStringList> all = statementRows(QStringLiteral("TabunganMaster"));
  const QString firstScreenful = all[5].value(1);
  const QString rest = all[Browser::kFirstScreen + 150].value(1);
  for (const QString& clerks : {firstScreenful, rest}) {
    SCOPED_TRACE(clerks.toStdString());
    open(QStringLiteral("TabunganMaster"));
    w()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w()));
    settle();
    clickHeader(*list(), kAlternatif);
    clickHeader(*list(), kAlternatif);  // descending
    list()->setCurrentRow(list()->findRow(1, clerks));
    PaintWatch watch(list()->viewport());
    DataEvents::announce(DataKind::Accounts, QString());
    settle();
    EXPECT_EQ(listRows(list()), sortedBy(all, kAlternatif, Qt::DescendingOrder));
    EXPECT_EQ(list()->header()->sortIndicatorSection(), kAlternatif);
    EXPECT_EQ(list()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(list()->cell(list()->currentRow(), 1), clerks);
    EXPECT_TRUE(list()->viewport()->rect().contains(list()->visualRect(list()->currentIndex())));
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.paintedAll(rowsOnScreen(*list())); }, 1000));
  }
}

// The rest of the browser's lists is read on one connection of the window's own, opened with the
// window's login when first needed: every later open, reload and search there reads on it (the
// server's CONNECTION_ID() of each row read there is the same), a read cancelled on the server
// leaves it ready for the next, and it closes with the window. The window is the main window,
// which puts each list it opens in a new browser, or a browser that is a window of its own.
TEST_F(BrowserOpenTest, AWindowReadsTheRestOfItsListsOnOneConnectionOfItsOwn) {
  Browser::View v;
  v.code = QStringLiteral("TestOwnConnection");
  v.title = QStringLiteral("UJI");
  v.search = Browser::SearchBox::Reloads;
  v.columns = Browser::withPlaceholder({{"N", 800, Qt::AlignLeft}, {"Koneksi", 800, Qt::AlignLeft}});
  v.statement = QStringLiteral(
      "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 300) "
      "SELECT n, CONNECTION_ID() AS c FROM s ");
  // "tidur" keeps its statement on the server until it is cancelled
  v.searchCondition = QStringLiteral("WHERE n LIKE ? OR (? = '%tidur%' AND SLEEP(600) = 1) ");
  v.cells = [](const DbRecordSource& rs) { return QStringList{Cells::cell(rs, "n"), Cells::cell(rs, "c")}; };
  v.dataKinds = QStringList{DataKind::Accounts};
  Browser::registerView(v);
  const QString windowsOwn = QString::number(KoneksiUtama().serverConnectionId());
  const QString sleeping = QStringLiteral(
      "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE '%SLEEP(600)%' AND ID <> CONNECTION_ID()");
  auto settled = [](frmData* b) { EXPECT_TRUE(QTest::qWaitFor([b] { return !b->searchPending(); }, 10000)); };
  // The connections b's rows were read on off the window's thread (a first screenful read at
  // once is the window's own connection's), after b was filled as the step says and settled.
  auto readOn = [&](frmData* b, const std::function<void()>& fill, const QString& text) {
    fill();
    settled(b);
    QStringList expected;
    for (int n = 1; n <= 300; ++n)
      if (QString::number(n).contains(text)) expected << QString::number(n);
    QStringList numbers;
    QSet<QString> ids;
    for (int r = 0; r < b->ListView1->rowCount(); ++r) {
      numbers << b->ListView1->cell(r, 1);
      const QString id = b->ListView1->cell(r, 2);
      if (r >= Browser::kFirstScreen || id != windowsOwn) ids << id;
    }
    EXPECT_EQ(numbers, expected);
    return ids;
  };
  // A reload, a search typed, one by Cari, one cancelled on the server while it runs and a newer
  // one in its place, then the whole list again.
  auto everything = [&](frmData* b) {
    QSet<QString> ids;
    ids += readOn(b, [] { DataEvents::announce(DataKind::Accounts, QString()); }, QString());
    ids += readOn(b, [b] { b->txtCari->setText(QStringLiteral("1")); b->searchInBackground(); }, QStringLiteral("1"));
    ids += readOn(b, [b] { b->txtCari->setText(QStringLiteral("2")); b->search(); }, QStringLiteral("2"));
    ids += readOn(
        b,
        [&] {
          b->txtCari->setText(QStringLiteral("tidur"));
          b->searchInBackground();
          EXPECT_TRUE(QTest::qWaitFor([&] { return TestDb::count(sleeping) == 1; }, 10000));
          b->txtCari->setText(QStringLiteral("3"));
          b->searchInBackground();
        },
        QStringLiteral("3"));
    EXPECT_EQ(TestDb::count(sleeping), 0);
    ids += readOn(b, [b] { b->txtCari->setText(QString()); b->search(); }, QString());
    return ids;
  };
  auto closed = [](const QString& id) {
    return QTest::qWaitFor(
        [&] {
          return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?"),
                               {id.toLongLong()}) == 0;
        },
        10000);
  };
  {
    SCOPED_TRACE("a browser that is a window of its own");
    open(v.code);
    settled(w());
    QSet<QString> ids = readOn(w(), [] {}, QString());
    ids += everything(w());
    ASSERT_EQ(ids.size(), 1) << QStringList(ids.values()).join(' ').toStdString();
    EXPECT_NE(*ids.begin(), windowsOwn);
    w_.reset();
    EXPECT_TRUE(closed(*ids.begin()));
  }
  {
    SCOPED_TRACE("browsers opened one after another in the main window");
    auto* main = new frmMain;
    main->Timer1->stop();
    main->Timer2->stop();
    main->timerSession->stop();
    main->show();
    QSet<QString> ids;
    for (int open = 0; open < 3; ++open) {
      auto* b = qobject_cast<frmData*>(main->openBrowser(v.code));
      ASSERT_NE(b, nullptr);
      ids += readOn(b, [] {}, QString());
      if (open == 1) ids += everything(b);
    }
    ASSERT_EQ(ids.size(), 1) << QStringList(ids.values()).join(' ').toStdString();
    EXPECT_NE(*ids.begin(), windowsOwn);
    delete main;
    EXPECT_TRUE(closed(*ids.begin()));
  }
}
