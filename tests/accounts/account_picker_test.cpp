// The account picker: its search (joins that give what the lookup functions give), and the row
// it hands back in each of its modes.
#include <QDialog>
#include <QLineEdit>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "AccountFixture.h"
#include "accounts/AccountSearch.h"
#include "accounts/frmAbaCari.h"
#include "accounts/frmTabCari.h"
#include "core/db/BackgroundList.h"
#include "core/db/Koneksi.h"
#include "core/db/LikePattern.h"
#include "core/main/PickedRows.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"

namespace {

// Seeds five accounts. One has an alternative number and one has the VA number "9881002". Another
// sits in office 02, and one has a holder that is absent. 01.102.00001 is then set to status 3.
// The VA case below expects only 01.101.00001 from these rows.
void seedAccounts() {
  AccountFixture::addAccount(QStringLiteral("01.101.00001"), QStringLiteral("01.1.00001"), 1, QString(),
                             QStringLiteral("ALT-AHMAD"));
  AccountFixture::addAccount(QStringLiteral("01.101.00002"), QStringLiteral("01.1.00002"), 1,
                             QStringLiteral("9881002"));
  AccountFixture::addAccount(QStringLiteral("02.101.00001"), QStringLiteral("02.1.00001"), 2);
  AccountFixture::addAccount(QStringLiteral("01.102.00001"), QStringLiteral("01.1.00001"), 9);
  AccountFixture::addAccount(QStringLiteral("01.101.00003"), QStringLiteral("09.1.00404"), 0);  // holder gone
  // Status 3 has no label of its own in the status IF chain, so it shows as 'DELETE'. The search
  // test checks that label.
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_status = 3 WHERE tab_rekening = '01.102.00001'"));
}

// The list statement written with the lookup functions, as the picker's rows were first defined.
QString functionForm(const QString& mode) {
  // The nested IF names the values 0, 1, 2 and 4, and gives every other value, for example 3 or 9,
  // the label 'DELETE'.
  QString sql = QStringLiteral(
      "SELECT tab_rekening, tab_kantor, tab_status, tab_alternatif, tab_nasabah, tab_tgl_buka, "
      "IF(tab_status=0, 'NONE', IF(tab_status=1, 'AKTIF', IF(tab_status=2, 'BLOKIR', "
      "IF(tab_status=4, 'TUTUP', 'DELETE')))) as Status, tab_va_bni, GetNasabahKelas(tab_nasabah) as Kelas, "
      "CONCAT(tab_produk, ' : ', GetTabProdukNama(tab_produk)) as Produk, "
      "GetNasabahNama(tab_nasabah) as Nama, GetNasabahAlamat(tab_nasabah) as Alamat FROM data_tabungan_master  ");
  const QString cond = QStringLiteral(
      "tab_rekening LIKE ? OR tab_alternatif LIKE ? OR GetNasabahNama(tab_nasabah) LIKE ? "
      "OR GetNasabahAlamat(tab_nasabah) LIKE ? ");
  // The VA filters sit outside the parentheses, so they apply to every alternative of the OR
  // instead of joining only its last term.
  if (mode == QLatin1String("VA"))
    return sql + QStringLiteral("WHERE (") + cond + QStringLiteral(") AND tab_status=1 AND tab_va_bni = '' ");
  return sql + QStringLiteral("WHERE ") + cond;
}

// The lookup functions' form runs as root: the program's login may call only what the program
// calls.
QStringList rowsOf(const QString& sql, const QString& text, DbConnection& conn = KoneksiUtama()) {
  // One contains-pattern of the typed text is bound to all four LIKE placeholders of the
  // condition.
  const QString p = likeContains(text);
  DbRecordSource rs;
  // Each row becomes one string of eleven named columns joined by '|'. Both statements must
  // therefore produce the same column names and the same values as text.
  EXPECT_TRUE(rs.Open(sql, conn, {p, p, p, p})) << rs.lastError().toStdString();
  QStringList out;
  for (; !rs.AtEnd(); rs.MoveNext()) {
    QStringList c;
    for (const char* col : {"tab_rekening", "tab_kantor", "tab_alternatif", "Nama", "Alamat", "Status", "tab_nasabah",
                            "Produk", "tab_tgl_buka", "Kelas", "tab_va_bni"})
      c << rs.text(QLatin1String(col));
    out << c.join(QLatin1Char('|'));
  }
  return out;
}

// Keeps only the account-number cell of each row, read at the AccountSearch::Rekening index.
QStringList rekenings(const std::vector<QStringList>& rows) {
  QStringList out;
  for (const QStringList& r : rows) out << r.value(AccountSearch::Rekening);
  return out;
}

}  // namespace

using AccountPicker = AccountTest;

// Both modes are run with texts that stress the pattern: empty, a quote, a percent, a backslash,
// leading blanks and a text with no match. For each, the joined statement must list the same rows
// in the same order as the function form.
TEST_F(AccountPicker, JoinGivesTheRowsOfTheLookupFunctions) {
  seedAccounts();
  for (const char* mode : {"TabTrans", "VA"})
    for (const char* text : {"", "ahm", "01.1", "'", "%", "Melati No", "zzz", "  Asri", "\\"}) {
      SCOPED_TRACE(std::string(mode) + " / " + text);
      // The function form runs on the admin connection, because the program's login may not call
      // the lookup functions.
      EXPECT_EQ(rowsOf(AccountSearch::statement(QLatin1String(mode)), QString::fromUtf8(text)),
                rowsOf(functionForm(QLatin1String(mode)), QString::fromUtf8(text), TestDb::admin()));
    }
}

TEST_F(AccountPicker, SearchFindsAnywhereAndModeVAOffersActiveAccountsWithoutNumber) {
  seedAccounts();
  AccountSearch s(KoneksiUtama());
  std::vector<QStringList> rows;
  // The cases show several rules. Text matches anywhere in the name, the address or the
  // alternative number, ignoring case ("alt-ahm" finds "ALT-AHMAD"). An apostrophe is bound as
  // data. A % acts as a wildcard.
  struct Case {
    const char* what;
    const char* mode;
    const char* text;
    QStringList expected;
  } cases[] = {
      {"name", "TabTrans", "fauzi", {"01.101.00001", "01.102.00001"}},
      {"an apostrophe simply works", "TabTrans", "O'H", {"01.101.00002"}},
      {"address on one line", "TabTrans", "Melati No", {"01.101.00002"}},
      {"% stays a wildcard", "TabTrans", "Jl.%1", {"01.101.00001", "01.102.00001"}},
      {"a % typed", "TabTrans", "100%", {"02.101.00001"}},
      {"alternative number", "CetakBuku", "alt-ahm", {"01.101.00001"}},
      {"VA: active, without a number", "VA", "", {"01.101.00001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // search refills rows on each call. Both lists are sorted before comparing, because these
    // cases check membership, not order.
    ASSERT_TRUE(s.search(QLatin1String(c.text), QLatin1String(c.mode), rows));
    QStringList got = rekenings(rows), want = c.expected;
    got.sort();
    want.sort();
    EXPECT_EQ(got, want);
  }
  // "00002" finds only 01.101.00002. Its row starts with an empty cell, then holds number, office,
  // an empty alternative, name, address, status label, holder, product as "code : name", opening
  // date as day-month-year, class, a "0" cell and the VA number.
  ASSERT_TRUE(s.search(QStringLiteral("00002"), QStringLiteral("TabTrans"), rows));
  ASSERT_EQ(rows.size(), 1u);
  const QStringList expected{
      QString(),    "01.101.00002",         "01",         "",     "Siti O'Hara", "Jl. Melati No. 2", "AKTIF",
      "01.1.00002", "01 : TABUNGAN SANTRI", "15-01-2024", "I-8B", "0",           "9881002"};
  EXPECT_EQ(rows[0], expected);
  // The "01.102" prefix finds the account that was set to status 3.
  ASSERT_TRUE(s.search(QStringLiteral("01.102"), QStringLiteral("TabTrans"), rows));
  EXPECT_EQ(rows.at(0).value(AccountSearch::Status), QStringLiteral("DELETE"));  // status 3
}

// The mode list is fixed in content and order, 18 entries. For every mode, the picker lists the
// single account, and taking it must accept the dialog. The hand-back must be exactly the shown
// row's cells, readable through the PickedAccount indexes.
TEST_F(AccountPicker, EachModeHandsBackTheWholeRowTaken) {
  EXPECT_EQ(
      AccountSearch::modes(),
      (QStringList{"TabTrans", "TarikTabungan", "TabTransTopup", "TabKolektif", "CetakBuku", "TabLaporan",
                   "TabLaporanRekap", "TabLaporanKhusus", "TabMonitor", "Tagihan", "TagihanBayar", "TagihanTambahan1",
                   "TagihanTambahan2", "TagihanTrans", "VA", "DaftarUlang", "TabTransDu", "Beasiswa"}));
  AccountFixture::addAccount(QStringLiteral("01.101.00001"), QStringLiteral("01.1.00001"), 1, QString(),
                             QStringLiteral("ALT-1"));
  for (const QString& mode : AccountSearch::modes()) {
    SCOPED_TRACE(mode.toStdString());
    // The opener dialog is the picker's parent, as when a screen opens the picker.
    QDialog opener;
    frmTabCari picker(&opener);
    picker.view = mode;
    // Searching with the empty text box lists the one seeded account.
    picker.cmdCari->click();
    ASSERT_EQ(picker.ListView1->rowCount(), 1);
    QStringList cells;
    for (int c = 0; c < picker.ListView1->columns().size(); ++c) cells << picker.ListView1->cell(0, c);
    picker.cmdAmbil->click();
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.picked(), cells);
    EXPECT_EQ(picker.picked().value(PickedAccount::Rekening), QStringLiteral("01.101.00001"));
    EXPECT_EQ(picker.picked().value(PickedAccount::Alternatif), QStringLiteral("ALT-1"));
    EXPECT_EQ(picker.picked().value(PickedAccount::NasabahID), QStringLiteral("01.1.00001"));
  }
}

// Modes are compared exactly, so "tabtrans" matches none of the listed modes.
TEST_F(AccountPicker, UnknownModeOrEmptyListTakesNothingAndStaysOpen) {
  AccountFixture::addAccount(QStringLiteral("01.101.00001"), QStringLiteral("01.1.00001"));
  QDialog opener;
  MessageScript ms;
  frmTabCari picker(&opener);
  picker.view = QStringLiteral("tabtrans");  // compared exactly
  // Taking from an empty list shows the one message and hands back nothing.
  picker.cmdAmbil->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("Tidak ada data!")});
  // Under the unknown mode the search still lists the row (the count below is 1). Taking it still
  // leaves the hand-back empty and the dialog not accepted.
  picker.cmdCari->click();
  picker.cmdAmbil->click();
  EXPECT_TRUE(picker.picked().isEmpty());
  EXPECT_NE(picker.result(), QDialog::Accepted);
  // Typing waits for a pause; fewer than three characters keep the rows.
  picker.txtCari->setText(QStringLiteral("ah"));
  EXPECT_FALSE(picker.searchPending());
  picker.txtCari->setText(QStringLiteral("ahm"));
  EXPECT_TRUE(picker.searchPending());
  picker.txtCari->setText(QStringLiteral("  "));
  EXPECT_FALSE(picker.searchPending());
  EXPECT_EQ(picker.ListView1->rowCount(), 1);
}

// Seeds three inter-bank rows. Status 9 must show as 'DELETE'. Bank code 009 has no name, so its
// bank-name cell is empty.
TEST_F(AccountPicker, InterBankPickerListsEveryAccountAndHandsBackTheRowTaken) {
  TestDb::exec(
      QStringLiteral("INSERT INTO data_aba_master (aba_kode, aba_kantor, aba_bank, aba_rekening, aba_atasnama, "
                     "aba_status) VALUES ('01002001','01','002','7012345678','YAYASAN',1), "
                     "('02008001','02','008','1320077','UNIT PUTRI',9), ('01009001','01','009','55','X',1)"));
  QDialog opener;
  frmAbaCari picker(&opener);
  picker.view = QStringLiteral("TabTrans");
  picker.Form_Load();  // as the registry does on the first show
  picker.show();
  ASSERT_EQ(picker.ListView1->rowCount(), 3);
  int deleted = -1, unknownBank = -1;
  // Row order is not assumed. Rows are found by the code in column 1. Column 4 holds the bank name
  // and column 7 holds the status label.
  for (int r = 0; r < 3; ++r) {
    if (picker.ListView1->cell(r, 1) == QLatin1String("02008001")) deleted = r;
    if (picker.ListView1->cell(r, 1) == QLatin1String("01009001")) unknownBank = r;
  }
  ASSERT_GE(deleted, 0);
  ASSERT_GE(unknownBank, 0);
  EXPECT_TRUE(picker.ListView1->cell(unknownBank, 4).isEmpty());  // a bank code without a name
  EXPECT_EQ(picker.ListView1->cell(deleted, 4), QStringLiteral("BANK MANDALA"));
  EXPECT_EQ(picker.ListView1->cell(deleted, 7), QStringLiteral("DELETE"));
  // Selecting the deleted row and taking it accepts the dialog. The code and account number are
  // read back through the PickedAba indexes.
  picker.ListView1->setCurrentRow(deleted);
  picker.cmdAmbil->click();
  EXPECT_EQ(picker.result(), QDialog::Accepted);
  EXPECT_EQ(picker.picked().value(PickedAba::Kode), QStringLiteral("02008001"));
  EXPECT_EQ(picker.picked().value(PickedAba::Rekening), QStringLiteral("1320077"));
}

// The search as you type runs off the window's thread in steps; its last step's rows are the
// search's rows in its order, and the earlier steps show only rows of that result.
TEST_F(AccountPicker, TypedSearchEndsWithExactlyTheSearchRows) {
  // BackgroundList emits stepDone once per step. Each result is collected, so the steps can be
  // compared with the search's own rows.
  seedAccounts();
  AccountSearch s(KoneksiUtama());
  BackgroundList bg(KoneksiUtama());
  std::vector<BackgroundList::Result> got;
  QObject::connect(&bg, &BackgroundList::stepDone, [&](const BackgroundList::Result& r) { got.push_back(r); });
  for (const char* mode : {"TabTrans", "VA"})
    for (const char* text : {"ahm", "Ahmad", "fauzi", "Siti O'H", "01.1", "%", "Jl.%1", "  Asri", "\\", "zzz"}) {
      SCOPED_TRACE(std::string(mode) + " / " + text);
      std::vector<QStringList> expected;
      ASSERT_TRUE(s.search(QString::fromUtf8(text), QLatin1String(mode), expected));
      // got is cleared for each case, because the one connection to stepDone lives across the
      // whole loop.
      got.clear();
      bg.start(AccountSearch::steps(QString::fromUtf8(text), QLatin1String(mode)), &AccountSearch::rowCells);
      // qWaitFor keeps processing events while it waits, so the queued stepDone signals are
      // delivered. It gives up after ten seconds.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !bg.busy(); }, 10000));
      ASSERT_GE(got.size(), 2u);  // the first screenful is skipped when the name index found rows
      ASSERT_TRUE(got.back().last);
      std::vector<QStringList> last;
      for (int i = 0; i < got.back().rows->size(); ++i) last.push_back(got.back().rows->row(i));
      // The last step must equal the search's rows in the search's order, not only as a set.
      EXPECT_EQ(last, expected);
      std::sort(expected.begin(), expected.end());
      for (size_t step = 0; step + 1 < got.size(); ++step) {
        ASSERT_TRUE(got[step].ok) << got[step].error.toStdString();
        std::vector<QStringList> part;
        for (int i = 0; i < got[step].rows->size(); ++i) part.push_back(got[step].rows->row(i));
        std::sort(part.begin(), part.end());
        // std::includes needs both ranges sorted the same way, which is why expected and each step
        // are sorted. It also counts duplicates, so a step may not show a row more often than the
        // final result does.
        EXPECT_TRUE(std::includes(expected.begin(), expected.end(), part.begin(), part.end())) << "step " << step;
      }
    }
}
