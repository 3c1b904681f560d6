// A programme entry's key follows its figures and the clerk, not the window: re-registration
// (one student's ticked items) and the scholarships' run (a period's rows chosen, each row a part
// of the run under its own key), each pressed with its commit answer lost past the bound (not
// known); then (a) the same entry pressed again finds it, (b) another student's entry is posted as
// its own, (c) a new window's same entry finds it, (d) after the program ended and started the
// clerk is told what became of it, with its number, and the same entry entered again finds it.
// Nothing is posted twice; each balance stays the sum of its legs.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <vector>

#include "ProgFixture.h"
#include "core/Clock.h"
#include "bills/ThroughProxy.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"
#include "core/ui/PickerDialog.h"
#include "programmes/BeasiswaService.h"
#include "programmes/DaftarUlangService.h"
#include "programmes/Register.h"
#include "programmes/frmTabTransDU.h"
#include "support/MessageScript.h"
#include "transactions/LedgerCheck.h"

using namespace ProgFixture;

namespace {

const QString kPeriode = QStringLiteral("2026-1");
// The students whose entries a road posts: Ahmad first (1,000,000: a second posting would fit),
// then Nu'man (500,000).
const QString kRek[] = {kA, kN};

// What a press told.
struct Press {
  enum Kind { Posted, Found, NotKnown, Other } kind = Other;
  QString said;
};

// One programme road: its entries (0: the first student's, 1: the next one's), one press with the
// window's entry, how often an entry stands (its rows) and its legs, and how the clerk knows it.
struct Road {
  const char* name;
  QString kind, where;
  std::function<void(int)> seed;
  std::function<Press(int, PostingEntry*)> press;
  std::function<int(int)> rows;
  std::function<int(int)> legs;
  int legsEach;
  std::function<QString(int)> standsUnder;
  std::function<QString(int)> label;
};

void items() {
  TestDb::exec(QStringLiteral("INSERT INTO set_daftar_ulang (du_kode, du_nama, du_rekening, du_nominal, du_status, "
                              "du_reg_date, du_reg_alias) VALUES ('01', 'Seragam', ?, 150000, '1', NOW(), 'uji'), "
                              "('02', 'Kitab', ?, 150000, '1', NOW(), 'uji')"),
               {kR1, kR2});
}

DaftarUlang::PostingInput reRegistration(int i) {
  const auto all = DaftarUlang::items(KoneksiUtama());
  EXPECT_TRUE(all.ok());
  DaftarUlang::PostingInput in;
  in.kantor = QStringLiteral("01");
  in.rekening = kRek[i];
  in.nasabah = TestDb::scalar(QStringLiteral("SELECT tab_nasabah FROM data_tabungan_master WHERE tab_rekening = ?"),
                              {kRek[i]})
                   .toString();
  in.nama = TestDb::scalar(QStringLiteral("SELECT GetTabNasabahNama(?)"), {kRek[i]}).toString();
  in.tanggal = Clock::today();
  in.hariIni = in.tanggal;
  if (all.ok()) in.items = *all;
  in.jumlahList = int(in.items.size());
  in.total = Money::fromRupiah(300000);
  in.saldo = Money::fromRupiah(stored(kRek[i]));  // as the window read it
  in.alias = QStringLiteral("admin");
  return in;
}

QString kuitansiDU(int i) { return QStringLiteral("DU") + QString(kRek[i]).remove(QLatin1Char('.')); }

int reRegistrationLegs(int i) {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = ? "
                                      "AND trans_status IN (0, 1)"),
                       {kuitansiDU(i)});
}

Beasiswa::Accounts accounts() { return {kS, kK, kMA, kC}; }

std::vector<Road> roads() {
  std::vector<Road> out;
  // ---- re-registration (frmTabTransDU): both items, 300,000
  out.push_back(
      {"re-registration", DaftarUlang::kEntryKind, DaftarUlang::kEntryWhere,
       [](int i) {
         if (i == 0) items();
       },
       [](int i, PostingEntry* e) {
         const PostingResult r = DaftarUlang::post(KoneksiUtama(), reRegistration(i), e);
         Press p;
         p.said = r.outcome.message;
         if (r.outcome.kind == ServiceOutcome::NotKnown) p.kind = Press::NotKnown;
         if (r.ok()) p.kind = r.outcome.earlier ? Press::Found : Press::Posted;
         return p;
       },
       [](int i) {
         return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_trans_du WHERE log_rekening = ?"), {kRek[i]});
       },
       reRegistrationLegs, 4,
       [](int i) { return QStringLiteral("daftar ulang %1, Rp 300.000").arg(kRek[i]); },
       [](int i) { return QStringLiteral("Daftar ulang 300.000 dari %1").arg(kRek[i]); }});
  // ---- the scholarships' run (frmTabTransBeasiswa): one student's row of the period chosen
  auto ids = std::make_shared<std::vector<QString>>(2);
  out.push_back(
      {"scholarships' run", Beasiswa::kEntryKind, Beasiswa::kEntryWhere,
       [ids](int i) {
         TestDb::exec(QStringLiteral(
                          "INSERT INTO data_trans_beasiswa (beasiswa_periode, beasiswa_rekening, beasiswa_nama, "
                          "beasiswa_kelas, beasiswa_bayar_sumber, beasiswa_bayar_sekolah, beasiswa_bayar_makan, "
                          "beasiswa_bayar_cashout, beasiswa_status) VALUES (?, ?, 'Santri', 'P-7A', 150000, 100000, "
                          "50000, 150000, 0)"),
                      {kPeriode, kRek[i]});
         (*ids)[size_t(i)] = TestDb::scalar(QStringLiteral("SELECT MAX(beasiswa_id) FROM data_trans_beasiswa")).toString();
       },
       [ids](int i, PostingEntry* e) {
         // as the window does: the run's entry made of the period and the rows chosen
         const QStringList chosen{(*ids)[size_t(i)]};
         e->enter(Beasiswa::entryFigures(kPeriode, chosen, accounts(), QStringLiteral("admin")),
                  Beasiswa::entryLabel(kPeriode, chosen));
         const Beasiswa::RunResult r =
             Beasiswa::post(KoneksiUtama(), chosen, accounts(), QStringLiteral("admin"), {}, e);
         bool warning = false;
         Press p;
         p.said = Beasiswa::runMessage(r, &warning);
         if (r.notKnown == 1 && r.posted + r.failed + r.skipped == 0) p.kind = Press::NotKnown;
         if (r.posted == 1 && r.failed + r.skipped + r.notKnown == 0) p.kind = Press::Posted;
         if (r.skipped == 1 && r.posted + r.failed + r.notKnown == 0) p.kind = Press::Found;
         return p;
       },
       [ids](int i) {
         return TestDb::count(
             QStringLiteral("SELECT COUNT(*) FROM data_trans_beasiswa WHERE beasiswa_id = ? AND beasiswa_status = 1"),
             {(*ids)[size_t(i)]});
       },
       [ids](int i) {
         return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi = "
                                             "CONCAT('BEASISWA-', ?) AND trans_status IN (0, 1)"),
                              {(*ids)[size_t(i)]});
       },
       13,  // the deposit and six pairs
       [ids](int i) { return QStringLiteral("BEASISWA-") + (*ids)[size_t(i)]; },
       [](int) { return QStringLiteral("Validasi beasiswa periode %1 (1 data)").arg(kPeriode); }});
  return out;
}

void expectOnce(const Road& road, int i) {
  EXPECT_EQ(road.rows(i), 1) << "entry " << i;
  EXPECT_EQ(road.legs(i), road.legsEach) << "entry " << i;
}

void expectMoneyAddsUp() {
  expectBalancesEqualLegs();
  LedgerCheck::expectStoredBalancesAsRecomputed();
}

// The press whose commit answer is lost, the network down past the look: not known, in the
// program's words, the entry kept; it stands, unseen.
void pressNotKnown(ThroughProxy& net, const Road& road, int i, PostingEntry* entry) {
  Press p;
  {
    StatementBound bound(2000);  // the look goes on for its least, 5 s
    net.proxy.armAt(CutProxy::containing("PostingCommit"), CutProxy::Drop, 7500);
    p = road.press(i, entry);
  }
  EXPECT_EQ(net.proxy.breaks(), 1);
  EXPECT_EQ(p.kind, Press::NotKnown) << p.said.toStdString();
  EXPECT_TRUE(p.said.contains(notKnownText(road.where))) << p.said.toStdString();
  EXPECT_TRUE(entry->pending());
  expectOnce(road, i);
  net.backNow();
}

// Found: told that it stood, nothing posted again, and the clerk's book has forgotten it.
void expectFound(const Road& road, int i, const Press& p) {
  EXPECT_EQ(p.kind, Press::Found) << p.said.toStdString();
  if (road.kind == Beasiswa::kEntryKind) {
    EXPECT_TRUE(p.said.contains(QStringLiteral("1 data sudah divalidasi sebelumnya"))) << p.said.toStdString();
  } else {
    EXPECT_EQ(p.said, road.standsUnder(i));
  }
  expectOnce(road, i);
  EXPECT_TRUE(EntryBook::instance().entries().isEmpty());
}

class ProgEntryKey : public ProgTest {
protected:
  void SetUp() override {
    ProgTest::SetUp();
    EntryBook::instance().close();
  }
  void TearDown() override {
    EntryBook::instance().close();
    ProgTest::TearDown();
  }
};

}  // namespace

// Not known on the first student's entry; the same window goes on to the next student's: posted
// as its own, never taken for the first; back on the first: found, not posted twice.
TEST_F(ProgEntryKey, AnotherEntryIsPostedAsItsOwnAndTheSameIsFound) {
  for (const Road& road : roads()) {
    SCOPED_TRACE(road.name);
    road.seed(0);
    road.seed(1);
    ThroughProxy net;
    PostingEntry window(road.kind, road.where);
    pressNotKnown(net, road, 0, &window);
    const QString firstKey = window.key();

    // (b) the next student's entry: its own key, posted
    const Press next = road.press(1, &window);
    EXPECT_EQ(next.kind, Press::Posted) << next.said.toStdString();
    expectOnce(road, 1);
    EXPECT_NE(window.key(), firstKey);
    ASSERT_EQ(EntryBook::instance().entries().size(), 1);  // the first is still the clerk's
    EXPECT_EQ(EntryBook::instance().entries().first().label, road.label(0));

    // (a) the first pressed again: found
    expectFound(road, 0, road.press(0, &window));
    EXPECT_FALSE(window.pending());
  }
  // re-registered once each (a scholarship's chain leaves the student's balance as it was)
  EXPECT_EQ(stored(kA), 700000);
  EXPECT_EQ(stored(kN), 200000);
  expectMoneyAddsUp();
}

// (c) Not known, then the window goes: a new window's same entry finds the first.
TEST_F(ProgEntryKey, ANewWindowWithTheSameEntryFindsIt) {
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
  }
  expectMoneyAddsUp();
}

// (d) Not known, then the program ended and started: the clerk's book, kept in the clerk's file,
// tells what became of the entry with its number at sign-in (a run: how many of its rows not known
// stood, and their numbers), and forgets it.
TEST_F(ProgEntryKey, AfterARestartTheOutcomeIsToldAndForgotten) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("admin.json"));
  const QString server = QStringLiteral("uji:3306/dizurizo-adm");
  for (const Road& road : roads()) {
    SCOPED_TRACE(road.name);
    EntryBook::instance().open(QStringLiteral("admin"), server, file);
    road.seed(0);
    ThroughProxy net;
    {
      PostingEntry window(road.kind, road.where);
      pressNotKnown(net, road, 0, &window);
    }
    EntryBook::instance().close();  // the program ended
    ASSERT_TRUE(QFileInfo::exists(file));
    EntryBook::instance().open(QStringLiteral("admin"), server, file);  // started, the clerk signed in
    ASSERT_EQ(EntryBook::instance().entries().size(), 1);
    const QStringList told = EntryBook::instance().resolve(KoneksiUtama().openArgs(), QDeadlineTimer(5000));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(road.label(0))) << told[0].toStdString();
    // a run's line says how many of its parts not known stood
    const QString stood = road.kind == Beasiswa::kEntryKind
                              ? QStringLiteral(": dari 1 data yang hasilnya belum diketahui, 1 sudah tersimpan (%1), "
                                               "0 tidak tersimpan.")
                              : QStringLiteral(": sudah tersimpan (%1).");
    EXPECT_TRUE(told[0].contains(stood.arg(road.standsUnder(0)))) << told[0].toStdString();

    // told and forgotten: the same figures are a new entry, answered by the road's own checks
    // (the scholarship's row is validated already), never met under the first entry's key
    EXPECT_TRUE(EntryBook::instance().entries().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));  // nothing left to tell
    PostingEntry again(road.kind, road.where);
    const Press next = road.press(0, &again);
    if (road.kind != Beasiswa::kEntryKind) {
      EXPECT_NE(next.kind, Press::Found) << next.said.toStdString();
    }
    EntryBook::instance().close();
  }
  expectMoneyAddsUp();
}

// Re-registration by its keys: Ahmad's two items, not known; the window closed (it says the
// entry is not known yet); the same student and items in a new window: told it stood, 4 legs and
// 300,000 taken, never 8 legs and 600,000.
TEST_F(ProgEntryKey, ReRegistrationByKeysInANewWindowFindsTheFirst) {
  MessageScript msgs;
  items();
  registerProgrammeScreens();
  ScreenRegistry::instance().addModal(
      QStringLiteral("frmTabCari"),
      ScreenRegistry::Factory([](QWidget* p, const ScreenArgs&) -> QDialog* { return new PickerDialog(p); }));
  ScreenRegistry::instance().setModalRunner([](QDialog* d) {
    auto* picker = qobject_cast<PickerDialog*>(d);
    if (!picker) return;
    QStringList row(13);
    using namespace PickedAccount;
    row[NasabahID] = QStringLiteral("01.1.00001");
    row[Rekening] = kA;
    row[Alternatif] = QStringLiteral("01100001");
    row[Nama] = QStringLiteral("Ahmad Fauzi");
    row[Produk] = QStringLiteral("01 : TABUNGAN SANTRI");
    row[Kelas] = QStringLiteral("P-7A");
    picker->take(row);
  });
  ThroughProxy net;
  // what the clerk does in a window: the office, the student, both items ticked, Validasi
  auto fill = [](frmTabTransDU& f) {
    f.show();
    QTest::keyClicks(f.txtKdKantor, QStringLiteral("01"));
    f.cmdCari->setFocus();
    QTest::keyClick(f.cmdCari, Qt::Key_Space);
    ASSERT_EQ(f.txtNoRekening->text(), kA);
    f.ListView1->setFocus();
    for (int row = 0; row < 2; ++row) {
      f.ListView1->setCurrentRow(row);
      QTest::keyClick(f.ListView1, Qt::Key_Space);
    }
    ASSERT_EQ(f.txtTotalBayar->text(), QStringLiteral("300.000"));
  };
  auto validasi = [](frmTabTransDU& f) {
    f.cmdValidasi->setFocus();
    QTest::keyClick(f.cmdValidasi, Qt::Key_Space);
  };
  const QString label = QStringLiteral("Daftar ulang 300.000 dari %1").arg(kA);
  {
    frmTabTransDU first;
    fill(first);
    EXPECT_EQ(first.txtSaldo->text(), QStringLiteral("1.000.000"));
    msgs.clear();
    {
      StatementBound bound(2000);
      net.proxy.armAt(CutProxy::containing("PostingCommit"), CutProxy::Drop, 7500);
      validasi(first);
    }
    EXPECT_EQ(msgs.texts(), QStringList{notKnownText(DaftarUlang::kEntryWhere)});
    EXPECT_EQ(first.txtNoRekening->text(), kA);  // the form stays
    EXPECT_EQ(reRegistrationLegs(0), 4);         // it stands, unseen
    net.backNow();
    msgs.clear();
    first.cmdKeluar->setFocus();
    QTest::keyClick(first.cmdKeluar, Qt::Key_Space);
    EXPECT_FALSE(first.isVisible());
    ASSERT_EQ(msgs.count(), 1);  // the window says the entry is not known yet before it goes
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Hasil penyimpanan %1 belum diketahui.").arg(label)))
        << msgs.last().toStdString();
  }
  frmTabTransDU second;
  fill(second);
  EXPECT_EQ(second.txtSaldo->text(), QStringLiteral("700.000"));
  msgs.clear();
  validasi(second);
  EXPECT_EQ(msgs.texts(), QStringList{standsEarlierText(QStringLiteral("daftar ulang %1, Rp 300.000").arg(kA))});
  EXPECT_EQ(reRegistrationLegs(0), 4);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_trans_du WHERE log_rekening = ?"), {kA}), 1);
  EXPECT_EQ(stored(kA), 700000);
  EXPECT_TRUE(second.txtNoRekening->text().isEmpty());  // cleared as after a posting
  EXPECT_TRUE(EntryBook::instance().entries().isEmpty());
  ScreenRegistry::instance().setModalRunner(nullptr);
  expectMoneyAddsUp();
}
