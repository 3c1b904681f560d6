// The key follows the entry and the clerk, not the window, on the savings roads: the teller's
// deposit, withdrawal, transfer and inter-bank entries, the counter top-up, the leg browser's
// Validasi and Batal, and the two corrections (the opening balance's and the fee payment's). On
// each road the answer to the commit is lost past the action's bound (not known), then
//   (a) the same entry pressed again is found: told it stood, nothing posted twice;
//   (b) another entry (other figures) pressed in the same window is posted as its own;
//   (c) the window gone and another one made, the same figures entered: found, nothing twice;
//   (d) the program ended and started (the clerk's book read again from its file): the outcome is
//       told with its number, and the same entry entered again is found, not posted again.
// Money is checked with the server's own figures: every touched balance against its legs, and
// the whole table of legs and balances unchanged by a press that found its entry.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "LedgerCheck.h"
#include "LostAnswer.h"
#include "TransFixture.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"
#include "core/ui/EntryQuestion.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/report/Report.h"
#include "core/ui/ListView.h"
#include "core/ui/PickerDialog.h"
#include "fees/FeeHistory.h"
#include "ledger/TransStatus.h"
#include "support/CutProxy.h"
#include "support/MessageScript.h"
#include "transactions/MigrationBalances.h"
#include "transactions/Register.h"
#include "transactions/TellerService.h"
#include "transactions/frmTabTrans.h"
#include "transactions/frmTabTransBrowse.h"

using namespace TransFixture;
using namespace LostAnswer;

namespace {

const QDate kHari(2024, 5, 10);
const QDate kMigrasi(2024, 1, 1);
const QString kAba = QStringLiteral("01002001");
const QString kClerk = QStringLiteral("kasir");
// The network stays down this long after the commit's answer is lost: past the press's bound
// (2 s here) and the look-up's least, so that the press ends not known.
constexpr int kDownMs = 8000;

// Every leg and every stored balance, as the server holds them.
QString ledgerState() {
  return TestDb::scalar(
             "SELECT CONCAT(COALESCE((SELECT GROUP_CONCAT(CONCAT_WS('|', trans_id, trans_status, trans_jumlah_masuk, "
             "trans_jumlah_keluar, trans_reg_alias) ORDER BY trans_id SEPARATOR ';') FROM data_tabungan_trans), ''), "
             "'#', COALESCE((SELECT GROUP_CONCAT(CONCAT_WS('|', tab_rekening, COALESCE(tab_saldo_efektif, 0)) "
             "ORDER BY tab_rekening SEPARATOR ';') FROM data_tabungan_master), ''))")
      .toString();
}

// The teller's entry `which`: 0 and 1 are two deposits (7,000 and 9,000) of the first student,
// 2 the next student's (7,000); a transfer goes to the other student, an inter-bank entry to the
// office's bank account.
TellerInput tellerIn(const QString& kode, int which) {
  TellerInput in;
  const bool next = which == 2;
  in.kantor = QStringLiteral("01");
  in.rekening = next ? kB : kA;
  in.nasabah = next ? kCifB : kCifA;
  in.kode = kode;
  const QString amount = which == 1 ? QStringLiteral("9000") : QStringLiteral("7000");
  const bool setor = kode == Teller::kKodeSetor || kode == Teller::kKodeSetorAntarBank;
  in.setor = setor ? amount : QStringLiteral("0");
  in.tarik = setor ? QStringLiteral("0") : amount;
  in.biaya = QStringLiteral("0");
  in.saldoAkhir = QStringLiteral("0");
  if (kode == Teller::kKodeTransfer) in.obRekening = next ? kA : kB;
  if (kode == Teller::kKodeSetorAntarBank || kode == Teller::kKodeTarikAntarBank) in.obRekening = kAba;
  in.keterangan = QStringLiteral("uji");
  in.tanggal = kHari;
  in.alias = kClerk;
  return in;
}

TopupInput topupIn(int which) {
  const TellerInput t = tellerIn(Teller::kKodeSetor, which);
  TopupInput in;
  in.kantor = t.kantor;
  in.rekening = t.rekening;
  in.nasabah = t.nasabah;
  in.kode = QStringLiteral("01");
  in.setor = t.setor;
  in.keterangan = t.keterangan;
  in.tanggal = t.tanggal;
  in.alias = t.alias;
  return in;
}

// A fee payment as the fee run posts it: debit 0114R<n> on the student, credit 0115R<n> on the
// canteen, one receipt, validated.
void feePair(const QString& n, const QString& rek, qint64 amount) {
  const QString rest = QStringLiteral("R") + n;
  TestDb::exec(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
      "trans_nasabah, trans_jumlah_keluar, trans_ob_jenis, trans_ob_rekening, trans_kuitansi, trans_uraian, "
      "trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) VALUES (?, ?, '14', '01', ?, "
      "GetTabNasabahID(?), ?, 1, ?, CONCAT('14', ?), 'Auto Pembayaran', 1, NOW(), NOW(), 'AutoSPP')",
      {QStringLiteral("0114") + rest, kHari, rek, rek, amount, kKantin, rest});
  TestDb::exec(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
      "trans_nasabah, trans_jumlah_masuk, trans_ob_jenis, trans_ob_rekening, trans_kuitansi, trans_uraian, "
      "trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) VALUES (?, ?, '15', '01', ?, "
      "GetTabNasabahID(?), ?, 1, '', CONCAT('14', ?), 'Auto Pembayaran', 1, NOW(), NOW(), 'AutoSPP')",
      {QStringLiteral("0115") + rest, kHari, kKantin, kKantin, amount, rest});
  TestDb::exec("CALL HitungTabSaldoNasabah(?)", {rek});
  TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kKantin});
}

// One road: how its entry is made and pressed.
struct Road {
  const char* name;
  QString kind, where;
  QByteArray commit;                                        // the statement whose answer is lost
  std::function<void()> prepare;                            // the rows it works on
  std::function<ServiceOutcome(PostingEntry*, int)> press;  // the entry `which` (0, 1, 2) pressed
  int legsPerEntry;                                         // the legs an entry adds
  // What a found entry stands under (the clerk reads it), from the legs its press added.
  std::function<QString(int which, const QStringList& added)> number;
};

QString joined(int, const QStringList& added) { return added.join(QStringLiteral(", ")); }

std::vector<Road> roads() {
  std::vector<Road> out;
  auto teller = [&](const char* name, const QString& kode) {
    out.push_back(
        {name, Teller::kEntryKind, Teller::kEntryWhere, kFoldedCommit, [] {},
         [kode](PostingEntry* e, int which) { return Teller::post(KoneksiUtama(), tellerIn(kode, which), e).outcome; },
         kode == Teller::kKodeTransfer ? 2 : 1, joined});
  };
  teller("teller, a deposit", Teller::kKodeSetor);
  teller("teller, a withdrawal", Teller::kKodeTarik);
  teller("teller, a transfer", Teller::kKodeTransfer);
  teller("teller, a deposit from the bank", Teller::kKodeSetorAntarBank);
  teller("teller, a withdrawal to the bank", Teller::kKodeTarikAntarBank);
  out.push_back(
      {"the counter top-up", Teller::kTopupEntryKind, Teller::kEntryWhere, kFoldedCommit, [] {},
       [](PostingEntry* e, int which) { return Teller::postTopup(KoneksiUtama(), topupIn(which), e).outcome; }, 1,
       joined});
  const QString where = QStringLiteral("Browse Transaksi Simpanan");
  auto legId = [](const char* prefix, int which) {
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(which);
  };
  out.push_back({"the browser's Validasi", TransStatus::kValidasiEntryKind, where, kPlainCommit,
                 [legId] {
                   for (int i = 0; i < 3; ++i) addLeg(legId("01012024051000V", i), i == 2 ? kB : kA, kHari, 1000, 0, 0);
                 },
                 [legId](PostingEntry* e, int which) {
                   // as the browser presses it: the row's change made the entry, then the change
                   if (!TransStatus::enter(*e, legId("01012024051000V", which))) return ServiceOutcome::declined();
                   return TransStatus::validate(KoneksiUtama(), legId("01012024051000V", which), e);
                 },
                 0, [legId](int which, const QStringList&) { return legId("01012024051000V", which); }});
  out.push_back({"the browser's Batal", TransStatus::kBatalEntryKind, where, kPlainCommit,
                 [legId] {
                   for (int i = 0; i < 3; ++i) addLeg(legId("01012024051000C", i), i == 2 ? kB : kA, kHari, 1000, 0, 1);
                 },
                 [legId](PostingEntry* e, int which) {
                   if (!TransStatus::enter(*e, legId("01012024051000C", which))) return ServiceOutcome::declined();
                   return TransStatus::cancel(KoneksiUtama(), legId("01012024051000C", which), e);
                 },
                 0, [legId](int which, const QStringList&) { return legId("01012024051000C", which); }});
  // the opening balance's correction: the migrated legs of the two students and the canteen
  auto migrated = [](int which) {
    const QString reks[] = {kA, kB, kKantin};
    const QString cifs[] = {kCifA, kCifB, kCifKantin};
    return MigrasiKoreksi{QStringLiteral("010020240101000%1").arg(which + 1),
                          reks[which],
                          cifs[which],
                          which == 1 ? QStringLiteral("9.000") : QStringLiteral("7.000"),
                          kMigrasi,
                          kHari,
                          kClerk};
  };
  out.push_back({"the opening balance's correction", MigrationBalances::kEntryKind, MigrationBalances::kEntryWhere,
                 kPlainCommit,
                 [migrated] {
                   for (int i = 0; i < 3; ++i) {
                     const MigrasiKoreksi k = migrated(i);
                     addLeg(k.transId, k.rekening, kMigrasi, 50000, 0, 1, QStringLiteral("00"));
                   }
                 },
                 [migrated](PostingEntry* e, int which) {
                   MigrationBalances m(KoneksiUtama());
                   return m.correct(migrated(which), nullptr, e);
                 },
                 1, [](int, const QStringList& added) { return added.value(0); }});
  // the fee payment's correction: the pair loaded as the window loads it, a new amount
  out.push_back({"the fee payment's correction", FeeHistory::kEntryKind, FeeHistory::kEntryWhere, kPlainCommit,
                 [] {
                   feePair(QStringLiteral("0"), kA, 20000);
                   feePair(QStringLiteral("1"), kA, 20000);
                   feePair(QStringLiteral("2"), kB, 20000);
                 },
                 [](PostingEntry* e, int which) {
                   std::vector<CorrectionLeg> legs;
                   const ServiceOutcome loaded =
                       FeeHistory::loadPair(KoneksiUtama(), QStringLiteral("0114R%1").arg(which), &legs);
                   if (!loaded.ok()) return loaded;
                   const Money amount = Money::fromRupiah(which == 1 ? 30000 : 25000);
                   return FeeHistory::correct(KoneksiUtama(), legs, amount, kClerk, e);
                 },
                 0, [](int which, const QStringList&) { return QStringLiteral("0114R%1").arg(which); }});
  return out;
}

class EntryKeyRoads : public TransTest {
protected:
  void SetUp() override {
    TransTest::SetUp();
    proxy_ = std::make_unique<CutProxy>(TestDb::socket().toUtf8());
    EntryBook::instance().close();
  }
  void TearDown() override {
    EntryBook::instance().close();
    KoneksiUtama().Close();
    proxy_.reset();
    LedgerCheck::expectStoredBalancesAsRecomputed();
    TransTest::TearDown();
  }
  // The clerk signs in: the book of entries not known kept in a file of this test's own.
  void signIn() { EntryBook::instance().open(kClerk, server(), bookFile()); }
  QString server() const { return EntryBook::serverOf(KoneksiUtama().openArgs()); }
  QString bookFile() const { return dir_.filePath(QStringLiteral("entri/kasir.json")); }
  // The rows every road starts from: the students' money, nothing else.
  void fresh() {
    TestDb::exec("DELETE FROM data_tabungan_trans");
    TestDb::exec("DELETE FROM set_entri");
    addLeg("0101202401010001", kA, QDate(2024, 1, 1), 100000, 0, 1);
    addLeg("0101202401010002", kB, QDate(2024, 1, 1), 100000, 0, 1);
    TestDb::exec("CALL HitungTabSaldoNasabah(?)", {kKantin});
    EntryBook::instance().close();
    QFile::remove(bookFile());
    QFile::remove(EntryBook::toldFileBeside(bookFile()));
  }
  // Presses the entry with the answer to its commit lost past the bound.
  ServiceOutcome pressLost(const Road& road, PostingEntry* entry, int which) {
    const int breaks = proxy_->breaks();
    proxy_->armAt(atCommit(road.commit), CutProxy::Drop, kDownMs);
    ServiceOutcome o;
    {
      StatementBound bound(2000);
      o = road.press(entry, which);
    }
    EXPECT_EQ(proxy_->breaks(), breaks + 1);  // the answer was lost
    EXPECT_TRUE(proxy_->down());              // told before the network came back
    return o;
  }
  static void expectFound(const ServiceOutcome& o, const QString& number) {
    EXPECT_EQ(o.kind, ServiceOutcome::Done) << o.message.toStdString();
    EXPECT_TRUE(o.earlier);
    EXPECT_EQ(o.message, number);
  }
  static void expectBalancesOnTheirLegs() {
    for (const QString& rek : {kA, kB, kKantin}) EXPECT_EQ(stored(rek), legsSum(rek)) << rek.toStdString();
  }
  void runRoad(const Road& road);

  QTemporaryDir dir_;
  std::unique_ptr<CutProxy> proxy_;
};

void EntryKeyRoads::runRoad(const Road& road) {
  fresh();
  road.prepare();
  openThrough(*proxy_);
  signIn();
  auto window = [&road] { return std::make_unique<PostingEntry>(road.kind, road.where); };

  // Not known: the program's words, the entry keeps its key; it stood all the same.
  auto first = window();
  QStringList before = legKeys();
  const QString untouched = ledgerState();
  ServiceOutcome o = pressLost(road, first.get(), 0);
  EXPECT_EQ(o.kind, ServiceOutcome::NotKnown) << o.message.toStdString();
  EXPECT_EQ(o.message, notKnownText(road.where));
  EXPECT_TRUE(first->pending());
  QStringList added = newKeys(before);
  EXPECT_EQ(added.size(), road.legsPerEntry);
  const QString number = road.number(0, added);
  QString stood = ledgerState();
  EXPECT_NE(stood, untouched);
  bringBack(*proxy_);
  {
    SCOPED_TRACE("(c) the window gone, the same figures in another");
    auto second = window();
    expectFound(road.press(second.get(), 0), number);
    EXPECT_EQ(ledgerState(), stood);
  }
  {
    SCOPED_TRACE("(a) the same entry pressed again");
    expectFound(road.press(first.get(), 0), number);
    EXPECT_EQ(ledgerState(), stood);
  }
  first.reset();

  // Not known again, on another entry.
  auto third = window();
  before = legKeys();
  o = pressLost(road, third.get(), 1);
  EXPECT_EQ(o.kind, ServiceOutcome::NotKnown) << o.message.toStdString();
  added = newKeys(before);
  EXPECT_EQ(added.size(), road.legsPerEntry);
  const QString number2 = road.number(1, added);
  bringBack(*proxy_);
  {
    SCOPED_TRACE("(b) another entry in the same window: posted as its own");
    const QString was = ledgerState();
    before = legKeys();
    o = road.press(third.get(), 2);
    EXPECT_EQ(o.kind, ServiceOutcome::Done) << o.message.toStdString();
    EXPECT_FALSE(o.earlier);
    EXPECT_NE(ledgerState(), was);
    EXPECT_EQ(newKeys(before).size(), road.legsPerEntry);
  }
  third.reset();
  {
    SCOPED_TRACE("(d) the program ended and started: told, then forgotten");
    EntryBook& book = EntryBook::instance();
    book.close();
    signIn();
    ASSERT_EQ(book.entries().size(), 1);
    const QStringList told = book.resolve(KoneksiUtama().openArgs(), QDeadlineTimer(5000));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("sudah tersimpan (%1)").arg(number2))) << told[0].toStdString();
    EXPECT_FALSE(book.hasUntold());
    // the same figures afterwards are a new entry (the road's own checks answer it), never met
    // under the told entry's key
    auto again = window();
    const ServiceOutcome next = road.press(again.get(), 1);
    EXPECT_FALSE(next.earlier) << next.message.toStdString();
  }
  expectBalancesOnTheirLegs();
}

// The teller's roads and the counter top-up.
TEST_F(EntryKeyRoads, TheTellersRoads) {
  for (const Road& road : roads()) {
    if (road.commit != kFoldedCommit) continue;
    SCOPED_TRACE(road.name);
    runRoad(road);
  }
}

// The leg browser's two changes and the two corrections.
TEST_F(EntryKeyRoads, TheChangesAndTheCorrections) {
  for (const Road& road : roads()) {
    if (road.commit == kFoldedCommit) continue;
    SCOPED_TRACE(road.name);
    runRoad(road);
  }
}

// What makes a teller's entry: each field of the form that the legs are made of gives another
// entry; the amount's dots, the description's spaces, the holder's id (it follows the account)
// and the closing balance the form shows (it moves once the first stood) do not.
TEST_F(EntryKeyRoads, TheTellersSameFigures) {
  signIn();
  TellerInput base = tellerIn(Teller::kKodeSetor, 0);
  base.keterangan = QStringLiteral("Setoran SPP");
  base.saldoAkhir = QStringLiteral("107.000");
  PostingEntry first(Teller::kEntryKind, Teller::kEntryWhere);
  first.enter(Teller::entryFigures(base), Teller::entryLabel(base));
  first.notKnown();
  struct Case {
    const char* what;
    std::function<void(TellerInput&)> change;
    bool same;
  };
  const Case cases[] = {
      {"the amount with the box's dots", [](TellerInput& in) { in.setor = QStringLiteral("7.000"); }, true},
      {"the description with spaces after it", [](TellerInput& in) { in.keterangan += QStringLiteral("  "); }, true},
      {"the description with a space before it", [](TellerInput& in) { in.keterangan.prepend(QLatin1Char(' ')); },
       true},
      {"the holder's id", [](TellerInput& in) { in.nasabah = kCifB; }, true},
      {"the closing balance shown", [](TellerInput& in) { in.saldoAkhir = QStringLiteral("114.000"); }, true},
      {"the office", [](TellerInput& in) { in.kantor = QStringLiteral("02"); }, false},
      {"the account", [](TellerInput& in) { in.rekening = kB; }, false},
      {"the code", [](TellerInput& in) { in.kode = Teller::kKodeSetorAntarBank; }, false},
      {"the counter account", [](TellerInput& in) { in.obRekening = kAba; }, false},
      {"the deposit", [](TellerInput& in) { in.setor = QStringLiteral("7.001"); }, false},
      {"the withdrawal", [](TellerInput& in) { in.tarik = QStringLiteral("7000"); }, false},
      {"the fee", [](TellerInput& in) { in.biaya = QStringLiteral("500"); }, false},
      {"the description", [](TellerInput& in) { in.keterangan = QStringLiteral("Setoran SPP Mei"); }, false},
      {"the date", [](TellerInput& in) { in.tanggal = in.tanggal.addDays(1); }, false},
      {"the user", [](TellerInput& in) { in.alias = QStringLiteral("admin"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TellerInput in = base;
    c.change(in);
    PostingEntry window(Teller::kEntryKind, Teller::kEntryWhere);
    window.enter(Teller::entryFigures(in), Teller::entryLabel(in));
    EXPECT_EQ(window.key() == first.key(), c.same);
    EXPECT_EQ(window.pending(), c.same);
  }
  // the top-up's entries by its own fields, never the teller's
  TopupInput top = topupIn(0);
  PostingEntry topFirst(Teller::kTopupEntryKind, Teller::kEntryWhere);
  topFirst.enter(Teller::entryFigures(top), Teller::entryLabel(top));
  topFirst.notKnown();
  const struct {
    const char* what;
    std::function<void(TopupInput&)> change;
    bool same;
  } topCases[] = {
      {"the amount with the box's dots", [](TopupInput& in) { in.setor = QStringLiteral("7.000"); }, true},
      {"the description with spaces after it", [](TopupInput& in) { in.keterangan += QStringLiteral(" "); }, true},
      {"the holder's id", [](TopupInput& in) { in.nasabah = kCifB; }, true},
      {"the office", [](TopupInput& in) { in.kantor = QStringLiteral("02"); }, false},
      {"the account", [](TopupInput& in) { in.rekening = kB; }, false},
      {"the code", [](TopupInput& in) { in.kode = QStringLiteral("02"); }, false},
      {"the amount", [](TopupInput& in) { in.setor = QStringLiteral("7.500"); }, false},
      {"the description", [](TopupInput& in) { in.keterangan = QStringLiteral("lain"); }, false},
      {"the date", [](TopupInput& in) { in.tanggal = in.tanggal.addDays(-1); }, false},
      {"the user", [](TopupInput& in) { in.alias = QStringLiteral("admin"); }, false},
  };
  for (const auto& c : topCases) {
    SCOPED_TRACE(std::string("top-up: ") + c.what);
    TopupInput in = top;
    c.change(in);
    PostingEntry window(Teller::kTopupEntryKind, Teller::kEntryWhere);
    window.enter(Teller::entryFigures(in), Teller::entryLabel(in));
    EXPECT_EQ(window.key() == topFirst.key(), c.same);
    EXPECT_NE(window.key(), first.key());
  }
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

class EntryKeyRoadsWindow : public EntryKeyRoads {
protected:
  void SetUp() override {
    EntryKeyRoads::SetUp();
    registerTransactionScreens();
    fakeAccountPicker();
    Clock::setNow(QDateTime(kHari, QTime(9, 0)));
    session().xTanggalKerja = QStringLiteral("10-05-2024");
    session().xUserAlias = kClerk;
    Report::setHandler([](const ReportDocument&, ReportOutput) { return true; });
  }
  void TearDown() override {
    Report::clearHandler();
    ScreenRegistry::instance().setModalRunner(nullptr);
    EntryKeyRoads::TearDown();
  }
  // Office 01, the account picked, code 01, the amount typed: the clerk's keys.
  static void enterDeposit(frmTabTrans& f, const char* amount) {
    QTest::keyClicks(f.txtKdKantor, "01");
    QTest::mouseClick(f.cmdCari, Qt::LeftButton);
    ASSERT_EQ(f.txtNoRekening->text(), kA);
    QTest::keyClicks(f.txtKdJenis, "01");
    retype(f.txtJumlahSetor, amount);
  }
  static void retype(QLineEdit* box, const char* text) {
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
  }
  // Validasi with the answer to the deposit's commit lost past the bound.
  void validasiLost(frmTabTrans& f) {
    proxy_->armAt(atCommit(kFoldedCommit), CutProxy::Drop, kDownMs);
    StatementBound bound(2000);
    QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  }
};

// The teller's deposit by the clerk's own keys: not known, then the amount corrected in the same
// window (posted as its own) and the first amount typed again (found); another window's same
// deposit (found); the window closed with a deposit not known (it says so) and the program
// ended and started (told at sign-in and forgotten: the same deposit again is a deposit of its own).
TEST_F(EntryKeyRoadsWindow, TheTellersDepositByTheClerksKeys) {
  fresh();
  openThrough(*proxy_);
  signIn();
  const QString slip = QStringLiteral("Apakah akan mencetak validasi?");
  MessageScript msgs;

  // not known: the words, the form as it was
  frmTabTrans f1;
  f1.show();
  enterDeposit(f1, "7000");
  ASSERT_EQ(f1.txtJumlahSetor->text(), "7.000");
  QStringList before = legKeys();
  validasiLost(f1);
  EXPECT_EQ(msgs.texts(), QStringList{notKnownText(Teller::kEntryWhere)});
  EXPECT_EQ(f1.txtJumlahSetor->text(), "7.000");
  const QStringList first = newKeys(before);
  ASSERT_EQ(first.size(), 1);
  bringBack(*proxy_);
  {
    SCOPED_TRACE("(b) the amount corrected in the same window: a deposit of its own");
    retype(f1.txtJumlahSetor, "8000");
    ASSERT_EQ(f1.txtJumlahSetor->text(), "8.000");
    msgs.clear();
    msgs.answer(false);  // no slip
    QTest::mouseClick(f1.cmdValidasi, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), (QStringList{"Validasi Sukses", slip}));
    EXPECT_EQ(newKeys(before).size(), 2);
    EXPECT_EQ(stored(kA), 100000 + 7000 + 8000);
  }
  {
    SCOPED_TRACE("(a) the first deposit typed again in the same window: found");
    enterDeposit(f1, "7000");
    const QString was = ledgerState();
    msgs.clear();
    msgs.answer(false);
    QTest::mouseClick(f1.cmdValidasi, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), (QStringList{standsEarlierText(first.first()), slip}));
    EXPECT_EQ(ledgerState(), was);
    EXPECT_EQ(f1.txtJumlahSetor->text(), "0");  // cleared, as after a posting
  }

  // not known again; the window closed says so once
  before = legKeys();
  QString second;
  {
    frmTabTrans f2;
    f2.show();
    enterDeposit(f2, "9000");
    msgs.clear();
    validasiLost(f2);
    EXPECT_EQ(msgs.texts(), QStringList{notKnownText(Teller::kEntryWhere)});
    ASSERT_EQ(newKeys(before).size(), 1);
    second = newKeys(before).first();
    bringBack(*proxy_);
    msgs.clear();
    QTest::mouseClick(f2.cmdKeluar, Qt::LeftButton);
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("Setoran 9.000 ke %1").arg(kA))) << msgs.last().toStdString();
  }
  {
    SCOPED_TRACE("(c) another window, the same deposit typed: found");
    frmTabTrans f3;
    f3.show();
    enterDeposit(f3, "9000");
    const QString was = ledgerState();
    msgs.clear();
    msgs.answer(false);
    QTest::mouseClick(f3.cmdValidasi, Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), (QStringList{standsEarlierText(second), slip}));
    EXPECT_EQ(ledgerState(), was);
    msgs.clear();
    QTest::mouseClick(f3.cmdKeluar, Qt::LeftButton);
    EXPECT_EQ(msgs.count(), 0);  // its outcome is known: nothing to say
  }

  // not known a third time, the window closed, the program ended
  before = legKeys();
  QString third;
  {
    frmTabTrans f4;
    f4.show();
    enterDeposit(f4, "6000");
    msgs.clear();
    validasiLost(f4);
    ASSERT_EQ(newKeys(before).size(), 1);
    third = newKeys(before).first();
    bringBack(*proxy_);
    msgs.clear();
    QTest::mouseClick(f4.cmdKeluar, Qt::LeftButton);
    EXPECT_EQ(msgs.count(), 1);
  }
  {
    SCOPED_TRACE("(d) the program ended and started: told, then the same deposit asks first");
    EntryBook::instance().close();
    signIn();
    const QStringList told = EntryBook::instance().resolve(KoneksiUtama().openArgs(), QDeadlineTimer(5000));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Setoran 6.000 ke %1").arg(kA))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("sudah tersimpan (%1)").arg(third))) << told[0].toStdString();
    EntryQuestion::install();
    frmTabTrans f5;
    f5.show();
    enterDeposit(f5, "6000");
    // "Tidak" (the default): nothing posted
    before = legKeys();
    msgs.clear();
    msgs.answer(false);
    QTest::mouseClick(f5.cmdValidasi, Qt::LeftButton);
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.all().last().buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Setoran 6.000 ke %1 sudah tersimpan hari ini pukul").arg(kA)))
        << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("(%1)").arg(third)));
    EXPECT_EQ(legKeys(), before);
    // "Ya": a deposit of its own
    msgs.clear();
    msgs.answer(true);
    msgs.answer(false);
    QTest::mouseClick(f5.cmdValidasi, Qt::LeftButton);
    ASSERT_EQ(msgs.count(), 3) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(msgs.texts().mid(1), (QStringList{"Validasi Sukses", slip}));
    PostingEntry::setStoodAgainQuestion(nullptr);
  }
  // each deposit once: 7,000, 8,000, 9,000 and 6,000, and the second 6,000 the clerk said was a new one
  EXPECT_EQ(legKeys().size(), 2 + 5);
  EXPECT_EQ(stored(kA), 100000 + 7000 + 8000 + 9000 + 6000 + 6000);
  expectBalancesOnTheirLegs();
}

// The teller closed with a deposit not known and opened again as the server answers: while the
// clerk types the same deposit, the watch learns it stood. Validasi asks first, naming what stood:
// "Tidak" (the default) leaves one leg; "Ya" posts a deposit of its own.
TEST_F(EntryKeyRoadsWindow, TheTellerOpenedAgainAsTheServerAnswersAsksFirst) {
  fresh();
  openThrough(*proxy_);
  signIn();
  EntryQuestion::install();
  const QString slip = QStringLiteral("Apakah akan mencetak validasi?");
  MessageScript msgs;
  const QStringList before = legKeys();
  {
    frmTabTrans f1;
    f1.show();
    enterDeposit(f1, "7000");
    validasiLost(f1);
    EXPECT_EQ(msgs.texts(), QStringList{notKnownText(Teller::kEntryWhere)});
    bringBack(*proxy_);
    QTest::mouseClick(f1.cmdKeluar, Qt::LeftButton);  // it says the deposit is not known yet
  }
  const QStringList first = newKeys(before);
  ASSERT_EQ(first.size(), 1);
  frmTabTrans f2;
  f2.show();
  enterDeposit(f2, "7000");
  // the watch, as the clerk types
  const QStringList told = EntryBook::instance().resolve(KoneksiUtama().openArgs(), QDeadlineTimer(5000));
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(QStringLiteral("sudah tersimpan (%1)").arg(first.first()))) << told[0].toStdString();
  msgs.clear();
  msgs.answer(false);
  QTest::mouseClick(f2.cmdValidasi, Qt::LeftButton);
  ASSERT_EQ(msgs.count(), 1) << msgs.texts().join(" | ").toStdString();
  EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Setoran 7.000 ke %1 sudah tersimpan hari ini pukul").arg(kA)))
      << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().contains(first.first()));
  EXPECT_EQ(newKeys(before).size(), 1);
  EXPECT_EQ(stored(kA), 100000 + 7000);
  msgs.clear();
  msgs.answer(true);
  msgs.answer(false);  // no slip
  QTest::mouseClick(f2.cmdValidasi, Qt::LeftButton);
  ASSERT_EQ(msgs.count(), 3) << msgs.texts().join(" | ").toStdString();
  EXPECT_EQ(msgs.texts().mid(1), (QStringList{"Validasi Sukses", slip}));
  EXPECT_EQ(newKeys(before).size(), 2);
  EXPECT_EQ(stored(kA), 100000 + 7000 + 7000);
  expectBalancesOnTheirLegs();
  PostingEntry::setStoodAgainQuestion(nullptr);
}

// The browser's Validasi not known, the browser closed (it says so once) and another opened: the
// list shows the row validated (the first press stood), and Validasi on it says it stood, never
// that it cannot be validated; nothing changes.
TEST_F(EntryKeyRoadsWindow, TheBrowsersValidasiFoundInAnotherBrowser) {
  fresh();
  addLeg("0101202405100009", kA, kHari, 250000, 0, 0, "01", "2024-05-10 08:01:00");
  openThrough(*proxy_);
  signIn();
  MessageScript msgs;
  {
    frmTabTransBrowse b;
    QTest::mouseClick(b.cmdPreview, Qt::LeftButton);
    ASSERT_EQ(b.ListView1->rowCount(), 1);
    b.ListView1->setCurrentRow(0);
    proxy_->armAt(atCommit(kPlainCommit), CutProxy::Drop, kDownMs);
    {
      StatementBound bound(2000);
      QTest::mouseClick(b.cmdValidasi, Qt::LeftButton);
    }
    EXPECT_EQ(msgs.texts(), (QStringList{"Apakah yakin akan memvalidasi data ini?",
                                         notKnownText(QStringLiteral("Browse Transaksi Simpanan"))}));
    bringBack(*proxy_);
    msgs.clear();
    QTest::mouseClick(b.cmdKeluar, Qt::LeftButton);
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_TRUE(msgs.last().contains(QStringLiteral("Validasi transaksi 0101202405100009")))
        << msgs.last().toStdString();
  }
  EXPECT_EQ(TestDb::scalar("SELECT trans_status FROM data_tabungan_trans WHERE trans_id = '0101202405100009'").toInt(),
            1);  // it stood
  frmTabTransBrowse again;
  QTest::mouseClick(again.cmdPreview, Qt::LeftButton);
  again.ListView1->setCurrentRow(0);
  ASSERT_EQ(again.ListView1->cell(0, 9), "Validasi");
  const QString was = ledgerState();
  msgs.clear();
  QTest::mouseClick(again.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(),
            (QStringList{"Apakah yakin akan memvalidasi data ini?", standsEarlierText("0101202405100009")}));
  EXPECT_EQ(ledgerState(), was);
  // told "it stood": the same press asks first ("Tidak" posts nothing); asked for again, the row is
  // as any validated row
  EntryQuestion::install();
  msgs.clear();
  msgs.answer(false);
  QTest::mouseClick(again.cmdValidasi, Qt::LeftButton);
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_TRUE(msgs.last().startsWith(QLatin1String("Validasi transaksi 0101202405100009 sudah tersimpan hari ini")))
      << msgs.last().toStdString();
  msgs.clear();
  QTest::mouseClick(again.cmdValidasi, Qt::LeftButton);
  ASSERT_EQ(msgs.count(), 2);
  EXPECT_EQ(msgs.texts()[1], TransStatus::kTidakDapat);
  PostingEntry::setStoodAgainQuestion(nullptr);
  expectBalancesOnTheirLegs();
}

}  // namespace
