// The customer picker's search, and the profile writing the row it hands back into its own boxes.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "CustomerFixture.h"
#include "core/db/Koneksi.h"
#include "customers/CustomerSearch.h"
#include "customers/frmNasabahProfil.h"

using namespace CustomerFixture;

// The cases show the rule: blanks at either end are ignored and a search runs once at least three
// characters remain. So "ah " trims to "ah" (2, no search), " ahm" trims to "ahm" (3, search), "
// " trims to nothing, and "a b" keeps its inner blank and counts 3.
TEST(CustomerPickerTyping, SearchesFromTheThirdCharacter) {
  struct Case {
    const char* text;
    bool searches;
  } cases[] = {{"", false},    {"ah", false},  {"ahm", true}, {"ah ", false},
               {" ahm", true}, {"   ", false}, {"a b", true}};
  // The input text is streamed after the check so that a failing case names the text that failed.
  for (const Case& c : cases)
    EXPECT_EQ(CustomerSearch::searchesOnTyping(QString::fromUtf8(c.text)), c.searches) << c.text;
}

using CustomerPickerSearch = CustomerTest;

// The four customers give the search something to find in each column it matches: a number, an
// Alt-1, a name and an address. They also include an apostrophe, a "%" and a backslash. The Alt-1
// case works because the numbers without dots are "01100001" and "01100003", and both contain
// "0110000", while "02100002" does not.
TEST_F(CustomerPickerSearch, MatchesNumberAltNameOrAddressAndListsTheCells) {
  addCustomer({QStringLiteral("01.1.00001"), QStringLiteral("Ahmad Fauzi"), QStringLiteral("Jl. Melati 1"),
               QStringLiteral("01"), QStringLiteral("1A ULA"), QStringLiteral("1"), QStringLiteral("0")});
  addCustomer({QStringLiteral("02.1.00002"), QStringLiteral("Siti O'Neil"), QStringLiteral("Desa Kenanga"),
               QStringLiteral("02"), QStringLiteral("2B WUSTHO"), QStringLiteral("0"), QStringLiteral("1")});
  addCustomer(
      {QStringLiteral("01.1.00003"), QStringLiteral("Budi 50%"), QStringLiteral("Jl. Kamboja"), QStringLiteral("01")});
  addCustomer({QStringLiteral("02.1.00004"), QStringLiteral("Dewi a\\b"), QStringLiteral("Jl. Anggrek")});
  CustomerSearch search(KoneksiUtama());
  struct Case {
    const char* text;
    QStringList ids;
  } cases[] = {
      {"", {"01.1.00001", "02.1.00002", "01.1.00003", "02.1.00004"}},
      {"00002", {"02.1.00002"}},                  // number
      {"0110000", {"01.1.00001", "01.1.00003"}},  // Alt-1 (the number without dots)
      {"fauzi", {"01.1.00001"}},                  // name, any case
      {"Kenanga", {"02.1.00002"}},                // only in the address
      {"O'Neil", {"02.1.00002"}},                 // an apostrophe simply works
      {" Kam", {"01.1.00003"}},                   // the blank is part of the text
      {"Jl.%1", {"01.1.00001"}},                  // "%" stays a wildcard
      {"a\\b", {"02.1.00004"}},                   // a backslash is itself
      {"\\", {"02.1.00004"}},
      {"_\\_", {"02.1.00004"}},  // "_" stays a wildcard beside it
      {"tidak ada", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<QStringList> rows;
    ASSERT_TRUE(search.search(QString::fromUtf8(c.text), rows));
    QStringList ids;
    // Only the number cell of each row is compared. Both lists are sorted first, so the order the
    // search returns rows in does not matter for these cases.
    for (const QStringList& r : rows) ids << r.value(CustomerSearch::Nasabah);
    ids.sort();
    QStringList expected = c.ids;
    expected.sort();
    EXPECT_EQ(ids, expected);
  }
  // One full row fixes the layout of the row the picker hands back, cell by cell. Cells 7 and 8
  // come from the database's own GetNasabahAnggota and GetNasabahPns for the same number, so the
  // test follows whatever text those functions give.
  std::vector<QStringList> rows;
  ASSERT_TRUE(search.search(QStringLiteral("Siti"), rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (QStringList{"", "02.1.00002", "02", "02100002", "Siti O'Neil", "Desa Kenanga", "1",
                                  TestDb::scalar(QStringLiteral("SELECT GetNasabahAnggota('02.1.00002')")).toString(),
                                  TestDb::scalar(QStringLiteral("SELECT GetNasabahPns('02.1.00002')")).toString(),
                                  "2B WUSTHO"}));
}

// The row uses the same cell layout that the search returns, so this checks which cell
// takeCustomer puts in which box.
TEST_F(CustomerPickerSearch, TheProfileWritesThePickedRowIntoItsBoxesInOrder) {
  // The number's change handler runs before the name and the address are written.
  const QStringList row{"", "01.1.00007", "01", "01100007", "Ahmad", "Jl. Melati", "1", "ANGGOTA", "PNS", "1A ULA"};
  frmNasabahProfil f;
  QStringList order, seenByHandler;
  // Each box appends its object name whenever its text changes. The resulting list is the order in
  // which takeCustomer writes the boxes.
  for (QLineEdit* e : {f.txtKode, f.txtNamaLengkap, f.txtAlt1, f.txtAnggota, f.txtPns})
    QObject::connect(e, &QLineEdit::textChanged, [&order, e] { order << e->objectName(); });
  QObject::connect(f.txtAlamat, &QPlainTextEdit::textChanged, [&order] { order << QStringLiteral("txtAlamat"); });
  // Connected after the recorder above, this handler snapshots the name and address boxes at the
  // moment the number box changes.
  QObject::connect(f.txtKode, &QLineEdit::textChanged, [&] {
    seenByHandler = {f.txtNamaLengkap->text(), f.txtAlamat->toPlainText()};
  });
  f.takeCustomer(row);
  EXPECT_EQ(order, (QStringList{"txtKode", "txtNamaLengkap", "txtAlt1", "txtAlamat", "txtAnggota", "txtPns"}));
  // Both are empty because the form is fresh: the name and the address had not been written yet
  // when the number's handler ran.
  EXPECT_EQ(seenByHandler, (QStringList{"", ""}));
  EXPECT_EQ(f.txtKode->text(), QStringLiteral("01.1.00007"));
  EXPECT_EQ(f.txtNamaLengkap->text(), QStringLiteral("Ahmad"));
  EXPECT_EQ(f.txtAlt1->text(), QStringLiteral("01100007"));
  EXPECT_EQ(f.txtAlamat->toPlainText(), QStringLiteral("Jl. Melati"));
  EXPECT_EQ(f.txtAnggota->text(), QStringLiteral("ANGGOTA"));
  EXPECT_EQ(f.txtPns->text(), QStringLiteral("PNS"));
}
