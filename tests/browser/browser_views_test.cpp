// The views of the master-data browser, checked through the window's controls over a small
// fixture: title, captions, search box, columns, rows, count and code texts.

#include <QHeaderView>
#include <QTest>

#include "browser/BrowserFixture.h"
#include "core/Clock.h"
#include "core/db/Koneksi.h"

namespace {

// One row per view code: what its window must show after opening, from the title and buttons down
// to the column layout, the row count and one column's texts.
struct ViewCase {
  const char* code;
  const char* title;
  // Checked against the button named cmdCetak, leading and trailing blanks included, so " TAMBAH"
  // and "TAMBAH" are different expectations.
  const char* add;   // nullptr: the button is hidden
  // Checked against the button named cmdFilter; the texts vary per view, such as " EDIT ", "
  // Reset" or " Filter".
  const char* edit;  // nullptr: the button is hidden
  bool searchShown;
  // Entry k-1 belongs to list column k, because column 0 is a hidden column with header "0" that
  // the test checks separately.
  QStringList headers;  // cells 1..n
  // A width of 0 or 1 twip means the column is hidden but still filled; TabunganMaster's 6th and
  // 14th cells and VA's "ID" cell are such columns.
  QList<int> widths;    // twips, cells 1..n
  // Read one letter per header through alignOf, so the string must be at least as long as headers;
  // any letter other than C or R counts as left.
  const char* align;    // per cell: L, C or R
  int rows;
  const char* countText;
  // A list column index as in headers, from 1 up; the texts of that column over all rows are
  // compared after sorting, so row order does not matter.
  int statusCell;           // 0: none checked
  QStringList statusTexts;  // every row's text of that cell, sorted
};

// Built once on the first call as a function-local static and handed out by reference, so every
// loop walks the same list without copying it.
const QList<ViewCase>& viewCases() {
  static const QList<ViewCase> cases = {
      {"NasabahMaster",
       "DATA NASABAH",
       "TAMBAH",
       "KOREKSI",
       true,
       {"Nasabah-ID", "Kantor", "Alt-1", "Nama", "Alamat", "Kota", "Status", "Kelas", "Foto", "Alt-2"},
       {1300, 800, 1600, 3000, 5000, 2000, 1000, 800, 800, 1600},
       "CCCLLLCCCC",
       4,
       "JUMLAH : ",
       7,
       {"AKTIF", "AKTIF", "AKTIF", "DELETE"}},
      {"TabunganMaster",
       "DATA SIMPANAN",
       "TAMBAH",
       "KOREKSI",
       true,
       {"No. Rekening", "Kantor", "Alternatif", "Nama", "Alamat", "Produk", "Status", "Saldo", "Kelas", "VA-1", "RFID",
        "Pemilik", "Syahriah", "VA-2", "Syahriah2"},
       {1300, 800, 1300, 3000, 4000, 0, 1000, 1200, 900, 1800, 1100, 1000, 1000, 0, 1000},
       "CCCLLLCRCCLLRCR",
       6,
       "JUMLAH : ",
       7,
       {"AKTIF", "BLOKIR", "DELETE", "DELETE", "NONE", "TUTUP"}},
      {"KreditMaster",
       "DATA PINJAMAN",
       "TAMBAH",
       "KOREKSI",
       true,
       {"No. Rekening", "Kantor", "Alternatif", "Nama", "Alamat", "Produk", "Status"},
       {1300, 800, 1300, 3000, 5000, 2000, 1000},
       "CCCLLLC",
       6,
       "JUMLAH : ",
       7,
       {"AKTIF", "BLOKIR", "DELETE", "DELETE", "NONE", "TUTUP"}},
      {"AbaMaster",
       "DATA ANTAR BANK (ABA)",
       "TAMBAH",
       "KOREKSI",
       true,
       {"Kode", "Kantor", "Bank", "Nama Bank", "Rekening", "Atas Nama", "Status"},
       {1300, 800, 800, 4000, 2000, 5000, 1000},
       "CCCLLLC",
       2,
       "JUMLAH : ",
       7,
       {"AKTIF", "DELETE"}},
      {"VA",
       "DATA VIRTUAL ACCOUNT",
       " TAMBAH",
       " EDIT ",
       true,
       {"No. Rekening", "Stambuk", "Nama", "Kelas", "VA Number", "Type", "Ammount", "Expired", "Status", "ID",
        "RegDate", "RegAlias", "Prefix", "Lembaga"},
       {1300, 1300, 3000, 800, 1800, 700, 1200, 1800, 1000, 0, 1500, 1300, 800, 2000},
       "CCLCCCRCCLLLLL",
       2,
       "JUMLAH : ",
       9,
       {"REQUEST CREATE", "REQUEST UPDATE"}},
      {"TabunganProduk",
       "DATA PRODUK TABUNGAN",
       "TAMBAH",
       "KOREKSI",
       false,
       {"Kode", "Nama", "Suku Bunga", "Perk. Tab", "Perk. Biaya", "Status", "Reg. Date", "Reg. Alias"},
       {800, 3500, 1500, 2000, 2000, 700, 2000, 1000},
       "CLCLLCLL",
       3,
       "JUMLAH : ",
       6,
       {"1", "1", "9"}},
      {"Kantor",
       "DATA KANTOR",
       " Tambah",
       " Koreksi",
       false,
       {"Kode", "Nama", "Alamat", "Kecamatan", "Kota", "Telpon", "Fax", "Email", "Tgl Buka"},
       {700, 2500, 3500, 1500, 1500, 1500, 1500, 1500, 1500},
       "CLLLLLLLL",
       3,
       "JUMLAH : ",
       0,
       {}},
      {"04",
       "DATA GROUP",
       " Tambah",
       " Koreksi",
       false,
       {"Kode", "Nama Group", "Tipe Group", "Jumlah Menu", "Keterangan"},
       {700, 3000, 2500, 1500, 8000},
       "CLLCL",
       2,
       "JUMLAH : ",
       4,
       {"2", "6"}},
      {"07",
       "DATA PENGGUNA",
       " Tambah",
       " Reset",
       false,
       {"No.", "User Login", "Kantor", "Nama Lengkap", "Level", "Status", "Reg. Date", "Reg. Alias", "Upd. Date",
        "Upd. Alias", "Expired"},
       {800, 2000, 800, 4500, 800, 1000, 2000, 1500, 2000, 1500, 2000},
       "CLCLCLLLLLL",
       4,
       "JUMLAH : ",
       6,
       {"AKTIF", "AKTIF", "DELETE", "DELETE"}},
      {"PenggunaMobile",
       "DATA PENGGUNA MOBILE",
       " TAMBAH",
       " EDIT ",
       true,
       {"No.", "User Login", "Kantor", "Nama Lengkap", "Level", "Status", "Reg. Date", "Reg. Alias", "Upd. Date",
        "Upd. Alias", "Expired", "Last Login", "Kelas"},
       {800, 2000, 800, 4500, 800, 1000, 2000, 1500, 2000, 1500, 0, 2000, 800},
       "CLCLCLLLLLLLL",
       5,
       "JUMLAH : ",
       6,
       {"", "AKTIF", "DELETE", "DELETE", "TIDAK"}},
      {"LogLogin",
       "DATA LOG LOGIN",
       nullptr,
       nullptr,
       false,
       {"Tanggal", "Time", "Jenis", "Alias", "Level", "Kantor", "IP Address", "Mac Address", "Hostname", "Version"},
       {1200, 2000, 700, 2000, 700, 700, 2000, 2000, 2000, 2000},
       "CCCLCCLLLL",
       0,
       "JUMLAH : ",
       0,
       {}},
      {"03",
       "DATA LOG USER",
       " Cetak",
       " Filter",
       false,
       {"Tanggal", "Jam", "User", "Kantor", "IP", "Mac", "Komputer", "Versi", "Aktivitas"},
       {1200, 1200, 1300, 700, 1500, 1700, 1500, 1000, 7000},
       "CCLCLLLLL",
       0,
       "JUMLAH RECORD : ",
       0,
       {}},
      {"LogLoginMobile",
       "DATA PENGGUNA MOBILE",
       nullptr,
       nullptr,
       false,
       {"Tanggal", "Time", "Alias", "Nama", "Kelas", "No. rekening", "Alamat"},
       {1200, 2000, 2000, 2500, 800, 1500, 4000},
       "CCLLCCL",
       0,
       "JUMLAH : ",
       0,
       {}},
      {"06",
       "DATA SERVER",
       " Tambah",
       " Koreksi",
       false,
       {"No.", "IP Address", "Nama Bank", "Kota", "Status", "Status1"},
       {800, 2000, 4500, 3500, 1000, 1},
       "CLLLLL",
       2,
       "JUMLAH : ",
       5,
       {"AKTIF", "DELETE"}},
      {"08",
       "DATA APLIKASI",
       "Tambah",
       "Koreksi",
       false,
       {"No.", "Nama Aplikasi", "Keterangan", "Status", "Status1"},
       {800, 3500, 5500, 1000, 1},
       "CLLLL",
       2,
       "JUMLAH : ",
       4,
       {"AKTIF", "DELETE"}},
      {"09",
       "DATA DATABASE",
       " Tambah",
       " Koreksi",
       false,
       {"No.", "Nama", "Keterangan", "Status", "Status1", "User", "Pass"},
       {800, 3500, 5500, 1000, 1, 1, 1},
       "CLLLLLL",
       2,
       "JUMLAH : ",
       4,
       {"AKTIF", "DELETE"}},
  };
  return cases;
}

// 'C' gives Qt::AlignHCenter, 'R' gives Qt::AlignRight, and every other character, 'L' included,
// gives Qt::AlignLeft.
Qt::Alignment alignOf(char c) { return c == 'C' ? Qt::AlignHCenter : c == 'R' ? Qt::AlignRight : Qt::AlignLeft; }

}  // namespace

// Opens each view in turn in the same fixture window and checks the controls, the column model,
// the count label and the status texts; SCOPED_TRACE names the view in any failure.
TEST_F(BrowserTest, EveryViewShowsItsTitleButtonsColumnsRowsAndCodeTexts) {
  for (const ViewCase& c : viewCases()) {
    SCOPED_TRACE(c.code);
    open(QLatin1String(c.code));
    EXPECT_EQ(ctl<QLabel>("lblJudul")->text(), QLatin1String(c.title));
    // The same two buttons serve every view, with texts set per view; LogLogin and LogLoginMobile
    // hide both, and the 03 view keeps " Cetak" and " Filter" as they stand.
    auto* add = ctl<QPushButton>("cmdCetak");
    auto* edit = ctl<QPushButton>("cmdFilter");
    EXPECT_EQ(add->isHidden(), c.add == nullptr);
    EXPECT_EQ(edit->isHidden(), c.edit == nullptr);
    if (c.add) {
      EXPECT_EQ(add->text(), QString::fromUtf8(c.add));
    }
    if (c.edit) {
      EXPECT_EQ(edit->text(), QString::fromUtf8(c.edit));
    }
    // The exit button and the Cari caption do not change between views, unlike the add and edit
    // captions.
    EXPECT_EQ(ctl<QPushButton>("cmdKeluar")->text(), "KELUAR");
    EXPECT_EQ(ctl<QLineEdit>("txtCari")->isHidden(), !c.searchShown);
    EXPECT_EQ(ctl<QPushButton>("cmdCari")->isHidden(), !c.searchShown);
    if (c.searchShown) {
      EXPECT_EQ(ctl<QPushButton>("cmdCari")->text(), " Cari");
    }
    // The progress bar must be hidden once a view has finished filling.
    EXPECT_TRUE(ctl<QProgressBar>("pb1")->isHidden());

    const QList<ListColumn>& cols = list()->columns();
    // The list holds the hidden column 0 plus one column per header; ASSERT stops this view before
    // cols[k] could be read past the end.
    ASSERT_EQ(cols.size(), c.headers.size() + 1);
    EXPECT_EQ(cols[0].header, "0");
    // Column 0 may have width 0 or 1, the same widths that hide other columns.
    EXPECT_LE(cols[0].widthTwips, 1);
    EXPECT_TRUE(list()->isColumnHidden(0));
    for (int k = 1; k < cols.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(cols[k].header, c.headers[k - 1]);
      // The header must reach the model as well as the column definition, since the view shows the
      // model's header data.
      EXPECT_EQ(list()->model()->headerData(k, Qt::Horizontal, Qt::DisplayRole).toString(), c.headers[k - 1]);
      EXPECT_EQ(cols[k].widthTwips, c.widths[k - 1]);
      EXPECT_EQ(cols[k].align, alignOf(c.align[k - 1]));
      // Hidden exactly when the width is at most 1: 06's "Status1" with width 1 is hidden, while a
      // width of 700 or more is shown.
      EXPECT_EQ(list()->isColumnHidden(k), c.widths[k - 1] <= 1);
    }

    EXPECT_EQ(list()->rowCount(), c.rows);
    // Label prefix plus row count, e.g. "JUMLAH : 4" for NasabahMaster; 03 uses "JUMLAH RECORD :
    // ", and empty logs show "JUMLAH : 0".
    EXPECT_EQ(ctl<QLabel>("lblJumlah")->text(), QLatin1String(c.countText) + QString::number(c.rows));
    if (c.rows > 0) {  // the first row is selected
      EXPECT_EQ(list()->currentRow(), 0);
    }
    // PenggunaMobile's expected texts start with "", so a row whose status cell is empty is part
    // of the check.
    if (c.statusCell > 0) {
      QStringList st = column(c.statusCell);
      st.sort();
      EXPECT_EQ(st, c.statusTexts);
    }
  }
}

// Codes with no list still open a window: 01 and 02 set a title, the others leave it empty, and
// the buttons keep " Cetak" and " Filter"; "nasabahmaster" shows codes are matched
// case-sensitively.
TEST_F(BrowserTest, CodesWithoutListsAndUnknownCodesGiveAnEmptyWindow) {
  struct Case {
    const char* code;
    const char* title;
  } cases[] = {{"01", "DATA GROUP"}, {"02", "DATA LOG UPDATE"}, {"05", ""}, {"nasabahmaster", ""}, {"XX", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    open(QLatin1String(c.code));
    EXPECT_EQ(ctl<QLabel>("lblJudul")->text(), QLatin1String(c.title));
    EXPECT_EQ(ctl<QPushButton>("cmdCetak")->text(), " Cetak");
    EXPECT_EQ(ctl<QPushButton>("cmdFilter")->text(), " Filter");
    // The search box stays visible here, although views without search hide it.
    EXPECT_FALSE(ctl<QLineEdit>("txtCari")->isHidden());
    // No columns and no rows, and the count label stays blank instead of showing "JUMLAH : 0".
    EXPECT_EQ(list()->columns().size(), 0);
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_EQ(ctl<QLabel>("lblJumlah")->text(), "");
  }
}

TEST_F(BrowserTest, CellsShowAmountsCodesAndServerTexts) {
  open("TabunganMaster");
  // Looks a row up by account number in column 1; indexOf gives -1 when absent, which the ASSERT
  // on r1 catches before cells are read.
  auto rowOf = [&](const QString& rek) { return int(column(1).indexOf(rek)); };
  const int r1 = rowOf("01.101.00001");
  ASSERT_GE(r1, 0);
  // Indexed by cell; entry 0 is a placeholder the loop skips, since cell 0 is the hidden column.
  const QStringList expect1 = {
      "",   "01.101.00001",     "01",  "A-0001", "Ahmad Fauzi", "Jl. Melati 1", "TABUNGAN SANTRI", "AKTIF", "1.234.568",
      "1A", "9881000000000001", "RF1", "SANTRI", "350.000",     "M1",           "450.000"};
  // Amounts are grouped with dots in threes, as in "1.234.568" and "450.000"; the cells after the
  // balance hold class, VA number, RFID, owner type and the Syahriah amounts.
  for (int k = 1; k < expect1.size(); ++k) EXPECT_EQ(list()->cell(r1, k), expect1[k]) << "cell " << k;
  EXPECT_EQ(list()->cell(rowOf("01.101.00002"), 8), "");  // no balance stored: empty cell
  // A negative balance keeps its sign before the grouped digits, and a three-digit amount gets no
  // dot.
  EXPECT_EQ(list()->cell(rowOf("02.101.00002"), 8), "-2.500");
  EXPECT_EQ(list()->cell(rowOf("02.101.00001"), 8), "999");
  // Arabic names pass through unchanged from the database to the cell.
  EXPECT_EQ(list()->cell(rowOf("01.102.00001"), 4), QString::fromUtf8("عبد الله"));

  open("NasabahMaster");
  const int n1 = int(column(1).indexOf("01.1.00001"));
  // Cell 6 shows the city name, and cell 9 shows "ADA" when a photograph is stored for the
  // customer.
  EXPECT_EQ(list()->cell(n1, 6), "MAKASSAR");
  EXPECT_EQ(list()->cell(n1, 9), "ADA");
  EXPECT_EQ(list()->cell(n1, 10), "S-001");
  EXPECT_EQ(list()->cell(int(column(1).indexOf("01.1.00003")), 9), "");  // no photograph

  open("TabunganProduk");  // ordered by code; the rate with " %"
  EXPECT_EQ(column(1), QStringList({"01", "02", "10"}));
  // The rate keeps its own decimals ("2.5", "1.75") and zero shows as "0 %".
  EXPECT_EQ(column(3), QStringList({"2.5 %", "0 %", "1.75 %"}));
  // Row 2 is product "10", whose registration date shows as yyyy-mm-dd hh:mm:ss; row 1, product
  // "02", shows an empty date.
  EXPECT_EQ(list()->cell(2, 7), "2024-01-02 08:09:10");
  EXPECT_EQ(list()->cell(1, 7), "");

  open("VA");
  const int v2 = int(column(1).indexOf("02.101.00001"));
  // Cells 2 to 4 come from the holder's customer record and not from the VA row itself.
  EXPECT_EQ(list()->cell(v2, 2), "S-004");  // student number of the holder
  EXPECT_EQ(list()->cell(v2, 3), "Budi Santoso");
  EXPECT_EQ(list()->cell(v2, 4), "1A");
  EXPECT_EQ(list()->cell(v2, 7), "1.500.000");
  EXPECT_EQ(list()->cell(v2, 8), "2050-12-31 23:23:23");
  // The hidden ID cell is compared with the value the database holds, since the fixture does not
  // fix it as a literal.
  EXPECT_EQ(list()->cell(v2, 10),
            TestDb::scalar("SELECT va_id FROM va_master WHERE va_rekening = '02.101.00001'").toString());

  open("AbaMaster");
  EXPECT_EQ(list()->cell(int(column(1).indexOf("01009001")), 4), "BANK DUA");

  open("PenggunaMobile");
  const int m1 = int(column(2).indexOf("01100001"));
  EXPECT_EQ(list()->cell(m1, 11), "2025-01-05");  // hidden, still filled (exported)
  EXPECT_EQ(list()->cell(m1, 12), "2024-03-01 06:00:00");
  EXPECT_EQ(list()->cell(m1, 13), "1A");
}

// Columns 6 and 7, "User" and "Pass", are marked secret, and no cell from 0 to 7 may carry the
// fixture's password text in any row.
TEST_F(BrowserTest, DatabasePasswordsNeverReachTheList) {
  open("09");
  ASSERT_EQ(list()->rowCount(), 2);
  EXPECT_TRUE(list()->columns()[6].secret);
  EXPECT_TRUE(list()->columns()[7].secret);
  for (int r = 0; r < list()->rowCount(); ++r) {
    for (int k = 0; k <= 7; ++k) {
      EXPECT_FALSE(list()->cell(r, k).contains("Rahasia")) << r << "," << k;
    }
    // the login stays on the server: the database editor reads it by the definition's id
    EXPECT_EQ(list()->cell(r, 6), "");
    EXPECT_EQ(list()->cell(r, 7), "");
  }
  // the status code stays where the database editor reads it
  const int r1 = int(column(1).indexOf("1"));
  EXPECT_EQ(list()->cell(r1, 5), "1");
}

// Adds one login for today and one for yesterday; LogLogin lists only today's row, so only "admin"
// shows.
TEST_F(BrowserTest, LogViewsKeepTheirDateWindows) {
  TestDb::exec(
      "INSERT INTO log_login (log_tanggal, log_time, log_alias, log_level, log_kantor, log_ip, log_mac,"
      " log_komputer, log_version, log_session) VALUES"
      " (CURDATE(), NOW(), 'admin', '01', '00', '127.0.0.1', 'AA-BB', 'pc1', '1.1.1', 'SES1'),"
      " (CURDATE() - INTERVAL 1 DAY, NOW(), 'kasir', '02', '01', '127.0.0.2', '', 'pc2', '1.1.1', 'SES2')");
  open("LogLogin");
  EXPECT_EQ(column(4), QStringList({"admin"}));
  EXPECT_EQ(list()->cell(0, 8), "AA-BB");
  EXPECT_EQ(list()->cell(0, 9), "pc1");
  // The date is compared with the server's own current date in yyyy-mm-dd, so the check holds on
  // any day the test runs.
  EXPECT_EQ(list()->cell(0, 1), TestDb::scalar("SELECT DATE_FORMAT(CURDATE(), '%Y-%m-%d')").toString());

  // the activity log follows the client computer's date, written dd-mm-yyyy and hh:mm:ss
  Clock::setNow(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
  TestDb::exec(
      "INSERT INTO log_aktivitas (aktivitas_tanggal, aktivitas_jam, aktivitas_user, aktivitas_kantor,"
      " aktivitas_log) VALUES ('2024-03-05', '07:08:09', 'admin', '00', 'Buka menu'),"
      " ('2024-03-04', '23:59:59', 'kasir', '01', 'Kemarin')");
  open("03");
  ASSERT_EQ(list()->rowCount(), 1);
  EXPECT_EQ(list()->cell(0, 1), "05-03-2024");
  EXPECT_EQ(list()->cell(0, 2), "07:08:09");
  EXPECT_EQ(list()->cell(0, 9), "Buka menu");
  EXPECT_EQ(ctl<QLabel>("lblJumlah")->text(), "JUMLAH RECORD : 1");

  // mobile logins of today and the two days before, newest entry first
  TestDb::exec(
      "INSERT INTO log_activity (log_id, log_tanggal, log_date, log_alias, log_nama) VALUES"
      " (1, CURDATE() - INTERVAL 3 DAY, NOW(), '01100001', 'Ahmad Fauzi'),"
      " (2, CURDATE() - INTERVAL 2 DAY, NOW(), '01100001', 'Ahmad Fauzi'),"
      " (3, CURDATE() - INTERVAL 1 DAY, NOW(), '02100001', 'Budi Santoso'),"
      " (4, CURDATE(), NOW(), '01100003', 'Abdullah'),"
      " (5, CURDATE(), NOW(), 'unknown', 'Tamu')");
  open("LogLoginMobile");
  // Row 1, three days back, falls outside the window; the rest come newest entry first, ids 5, 4,
  // 3, 2, and the two rows from day two back show once, by login.
  EXPECT_EQ(column(3), QStringList({"unknown", "01100003", "02100001", "01100001"}));
  // The login 01100003 is matched to a student, giving class 3C, account 01.102.00001 and address
  // Jl. Mawar 3 in cells 5 to 7.
  EXPECT_EQ(list()->cell(1, 5), "3C");
  EXPECT_EQ(list()->cell(1, 6), "01.102.00001");
  EXPECT_EQ(list()->cell(1, 7), "Jl. Mawar 3");
  EXPECT_EQ(list()->cell(2, 6), "02.101.00001");
  EXPECT_EQ(list()->cell(0, 6), "");  // a login that matches no student
}

// A list whose statement fails keeps its columns, an empty list and a count of 0, and says why.
TEST_F(BrowserTest, AFailingStatementLeavesAnEmptyListAndShowsTheDatabaseError) {
  // Each case names a view and a table its statement reads, so the statement fails when the table
  // is moved away.
  struct Case {
    const char* code;
    const char* table;  // a table its statement reads, moved away for the case
  } cases[] = {{"TabunganMaster", "kode_pemilik"},
               {"NasabahMaster", "data_nasabah_foto"},
               {"04", "kode_menu"},
               {"09", "data_database_master"},
               {"03", "log_aktivitas"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The table is renamed back right after open() and before any ASSERT, so a failing case still
    // leaves the schema whole for the cases and tests that follow.
    TestDb::exec(QStringLiteral("RENAME TABLE %1 TO %1_away").arg(QLatin1String(c.table)));
    // Cleared so the single message counted below belongs to this case alone.
    msgs_->clear();
    open(QLatin1String(c.code));
    TestDb::exec(QStringLiteral("RENAME TABLE %1_away TO %1").arg(QLatin1String(c.table)));
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_GT(list()->columns().size(), 1);  // the columns stay
    // Matching only the ": 0" ending accepts both "JUMLAH : 0" and the 03 view's "JUMLAH RECORD :
    // 0".
    EXPECT_TRUE(ctl<QLabel>("lblJumlah")->text().endsWith(": 0"));
    ASSERT_EQ(msgs_->count(), 1);
    EXPECT_TRUE(msgs_->texts().value(0).startsWith("Terjadi kesalahan database:\n"));
    // Either table name is accepted, as the database error may mention the moved name or the
    // original one.
    EXPECT_TRUE(msgs_->texts().value(0).contains(QLatin1String(c.table) + "_away") ||
                msgs_->texts().value(0).contains(QLatin1String(c.table)));
  }
}

// The server's lookups (the views' statements once called them row by row) answer a text for
// every key, '' for a key they do not know (never NULL, never an error). Asked as root: the
// program's login may call only the routines the program calls.
TEST_F(BrowserTest, ServerLookupsAnswerEmptyTextForKeysTheyDoNotKnow) {
  // a customer stored without alternative numbers, with an account: an empty login is no student's
  TestDb::exec(
      "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap,"
      " nasabah_alamat_lengkap, nasabah_kelas, nasabah_status) VALUES"
      " ('01.1.00009', '01', '', 'Tanpa Nomor', 'Jl. Kosong 9', '9Z', 1)");
  // An account held by the new customer 01.1.00009, which has an empty alternative number; this is
  // what the empty-key cases of the chained lookups rely on.
  TestDb::exec(
      "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status)"
      " VALUES ('01.101.00009', '01', '01.1.00009', '01', 1)");
  // Adds a group 01 menu row with menu_set 0, while the expected group 01 count stays "6".
  TestDb::exec("INSERT INTO kode_menu (menu_group, menu_kode, menu_set) VALUES ('01', 'mn0102', 0)");
  struct Case {
    const char* call;  // one "?" for the key
    // Keys are QVariants so a case may pass text, a number such as the VA status codes, or SQL
    // NULL.
    QVariant key;      // a null QVariant: SQL NULL
    const char* expected;
  } cases[] = {
      {"GetKotaNama(?)", "7371", "MAKASSAR"},
      {"GetKotaNama(?)", "0000", ""},
      {"GetKotaNama(?)", QVariant(), ""},
      {"GetNasabahFoto(?)", "01.1.00001", "ADA"},
      {"GetNasabahFoto(?)", "01.1.00003", ""},
      {"GetNasabahFoto(?)", QVariant(), ""},
      {"GetNasabahNama(?)", "02.1.00001", "Budi Santoso"},
      {"GetNasabahNama(?)", "99.1.99999", ""},
      {"GetNasabahNama(?)", QVariant(), ""},
      {"GetNasabahAlamat(?)", "01.1.00002", "Jl. Kenanga 2"},
      {"GetNasabahAlamat(?)", QVariant(), ""},
      {"GetNasabahKelas(?)", "01.1.00003", "3C"},
      {"GetNasabahKelas(?)", "", ""},
      {"GetNasabahStambuk(?)", "02.1.00001", "S-004"},
      {"GetNasabahStambuk(?)", QVariant(), ""},
      {"GetNasabahKelasAlt(?)", "01100003", "3C"},
      {"GetNasabahKelasAlt(?)", "", ""},
      {"GetNasabahKelasAlt(?)", QVariant(), ""},
      {"GetTabNasabahCif(?)", "02.101.00002", "02.1.00001"},
      {"GetTabNasabahCif(?)", "", ""},
      {"GetTabNasabahNama(?)", "01.102.00001", "عبد الله"},
      {"GetTabNasabahNama(?)", QVariant(), ""},
      {"GetTabProdukNama(?)", "10", "TABUNGAN WALI"},
      {"GetTabProdukNama(?)", "77", ""},
      {"GetTabPemilik(?)", "2", "WALI"},
      {"GetTabPemilik(?)", QVariant(), ""},
      {"GetBankNama(?)", "009", "BANK DUA"},
      {"GetBankNama(?)", "999", ""},
      {"GetTabRekening(?)", "02100001", "02.101.00001"},
      {"GetTabRekening(?)", "", ""},
      {"GetTabRekening(?)", QVariant(), ""},
      {"GetNasabahAlamat(GetTabNasabahCif(GetTabRekening(?)))", "", ""},
      {"GetNasabahKelas(GetTabNasabahCif(GetTabRekening(?)))", "tamu", ""},
      {"GetVaPrefix(?)", "9881", "PONDOK PESANTREN CONTOH"},
      {"GetVaPrefix(?)", "1234", ""},
      {"GetVaPrefix(?)", QVariant(), ""},
      {"GetVaStatus(?)", 4, "REQUEST UPDATE"},
      {"GetVaStatus(?)", 7, ""},
      {"GetVaStatus(?)", QVariant(), ""},
      {"GetGroupJumlah(?)", "01", "6"},
      {"GetGroupJumlah(?)", "99", "0"},
  };
  // Each call is run as a one-column SELECT, so one result row is expected even when the key is
  // unknown.
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1 / %2").arg(c.call, c.key.isNull() ? "NULL" : c.key.toString()).toStdString());
    DbRecordSource rs;
    // Opened with TestDb::admin() and the key bound as the one parameter, never put into the text;
    // a failure prints the database error.
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT %1 AS v").arg(QLatin1String(c.call)), TestDb::admin(), {c.key}))
        << rs.lastError().toStdString();
    ASSERT_FALSE(rs.AtEnd());
    // Even a NULL or unknown key must give a non-NULL value, here checked apart from the text so
    // that NULL and '' cannot be confused.
    EXPECT_FALSE(rs.isNull("v"));
    EXPECT_EQ(rs.Value("v").toString(), QString::fromUtf8(c.expected));
  }
}
