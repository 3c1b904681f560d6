// The customer picker's search and its ordered hand-over into the opening form.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "CustomerFixture.h"
#include "core/db/Koneksi.h"
#include "customers/CustomerSearch.h"

using namespace CustomerFixture;

TEST(CustomerPickerTyping, SearchesFromTheThirdCharacter) {
  struct Case {
    const char* text;
    bool searches;
  } cases[] = {{"", false}, {"ah", false}, {"ahm", true}, {"ah ", false}, {" ahm", true}, {"   ", false}, {"a b", true}};
  for (const Case& c : cases) EXPECT_EQ(CustomerSearch::searchesOnTyping(QString::fromUtf8(c.text)), c.searches) << c.text;
}

using CustomerPickerSearch = CustomerTest;

TEST_F(CustomerPickerSearch, MatchesNumberAltNameOrAddressAndListsTheCells) {
  addCustomer({QStringLiteral("01.1.00001"), QStringLiteral("Ahmad Fauzi"), QStringLiteral("Jl. Melati 1"),
               QStringLiteral("01"), QStringLiteral("1A ULA"), QStringLiteral("1"), QStringLiteral("0")});
  addCustomer({QStringLiteral("02.1.00002"), QStringLiteral("Siti O'Neil"), QStringLiteral("Desa Kenanga"),
               QStringLiteral("02"), QStringLiteral("2B WUSTHO"), QStringLiteral("0"), QStringLiteral("1")});
  addCustomer({QStringLiteral("01.1.00003"), QStringLiteral("Budi 50%"), QStringLiteral("Jl. Kamboja"),
               QStringLiteral("01")});
  addCustomer({QStringLiteral("02.1.00004"), QStringLiteral("Dewi a\\b"), QStringLiteral("Jl. Anggrek")});
  CustomerSearch search(KoneksiUtama());
  struct Case {
    const char* text;
    QStringList ids;
  } cases[] = {
      {"", {"01.1.00001", "02.1.00002", "01.1.00003", "02.1.00004"}},
      {"00002", {"02.1.00002"}},          // number
      {"0110000", {"01.1.00001", "01.1.00003"}},  // Alt-1 (the number without dots)
      {"fauzi", {"01.1.00001"}},          // name, any case
      {"Kenanga", {"02.1.00002"}},        // only in the address
      {"O'Neil", {"02.1.00002"}},         // an apostrophe simply works
      {" Kam", {"01.1.00003"}},           // the blank is part of the text
      {"Jl.%1", {"01.1.00001"}},          // "%" stays a wildcard
      {"a\\b", {"02.1.00004"}},           // a backslash is itself
      {"\\", {"02.1.00004"}},
      {"_\\_", {"02.1.00004"}},           // "_" stays a wildcard beside it
      {"tidak ada", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<QStringList> rows;
    ASSERT_TRUE(search.search(QString::fromUtf8(c.text), rows));
    QStringList ids;
    for (const QStringList& r : rows) ids << r.value(CustomerSearch::Nasabah);
    ids.sort();
    QStringList expected = c.ids;
    expected.sort();
    EXPECT_EQ(ids, expected);
  }
  std::vector<QStringList> rows;
  ASSERT_TRUE(search.search(QStringLiteral("Siti"), rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (QStringList{"", "02.1.00002", "02", "02100002", "Siti O'Neil", "Desa Kenanga", "1",
                                  TestDb::scalar(QStringLiteral("SELECT GetNasabahAnggota('02.1.00002')")).toString(),
                                  TestDb::scalar(QStringLiteral("SELECT GetNasabahPns('02.1.00002')")).toString(),
                                  "2B WUSTHO"}));
}

namespace {

// An opening form whose boxes record the order they are written in; the number box's change
// handler notes what the other boxes held when it ran.
struct RecordingOpener {
  QWidget form;
  QStringList order;
  QStringList seenByHandler;
  explicit RecordingOpener(const QString& name, bool multiLineAddress = false) {
    form.setObjectName(name);
    for (const char* n : {"txtKode", "txtNamaLengkap", "txtAlt1", "txtAlamat", "txtAnggota", "txtPns", "txtKelas"}) {
      const QString boxName = QString::fromLatin1(n);
      if (multiLineAddress && boxName == QLatin1String("txtAlamat")) {
        auto* p = new QPlainTextEdit(&form);
        p->setObjectName(boxName);
        QObject::connect(p, &QPlainTextEdit::textChanged, [this, boxName] { order << boxName; });
        continue;
      }
      auto* e = new QLineEdit(&form);
      e->setObjectName(boxName);
      QObject::connect(e, &QLineEdit::textChanged, [this, boxName] { order << boxName; });
    }
    QObject::connect(form.findChild<QLineEdit*>(QStringLiteral("txtKode")), &QLineEdit::textChanged, [this] {
      seenByHandler = {PickerHandOver::boxText(&form, QStringLiteral("txtNamaLengkap")),
                       PickerHandOver::boxText(&form, QStringLiteral("txtAlamat"))};
    });
  }
  QString text(const char* box) { return PickerHandOver::boxText(&form, QString::fromLatin1(box)); }
};

const QStringList kRow{"", "01.1.00007", "01", "01100007", "Ahmad", "Jl. Melati", "1", "ANGGOTA", "PNS", "1A ULA"};

}  // namespace

TEST(CustomerPickerHandOver, WritesTheBoxesOfEachModeInOrder) {
  const QStringList common{"txtKode", "txtNamaLengkap", "txtAlt1", "txtAlamat", "txtAnggota", "txtPns"};
  struct Case {
    const char* mode;
    const char* form;
    bool multiLine;
    QStringList order;
  } cases[] = {
      {"TabunganMaster", "frmTabMaster", false, common + QStringList{"txtKelas"}},
      {"ProfilNasabah", "frmNasabahProfil", true, common},
      {"KreditMaster", "frmKreMaster", false, common},
      {"DepositoMaster", "frmTabMaster", false, {}},
      {"tabunganmaster", "frmTabMaster", false, {}},  // the mode is compared exactly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    RecordingOpener opener(QString::fromLatin1(c.form), c.multiLine);
    const QString mode = QString::fromLatin1(c.mode);
    QWidget* target = PickerHandOver::findTarget(mode, &opener.form);
    EXPECT_EQ(target != nullptr, !c.order.isEmpty());
    EXPECT_EQ(PickerHandOver::write(target, mode, kRow), c.order);
    EXPECT_EQ(opener.order, c.order);
    if (c.order.isEmpty()) continue;
    // The number's handler ran before the name and the address were written.
    EXPECT_EQ(opener.seenByHandler, (QStringList{"", ""}));
    EXPECT_EQ(opener.text("txtKode"), QStringLiteral("01.1.00007"));
    EXPECT_EQ(opener.text("txtNamaLengkap"), QStringLiteral("Ahmad"));
    EXPECT_EQ(opener.text("txtAlt1"), QStringLiteral("01100007"));
    EXPECT_EQ(opener.text("txtAlamat"), QStringLiteral("Jl. Melati"));
    EXPECT_EQ(opener.text("txtAnggota"), QStringLiteral("ANGGOTA"));
    EXPECT_EQ(opener.text("txtPns"), QStringLiteral("PNS"));
    EXPECT_EQ(opener.text("txtKelas"), c.order.contains(QStringLiteral("txtKelas")) ? QStringLiteral("1A ULA") : QString());
  }
}

TEST(CustomerPickerHandOver, FindsTheModesFormBesideTheOpener) {
  // The opener is a dialog over the form the mode names: the form itself is found by name.
  QWidget form;
  form.setObjectName(QStringLiteral("frmTabMaster"));
  QWidget child(&form);
  EXPECT_EQ(PickerHandOver::findTarget(QStringLiteral("TabunganMaster"), &child), &form);
  QWidget other;
  other.setObjectName(QStringLiteral("frmLain"));
  EXPECT_EQ(PickerHandOver::findTarget(QStringLiteral("KreditMaster"), &other), nullptr);
}
