// Opening a savings account whose answer is lost belongs to the clerk, not to the editor: the same
// figures entered again (the same editor, a new one, after the program started again) find the
// account it opened and never open a second; the next student's account is opened as its own.
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>

#include "AccountFixture.h"
#include "accounts/AccountService.h"
#include "accounts/frmTabMaster.h"
#include "bills/ThroughProxy.h"
#include "core/Session.h"
#include "core/db/AccountNumber.h"
#include "core/main/ScreenRegistry.h"
#include "support/EntryRoads.h"
#include "support/MessageScript.h"
#include "support/PickerStandIn.h"

namespace {

const auto kCommit = [](const QByteArray& sql) { return sql.trimmed() == "COMMIT"; };

AccountInput opening(const QString& nasabah) {
  AccountInput in;
  in.kantor = QStringLiteral("01");
  in.nasabah = nasabah;
  in.produk = QStringLiteral("01");
  in.pemilik = QStringLiteral("1");
  in.kolektor = QStringLiteral("01001");
  in.bungaMetode = QStringLiteral("1");
  in.status = QStringLiteral("1");
  in.tglBuka = QDate(2024, 5, 6);
  in.setoranMinimal = QStringLiteral("50.000");
  in.saldoMinimal = QStringLiteral("10.000");
  in.adminBulanan = QStringLiteral("1.500");
  in.saldoMinBunga = QStringLiteral("0");
  in.bungaPersen = QStringLiteral("2,5");
  in.vaAdmin = QStringLiteral("0");
  in.syahriah = QStringLiteral("350.000");
  in.syahriah2 = QStringLiteral("0");
  return in;
}

QString accountOf(const QString& nasabah) {
  return TestDb::scalar(QStringLiteral("SELECT MIN(tab_rekening) FROM data_tabungan_master WHERE tab_nasabah = ?"),
                        {nasabah})
      .toString();
}

class AccountEntryKey : public AccountTest {
protected:
  void SetUp() override {
    AccountTest::SetUp();
    net_ = std::make_unique<ThroughProxy>();
    place_ = {session().xUserAlias, EntryBook::serverOf(KoneksiUtama().openArgs()),
              dir_.filePath(QStringLiteral("entri/admin.json"))};
    loss_.arm = [this] { net_->proxy.armAt(kCommit, CutProxy::Drop, 9000); };
    loss_.waitBack = [this] { net_->backNow(); };
  }
  void TearDown() override {
    ScreenRegistry::instance().setModalRunner(nullptr);
    EntryBook::instance().close();
    net_.reset();
    AccountTest::TearDown();
  }
  QTemporaryDir dir_;
  std::unique_ptr<ThroughProxy> net_;
  EntryRoads::Loss loss_;
  EntryRoads::Book place_;
};

}  // namespace

TEST_F(AccountEntryKey, EachWayTheEntryIsMetAgain) {
  // The boxes' dots are no figure of their own: "50.000" and "50000" are one entry.
  AccountInput plain = opening(QStringLiteral("01.1.00001"));
  plain.setoranMinimal = QStringLiteral("50000");
  EXPECT_EQ(AccountService::entryFigures(plain, QStringLiteral("admin")),
            AccountService::entryFigures(opening(QStringLiteral("01.1.00001")), QStringLiteral("admin")));

  EntryRoads::Road r;
  r.name = "savings account (AccountService insert)";
  r.kind = AccountService::kEntryKind;
  r.where = AccountService::entryWhere();
  r.reset = [] { TestDb::exec(QStringLiteral("DELETE FROM data_tabungan_master")); };
  r.press = [](PostingEntry* entry, int figures) {
    AccountService svc(KoneksiUtama(), session());
    // the other entry: the next student's account
    return svc.save(QStringLiteral("tambah"),
                    opening(figures == 0 ? QStringLiteral("01.1.00001") : QStringLiteral("01.1.00002")), nullptr,
                    entry);
  };
  r.written = [] { return qint64(AccountFixture::accounts()); };
  r.standsUnder = [] { return AccountNumber::standsUnderText(accountOf(QStringLiteral("01.1.00001"))); };
  for (EntryRoads::Case c : {EntryRoads::Case::SameAgain, EntryRoads::Case::Another, EntryRoads::Case::NewWindow,
                             EntryRoads::Case::Restart}) {
    EntryRoads::walk(c, r, loss_, place_);
    // one account: once told that it stood, the same figures ask first, and "Tidak" opens none
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_master WHERE tab_nasabah = "
                                           "'01.1.00001'")),
              1);
  }
}

// Through the editor by keys: the opening not known; the editor closed says so; a new editor
// with the same boxes is told the account stood (with its number) and opens none.
TEST_F(AccountEntryKey, TheEditorFindsTheOpeningInANewWindow) {
  session().xKantor = QStringLiteral("01");
  EntryBook::instance().open(place_.clerk, place_.server, place_.file);
  // the customer search hands back the first student
  QString mode;
  pickerHandsBack(QStringLiteral("frmNasabahCari"),
                  {"", "01.1.00001", "01", "01100001", "Ahmad Fauzi", "Jl. Mawar 1", "1", "ANGGOTA", "", "1A ULA"},
                  &mode);
  auto fill = [](frmTabMaster& f) {
    f.view = QStringLiteral("tambah");
    f.Form_Load();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.cmdCari->setFocus();
    QTest::keyClick(f.cmdCari, Qt::Key_Space);
    ASSERT_EQ(f.txtKode->text(), QStringLiteral("01.1.00001"));
    QTest::keyClicks(f.txtKdProduk, QStringLiteral("01"));
    QTest::keyClicks(f.txtKdPemilik, QStringLiteral("1"));
    QTest::keyClicks(f.txtKdKolektor, QStringLiteral("01001"));
  };
  MessageScript msgs;
  {
    frmTabMaster f;
    fill(f);
    {
      StatementBound bound(loss_.boundMs);
      loss_.arm();
      f.cmdSimpan->setFocus();
      QTest::keyClick(f.cmdSimpan, Qt::Key_Space);
    }
    EXPECT_EQ(msgs.texts(), QStringList{notKnownText(AccountService::entryWhere())});
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.txtNoRekening->text().isEmpty());
    EXPECT_EQ(AccountFixture::accounts(), 1);
    loss_.waitBack();
    msgs.clear();
    f.cmdKeluar->setFocus();
    QTest::keyClick(f.cmdKeluar, Qt::Key_Space);
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_TRUE(
        msgs.last().startsWith(QStringLiteral("Hasil penyimpanan Rekening baru produk 01 untuk nasabah "
                                              "01.1.00001")))
        << msgs.last().toStdString();
  }
  const QString rek = accountOf(QStringLiteral("01.1.00001"));
  frmTabMaster g;
  fill(g);
  msgs.clear();
  g.cmdSimpan->setFocus();
  QTest::keyClick(g.cmdSimpan, Qt::Key_Space);
  EXPECT_EQ(msgs.texts(), QStringList{standsEarlierText(AccountNumber::standsUnderText(rek))});
  EXPECT_EQ(g.result(), QDialog::Accepted);
  EXPECT_EQ(g.txtNoRekening->text(), rek);
  EXPECT_EQ(AccountFixture::accounts(), 1);
}
