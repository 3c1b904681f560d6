// A bill entry's key follows its figures and the clerk, not the window: on each bill road (the
// additional-bill desk, the master-bill desk, the register bill's payment dialog and the
// cancellation of its payment) a press whose commit answer is lost past the bound is not known;
// then (a) the same entry pressed again finds it, (b) another student's entry is posted as its
// own, with its question, (c) a new window's same entry finds it, (d) after the program ended and
// started the clerk is told what became of it, with its number, and the same entry entered again
// finds it. Nothing is posted twice; each balance stays the sum of its legs.

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "BillFixture.h"
#include "ThroughProxy.h"
#include "bills/AdditionalBills.h"
#include "bills/BillService.h"
#include "bills/MasterBills.h"
#include "bills/frmTabTagihanTrans.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"
#include "transactions/LedgerCheck.h"

using namespace BillFixture;

namespace {

// The students whose entries a road posts: the first (2,000 on Nu'man) and the next (3,000 on
// Budi), each with the money to pay.
const QString kRek[] = {kN, kB};
const QString kCif[] = {QStringLiteral("01.1.00002"), QStringLiteral("01.1.00003")};
const QString kNama[] = {QStringLiteral("Nu'man Hakim"), QStringLiteral("Budi Santoso")};
const qint64 kNominal[] = {2000, 3000};
const QString kAngka[] = {QStringLiteral("2.000"), QStringLiteral("3.000")};

// A plain COMMIT, matched whole (a session's set-up names READ-COMMITTED).
bool plainCommit(const QByteArray& sql) { return sql.trimmed() == "COMMIT"; }

// One bill road: the entries it posts (0: the first student's, 1: the next one's), one press of
// its Validasi (or Batal) with the window's entry, how often an entry stands in the road's own
// rows and in its debit legs, and what it stands under.
struct Road {
  const char* name;
  std::function<bool(const QByteArray&)> commit;  // the statement whose answer makes it stand
  QString kind, where;
  std::function<void(int)> seed;
  std::function<ServiceOutcome(int, PostingEntry*)> press;
  std::function<int(int)> rows;
  std::function<int(int)> legs;
  std::function<QString(int)> standsUnder;
  std::function<QString(int)> label;
};

void money(const QString& road, int i) {
  leg(QStringLiteral("SETOR-%1-%2").arg(road).arg(i), kRek[i], QStringLiteral("01"), 100000, 0);
}

std::vector<Road> roads() {
  std::vector<Road> out;
  // ---- the additional-bill desk (frmTabTagihanTrans)
  out.push_back(
      {"additional-bill desk", plainCommit, AdditionalBills::kEntryKind,
       AdditionalBills::kEntryWhere,
       [](int i) {
         money(QStringLiteral("T"), i);
         additionalBill(kRek[i], kNominal[i]);
       },
       [](int i, PostingEntry* e) {
         AdditionalPaymentInput in;
         in.rekening = kRek[i];
         in.cif = kCif[i];
         in.rekTujuan = kKoperasi;
         in.bayar = kAngka[i];
         in.keterangan = QStringLiteral("Tagihan - Seragam");
         in.alias = QStringLiteral("kasir");
         return AdditionalBills::pay(KoneksiUtama(), in, e).outcome;
       },
       [](int i) {
         return TestDb::count(
             QStringLiteral("SELECT COUNT(*) FROM data_tagihan_trans WHERE trans_rekening = ? AND trans_status = 1"),
             {kRek[i]});
       },
       [](int i) {
         return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_rekening = ? "
                                             "AND trans_kode = '14' AND trans_id LIKE 'TGH%' "
                                             "AND trans_status IN (0, 1)"),
                              {kRek[i]});
       },
       [](int i) {
         return QStringLiteral("No. Bayar ") +
                TestDb::scalar(QStringLiteral("SELECT trans_kode FROM data_tagihan_trans WHERE trans_rekening = ?"),
                               {kRek[i]})
                    .toString();
       },
       [](int i) { return QStringLiteral("Bayar tagihan tambahan %1 dari %2").arg(kAngka[i], kRek[i]); }});
  // ---- the master-bill desk (frmTagihanTrans)
  auto master = std::make_shared<std::vector<QString>>(2);
  out.push_back(
      {"master-bill desk", CutProxy::containing("PostingCommit"), MasterBills::kEntryKind, MasterBills::kEntryWhere,
       [master](int i) {
         money(QStringLiteral("M"), i);
         (*master)[size_t(i)] = masterBill(kRek[i], kNominal[i]);
       },
       [master](int i, PostingEntry* e) {
         MasterPaymentInput in;
         in.kode = (*master)[size_t(i)];
         in.rekening = kRek[i];
         in.nasabah = kCif[i];
         in.nama = kNama[i];
         in.rekTujuan = kKoperasi;
         in.keterangan = QStringLiteral("Bayar -> Ziarah");
         in.sisa = kAngka[i];  // as the desk read it before the first press
         in.bayar = kAngka[i];
         in.alias = QStringLiteral("kasir");
         return MasterBills::pay(KoneksiUtama(), in, e).outcome;
       },
       [master](int i) {
         return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = ? "
                                             "AND trans_kode = '15' AND trans_status IN (0, 1)"),
                              {(*master)[size_t(i)]});
       },
       [master](int i) {
         return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = ? "
                                             "AND trans_kode = '14' AND trans_status IN (0, 1)"),
                              {(*master)[size_t(i)]});
       },
       [master](int i) { return QStringLiteral("tagihan %1, Rp %2").arg((*master)[size_t(i)], kAngka[i]); },
       [master](int i) {
         return QStringLiteral("Bayar tagihan %1 %2 dari %3").arg((*master)[size_t(i)], kAngka[i], kRek[i]);
       }});
  // ---- the register bill's payment dialog (frmTagihanBayar)
  auto reg = std::make_shared<std::vector<int>>(2);
  auto regInput = [reg](int i) {
    BillPaymentInput in;
    in.tagihanId = (*reg)[size_t(i)];
    in.rekening = kRek[i];
    in.nama = kNama[i];
    in.keterangan = QStringLiteral("Buku");
    in.rekTujuan = kKoperasi;
    in.bayar = kAngka[i];
    in.alias = QStringLiteral("kasir");
    return in;
  };
  auto receipt = [reg](int i) {
    return TestDb::scalar(QStringLiteral("SELECT bayar_trans FROM data_tagihan_bayar WHERE bayar_tagihan = ? "
                                         "ORDER BY bayar_trans LIMIT 1"),
                          {(*reg)[size_t(i)]})
        .toString();
  };
  out.push_back(
      {"register bill's payment", CutProxy::containing("PostingCommit"), QStringLiteral("bayar tagihan"),
       QStringLiteral("History Bayar tagihan ini"),
       [reg](int i) {
         money(QStringLiteral("R"), i);
         (*reg)[size_t(i)] = registerBill(kRek[i], kNominal[i]);
       },
       [regInput](int i, PostingEntry* e) { return Bills::pay(KoneksiUtama(), regInput(i), e).outcome; },
       [reg](int i) {
         return TestDb::count(
             QStringLiteral("SELECT COUNT(*) FROM data_tagihan_bayar WHERE bayar_tagihan = ? AND bayar_status = 1"),
             {(*reg)[size_t(i)]});
       },
       [reg](int i) {
         return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kode = '14' "
                                             "AND trans_status IN (0, 1) AND trans_kuitansi IN "
                                             "(SELECT bayar_trans FROM data_tagihan_bayar WHERE bayar_tagihan = ?)"),
                              {(*reg)[size_t(i)]});
       },
       [receipt](int i) { return QStringLiteral("kuitansi ") + receipt(i); },
       [regInput](int i) { return Bills::entryLabel(regInput(i)); }});
  // ---- the cancellation of a register bill's payment (Tagihan > History > "Batal "): each student's
  // bill paid first, then its payment cancelled
  auto paid = std::make_shared<std::vector<QString>>(2);
  out.push_back(
      {"register payment's cancellation", plainCommit, Bills::kCancelEntryKind, Bills::kCancelEntryWhere,
       [paid](int i) {
         money(QStringLiteral("B"), i);
         BillPaymentInput in;
         in.tagihanId = registerBill(kRek[i], kNominal[i]);
         in.rekening = kRek[i];
         in.nama = kNama[i];
         in.keterangan = QStringLiteral("Kitab");
         in.rekTujuan = kKoperasi;
         in.bayar = kAngka[i];
         in.alias = QStringLiteral("kasir");
         const BillPaymentResult p = Bills::pay(KoneksiUtama(), in);
         ASSERT_TRUE(p.ok()) << p.outcome.message.toStdString();
         (*paid)[size_t(i)] = p.kuitansi;
       },
       [paid](int i, PostingEntry* e) { return Bills::cancelPayment(KoneksiUtama(), (*paid)[size_t(i)], e); },
       // cancelled: the payment row and its debit leg at 9
       [paid](int i) {
         return TestDb::count(
             QStringLiteral("SELECT COUNT(*) FROM data_tagihan_bayar WHERE bayar_trans = ? AND bayar_status = 9"),
             {(*paid)[size_t(i)]});
       },
       [paid](int i) {
         return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = ? "
                                             "AND trans_kode = '14' AND trans_status = 9"),
                              {(*paid)[size_t(i)]});
       },
       [paid](int i) { return QStringLiteral("batal kuitansi ") + (*paid)[size_t(i)]; },
       [paid](int i) { return QStringLiteral("Batal bayar tagihan kuitansi ") + (*paid)[size_t(i)]; }});
  return out;
}

void expectOnce(const Road& road, int i) {
  EXPECT_EQ(road.rows(i), 1) << "entry " << i;
  EXPECT_EQ(road.legs(i), 1) << "entry " << i;
}

void expectNotYet(const Road& road, int i) {
  EXPECT_EQ(road.rows(i), 0) << "entry " << i;
  EXPECT_EQ(road.legs(i), 0) << "entry " << i;
}

void expectMoneyAddsUp() {
  for (const QString& r : {kA, kN, kB, kKoperasi}) EXPECT_EQ(stored(r), legsSum(r)) << r.toStdString();
  LedgerCheck::expectStoredBalancesAsRecomputed();
}

// The press whose commit answer is lost, the network down past the look: not known, in the
// program's words, the entry kept; it stands, unseen.
void pressNotKnown(ThroughProxy& net, const Road& road, int i, PostingEntry* entry) {
  ServiceOutcome o;
  {
    StatementBound bound(2000);  // the look goes on for its least, 5 s
    net.proxy.armAt(road.commit, CutProxy::Drop, 7500);
    o = road.press(i, entry);
  }
  EXPECT_EQ(net.proxy.breaks(), 1);
  EXPECT_EQ(o.kind, ServiceOutcome::NotKnown) << o.message.toStdString();
  EXPECT_EQ(o.message, notKnownText(road.where));
  EXPECT_TRUE(entry->pending());
  expectOnce(road, i);
  net.backNow();
}

void expectFound(const Road& road, int i, const ServiceOutcome& o) {
  EXPECT_EQ(o.kind, ServiceOutcome::Done) << o.message.toStdString();
  EXPECT_TRUE(o.earlier);
  EXPECT_EQ(o.message, road.standsUnder(i));
  expectOnce(road, i);
}

class BillEntryKey : public BillTest {
protected:
  void SetUp() override {
    BillTest::SetUp();
    EntryBook::instance().close();
  }
  void TearDown() override {
    EntryBook::instance().close();
    BillTest::TearDown();
  }
};

}  // namespace

// Not known on the first student's entry; the same window goes on to the next student's: posted
// as its own, never taken for the first; back on the first: found, not posted twice.
TEST_F(BillEntryKey, AnotherEntryIsPostedAsItsOwnAndTheSameIsFound) {
  for (const Road& road : roads()) {
    SCOPED_TRACE(road.name);
    road.seed(0);
    road.seed(1);
    ThroughProxy net;
    PostingEntry window(road.kind, road.where);
    pressNotKnown(net, road, 0, &window);
    const QString firstKey = window.key();
    expectNotYet(road, 1);

    // (b) the next student's entry: its own key, posted
    const ServiceOutcome next = road.press(1, &window);
    EXPECT_EQ(next.kind, ServiceOutcome::Done) << next.message.toStdString();
    EXPECT_FALSE(next.earlier) << next.message.toStdString();
    expectOnce(road, 1);
    EXPECT_NE(window.key(), firstKey);
    ASSERT_EQ(EntryBook::instance().entries().size(), 1);  // the first is still the clerk's
    EXPECT_EQ(EntryBook::instance().entries().first().label, road.label(0));

    // (a) the first pressed again: found
    expectFound(road, 0, road.press(0, &window));
    EXPECT_FALSE(window.pending());
    EXPECT_TRUE(EntryBook::instance().entries().isEmpty());
  }
  expectMoneyAddsUp();
}

// (c) Not known, then the window goes: a new window's same entry finds the first.
TEST_F(BillEntryKey, ANewWindowWithTheSameEntryFindsIt) {
  for (const Road& road : roads()) {
    SCOPED_TRACE(road.name);
    road.seed(0);
    ThroughProxy net;
    {
      PostingEntry window(road.kind, road.where);
      pressNotKnown(net, road, 0, &window);
    }
    PostingEntry fresh(road.kind, road.where);
    expectFound(road, 0, road.press(0, &fresh));
    EXPECT_TRUE(EntryBook::instance().entries().isEmpty());
  }
  expectMoneyAddsUp();
}

// (d) Not known, then the program ended and started: the clerk's book, kept in the clerk's file,
// tells what became of the entry with its number at sign-in, and forgets it: the same figures
// entered again are a new entry (the bill's own checks answer it), never met as the first.
TEST_F(BillEntryKey, AfterARestartTheOutcomeIsToldAndForgotten) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("kasir.json"));
  const QString server = QStringLiteral("uji:3306/dizurizo-adm");
  for (const Road& road : roads()) {
    SCOPED_TRACE(road.name);
    EntryBook::instance().open(QStringLiteral("kasir"), server, file);
    road.seed(0);
    ThroughProxy net;
    {
      PostingEntry window(road.kind, road.where);
      pressNotKnown(net, road, 0, &window);
    }
    EntryBook::instance().close();  // the program ended
    ASSERT_TRUE(QFileInfo::exists(file));
    EntryBook::instance().open(QStringLiteral("kasir"), server, file);  // started, the clerk signed in
    ASSERT_EQ(EntryBook::instance().entries().size(), 1);
    const QStringList told = EntryBook::instance().resolve(KoneksiUtama().openArgs(), QDeadlineTimer(5000));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(road.label(0))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("sudah tersimpan (%1)").arg(road.standsUnder(0))))
        << told[0].toStdString();

    EXPECT_TRUE(EntryBook::instance().entries().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));  // nothing left to tell
    PostingEntry again(road.kind, road.where);
    const ServiceOutcome next = road.press(0, &again);
    EXPECT_FALSE(next.earlier) << next.message.toStdString();
    EntryBook::instance().close();
  }
  expectMoneyAddsUp();
}

// The additional-bill desk by its keys: the first student's bill, paid 1,000 of its 2,000, not
// known; the next student's bill taken from the list and validated: asked and paid as its own;
// the first student's bill taken again with the same 1,000: told it stood, not paid twice
// (another 1,000 would still fit what the bill owes).
TEST_F(BillEntryKey, AdditionalDeskByKeysPaysTheNextStudentAndFindsTheFirst) {
  MessageScript msgs;
  for (int i = 0; i < 2; ++i) {
    money(QStringLiteral("W"), i);
    additionalBill(kRek[i], kNominal[i]);
  }
  ThroughProxy net;
  frmTabTagihanTrans desk;
  desk.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
  auto take = [&](const QString& rekening) {
    ListView* list = desk.ListView2;
    int row = -1;
    for (int r = 0; r < list->rowCount(); ++r)
      if (list->cell(r, 11) == rekening) row = r;
    ASSERT_GE(row, 0) << rekening.toStdString();
    list->setFocus();
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(desk.txtNoRekening->text(), rekening);
  };
  auto validasi = [&] {
    desk.cmdValidasi->setFocus();
    QTest::keyClick(desk.cmdValidasi, Qt::Key_Space);
  };
  const QString question = QStringLiteral("Apakah yakin akan memvalidasi data ini?");

  take(kN);
  EXPECT_EQ(desk.txtBayar->text(), QStringLiteral("2.000"));
  QTest::keyClicks(desk.txtBayar, QStringLiteral("1000"));  // the focus is there, the text chosen
  EXPECT_EQ(desk.txtBayar->text(), QStringLiteral("1.000"));
  msgs.clear();
  {
    StatementBound bound(2000);
    net.proxy.armAt(plainCommit, CutProxy::Drop, 7500);
    validasi();
  }
  EXPECT_EQ(msgs.texts(), (QStringList{question, notKnownText(AdditionalBills::kEntryWhere)}));
  EXPECT_EQ(desk.txtNoRekening->text(), kN);  // the form stays
  EXPECT_EQ(desk.txtBayar->text(), QStringLiteral("1.000"));
  auto paidOf = [](const QString& rek) {
    return TestDb::count(
        QStringLiteral("SELECT COUNT(*) FROM data_tagihan_trans WHERE trans_rekening = ? AND trans_status = 1"), {rek});
  };
  EXPECT_EQ(paidOf(kN), 1);  // it stands, unseen
  net.backNow();

  // the next student's bill: a payment of its own, with its question
  take(kB);
  EXPECT_EQ(desk.txtBayar->text(), QStringLiteral("3.000"));
  msgs.clear();
  validasi();
  EXPECT_EQ(msgs.texts(), (QStringList{question, QStringLiteral("Validasi Sukses")}));
  EXPECT_EQ(paidOf(kB), 1);
  EXPECT_EQ(stored(kB), 97000);

  // the first student's bill again, what it still owes being the same 1,000: found, no question
  take(kN);
  EXPECT_EQ(desk.txtBayar->text(), QStringLiteral("1.000"));
  msgs.clear();
  validasi();
  const QString no =
      TestDb::scalar(QStringLiteral("SELECT trans_kode FROM data_tagihan_trans WHERE trans_rekening = ?"), {kN})
          .toString();
  EXPECT_EQ(msgs.texts(), QStringList{standsEarlierText(QStringLiteral("No. Bayar ") + no)});
  EXPECT_EQ(paidOf(kN), 1);
  EXPECT_EQ(stored(kN), 99000);
  EXPECT_TRUE(EntryBook::instance().entries().isEmpty());
  EXPECT_TRUE(desk.txtNoRekening->text().isEmpty());  // cleared as after a payment
  expectMoneyAddsUp();
}
