// One deadline for a press: a teller's posting whose commit the server never answers gives the
// clerk the word within a statement's bound of the press (the lock wait and 10 s), the look-up
// after the lost answer inside it; and a balance the teller could not read is neither shown nor
// judged: Validasi reads it again.
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "LedgerCheck.h"
#include "LostAnswer.h"
#include "TransFixture.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/report/Report.h"
#include "core/ui/PickerDialog.h"
#include "support/CutProxy.h"
#include "support/MessageScript.h"
#include "transactions/Register.h"
#include "transactions/TellerService.h"
#include "transactions/frmTabTrans.h"

using namespace TransFixture;
using namespace LostAnswer;

namespace {

const QDate kHari(2024, 5, 10);
constexpr int kWait = 2;  // seconds: a statement's bound is this and DbConnection::kAnswerMarginSeconds
constexpr qint64 kBoundMs = (kWait + DbConnection::kAnswerMarginSeconds) * 1000;

TellerInput deposit(qint64 amount) { return TransFixture::depositInto(amount, kHari); }

int legsOf(const QString& rekening) {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_rekening = ?"), {rekening});
}

class PressDeadline : public TransTest {
protected:
  void SetUp() override {
    TransTest::SetUp();
    addLeg("0101202401010001", kA, QDate(2024, 1, 1), 100000, 0, 1);
    proxy_ = std::make_unique<CutProxy>(TestDb::socket().toUtf8());
  }
  void TearDown() override {
    KoneksiUtama().Close();
    proxy_.reset();
    LedgerCheck::expectStoredBalancesAsRecomputed();
    TransTest::TearDown();
  }
  std::unique_ptr<CutProxy> proxy_;
};

// The commit reaches the server and the network goes silent past the bound. The clerk reads that
// the outcome is not known within the bound of the press (the commit waits for its answer until the
// look-up's share of the bound is left, and the look-up ends at the bound), not the bound and a
// look-up after it; the network back, the same entry's second press finds the first posting.
TEST_F(PressDeadline, ASilentCommitGivesItsWordWithinTheBoundOfThePress) {
  struct Case {
    const char* name;
    bool guarded;
    QByteArray commit;
  };
  const Case cases[] = {{"folded", false, kFoldedCommit}, {"statement by statement", true, kGuardedCommit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryBook::instance().close();  // each case a day of its own: nothing told before it
    openThrough(*proxy_, kWait, c.guarded);
    const int legs = legsOf(kA);
    const qint64 saldo = stored(kA);
    PostingEntry entry(Teller::kEntryKind, Teller::kEntryWhere);
    proxy_->armAt(atCommit(c.commit), CutProxy::Silent, int(kBoundMs) + 6000);
    QElapsedTimer press;
    press.start();
    const PostingResult lost = Teller::post(KoneksiUtama(), deposit(7000), &entry);
    const qint64 tookMs = press.elapsed();
    EXPECT_EQ(lost.outcome.kind, ServiceOutcome::NotKnown) << lost.outcome.message.toStdString();
    EXPECT_LT(tookMs, kBoundMs + 1500) << "the look-up ran past the press's bound";
    EXPECT_TRUE(entry.pending());
    bringBack(*proxy_);
    const PostingResult again = Teller::post(KoneksiUtama(), deposit(7000), &entry);
    ASSERT_TRUE(again.ok()) << again.outcome.message.toStdString();
    EXPECT_TRUE(again.outcome.earlier);
    EXPECT_EQ(legsOf(kA), legs + 1);
    EXPECT_EQ(stored(kA), saldo + 7000);
    EXPECT_EQ(stored(kA), legsSum(kA));
  }
}

// The account picker as far as its pick goes: the first student's account.
void fakeAccountPicker() {
  ScreenRegistry::instance().addModal(
      QStringLiteral("frmTabCari"),
      ScreenRegistry::Factory([](QWidget* p, const ScreenArgs&) -> QDialog* { return new PickerDialog(p); }));
  ScreenRegistry::instance().setModalRunner([](QDialog* d) {
    auto* picker = qobject_cast<PickerDialog*>(d);
    if (!picker) return;
    QStringList row(13);
    using namespace PickedAccount;
    row[NasabahID] = kCifA;
    row[Rekening] = kA;
    row[Alternatif] = "0110100001";
    row[Nama] = "Ahmad Fauzi";
    row[Alamat] = "Jl. Mawar 1";
    row[Produk] = "01 : TABUNGAN SANTRI";
    row[Kelas] = "P-7A";
    picker->take(row);
  });
}

class UnreadBalance : public PressDeadline {
protected:
  void SetUp() override {
    PressDeadline::SetUp();
    registerTransactionScreens();
    fakeAccountPicker();
    Clock::setNow(QDateTime(kHari, QTime(9, 0)));
    session().xTanggalKerja = QStringLiteral("10-05-2024");
    session().xUserAlias = QStringLiteral("kasir");
    Report::setHandler([](const ReportDocument&, ReportOutput) { return true; });
  }
  void TearDown() override {
    Report::clearHandler();
    ScreenRegistry::instance().setModalRunner(nullptr);
    PressDeadline::TearDown();
  }
};

// The network drops while the teller takes the account: its balance (100,000) cannot be read. The
// form shows no opening balance and no closing one (neither 0 nor another account's figure), and a
// withdrawal is not judged on a figure not read: the network back, Validasi reads the balance again
// and judges the withdrawal on it: 150,000 would leave less than nothing and is refused, nothing
// posted, the form showing the figures it was judged on; 60,000 leaves 40,000 and posts once (the
// form then empty for the next entry).
TEST_F(UnreadBalance, ABalanceNotReadIsNotShownAndValidasiReadsItAgain) {
  struct Case {
    const char* tarik;
    QStringList said;
    const char* awal;  // what the form shows after Validasi
    const char* akhir;
    qint64 saldo;
    int legs;
  };
  const Case cases[] = {
      {"150000", {"Saldo akhir kurang dari nol"}, "100.000", "-50.000", 100000, 1},
      {"60000", {"Validasi Sukses", "Apakah akan mencetak validasi?"}, "0", "0", 40000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tarik);
    openThrough(*proxy_, kWait);
    frmTabTrans f;
    f.show();
    QTest::keyClicks(f.txtKdKantor, "01");
    MessageScript msgs;
    msgs.answer(false);  // no slip
    proxy_->breakNow(CutProxy::Drop, 3000);
    QTest::mouseClick(f.cmdCari, Qt::LeftButton);
    ASSERT_EQ(f.txtNoRekening->text(), kA);
    // the read's failure said in the program's words
    EXPECT_TRUE(msgs.texts().contains(connectionLostText()) || msgs.texts().contains(cannotConnectText()))
        << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(f.txtSaldoAwal->text(), "");
    QTest::keyClicks(f.txtKdJenis, "02");
    QTest::keyClicks(f.txtJumlahTarik, c.tarik);
    EXPECT_EQ(f.txtSaldoAkhir->text(), "");  // not judged on a figure not read
    bringBack(*proxy_);
    msgs.clear();
    QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), c.said);
    EXPECT_EQ(f.txtSaldoAwal->text(), c.awal);
    EXPECT_EQ(f.txtSaldoAkhir->text(), c.akhir);
    EXPECT_EQ(stored(kA), c.saldo);
    EXPECT_EQ(legsOf(kA), c.legs);
    EXPECT_EQ(stored(kA), legsSum(kA));
    KoneksiUtama().Close();
  }
}

}  // namespace
