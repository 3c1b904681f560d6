// Every list that reads joined tables gives, on the demo data, the rows and texts of the
// statement it replaced, which called a server lookup per row: the browser's views and the
// customer picker, listed whole and searched.

#include <QDir>
#include <QTest>
#include <algorithm>

#include "browser/BrowserFixture.h"
#include "browser/BrowserViews.h"
#include "core/db/BackgroundList.h"
#include "core/db/Koneksi.h"
#include "customers/CustomerSearch.h"
#include "customers/CustomerViews.h"

namespace {

// The statements as they were, with their lookups.
struct FunctionForm {
  // Code looked up with Browser::find; the test asserts that a view is registered under it.
  const char* view;
  // Replaces the joined view's statement on a copy, so both forms run with the same view settings.
  const char* statement;
  const char* searchCondition;
  bool ordered;  // the statement fixes the order (else compared sorted)
};

// Pairs each view code with the statement it replaced. Only the last entry is ordered: its
// statement ends in ORDER BY log_id DESC, so its rows are compared in that order. All the other
// entries are compared after sorting.
const FunctionForm kFunctionForms[] = {
    {"NasabahMaster",
     "SELECT nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, "
     "GetKotaNama(nasabah_kota) as Kota, nasabah_kelas, nasabah_alt2, "
     "IF(nasabah_status=1, 'AKTIF', 'DELETE') as Status, GetNasabahFoto(nasabah_id) as Foto, "
     "nasabah_alamat_lengkap, nasabah_status FROM data_nasabah_master ",
     "WHERE nasabah_id LIKE ? OR nasabah_alt1 LIKE ? OR nasabah_nama_lengkap LIKE ? "
     "OR nasabah_alamat_lengkap LIKE ? ",
     false},
    {"TabunganMaster",
     "SELECT tab_rekening, tab_kantor, tab_status, tab_alternatif, tab_va_bni, "
     "GetTabProdukNama(tab_produk) as Produk, tab_saldo_efektif, tab_rfid, "
     "GetNasabahKelas(tab_nasabah) as Kelas, tab_syahriah, tab_syahriah2, tab_va_mandiri, "
     "IF(tab_status=0, 'NONE', IF(tab_status=1, 'AKTIF', IF(tab_status=2, 'BLOKIR', "
     "IF(tab_status=4, 'TUTUP', 'DELETE')))) as Status, GetTabPemilik(tab_pemilik) as Pemilik, "
     "GetNasabahNama(tab_nasabah) as Nama, GetNasabahAlamat(tab_nasabah) as Alamat FROM data_tabungan_master ",
     "WHERE tab_rekening LIKE ? OR tab_alternatif LIKE ? OR tab_nasabah LIKE ? "
     "OR GetNasabahNama(tab_nasabah) LIKE ? OR GetNasabahAlamat(tab_nasabah) LIKE ? ",
     false},
    {"KreditMaster",
     "SELECT tab_rekening, tab_kantor, tab_status, tab_alternatif, GetTabProdukNama(tab_produk) as Produk, "
     "IF(tab_status=0, 'NONE', IF(tab_status=1, 'AKTIF', IF(tab_status=2, 'BLOKIR', "
     "IF(tab_status=4, 'TUTUP', 'DELETE')))) as Status, GetNasabahNama(tab_nasabah) as Nama, "
     "GetNasabahAlamat(tab_nasabah) as Alamat FROM data_tabungan_master ",
     "WHERE tab_rekening LIKE ? OR tab_alternatif LIKE ? OR GetNasabahNama(tab_nasabah) LIKE ? "
     "OR GetNasabahAlamat(tab_nasabah) LIKE ? ",
     false},
    {"AbaMaster",
     "SELECT *, IF(aba_status=1, 'AKTIF', 'DELETE') as Status, GetBankNama(aba_bank) as NamaBank "
     "FROM data_aba_master ",
     "", false},
    {"VA",
     "SELECT *, GetTabNasabahNama(va_rekening) as Nama, va_prefix, GetVaPrefix(va_prefix) as Lembaga, "
     "GetNasabahStambuk(GetTabNasabahCif(va_rekening)) as Stambuk, GetVaStatus(va_status) as Status, "
     "GetNasabahKelas(GetTabNasabahCif(va_rekening)) as Kelas FROM va_master ",
     "WHERE GetTabNasabahNama(va_rekening) LIKE ?", false},
    {"04",
     "SELECT group_kode, group_nama, group_akses, group_keterangan, GetGroupJumlah(group_kode) as JumlahMenu "
     "FROM data_pengguna_group ",
     "", false},
    {"PenggunaMobile",
     "SELECT *, `dizurizo-adm`.GetNasabahKelasAlt(user_alias) as Kelas FROM `wenara-pelk`.data_pengguna_alias",
     " WHERE user_alias LIKE ? OR user_nama LIKE ? ", false},
    {"LogLoginMobile",
     "SELECT *, GetTabRekening(log_alias) as Rekening, GetTabNasabahCif(GetTabRekening(log_alias)) as CIF, "
     "GetNasabahAlamat(GetTabNasabahCif(GetTabRekening(log_alias))) as Alamat, "
     "GetNasabahKelas(GetTabNasabahCif(GetTabRekening(log_alias))) as Kelas FROM log_activity "
     "WHERE log_tanggal > DATE_ADD(CURDATE(), INTERVAL -3 DAY) ORDER BY log_id DESC ",
     "", true},
};

// Has four placeholders, one per LIKE. The test binds the same pattern to all four, so "Ahm" is
// sent as "%Ahm%" in each.
const char* const kPickerFunctionForm =
    "SELECT nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, "
    "GetNasabahAnggota(nasabah_id) as Anggota, GetNasabahPns(nasabah_id) as Pns, nasabah_kelas, "
    "nasabah_alamat_lengkap, nasabah_status FROM data_nasabah_master "
    "WHERE nasabah_id LIKE ? OR nasabah_alt1 LIKE ? OR nasabah_nama_lengkap LIKE ? "
    "OR nasabah_alamat_lengkap LIKE ?";

// Texts typed into the search boxes: every row, names, numbers, addresses, wildcards, nothing.
const QStringList kSearches = {"", "a", "Ahm", "Jl", "01.1", "%", "_a", "zzzz", "Kota", "1A"};

// The same rows: on a difference, the counts or the first row that differs (not every row).
void expectSameRows(const std::vector<QStringList>& got, const std::vector<QStringList>& expected) {
  // On a size mismatch, ASSERT_EQ returns from this helper only, not from the calling test. The
  // loop then runs only on equal sizes, so expected[i] stays in range.
  ASSERT_EQ(got.size(), expected.size()) << "rows";
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] != expected[i]) {
      // EXPECT rather than ASSERT, so the caller's loop over views and texts goes on after a
      // mismatch.
      EXPECT_EQ(got[i], expected[i]) << "row " << i;
      return;
    }
  }
}

// Each test starts from the base database, the registered browser views and schema, the demo SQL
// file, and the edge-case rows below.
class ListStatements : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    BrowserFixture::registerViews();
    BrowserFixture::ensureSchema();
    // The demo file runs after registerViews and ensureSchema.
    TestDb::runSqlFile(QDir(TestDb::sourceDir()).filePath(QStringLiteral("db/demo/01_demo.sql")));
    // What the demo lacks: a holder, product and owner nobody knows, an address over two lines,
    // a city code with no name, a login whose students are one deleted and one active, a
    // customer without photograph bytes, a prefix that is the institution's own.
    const char* const rows[] = {
        "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap,"
        " nasabah_alamat_lengkap, nasabah_kota, nasabah_kelas, nasabah_status) VALUES"
        " ('99.1.00001', '99', '99100001', 'Ahmad Dua Baris', 'Jl. Atas\\r\\nKota Bawah', '0000', '9A', 1),"
        " ('99.1.00002', '99', '99100002', 'Ahmad Lama', 'Jl. Lama\\nDesa', '', '9B', 9),"
        " ('99.1.00003', '99', '99100002', 'Ahmad Baru', 'Jl. Baru', '', '9C', 1)",
        "INSERT INTO data_nasabah_foto (foto_kode, foto_file) VALUES ('99.1.00002', '')",
        "INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_pemilik,"
        " tab_status, tab_alternatif, tab_saldo_efektif) VALUES"
        " ('99.101.00001', '99', '99.1.00001', '77', '7', 1, 'X-1', NULL),"
        " ('99.101.00002', '99', '99.9.99999', '01', '1', 3, '', 10),"
        " ('99.101.00003', '99', '99.1.00003', '01', '1', 1, '', 20)",
        "INSERT INTO va_master (va_rekening, va_number, va_type, va_ammount, va_status, va_prefix) VALUES"
        " ('99.101.00001', '9990000000000001', 'o', 0, 1, ''),"
        " ('99.999.99999', '9990000000000002', 'o', 0, 2, NULL)",
        "INSERT INTO `wenara-pelk`.data_pengguna_alias (user_alias, user_kantor, user_nama, user_group,"
        " user_status) VALUES ('99100002', '99', 'Ahmad Baru', '09', 1), ('', '99', 'Tanpa Login', '09', 1)",
        "INSERT INTO log_activity (log_tanggal, log_date, log_alias, log_nama) VALUES"
        " (CURDATE(), NOW(), '99100002', 'Ahmad Baru'), (CURDATE(), NOW(), '', 'Tanpa Login'),"
        " (CURDATE(), NOW(), '99100001', 'Ahmad Dua Baris')",
    };
    // Each statement runs on its own. The doubled backslashes in the C++ text reach the server as
    // \r and \n escapes inside the quoted literal, which gives an address over two lines.
    for (const char* r : rows) TestDb::exec(QString::fromUtf8(r));
  }

  // The lookup functions' form is filled as root: the program's login may call only what the
  // program calls.
  static std::vector<QStringList> rowsOf(const Browser::View& v, const QString& text, bool sorted,
                                         DbConnection& conn = KoneksiUtama()) {
    // A failed fill is recorded with EXPECT, not ASSERT. The rows that r reports are still
    // returned, so the row comparison reports the failure as well.
    Browser::FillResult r = Browser::fill(v, text, conn);
    EXPECT_TRUE(r.ok) << v.code.toStdString() << ": " << r.error.toStdString();
    std::vector<QStringList> out;
    for (int i = 0; i < r.count; ++i) out.push_back(r.row(i));
    // Sorting uses QStringList's lexicographic operator<. This makes lists from statements with no
    // fixed order comparable row by row.
    if (sorted) std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace

TEST_F(ListStatements, JoinedViewsListWhatTheirLookupsListed) {
  // CustomerViews::customers() is registered here, before any view is looked up.
  Browser::registerView(CustomerViews::customers());
  for (const FunctionForm& f : kFunctionForms) {
    const Browser::View* joined = Browser::find(QLatin1String(f.view));
    ASSERT_NE(joined, nullptr) << f.view;
    // Passes when the statement has no "Get" at all. It also passes whenever "GetVaStatus"
    // appears, and then any other Get call in that statement goes unchecked.
    EXPECT_FALSE(joined->statement.contains(QLatin1String("Get"), Qt::CaseSensitive) &&
                 !joined->statement.contains(QLatin1String("GetVaStatus")))
        << f.view << ": a lookup left in the list";
    // The copy keeps every field of the joined view except the two swapped below.
    Browser::View old = *joined;
    old.statement = QLatin1String(f.statement);
    old.searchCondition = QLatin1String(f.searchCondition);
    // Views whose search box reloads are tried with every text in kSearches. Other views run once,
    // with the empty text only.
    const QStringList texts = joined->search == Browser::SearchBox::Reloads ? kSearches : QStringList{""};
    for (const QString& text : texts) {
      SCOPED_TRACE(QString("%1 / '%2'").arg(f.view, text).toStdString());
      // The old form runs through TestDb::admin(), while the joined form runs on the default
      // KoneksiUtama() connection.
      const std::vector<QStringList> expected = rowsOf(old, text, !f.ordered, TestDb::admin());
      expectSameRows(rowsOf(*joined, text, !f.ordered), expected);
      // Only the empty search must return rows, because texts such as "zzzz" can match nothing.
      if (text.isEmpty()) {
        EXPECT_FALSE(expected.empty());  // the demo fills every view compared
      }
    }
  }
}

TEST_F(ListStatements, PickerListsWhatItsLookupsListed) {
  // The picker being checked; search fills a row list or fails with lastError.
  CustomerSearch search(KoneksiUtama());
  for (const QString& text : kSearches) {
    SCOPED_TRACE(text.toStdString());
    std::vector<QStringList> joined;
    ASSERT_TRUE(search.search(text, joined)) << search.lastError().toStdString();
    DbRecordSource rs;
    // Wraps the typed text in % on both sides. The empty text gives "%%", which lists every row.
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    ASSERT_TRUE(rs.Open(QLatin1String(kPickerFunctionForm), KoneksiUtama(), {pattern, pattern, pattern, pattern}));
    std::vector<QStringList> expected;
    for (; !rs.AtEnd(); rs.MoveNext()) {
      // Each expected row starts with an empty cell and then nine columns in this order. Both must
      // match the rows CustomerSearch::search builds, or every row differs.
      QStringList cells{QString()};
      for (const char* c : {"nasabah_id", "nasabah_kantor", "nasabah_alt1", "nasabah_nama_lengkap",
                            "nasabah_alamat_lengkap", "nasabah_status", "Anggota", "Pns", "nasabah_kelas"})
        cells << rs.text(QLatin1String(c));
      expected.push_back(cells);
    }
    // Both sides are sorted because the old picker statement has no ORDER BY.
    std::sort(joined.begin(), joined.end());
    std::sort(expected.begin(), expected.end());
    expectSameRows(joined, expected);
  }
}

// A search as you type runs its steps off the window's thread: the rows of its last step are
// exactly the rows of the view's statement for that text, in its order, and every earlier step
// (the rows a name index finds, the first screenful) shows only rows of that result.
TEST_F(ListStatements, SearchAsYouTypeEndsWithExactlyTheSearchRows) {
  Browser::registerView(CustomerViews::customers());
  BackgroundList bg(KoneksiUtama());
  std::vector<BackgroundList::Result> got;
  // The lambda appends every stepDone result to got across all iterations, so got is cleared
  // before each start.
  QObject::connect(&bg, &BackgroundList::stepDone, [&](const BackgroundList::Result& r) { got.push_back(r); });
  // Adds texts with spaces, mixed case, a wildcard inside a name, a lone backslash and an
  // apostrophe.
  const QStringList texts = kSearches + QStringList{"Ahmad", "Ahmad Baru", "ahmad b", "Ahmad%B", "\\", "'"};
  int prefixSteps = 0;
  for (const QString& code : Browser::codes()) {
    const Browser::View* v = Browser::find(code);
    // Only views that reload on search and have steps are run in the background.
    if (!v || v->search != Browser::SearchBox::Reloads || !v->hasSteps()) continue;
    for (const QString& text : texts) {
      SCOPED_TRACE(QString("%1 / '%2'").arg(code, text).toStdString());
      const std::vector<Browser::Statement> plan = Browser::searchSteps(*v, text);
      // An empty plan means nothing is searched, so a direct fill must report that no statement
      // was sent.
      if (plan.empty()) {
        EXPECT_FALSE(Browser::fill(*v, text, KoneksiUtama()).sent);
        continue;
      }
      // A three-step plan is counted as one that includes the index step; at least one is required
      // at the end.
      if (plan.size() == 3) ++prefixSteps;
      std::vector<BackgroundList::Step> run;
      // Each Statement's sql and params become one BackgroundList::Step, in plan order.
      for (const Browser::Statement& s : plan) run.push_back({s.sql, s.params});
      got.clear();
      bg.start(std::move(run), Browser::rowCells(*v));
      // qWaitFor processes events while polling busy(), for up to 10000 ms, and fails the test if
      // the list is still busy.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !bg.busy(); }, 10000));
      ASSERT_FALSE(got.empty());
      ASSERT_TRUE(got.back().last);
      EXPECT_EQ(got.back().step, int(plan.size()) - 1);  // the whole search always runs
      // Unsorted, so the last step must match both the rows and the order of a plain fill.
      const std::vector<QStringList> expected = rowsOf(*v, text, false);
      std::vector<QStringList> last;
      for (int i = 0; i < got.back().rows->size(); ++i) last.push_back(got.back().rows->row(i));
      expectSameRows(last, expected);
      // std::includes needs both ranges sorted by the same ordering. It checks multiset inclusion,
      // so a duplicated row in a step must also appear that many times in the full result.
      std::vector<QStringList> all = expected;
      std::sort(all.begin(), all.end());
      for (size_t step = 0; step + 1 < got.size(); ++step) {
        ASSERT_TRUE(got[step].ok) << got[step].error.toStdString();
        std::vector<QStringList> part;
        for (int i = 0; i < got[step].rows->size(); ++i) part.push_back(got[step].rows->row(i));
        std::sort(part.begin(), part.end());
        EXPECT_TRUE(std::includes(all.begin(), all.end(), part.begin(), part.end())) << "step " << step;
        // The step number is used, not the index in got, because a step can be skipped. With three
        // steps, step 1 must hold min(all.size(), kFirstScreen) rows; for example, 5 rows against
        // a larger screen expects 5.
        if (got[step].step + 2 == int(plan.size())) {  // the first screenful: up to a screen of rows
          EXPECT_EQ(part.size(), std::min(all.size(), size_t(Browser::kFirstScreen)));
        }
      }
    }
  }
  EXPECT_GT(prefixSteps, 0);  // an index step was tried
}

TEST_F(ListStatements, CustomerPickerTypedSearchEndsWithExactlyTheSearchRows) {
  CustomerSearch search(KoneksiUtama());
  BackgroundList bg(KoneksiUtama());
  std::vector<BackgroundList::Result> got;
  QObject::connect(&bg, &BackgroundList::stepDone, [&](const BackgroundList::Result& r) { got.push_back(r); });
  // "\\\\" is two backslashes in the typed text, and "'" is an apostrophe.
  for (const QString& text : kSearches + QStringList{"Ahmad", "Ahmad Baru", "\\\\", "'"}) {
    SCOPED_TRACE(text.toStdString());
    std::vector<QStringList> expected;
    ASSERT_TRUE(search.search(text, expected)) << search.lastError().toStdString();
    got.clear();
    // The lambda adapts the static CustomerSearch::cells to the row builder that BackgroundList
    // takes.
    bg.start(CustomerSearch::steps(text), [](const DbRecordSource& rs) { return CustomerSearch::cells(rs); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bg.busy(); }, 10000));
    // At least two results arrive: one or more earlier steps and the final one.
    ASSERT_GE(got.size(), 2u);  // the first screenful is skipped when the name index found rows
    ASSERT_TRUE(got.back().last);
    std::vector<QStringList> last;
    for (int i = 0; i < got.back().rows->size(); ++i) last.push_back(got.back().rows->row(i));
    expectSameRows(last, expected);
    // Sorted only after the ordered comparison of the last step, for the std::includes checks
    // below.
    std::sort(expected.begin(), expected.end());
    for (size_t step = 0; step + 1 < got.size(); ++step) {
      ASSERT_TRUE(got[step].ok) << got[step].error.toStdString();
      std::vector<QStringList> part;
      for (int i = 0; i < got[step].rows->size(); ++i) part.push_back(got[step].rows->row(i));
      std::sort(part.begin(), part.end());
      EXPECT_TRUE(std::includes(expected.begin(), expected.end(), part.begin(), part.end())) << "step " << step;
    }
  }
}
