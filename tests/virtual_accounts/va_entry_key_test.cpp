// The virtual-account roads whose answer is lost belong to the clerk, not to the window: the same
// figures entered again (the same window, a new one, after the program started again) find what
// the first press wrote and never write it twice (a new number, a withdrawal request, a collective
// posting and its create); other figures (the next student, another amount) are written as their
// own.
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>

#include "VaFixture.h"
#include "bills/ThroughProxy.h"
#include "core/AppSettings.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/ui/ListView.h"
#include "support/EntryRoads.h"
#include "support/MessageScript.h"
#include "virtual_accounts/VaEditorService.h"
#include "virtual_accounts/VaKolektifService.h"
#include "virtual_accounts/VaTarikService.h"
#include "virtual_accounts/frmVaKolektif.h"
#include "virtual_accounts/frmVaTarik.h"

using namespace VaFixture;

namespace {

const auto kCommit = [](const QByteArray& sql) { return sql.trimmed() == "COMMIT"; };
const QString kExpired = QStringLiteral("2030-12-31 23:59:59");
const QString kPrefix = QStringLiteral("98811200");

qint64 count(const QString& sql) { return TestDb::count(sql); }
// What the withdrawals took, as the server's own total has it (whole rupiah).
qint64 drawn() { return TestDb::scalar(QStringLiteral("SELECT CAST(GetVaTotalTarik() AS SIGNED)")).toLongLong(); }

// The two students the roads take in turn: the first entry's and the other one's.
VaCandidate studentOf(int figures) {
  return figures == 0 ? VaCandidate{kA, QStringLiteral("AHMAD"), QStringLiteral("01100001"), {}}
                      : VaCandidate{kB, QStringLiteral("BUDI"), QStringLiteral("01100002"), {}};
}

// Both students without a number, no requests, no staged rows of the clerk.
void noNumbers() {
  TestDb::exec("DELETE FROM va_master");
  TestDb::exec("DELETE FROM temp_va_kolektif");
  TestDb::exec("UPDATE data_tabungan_master SET tab_va_bni = '' WHERE tab_rekening IN (?, ?)", {kA, kB});
}

// The clerk's staged rows: only the student of `figures`, staged without a cut.
void stageOnly(int figures) {
  VaKolektifService svc(KoneksiUtama(), session().xUserAlias);
  ASSERT_TRUE(svc.clearOwn().ok());
  ASSERT_TRUE(svc.post({studentOf(figures)}, kPrefix, kExpired, QStringLiteral("SPP")).ok());
}

class VaEntryKey : public VaTest {
protected:
  void SetUp() override {
    VaTest::SetUp();
    net_ = std::make_unique<ThroughProxy>();
    session().xVaPenampungan = kHolding;
    place_ = {session().xUserAlias, EntryBook::serverOf(KoneksiUtama().openArgs()),
              book_.filePath(QStringLiteral("entri/admin.json"))};
    loss_.arm = [this] { net_->proxy.armAt(kCommit, CutProxy::Drop, 9000); };
    loss_.waitBack = [this] { net_->backNow(); };
  }
  void TearDown() override {
    EntryBook::instance().close();
    QFile::remove(EntryBook::toldFileBeside(place_.file));
    net_.reset();
    VaTest::TearDown();
  }
  // The money the withdrawals draw on: one payment of 100,000 received.
  static void received() {
    TestDb::exec("DELETE FROM va_tarik");
    TestDb::exec("DELETE FROM va_callback");
    TestDb::exec(
        "INSERT INTO va_callback (callback_va, callback_tanggal, callback_time, callback_ammount, "
        "callback_status) VALUES (?, CURDATE(), NOW(), 100000, 1)",
        {kVaA});
  }
  std::vector<EntryRoads::Road> roads() const {
    std::vector<EntryRoads::Road> out;
    {
      EntryRoads::Road r;
      r.name = "virtual-account editor (VaEditorService add)";
      r.kind = QStringLiteral("va-baru");
      r.where = VaEditorService::entryWhere();
      r.reset = noNumbers;
      r.press = [](PostingEntry* entry, int figures) {
        const VaCandidate s = studentOf(figures);
        VaInput in;
        in.bank = QStringLiteral("01");
        in.rekening = s.rekening;
        in.stambuk = s.stambuk;
        in.number = figures == 0 ? kVaA : kVaB;
        in.nama = s.nama;
        in.deskripsi = QStringLiteral("SPP");
        in.type = QStringLiteral("o");
        in.ammount = QStringLiteral("0");
        in.expired = kExpired;
        VaEditorService svc(KoneksiUtama(), session());
        return svc.add(in, AppSettings::current().vaBankPrefix, nullptr, entry);
      };
      // requests, each linked to its account
      r.written = [] {
        return count(
            "SELECT COUNT(*) FROM va_master v JOIN data_tabungan_master m ON m.tab_rekening = v.va_rekening "
            "AND m.tab_va_bni = v.va_number");
      };
      r.standsUnder = [] { return QStringLiteral("VA ") + kVaA; };
      r.fingerprint = [] {
        return TestDb::scalar("SELECT GROUP_CONCAT(va_id ORDER BY va_id) FROM va_master").toString();
      };
      out.push_back(r);
    }
    {
      EntryRoads::Road r;
      r.name = "withdrawal request (VaTarikService request)";
      r.kind = QStringLiteral("va-tarik");
      r.where = VaTarikService::entryWhere();
      r.reset = received;
      r.press = [](PostingEntry* entry, int figures) {
        VaTarikService svc(KoneksiUtama(), session());
        return svc.request(figures == 0 ? QStringLiteral("10.000") : QStringLiteral("15.000"), VaTarikService::fee(),
                           Clock::today(), nullptr, entry);
      };
      r.written = drawn;
      r.once = 14000;           // 10,000 and the fee
      r.twice = 14000 + 19000;  // and 15,000 with its fee
      r.standsUnder = [] { return TestDb::scalar("SELECT MIN(tarik_id) FROM va_tarik").toString(); };
      out.push_back(r);
    }
    {
      EntryRoads::Road r;
      r.name = "collective posting (VaKolektifService post)";
      r.kind = QStringLiteral("va-kolektif");
      r.where = VaKolektifService::postWhere();
      r.reset = noNumbers;
      r.press = [](PostingEntry* entry, int figures) {
        VaKolektifService svc(KoneksiUtama(), session().xUserAlias);
        return svc.post({studentOf(figures)}, kPrefix, kExpired, QStringLiteral("SPP"), nullptr, entry);
      };
      r.written = [] { return count("SELECT COUNT(*) FROM temp_va_kolektif WHERE va_reg_alias = 'admin'"); };
      r.standsUnder = [] { return QStringLiteral("1 VA diposting"); };
      // a posting again replaces the staged rows: their ids tell
      r.fingerprint = [] {
        return TestDb::scalar("SELECT GROUP_CONCAT(va_id ORDER BY va_id) FROM temp_va_kolektif").toString();
      };
      out.push_back(r);
    }
    {
      EntryRoads::Road r;
      r.name = "collective create (VaKolektifService create)";
      r.kind = QStringLiteral("va-create");
      r.where = VaKolektifService::createWhere();
      r.reset = noNumbers;
      r.prepare = stageOnly;  // the student's row staged (without a cut) before the create
      r.press = [](PostingEntry* entry, int) {
        VaKolektifService svc(KoneksiUtama(), session().xUserAlias);
        return svc.create(kExpired, QStringLiteral("SPP"), nullptr, entry);
      };
      r.written = [] {
        return count(
            "SELECT COUNT(*) FROM va_master v JOIN data_tabungan_master m ON m.tab_rekening = v.va_rekening "
            "AND m.tab_va_bni = v.va_number");
      };
      r.standsUnder = [] { return QStringLiteral("1 VA dibuat"); };
      r.fingerprint = [] {
        return TestDb::scalar("SELECT GROUP_CONCAT(va_id ORDER BY va_id) FROM va_master").toString();
      };
      out.push_back(r);
    }
    return out;
  }
  void walkAll(EntryRoads::Case c) {
    for (const EntryRoads::Road& r : roads()) {
      EntryRoads::walk(c, r, loss_, place_);
      // the money asked for is the money the requests hold
      EXPECT_EQ(drawn(), count("SELECT CAST(COALESCE(SUM(tarik_total), 0) AS SIGNED) FROM va_tarik "
                               "WHERE tarik_status <> 3"));
    }
  }
  QTemporaryDir book_;
  std::unique_ptr<ThroughProxy> net_;
  EntryRoads::Loss loss_;
  EntryRoads::Book place_;
};

}  // namespace

TEST_F(VaEntryKey, TheSameEntryAgainIsFound) { walkAll(EntryRoads::Case::SameAgain); }
TEST_F(VaEntryKey, AnotherEntryIsWrittenAsItsOwn) { walkAll(EntryRoads::Case::Another); }
TEST_F(VaEntryKey, TheSameEntryInANewWindowIsFound) { walkAll(EntryRoads::Case::NewWindow); }
TEST_F(VaEntryKey, AfterARestartTheOutcomeIsToldAndForgotten) { walkAll(EntryRoads::Case::Restart); }

// Through the withdrawal window by keys: 10,000 asked, the answer lost; the window closed says the
// request is not known yet; the same 10,000 in a new window is told it stood and draws nothing
// more (14,000 with the fee, never 28,000).
TEST_F(VaEntryKey, TheWithdrawalWindowNeverDrawsTwice) {
  received();
  EntryBook::instance().open(place_.clerk, place_.server, place_.file);
  auto ask = [](frmVaTarik& w) {
    w.Form_Load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.txtNominal->selectAll();
    QTest::keyClicks(w.txtNominal, QStringLiteral("10000"));
    w.cmdValidasi->setFocus();
    QTest::keyClick(w.cmdValidasi, Qt::Key_Space);
  };
  MessageScript msgs;
  {
    frmVaTarik w;
    {
      StatementBound bound(loss_.boundMs);
      loss_.arm();
      ask(w);
    }
    ASSERT_EQ(msgs.count(), 2) << msgs.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(msgs.last(), notKnownText(VaTarikService::entryWhere()));
    EXPECT_EQ(drawn(), 14000);
    loss_.waitBack();
    msgs.clear();
    w.cmdKeluar->setFocus();
    QTest::keyClick(w.cmdKeluar, Qt::Key_Space);
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_TRUE(
        msgs.last().startsWith(QStringLiteral("Hasil penyimpanan Penarikan VA 10.000 (biaya 4.000) belum "
                                              "diketahui")))
        << msgs.last().toStdString();
  }
  const QString id = TestDb::scalar("SELECT tarik_id FROM va_tarik").toString();
  frmVaTarik again;
  msgs.clear();
  ask(again);
  // the question, then what became of the first request
  ASSERT_EQ(msgs.count(), 2) << msgs.texts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(msgs.last(), standsEarlierText(id));
  EXPECT_EQ(drawn(), 14000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM va_tarik"), 1);
  EXPECT_TRUE(EntryBook::instance().entries().isEmpty());
}

// A posting not known, then the same students posted with another description: the first
// posting entered again no longer stands as it wrote its rows, so it is staged again, never told
// it stood.
TEST_F(VaEntryKey, APostingWhoseRowsWereReplacedSinceIsStagedAgain) {
  noNumbers();
  EntryBook::instance().open(place_.clerk, place_.server, place_.file);
  VaKolektifService svc(KoneksiUtama(), session().xUserAlias);
  PostingEntry window(VaKolektifService::kPostKind, VaKolektifService::postWhere());
  auto post = [&](const QString& deskripsi) {
    return svc.post({studentOf(0), studentOf(1)}, kPrefix, kExpired, deskripsi, nullptr, &window);
  };
  auto descriptions = [] {
    return TestDb::scalar("SELECT GROUP_CONCAT(va_description ORDER BY va_number) FROM temp_va_kolektif").toString();
  };
  ServiceOutcome o;
  {
    StatementBound bound(loss_.boundMs);
    loss_.arm();
    o = post(QStringLiteral("SPP"));
  }
  loss_.waitBack();
  ASSERT_EQ(o.kind, ServiceOutcome::NotKnown) << o.message.toStdString();
  o = post(QStringLiteral("Tabungan"));
  EXPECT_TRUE(o.ok() && !o.earlier) << o.message.toStdString();
  EXPECT_EQ(descriptions(), QStringLiteral("Tabungan AHMAD,Tabungan BUDI"));
  o = post(QStringLiteral("SPP"));
  EXPECT_TRUE(o.ok() && !o.earlier) << o.message.toStdString();
  EXPECT_EQ(descriptions(), QStringLiteral("SPP AHMAD,SPP BUDI"));
  EXPECT_TRUE(EntryBook::instance().entries().isEmpty());
}

// Through the collective form: the two students posted, the answer lost; the form closed and
// opened again keeps the rows that posting wrote while its outcome is not known, so the same two
// posted again are told they stood with their rows there, and Create makes both (never "sudah
// tersimpan" over an emptied list, then a Create of nothing). Once known, the opening empties them.
TEST_F(VaEntryKey, TheCollectiveFormKeepsTheRowsOfAPostingNotKnown) {
  noNumbers();
  // each student's number made from their student number, as the form makes it
  for (int figures : {0, 1}) {
    const VaCandidate s = studentOf(figures);
    TestDb::exec("UPDATE data_nasabah_master n JOIN data_tabungan_master m ON m.tab_nasabah = n.nasabah_id "
                 "SET n.nasabah_alt2 = ? WHERE m.tab_rekening = ?",
                 {s.stambuk, s.rekening});
  }
  session().xVaPrefix = kPrefix;
  EntryBook::instance().open(place_.clerk, place_.server, place_.file);
  auto post = [](frmVaKolektif& w) {
    for (int r = 0; r < w.ListView1->rowCount(); ++r) {
      const QString rekening = w.ListView1->cell(r, 2);
      w.ListView1->setChecked(r, rekening == kA || rekening == kB);
    }
    w.txtExpired->setText(kExpired);
    w.txtDeskripsi->setText(QStringLiteral("SPP"));
    w.cmdPost->click();
  };
  const QString staged = QStringLiteral("SELECT COUNT(*) FROM temp_va_kolektif WHERE va_reg_alias = 'admin'");
  MessageScript msgs;
  {
    frmVaKolektif w;
    w.Form_Load();
    {
      StatementBound bound(loss_.boundMs);
      loss_.arm();
      post(w);
    }
    EXPECT_EQ(msgs.last(), notKnownText(VaKolektifService::postWhere()));
    EXPECT_EQ(count(staged), 2);
    loss_.waitBack();
    w.cmdKeluar->click();
  }
  frmVaKolektif again;
  again.Form_Load();
  EXPECT_EQ(again.txtJumlah2->text(), QStringLiteral("2"));
  msgs.clear();
  post(again);
  EXPECT_EQ(msgs.texts(), QStringList{standsEarlierText(QStringLiteral("2 VA diposting"))});
  EXPECT_EQ(count(staged), 2);
  EXPECT_EQ(again.txtJumlah2->text(), QStringLiteral("2"));
  again.cmdCreate->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Create VA Sukses"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM va_master"), 2);
  // its outcome known and forgotten, the next opening empties the clerk's staging as always
  EXPECT_TRUE(EntryBook::instance().entries().isEmpty());
  frmVaKolektif third;
  third.Form_Load();
  EXPECT_EQ(count(staged), 0);
}

// A posting not known keeps its rows at the form's next opening; once its outcome was told (the
// main window's look finds it stood), it is gone from the clerk's book and the next opening empties
// the clerk's staging: a told posting's rows are done.
TEST_F(VaEntryKey, TheCollectiveFormEmptiesTheRowsOfAPostingOnceItWasTold) {
  noNumbers();
  EntryBook::instance().open(place_.clerk, place_.server, place_.file);
  const QString staged = QStringLiteral("SELECT COUNT(*) FROM temp_va_kolektif WHERE va_reg_alias = 'admin'");
  auto open = [] {
    frmVaKolektif w;
    w.Form_Load();
  };
  {
    VaKolektifService svc(KoneksiUtama(), session().xUserAlias);
    PostingEntry window(VaKolektifService::kPostKind, VaKolektifService::postWhere());
    ServiceOutcome o;
    {
      StatementBound bound(loss_.boundMs);
      loss_.arm();
      o = svc.post({studentOf(0), studentOf(1)}, kPrefix, kExpired, QStringLiteral("SPP"), nullptr, &window);
    }
    loss_.waitBack();
    ASSERT_EQ(o.kind, ServiceOutcome::NotKnown) << o.message.toStdString();
  }
  open();
  EXPECT_EQ(count(staged), 2) << "the rows of a posting not known were emptied";
  const QStringList told = EntryBook::instance().resolve(KoneksiUtama().openArgs(), QDeadlineTimer(10000));
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(QStringLiteral("sudah tersimpan"))) << told[0].toStdString();
  open();
  EXPECT_EQ(count(staged), 0) << "the rows of a told posting were kept";
}
