// A new customer whose save's answer is lost belongs to the clerk, not to the editor: the same
// figures entered again (the same editor, a new one, after the program started again) find the
// customer it saved and never add a second; a correction (other figures) is saved as its own.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>

#include "CustomerFixture.h"
#include "bills/ThroughProxy.h"
#include "core/Session.h"
#include "customers/CustomerService.h"
#include "customers/frmNasabahMaster.h"
#include "support/EntryRoads.h"
#include "support/MessageScript.h"

namespace {

// The plain COMMIT that ends the save's transaction.
const auto kCommit = [](const QByteArray& sql) { return sql.trimmed() == "COMMIT"; };

CustomerInput student(const QString& nama) {
  CustomerInput in;
  in.kantor = QStringLiteral("01");
  in.namaLengkap = nama;
  in.alamatLengkap = QStringLiteral("Jl. Pesantren 5");
  in.jenis = QStringLiteral("1");
  in.status = QStringLiteral("1");
  in.lahir = QDate(2010, 3, 4);
  return in;
}

qint64 customers() { return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_nasabah_master")); }
QString firstCustomer() {
  return TestDb::scalar(QStringLiteral("SELECT MIN(nasabah_id) FROM data_nasabah_master")).toString();
}

class CustomerEntryKey : public CustomerTest {
protected:
  void SetUp() override {
    CustomerTest::SetUp();
    net_ = std::make_unique<ThroughProxy>();
    place_ = {session().xUserAlias, EntryBook::serverOf(KoneksiUtama().openArgs()),
              dir_.filePath(QStringLiteral("entri/admin.json"))};
    loss_.arm = [this] { net_->proxy.armAt(kCommit, CutProxy::Drop, 9000); };
    loss_.waitBack = [this] { net_->backNow(); };
  }
  void TearDown() override {
    EntryBook::instance().close();
    net_.reset();
    CustomerTest::TearDown();
  }
  EntryRoads::Road road() const {
    EntryRoads::Road r;
    r.name = "customer editor (CustomerService insert)";
    r.kind = CustomerService::kEntryKind;
    r.where = CustomerService::entryWhere();
    r.reset = [] { TestDb::exec(QStringLiteral("DELETE FROM data_nasabah_master")); };
    r.press = [](PostingEntry* entry, int figures) {
      CustomerService svc(KoneksiUtama(), session());
      // the other entry: the name corrected after the first was not known
      return svc.save(QStringLiteral("tambah"),
                      student(figures == 0 ? QStringLiteral("Ahmad Fauzi") : QStringLiteral("Ahmad Fauzan")), nullptr,
                      entry);
    };
    r.written = [] { return customers(); };
    r.standsUnder = [] { return QStringLiteral("No. Nasabah ") + firstCustomer(); };
    return r;
  }
  QTemporaryDir dir_;
  std::unique_ptr<ThroughProxy> net_;
  EntryRoads::Loss loss_;
  EntryRoads::Book place_;
};

}  // namespace

TEST_F(CustomerEntryKey, EachWayTheEntryIsMetAgain) {
  for (EntryRoads::Case c :
       {EntryRoads::Case::SameAgain, EntryRoads::Case::Another, EntryRoads::Case::NewWindow, EntryRoads::Case::Restart})
    EntryRoads::walk(c, road(), loss_, place_);
}

// Through the editor by keys: the first save not known, the name corrected in the same editor is
// a customer of its own; a new editor with the first figures is told the first stood, never adds
// it again.
TEST_F(CustomerEntryKey, TheEditorSavesACorrectionAndFindsTheFirstInANewWindow) {
  EntryBook::instance().open(place_.clerk, place_.server, place_.file);
  auto choose = [](QComboBox* c, const QString& startsWith) {
    c->setCurrentIndex(c->findText(startsWith, Qt::MatchStartsWith));
    ASSERT_GE(c->currentIndex(), 0) << startsWith.toStdString();
  };
  auto fill = [&](frmNasabahMaster& f, const QString& nama) {
    f.view = QStringLiteral("tambah");
    f.Form_Load();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTest::keyClicks(f.txtKdKantor, QStringLiteral("01"));
    QTest::keyClicks(f.txtNamaLengkap, nama);
    QTest::keyClicks(f.txtAlamatLengkap, QStringLiteral("Jl. Pesantren 5"));
    choose(f.cboJenis, QStringLiteral("1 :"));
    choose(f.cboStatus, QStringLiteral("1 :"));
  };
  MessageScript msgs;
  {
    frmNasabahMaster f;
    fill(f, QStringLiteral("Ahmad Fauzi"));
    {
      StatementBound bound(loss_.boundMs);
      loss_.arm();
      QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
    }
    EXPECT_EQ(msgs.texts(), QStringList{notKnownText(CustomerService::entryWhere())});
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.txtKode->text().isEmpty());
    EXPECT_EQ(customers(), 1);
    const QString first = firstCustomer();
    loss_.waitBack();
    // the name corrected: a customer of its own, with its own number
    f.txtNamaLengkap->clear();
    QTest::keyClicks(f.txtNamaLengkap, QStringLiteral("Ahmad Fauzan"));
    msgs.clear();
    QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Data telah disimpan")});
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(customers(), 2);
    EXPECT_NE(f.txtKode->text(), first);
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_nasabah_master WHERE nasabah_id = ? AND "
                                           "nasabah_nama_lengkap = 'Ahmad Fauzan'"),
                            {f.txtKode->text()}),
              1);
  }
  const QString first =
      TestDb::scalar(
          QStringLiteral("SELECT nasabah_id FROM data_nasabah_master WHERE nasabah_nama_lengkap = 'Ahmad Fauzi'"))
          .toString();
  // a new editor, the first figures again
  frmNasabahMaster g;
  fill(g, QStringLiteral("Ahmad Fauzi"));
  msgs.clear();
  QTest::mouseClick(g.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{standsEarlierText(QStringLiteral("No. Nasabah ") + first)});
  EXPECT_EQ(g.result(), QDialog::Accepted);
  EXPECT_EQ(g.txtKode->text(), first);
  EXPECT_EQ(customers(), 2);
  EXPECT_TRUE(EntryBook::instance().entries().isEmpty());
}
