// The teller's posting when the answer to its commit is lost: a network between the program and
// the server (CutProxy) breaks at the answer of the statement that makes the posting stand, for
// some seconds (dropped: sockets closed and new ones refused; or gone silent). Within the action's
// bound the look-up finds the posting and the clerk is told it stood, once; past the bound the
// clerk reads that the outcome is not known, and a second press of the same entry once the network
// is back finds the first posting and posts nothing. Through the service and through the window.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "LedgerCheck.h"
#include "LostAnswer.h"
#include "TransFixture.h"
#include "core/ui/EntryQuestion.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/report/Report.h"
#include "core/ui/ListView.h"
#include "core/ui/PickerDialog.h"
#include "support/CutProxy.h"
#include "support/MessageScript.h"
#include "transactions/Register.h"
#include "transactions/TellerService.h"
#include "transactions/frmTabTrans.h"
#include "transactions/frmTabTransBrowse.h"

using namespace TransFixture;
using namespace LostAnswer;

namespace {

const QDate kHari(2024, 5, 10);

TellerInput teller(const QString& kode, qint64 amount, const QString& ob = {}) {
  TellerInput in;
  in.kantor = QStringLiteral("01");
  in.rekening = kA;
  in.nasabah = kCifA;
  in.kode = kode;
  const bool setor = kode == "01" || kode == "13";
  in.setor = setor ? QString::number(amount) : QStringLiteral("0");
  in.tarik = setor ? QStringLiteral("0") : QString::number(amount);
  in.biaya = QStringLiteral("0");
  in.saldoAkhir = QStringLiteral("0");
  in.obRekening = ob;
  in.tanggal = kHari;
  in.alias = QStringLiteral("kasir");
  return in;
}

// The key a posting was written under, found by what it stands under.
QString keyOf(const QString& result) {
  return TestDb::scalar("SELECT entri_kunci FROM set_entri WHERE entri_hasil = ?", {result}).toString();
}

class TellerLostAnswer : public TransTest {
protected:
  void SetUp() override {
    TransTest::SetUp();
    addLeg("0101202401010001", kA, QDate(2024, 1, 1), 100000, 0, 1);
    addLeg("0101202401010002", kB, QDate(2024, 1, 1), 5000, 0, 1);
    proxy_ = std::make_unique<CutProxy>(TestDb::socket().toUtf8());
  }
  void TearDown() override {
    KoneksiUtama().Close();
    KoneksiUtama().setGuardTransactions(false);
    proxy_.reset();
    LedgerCheck::expectStoredBalancesAsRecomputed();
    TransTest::TearDown();
  }
  std::unique_ptr<CutProxy> proxy_;
};

// The network back within the action's bound: the look-up finds the posting, the clerk's outcome
// is a success, the legs stand once, and the window's next entry gets a new key.
TEST_F(TellerLostAnswer, FoundWithinTheBoundPostedOnce) {
  struct Case {
    const char* name;
    bool guarded;
    QByteArray commit;
    CutProxy::Mode mode;
    int downMs;
    QString kode;
  };
  const Case cases[] = {
      {"folded, dropped 3 s", false, kFoldedCommit, CutProxy::Drop, 3000, "01"},
      {"folded, silent 2 s", false, kFoldedCommit, CutProxy::Silent, 2000, "02"},
      {"statement by statement, dropped 2 s, a transfer", true, kGuardedCommit, CutProxy::Drop, 2000, "14"},
      {"statement by statement, silent 2 s", true, kGuardedCommit, CutProxy::Silent, 2000, "01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryBook::instance().close();  // each case a day of its own: nothing told before it
    openThrough(*proxy_, ProgramThroughProxy::kLockWait, c.guarded);
    PostingEntry entry(Teller::kEntryKind, Teller::kEntryWhere);
    const TellerInput in = teller(c.kode, 7000, c.kode == "14" ? kB : QString());
    const QStringList before = legKeys();
    const qint64 saldoA = stored(kA), saldoB = stored(kB);
    const int breaks = proxy_->breaks();
    proxy_->armAt(atCommit(c.commit), c.mode, c.downMs);
    const PostingResult r = Teller::post(KoneksiUtama(), in, &entry);
    EXPECT_EQ(proxy_->breaks(), breaks + 1);  // the answer was lost
    ASSERT_EQ(r.outcome.kind, ServiceOutcome::Done) << r.outcome.message.toStdString();
    EXPECT_FALSE(r.outcome.earlier);
    const QStringList posted = newKeys(before);
    EXPECT_EQ(r.keys, posted);  // what the slip prints is what stands
    EXPECT_EQ(posted.size(), c.kode == "14" ? 2 : 1);
    // the key the press made of its figures stands with the posting, once
    const QString key = keyOf(posted.join(", "));
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM set_entri WHERE entri_hasil = ?", {posted.join(", ")}), 1);
    EXPECT_NE(entry.key(), key);  // known: the next entry gets a key of its own
    EXPECT_FALSE(entry.pending());
    const qint64 change = c.kode == "01" ? 7000 : -7000;
    EXPECT_EQ(stored(kA), saldoA + change);
    EXPECT_EQ(stored(kB), saldoB + (c.kode == "14" ? 7000 : 0));
    EXPECT_EQ(stored(kA), legsSum(kA));
    EXPECT_EQ(stored(kB), legsSum(kB));
    bringBack(*proxy_);
  }
}

// The key costs a posting no statement of its own: the posting's commit call writes it in its trip
// (on a connection that guards its transactions, one statement of its own).
TEST_F(TellerLostAnswer, TheKeyCostsThePostingOneStatement) {
  openThrough(*proxy_);
  PostingEntry entry(Teller::kEntryKind, Teller::kEntryWhere);
  const auto all = [](const QByteArray&) { return true; };
  const auto statementsOf = [&](PostingEntry* e) {
    const int before = proxy_->seen(all);
    EXPECT_TRUE(Teller::post(KoneksiUtama(), teller("01", 7000), e).ok());
    return proxy_->seen(all) - before;
  };
  struct Case {
    const char* what;
    bool guarded;
    int statements;  // the key's own
  } cases[] = {{"folded: written by the commit's call", false, 0}, {"statement by statement", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openThrough(*proxy_, ProgramThroughProxy::kLockWait, c.guarded);
    // a cluster node guards its transactions whatever was asked: statement by statement there
    const bool guarded = KoneksiUtama().guardsTransactions();
    const int statements = guarded ? 1 : c.statements;
    const int writes = proxy_->seen(CutProxy::containing("olvenix_entri_tulis"));
    const int commitsWithKey = proxy_->seen(CutProxy::containing("PostingCommitEntri("));
    statementsOf(nullptr);  // each road's statements prepared once
    statementsOf(&entry);
    EXPECT_EQ(statementsOf(&entry) - statementsOf(nullptr), statements);
    EXPECT_EQ(proxy_->seen(CutProxy::containing("olvenix_entri_tulis")) - writes, 2 * statements);
    EXPECT_EQ(proxy_->seen(CutProxy::containing("PostingCommitEntri(")) - commitsWithKey, guarded ? 0 : 2);
  }
}

// The counter top-up posts the same way: its answer lost past the bound, then found by the same
// entry pressed again.
TEST_F(TellerLostAnswer, TopupNotKnownThenFoundByTheSamePress) {
  openThrough(*proxy_);
  PostingEntry entry(Teller::kTopupEntryKind, Teller::kEntryWhere);
  TopupInput in;
  in.kantor = QStringLiteral("01");
  in.rekening = kA;
  in.nasabah = kCifA;
  in.kode = QStringLiteral("01");
  in.setor = QStringLiteral("7000");
  in.tanggal = kHari;
  in.alias = QStringLiteral("kasir");
  const QStringList before = legKeys();
  proxy_->armAt(atCommit(kFoldedCommit), CutProxy::Drop, ProgramThroughProxy::pastTheLookDroppedMs(2000));
  PostingResult r;
  {
    StatementBound bound(2000);
    r = Teller::postTopup(KoneksiUtama(), in, &entry);
  }
  EXPECT_EQ(r.outcome.kind, ServiceOutcome::NotKnown) << r.outcome.message.toStdString();
  const QStringList first = newKeys(before);
  ASSERT_EQ(first.size(), 1);
  bringBack(*proxy_);
  const PostingResult again = Teller::postTopup(KoneksiUtama(), in, &entry);
  ASSERT_TRUE(again.ok()) << again.outcome.message.toStdString();
  EXPECT_TRUE(again.outcome.earlier);
  EXPECT_EQ(again.keys, first);
  EXPECT_EQ(newKeys(before), first);
  EXPECT_EQ(stored(kA), 107000);
}

// The network down past the action's bound: the outcome is not known (the program's words, with
// where to see it), the entry keeps its key; once the network is back, the same entry pressed
// again finds the first posting (its keys, for the slip) and posts nothing, whatever its checks
// under the locks would now say (the whole balance withdrawn: the second press is no refusal).
TEST_F(TellerLostAnswer, NotKnownPastTheBoundThenTheSecondPressFindsTheFirst) {
  struct Case {
    const char* name;
    bool guarded;
    QByteArray commit;
    CutProxy::Mode mode;
    int downMs;
    QString kode;
    qint64 amount;
  };
  // the statements' bound is 2 s here: a look-up after the commit's answer was lost ends within
  // it (dropped: at once) or as long again after the commit was cut (silent)
  constexpr int kBound = 2000;
  constexpr int kDropped = ProgramThroughProxy::pastTheLookDroppedMs(kBound);
  constexpr int kSilent = ProgramThroughProxy::pastTheLookSilentMs(kBound);
  const Case cases[] = {
      {"folded, dropped, a deposit", false, kFoldedCommit, CutProxy::Drop, kDropped, "01", 7000},
      {"folded, silent, the whole balance withdrawn", false, kFoldedCommit, CutProxy::Silent, kSilent, "02", 100000},
      {"statement by statement, dropped, a transfer", true, kGuardedCommit, CutProxy::Drop, kDropped, "14", 7000},
      {"statement by statement, silent, a deposit", true, kGuardedCommit, CutProxy::Silent, kSilent, "01", 7000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryBook::instance().close();  // each case a day of its own: nothing told before it
    TestDb::exec("DELETE FROM data_tabungan_trans WHERE trans_id NOT IN ('0101202401010001', '0101202401010002')");
    TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kA});
    TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kB});
    openThrough(*proxy_, ProgramThroughProxy::kLockWait, c.guarded);
    PostingEntry entry(Teller::kEntryKind, Teller::kEntryWhere);
    const TellerInput in = teller(c.kode, c.amount, c.kode == "14" ? kB : QString());
    entry.enter(Teller::entryFigures(in), {});  // the key its figures take
    const QString drawn = entry.key();
    const QStringList before = legKeys();
    proxy_->armAt(atCommit(c.commit), c.mode, c.downMs);
    PostingResult r;
    {
      StatementBound bound(kBound);
      r = Teller::post(KoneksiUtama(), in, &entry);
    }
    EXPECT_TRUE(proxy_->down());  // told before the network came back
    EXPECT_EQ(r.outcome.kind, ServiceOutcome::NotKnown) << r.outcome.message.toStdString();
    EXPECT_EQ(r.outcome.message, notKnownText(Teller::kEntryWhere));
    EXPECT_TRUE(entry.pending());
    const QStringList first = newKeys(before);  // it stood all the same
    ASSERT_EQ(first.size(), c.kode == "14" ? 2 : 1);
    const QString key = entry.key();  // kept: the one it stood under
    EXPECT_EQ(key, drawn);
    EXPECT_EQ(entryResult(key).toString(), first.join(", "));

    bringBack(*proxy_);
    const PostingResult again = Teller::post(KoneksiUtama(), in, &entry);
    ASSERT_EQ(again.outcome.kind, ServiceOutcome::Done) << again.outcome.message.toStdString();
    EXPECT_TRUE(again.outcome.earlier);
    EXPECT_EQ(again.outcome.message, first.join(", "));
    EXPECT_EQ(again.keys, first);
    EXPECT_EQ(newKeys(before), first);  // one posting, not two
    EXPECT_FALSE(entry.pending());
    EXPECT_NE(entry.key(), key);
    EXPECT_EQ(stored(kA), legsSum(kA));
    EXPECT_EQ(stored(kB), legsSum(kB));
    EXPECT_EQ(stored(kA), 100000 + (c.kode == "01" ? c.amount : -c.amount));

    // the next entry of the window, the same figures: asked first (it stood today); "Ya" is a
    // deposit of its own
    if (c.kode == "01") {
      int asked = 0;
      PostingEntry::setStoodAgainQuestion([&](const QString&) {
        ++asked;
        return true;
      });
      ASSERT_TRUE(Teller::post(KoneksiUtama(), in, &entry).ok());
      PostingEntry::setStoodAgainQuestion(nullptr);
      EXPECT_EQ(asked, 1);
      EXPECT_EQ(newKeys(before).size(), 2);
    }
  }
}

// A key the look-up closed (nothing stood under it: the network came back before the commit
// reached the server... here the key closed by hand as a look-up closes it) is given up for a new
// one: the entry posts.
TEST_F(TellerLostAnswer, AKeyClosedByALookUpPostsUnderANewKey) {
  openThrough(*proxy_);
  PostingEntry entry(Teller::kEntryKind, Teller::kEntryWhere);
  // the whole balance and one more, not known
  entry.enter(Teller::entryFigures(teller("02", 100001)), {});
  entry.notKnown();
  const QString closed = entry.key();
  TestDb::exec("INSERT INTO set_entri (entri_kunci, entri_jenis, entri_hasil) VALUES (?, 'teller', NULL)", {closed});
  const QStringList before = legKeys();
  // pressed again: refused under the locks, the closed key not taken for a first posting
  const PostingResult refused = Teller::post(KoneksiUtama(), teller("02", 100001), &entry);
  EXPECT_EQ(refused.outcome.kind, ServiceOutcome::Refused);
  EXPECT_EQ(refused.outcome.message, "Saldo akhir kurang dari nol");
  // a deposit under the same closed key (a look-up closed it while the clerk corrected nothing)
  entry.enter(Teller::entryFigures(teller("01", 7000)), {});
  entry.notKnown();
  TestDb::exec("INSERT INTO set_entri (entri_kunci, entri_jenis, entri_hasil) VALUES (?, 'teller', NULL)",
               {entry.key()});
  const PostingResult r = Teller::post(KoneksiUtama(), teller("01", 7000), &entry);
  ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
  EXPECT_FALSE(r.outcome.earlier);
  EXPECT_EQ(newKeys(before).size(), 1);
  EXPECT_TRUE(entryResult(closed).isNull());
}

// The account picker as far as its pick goes: it hands back the first student's account.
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

class TellerLostAnswerWindow : public TellerLostAnswer {
protected:
  void SetUp() override {
    TellerLostAnswer::SetUp();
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
    TellerLostAnswer::TearDown();
  }
  // Office 01, the account picked, code 01, 7,000 typed: the clerk's keys.
  static void enterDeposit(frmTabTrans& f) {
    QTest::keyClicks(f.txtKdKantor, "01");
    QTest::mouseClick(f.cmdCari, Qt::LeftButton);
    ASSERT_EQ(f.txtNoRekening->text(), kA);
    QTest::keyClicks(f.txtKdJenis, "01");
    QTest::keyClicks(f.txtJumlahSetor, "7000");
    ASSERT_EQ(f.txtJumlahSetor->text(), "7.000");
  }
};

// The network drops at the answer of the deposit's commit and comes back 15 s later (a switch
// restarting), within the bound of the program's own lock wait: the clerk reads "Validasi Sukses"
// once, one leg of 7,000 stands, the form is cleared.
TEST_F(TellerLostAnswerWindow, DroppedFor15SecondsTheClerkReadsSuccessOnce) {
  openThrough(*proxy_, DbOptions::kDefaultLockWait);
  frmTabTrans f;
  f.show();
  enterDeposit(f);
  const QStringList before = legKeys();
  MessageScript msgs;
  msgs.answer(false);  // no slip
  proxy_->armAt(atCommit(kFoldedCommit), CutProxy::Drop, 15000);
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(proxy_->breaks(), 1);
  EXPECT_EQ(msgs.texts(), (QStringList{"Validasi Sukses", "Apakah akan mencetak validasi?"}));
  EXPECT_EQ(newKeys(before).size(), 1);
  EXPECT_EQ(stored(kA), 107000);
  EXPECT_EQ(f.txtNoRekening->text(), "");
  EXPECT_EQ(f.txtJumlahSetor->text(), "0");
}

// Past the bound (3 s here), dropped past the look-up or silent past it (the commit cut at 3 s,
// the look-up 3 s more): the clerk reads the program's words that the outcome is not known and where to see it, the form stays filled;
// Validasi again once the network is back: "stood already" with the number, the slip offered,
// no second leg, the form cleared.
TEST_F(TellerLostAnswerWindow, PastTheBoundNotKnownThenValidasiAgainSaysItStood) {
  struct Case {
    const char* name;
    CutProxy::Mode mode;
    int downMs;
  };
  const Case cases[] = {{"dropped past the look", CutProxy::Drop, ProgramThroughProxy::pastTheLookDroppedMs()},
                        {"silent past the look", CutProxy::Silent, ProgramThroughProxy::pastTheLookSilentMs()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryBook::instance().close();  // each case a day of its own: nothing told before it
    openThrough(*proxy_, 1);
    frmTabTrans f;
    f.show();
    enterDeposit(f);
    const QStringList before = legKeys();
    const qint64 saldo = stored(kA);
    MessageScript msgs;
    proxy_->armAt(atCommit(kFoldedCommit), c.mode, c.downMs);
    {
      StatementBound bound(ProgramThroughProxy::kBoundMs);
      QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
    }
    EXPECT_TRUE(proxy_->down());
    EXPECT_EQ(msgs.texts(), QStringList{notKnownText("Browse Transaksi Simpanan")});
    EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
    EXPECT_EQ(f.txtNoRekening->text(), kA);  // the form as it was
    EXPECT_EQ(f.txtJumlahSetor->text(), "7.000");
    const QStringList first = newKeys(before);
    ASSERT_EQ(first.size(), 1);  // it stood

    bringBack(*proxy_);
    msgs.clear();
    msgs.answer(false);  // no slip
    QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), (QStringList{standsEarlierText(first.first()), "Apakah akan mencetak validasi?"}));
    EXPECT_EQ(newKeys(before), first);
    EXPECT_EQ(stored(kA), saldo + 7000);
    EXPECT_EQ(f.txtNoRekening->text(), "");
    EXPECT_EQ(f.txtJumlahSetor->text(), "0");

    // the next deposit of the same figures asks first (it stood today); "Ya" is an entry of its own
    EntryQuestion::install();
    enterDeposit(f);
    msgs.clear();
    msgs.answer(true);
    msgs.answer(false);
    QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
    PostingEntry::setStoodAgainQuestion(nullptr);
    EXPECT_TRUE(msgs.texts().value(0).contains(QLatin1String("sudah tersimpan hari ini pukul")))
        << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(msgs.texts().value(1), "Validasi Sukses");
    EXPECT_EQ(newKeys(before).size(), 2);
  }
}

// The browser's Validasi whose answer is lost past the bound: the program's words, the list as it
// was; the list read again shows the row validated (the first press stood), and Validasi pressed
// again on it says it stood instead of refusing; a cancellation whose answer comes back within the
// bound is a plain success.
TEST_F(TellerLostAnswerWindow, BrowserValidasiNotKnownThenPressedAgainSaysItStood) {
  addLeg("B2", kA, kHari, 250000, 0, 0, "01", "2024-05-10 08:01:00");
  openThrough(*proxy_);
  frmTabTransBrowse b;
  QTest::mouseClick(b.cmdPreview, Qt::LeftButton);
  ASSERT_EQ(b.ListView1->rowCount(), 1);
  b.ListView1->setCurrentRow(0);
  ASSERT_EQ(b.ListView1->cell(0, 9), "Simpan");
  MessageScript msgs;
  proxy_->armAt(atCommit(kPlainCommit), CutProxy::Drop, ProgramThroughProxy::pastTheLookDroppedMs(2000));
  {
    StatementBound bound(2000);  // the look-up ends within it
    QTest::mouseClick(b.cmdValidasi, Qt::LeftButton);
  }
  EXPECT_TRUE(proxy_->down());
  EXPECT_EQ(msgs.texts(),
            (QStringList{"Apakah yakin akan memvalidasi data ini?", notKnownText("Browse Transaksi Simpanan")}));
  EXPECT_EQ(b.ListView1->cell(0, 9), "Simpan");  // not read again while the network is down
  EXPECT_EQ(TestDb::scalar("SELECT trans_status FROM data_tabungan_trans WHERE trans_id = 'B2'").toInt(), 1);

  bringBack(*proxy_);
  QTest::mouseClick(b.cmdPreview, Qt::LeftButton);
  b.ListView1->setCurrentRow(0);
  EXPECT_EQ(b.ListView1->cell(0, 9), "Validasi");
  msgs.clear();
  QTest::mouseClick(b.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), (QStringList{"Apakah yakin akan memvalidasi data ini?", standsEarlierText("B2")}));
  EXPECT_EQ(b.txtJumlahMasuk->text(), "250.000");  // read again, validated
  // once told, Validasi on the row asks first (it stood today); asked for again, the row is as any
  // validated row: Validasi refuses it
  EntryQuestion::install();
  msgs.clear();
  QTest::mouseClick(b.cmdValidasi, Qt::LeftButton);
  PostingEntry::setStoodAgainQuestion(nullptr);
  ASSERT_EQ(msgs.count(), 2) << msgs.texts().join(" | ").toStdString();
  EXPECT_TRUE(msgs.texts()[0].startsWith(QLatin1String("Validasi transaksi B2 sudah tersimpan hari ini")))
      << msgs.texts()[0].toStdString();
  EXPECT_EQ(msgs.texts()[1], "Data tidak dapat divalidasi!");

  // the cancellation's answer lost for 2 s: found, "Data telah dihapus" once
  b.ListView1->setCurrentRow(0);
  msgs.clear();
  proxy_->armAt(atCommit(kPlainCommit), CutProxy::Drop, 2000);
  QTest::mouseClick(b.cmdBatal, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), (QStringList{"Apakah yakin akan membatalkan data ini?", "Data telah dihapus"}));
  EXPECT_EQ(TestDb::scalar("SELECT trans_status FROM data_tabungan_trans WHERE trans_id = 'B2'").toInt(), 9);
  EXPECT_EQ(stored(kA), 100000);
}

}  // namespace
