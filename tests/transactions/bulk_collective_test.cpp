// Collective transactions: the legs of each code, the strict balance test on the current balance,
// units that fail alone, stored balances equal to the legs at every unit's commit, a second run
// that posts nothing twice, a press that does less than it was asked saying so with the counts,
// and a run cut off in the middle and started again.
#include <QApplication>
#include <QTest>

#include "bulk_fixture.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"
#include "transactions/CollectiveRun.h"
#include "transactions/frmTabTransKolektif.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

const QDate kDay(2024, 3, 5);

class CollectiveTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    Clock::setNow(QDateTime(kDay, QTime(9, 0)));
    TestDb::exec(
        QStringLiteral("INSERT INTO kode_transaksi (trans_kode, trans_nama, trans_jenis, trans_preview) VALUES "
                       "('01', 'SETOR TUNAI', 1, 1), ('02', 'TARIK TUNAI', 1, 1), ('14', 'PEMINDAHBUKUAN', 1, 1)"));
    Bulk::product(QStringLiteral("01"), 0);
    for (int i = 1; i <= 4; ++i) {
      const QString cif = QStringLiteral("01.1.0000%1").arg(i);
      Bulk::customer(cif, QStringLiteral("Santri %1").arg(i), i == 4 ? QStringLiteral("P-8B") : QStringLiteral("P-7A"));
      const QString rek = QStringLiteral("01.101.0000%1").arg(i);
      Bulk::account({rek, cif});
      Bulk::leg(QStringLiteral("M%1").arg(i), rek, QDate(2024, 1, 1), QStringLiteral("00"), 100000 * i, 0);
      Bulk::recompute(rek);
    }
    Bulk::customer(QStringLiteral("01.1.00009"), QStringLiteral("Kantin"));
    Bulk::account({QStringLiteral("01.101.00009"), QStringLiteral("01.1.00009")});
  }

  KolektifInput input(const QString& kode, qint64 masuk, qint64 keluar, const QString& target = {}) {
    KolektifInput in;
    in.kode = kode;
    in.masukText = QString::number(masuk);
    in.keluarText = QString::number(keluar);
    in.target = target;
    in.tanggal = kDay;
    in.alias = QStringLiteral("admin");
    return in;
  }

  // A run of the given accounts, written before its first leg.
  qint64 begin(CollectiveRun& run, const KolektifInput& in, const QStringList& accounts, qint64 continueId = 0) {
    qint64 id = 0;
    const ServiceOutcome o = run.begin(in, accounts, continueId, &id);
    EXPECT_TRUE(o.ok()) << o.message.toStdString();
    return id;
  }

  static void expectBalancesEqualLegs() {
    for (const char* rek : {"01.101.00001", "01.101.00002", "01.101.00003", "01.101.00004", "01.101.00009"})
      EXPECT_EQ(Bulk::stored(QLatin1String(rek)), Bulk::sumOf(QLatin1String(rek))) << rek;
  }
};

const QStringList kSantri = {QStringLiteral("01.101.00001"), QStringLiteral("01.101.00002"),
                             QStringLiteral("01.101.00003"), QStringLiteral("01.101.00004")};

QString kDilewati(int n) {
  return QStringLiteral(
             "%1 rekening dilewati: sudah divalidasi sebelumnya (Status VALIDASI). Tekan Preview untuk memuat daftar "
             "baru.")
      .arg(n);
}

// What a clerk does: a row ticked by Space on it, a box typed over (Ctrl+A, then the keys).
void tick(frmTabTransKolektif& f, const QString& rek) {
  const int row = f.ListView1->findRow(KolektifCol::Rekening, rek);
  ASSERT_GE(row, 0) << rek.toStdString();
  f.ListView1->setCurrentRow(row);
  QTest::keyClick(f.ListView1, Qt::Key_Space);
  ASSERT_TRUE(f.ListView1->isChecked(row)) << rek.toStdString();
}
void type(QLineEdit* box, const QString& text) {
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, text);
}

TEST_F(CollectiveTest, EachCodeWritesItsLegsPerRow) {
  CollectiveRun run(KoneksiUtama());
  // deposit
  const qint64 setor = begin(run, input(QStringLiteral("01"), 50000, 0), kSantri);
  KolektifResult r = run.postRow(input(QStringLiteral("01"), 50000, 0), setor, QStringLiteral("01.101.00001"),
                                 QStringLiteral("Santri 1"));
  EXPECT_EQ(r.hasil, QStringLiteral("VALIDASI"));
  EXPECT_EQ(r.transId, QStringLiteral("MSL01240305"
                                      "0001"));
  EXPECT_EQ(r.masuk, QStringLiteral("50.000"));
  EXPECT_EQ(
      Bulk::legs(QStringLiteral("trans_id = 'MSL012403050001' AND trans_kode = '01' AND trans_kantor = '01' "
                                "AND trans_tanggal = '2024-03-05' AND trans_jumlah_masuk = 50000 AND trans_status = 0 "
                                "AND trans_nasabah = '01.1.00001' AND trans_kuitansi = 'MSL-0110100001' "
                                "AND trans_uraian = 'Setor tunai kolektif 01.101.00001 a/n Santri 1' "
                                "AND trans_reg_alias = 'admin'")),
      1);
  EXPECT_EQ(Bulk::stored(QStringLiteral("01.101.00001")), QStringLiteral("150000"));
  // withdrawal
  const qint64 tarik = begin(run, input(QStringLiteral("02"), 0, 30000), kSantri);
  r = run.postRow(input(QStringLiteral("02"), 0, 30000), tarik, QStringLiteral("01.101.00002"),
                  QStringLiteral("Santri 2"));
  EXPECT_EQ(r.transId, QStringLiteral("MSL022403050001"));
  EXPECT_EQ(r.keluar, QStringLiteral("30.000"));
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_id = 'MSL022403050001' AND trans_jumlah_keluar = 30000 "
                                      "AND trans_uraian = 'Tarik tunai kolektif 01.101.00002 a/n Santri 2'")),
            1);
  EXPECT_EQ(Bulk::stored(QStringLiteral("01.101.00002")), QStringLiteral("170000"));
  // transfers: debit and credit legs alternate under the prefix of code 14; the row shows the credit
  const QString target = QStringLiteral("01.101.00009");
  const qint64 pindah = begin(run, input(QStringLiteral("14"), 0, 20000, target), kSantri);
  r = run.postRow(input(QStringLiteral("14"), 0, 20000, target), pindah, QStringLiteral("01.101.00003"),
                  QStringLiteral("Santri 3"));
  EXPECT_EQ(r.transId, QStringLiteral("MSL142403050002"));
  // the target's stored balance takes every unit's credit at that unit's commit
  EXPECT_EQ(Bulk::stored(target), QStringLiteral("20000"));
  r = run.postRow(input(QStringLiteral("14"), 0, 20000, target), pindah, QStringLiteral("01.101.00004"),
                  QStringLiteral("Santri 4"));
  EXPECT_EQ(r.transId, QStringLiteral("MSL142403050004"));
  EXPECT_EQ(Bulk::legs(
                QStringLiteral("trans_id = 'MSL142403050003' AND trans_kode = '14' AND trans_rekening = '01.101.00004' "
                               "AND trans_ob_rekening = ? AND trans_jumlah_keluar = 20000 "
                               "AND trans_uraian = 'Tarik tunai kolektif 01.101.00004 a/n Santri 4'"),
                {target}),
            1);
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_id = 'MSL142403050004' AND trans_kode = '15' AND trans_rekening = ? "
                                      "AND trans_nasabah = '01.1.00009' AND trans_jumlah_masuk = 20000 "
                                      "AND trans_kuitansi = 'MSL-0110100004' "
                                      "AND trans_uraian = 'Transfer kolektif dari 01.101.00004 a/n Santri 4'"),
                       {target}),
            1);
  EXPECT_EQ(Bulk::stored(QStringLiteral("01.101.00004")), QStringLiteral("380000"));
  EXPECT_EQ(Bulk::stored(target), QStringLiteral("40000"));
  expectBalancesEqualLegs();
  // a unit posted is not posted again, and shows the id it was posted with
  r = run.postRow(input(QStringLiteral("14"), 0, 20000, target), pindah, QStringLiteral("01.101.00004"),
                  QStringLiteral("Santri 4"));
  EXPECT_TRUE(r.earlier);
  EXPECT_EQ(r.hasil, QStringLiteral("VALIDASI"));
  EXPECT_EQ(r.transId, QStringLiteral("MSL142403050004"));
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kode = '15'")), 2);
  // a code the combo does not offer writes nothing
  EXPECT_TRUE(
      run.postRow(input(QStringLiteral("03"), 5, 5), pindah, QStringLiteral("01.101.00001"), {}).hasil.isEmpty());
}

TEST_F(CollectiveTest, StrictTestOnTheCurrentBalanceAndTheAccountsStatusNow) {
  CollectiveRun run(KoneksiUtama());
  struct Case {
    const char* what;
    const char* rekening;
    qint64 amount;
    const char* hasil;
  } cases[] = {
      {"amount equal to the balance", "01.101.00001", 100000, "GAGAL"},
      {"one unit less", "01.101.00001", 99999, "VALIDASI"},
      {"listed 200,000 but 150,000 spent since", "01.101.00002", 60000, "GAGAL"},
      {"blocked since the listing", "01.101.00003", 1000, "GAGAL"},
  };
  Bulk::leg(QStringLiteral("X1"), QStringLiteral("01.101.00002"), kDay, QStringLiteral("02"), 0, 150000, 0);
  Bulk::recompute(QStringLiteral("01.101.00002"));  // as the posting of that withdrawal left it
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_status = 2 WHERE tab_rekening = '01.101.00003'"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = Bulk::legs(QStringLiteral("trans_id LIKE 'MSL%'"));
    const qint64 id = begin(run, input(QStringLiteral("02"), 0, c.amount), kSantri);
    const KolektifResult r = run.postRow(input(QStringLiteral("02"), 0, c.amount), id, QLatin1String(c.rekening), {});
    EXPECT_EQ(r.hasil, QLatin1String(c.hasil));
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(Bulk::legs(QStringLiteral("trans_id LIKE 'MSL%'")) - before, r.hasil == QLatin1String("GAGAL") ? 0 : 1);
  }
}

TEST_F(CollectiveTest, ChecksInOrder) {
  CollectiveRun run(KoneksiUtama());
  struct Case {
    const char* what;
    KolektifInput in;
    int rows;
    const char* message;
    const char* focus;
  } cases[] = {
      {"empty list", input(QStringLiteral("01"), 1, 0), 0, "Tidak ada data!", ""},
      {"no code", input({}, 1, 0), 3, "Pilih jenis transaksi!", "cboTransaksi"},
      {"transfer without target", input(QStringLiteral("14"), 0, 1), 3, "Rekening pemindahbukuan harus diisi!",
       "txtNorek"},
      {"negative in", input(QStringLiteral("02"), -1, 5), 3, "Jumlah masuk tidak valid!", "txtMasuk"},
      {"negative out", input(QStringLiteral("01"), 5, -1), 3, "Jumlah keluar tidak valid!", "txtKeluar"},
      {"deposit of 0", input(QStringLiteral("01"), 0, 0), 3, "Jumlah masuk tidak valid!", "txtMasuk"},
      {"withdrawal of 0", input(QStringLiteral("02"), 0, 0), 3, "Jumlah keluar tidak valid!", "txtKeluar"},
      {"transfer of 0", input(QStringLiteral("14"), 0, 0, QStringLiteral("01.101.00009")), 3,
       "Jumlah keluar tidak valid!", "txtKeluar"},
      {"target that does not exist", input(QStringLiteral("14"), 0, 5, QStringLiteral("09.109.99999")), 3,
       "Rekening pemindahbukuan tidak ditemukan!", "txtNorek"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ServiceOutcome o = run.check(c.in, c.rows);
    EXPECT_EQ(o.message, QLatin1String(c.message));
    EXPECT_EQ(o.focus, QLatin1String(c.focus));
  }
  KolektifInput letters = input(QStringLiteral("01"), 0, 0);
  letters.masukText = QStringLiteral("abc");
  EXPECT_EQ(run.check(letters, 3).message, QStringLiteral("Jumlah masuk tidak valid!"));
  EXPECT_TRUE(run.check(input(QStringLiteral("03"), 0, 0), 3).ok());  // passes, and writes nothing
}

// The screen: a unit that fails leaves the others posted and marked; a second run posts nothing twice.
TEST_F(CollectiveTest, FailedUnitAloneAndSecondRunPostsNothingTwice) {
  MessageScript msgs;
  frmTabTransKolektif f;
  f.cmdPreview->click();
  ASSERT_EQ(f.ListView1->rowCount(), 5);
  EXPECT_EQ(msgs.last(), QStringLiteral("Silahkan cek list data untuk melanjutkan transaksi!"));
  int kantin = -1;
  for (int i = 0; i < f.ListView1->rowCount(); ++i) {
    if (f.ListView1->cell(i, KolektifCol::Rekening) == QLatin1String("01.101.00009"))
      kantin = i;
    else
      f.ListView1->setChecked(i, true);
  }
  ASSERT_GE(kantin, 0);
  // A holder name too long for the description makes that one unit fail at the server.
  int broken = kantin == 0 ? 1 : 0;
  f.ListView1->setCell(broken, KolektifCol::Nama, QString(600, QLatin1Char('x')));
  f.txtKdTransaksi->setText(QStringLiteral("14"));
  f.txtNorek->setText(QStringLiteral("01.101.00009"));
  f.txtKeluar->setText(QStringLiteral("10.000"));
  f.cmdValidasi->click();
  EXPECT_EQ(msgs.all().at(msgs.count() - 2).text,
            QStringLiteral("Transaksi kolektif selesai: 3 dari 4 rekening tervalidasi.\n1 rekening gagal diproses."));
  EXPECT_EQ(msgs.all().at(msgs.count() - 2).icon, MsgIcon::Warning);
  EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Terjadi kesalahan database:")));
  EXPECT_EQ(f.ListView1->cell(broken, KolektifCol::Hasil), QStringLiteral("GAGAL"));
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kode = '14'")), 3);
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kode = '15'")), 3);
  EXPECT_EQ(Bulk::stored(QStringLiteral("01.101.00009")), QStringLiteral("30000"));
  EXPECT_EQ(f.txtJumlahKeluar->text(), QStringLiteral("30.000"));

  // Again: the posted rows are passed over, the failed one is tried again (now with a good name).
  f.ListView1->setCell(broken, KolektifCol::Nama, QStringLiteral("Santri"));
  f.cmdValidasi->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Transaksi kolektif selesai: 1 dari 4 rekening tervalidasi.\n") + kDilewati(3));
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kode = '14'")), 4);
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kode = '15'")), 4);
  f.cmdValidasi->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Transaksi kolektif selesai: 0 dari 4 rekening tervalidasi.\n") + kDilewati(4));
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kode = '14'")), 4);
  for (const char* rek : {"01.101.00001", "01.101.00002", "01.101.00003", "01.101.00004", "01.101.00009"})
    EXPECT_EQ(Bulk::stored(QLatin1String(rek)), Bulk::sumOf(QLatin1String(rek))) << rek;
  // The question carries the form's empty caption.
  bool asked = false;
  for (const MessageRecord& m : msgs.all())
    if (m.icon == MsgIcon::Question) {
      asked = true;
      EXPECT_EQ(m.title, QString(""));
      EXPECT_FALSE(m.title.isNull());
    }
  EXPECT_TRUE(asked);
}

// Three rows deposited, then Reset, a withdrawal and the same three ticked: the window passes over
// the rows it posted, posts nothing and says so with the counts; a new list posts them.
TEST_F(CollectiveTest, SecondPressOverRowsItPostedWarnsWithTheCounts) {
  MessageScript msgs;
  frmTabTransKolektif f;
  QTest::mouseClick(f.cmdPreview, Qt::LeftButton);
  ASSERT_EQ(f.ListView1->rowCount(), 5);
  const QStringList three = kSantri.mid(0, 3);
  for (const QString& rek : three) tick(f, rek);
  type(f.txtKdTransaksi, QStringLiteral("01"));
  type(f.txtMasuk, QStringLiteral("5000"));
  ASSERT_EQ(f.txtMasuk->text(), QStringLiteral("5.000"));
  msgs.clear();
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  ASSERT_EQ(msgs.count(), 2);
  EXPECT_EQ(msgs.all()[0].icon, MsgIcon::Question);
  EXPECT_EQ(msgs.last(), QStringLiteral("Transaksi telah di validasi!"));  // every ticked row posted
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Information);
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kode = '01'")), 3);

  QTest::mouseClick(f.cmdReset, Qt::LeftButton);
  type(f.txtKdTransaksi, QStringLiteral("02"));
  type(f.txtKeluar, QStringLiteral("1000"));
  ASSERT_EQ(f.txtKeluar->text(), QStringLiteral("1.000"));
  for (const QString& rek : three) tick(f, rek);
  msgs.clear();
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  ASSERT_EQ(msgs.count(), 2);
  EXPECT_EQ(msgs.all()[0].icon, MsgIcon::Question);
  EXPECT_EQ(msgs.last(), QStringLiteral("Transaksi kolektif selesai: 0 dari 3 rekening tervalidasi.\n") + kDilewati(3));
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kode = '02'")), 0);
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kode = '01'")), 3);

  // As the warning says: a new list, the three ticked again, and the withdrawals post.
  QTest::mouseClick(f.cmdPreview, Qt::LeftButton);
  for (const QString& rek : three) tick(f, rek);
  msgs.clear();
  QTest::mouseClick(f.cmdValidasi, Qt::LeftButton);
  EXPECT_EQ(msgs.last(), QStringLiteral("Transaksi telah di validasi!"));
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Information);
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kode = '02'")), 3);
  expectBalancesEqualLegs();
}

// A press that posts fewer rows than are ticked ends with a warning counting them and why; one
// that posts every ticked row keeps the plain text.
TEST_F(CollectiveTest, EachPressEndsWithWhatItDidAndLeft) {
  const QString head = QStringLiteral("Transaksi kolektif selesai: ");
  struct Case {
    const char* what;
    QStringList ticked;
    const char* kode;
    const char* masuk;
    const char* keluar;
    int legs;  // written by the press
    QString text;
    MsgIcon icon;
  } cases[] = {
      {"a balance that does not cover it", kSantri, "02", "0", "150000", 3,
       head + QStringLiteral("3 dari 4 rekening tervalidasi.\n1 rekening GAGAL: saldo tidak mencukupi atau rekening "
                             "tidak aktif."),
       MsgIcon::Warning},
      {"no row ticked",
       {},
       "01",
       "5000",
       "0",
       0,
       head + QStringLiteral("0 dari 0 rekening tervalidasi.\nTidak ada rekening yang dicentang."),
       MsgIcon::Warning},
      {"a code that posts nothing", kSantri.mid(0, 2), "03", "0", "0", 0,
       head + QStringLiteral("0 dari 2 rekening tervalidasi.\n2 rekening dilewati: jenis transaksi 03 bukan setor "
                             "tunai (01), tarik tunai (02) atau pemindahbukuan (14)."),
       MsgIcon::Warning},
      {"every ticked row posted", kSantri.mid(1, 2), "01", "5000", "0", 2,
       QStringLiteral("Transaksi telah di validasi!"), MsgIcon::Information},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageScript msgs;
    frmTabTransKolektif f;
    f.cmdPreview->click();
    for (const QString& rek : c.ticked) f.ListView1->setChecked(f.ListView1->findRow(KolektifCol::Rekening, rek), true);
    f.txtKdTransaksi->setText(QLatin1String(c.kode));
    f.txtMasuk->setText(QLatin1String(c.masuk));
    f.txtKeluar->setText(QLatin1String(c.keluar));
    const int before = Bulk::legs(QStringLiteral("trans_kuitansi LIKE 'MSL-%'"));
    msgs.clear();
    f.cmdValidasi->click();
    ASSERT_EQ(msgs.count(), 2);
    EXPECT_EQ(msgs.last(), c.text);
    EXPECT_EQ(msgs.lastIcon(), c.icon);
    EXPECT_EQ(Bulk::legs(QStringLiteral("trans_kuitansi LIKE 'MSL-%'")) - before, c.legs);
  }
  expectBalancesEqualLegs();
}

// A transfer run cut off after two units (the program stopped: no end of the run), with the unit
// after them failing inside its transaction: a new window lists what the run posted, continues
// it with the same code, amount and target, and no student is debited twice.
TEST_F(CollectiveTest, RunCutOffAndStartedAgainPostsEachUnitOnce) {
  const QString target = QStringLiteral("01.101.00009");
  const KolektifInput in = input(QStringLiteral("14"), 0, 10000, target);
  {
    CollectiveRun dying(KoneksiUtama());
    const qint64 id = begin(dying, in, kSantri);
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(dying.postRow(in, id, kSantri[k], QStringLiteral("Santri")).hasil, QStringLiteral("VALIDASI"));
      expectBalancesEqualLegs();  // at each unit's commit
    }
    // The third unit breaks between its debit and its credit: neither leg stays, nor its mark.
    TestDb::exec(
        QStringLiteral("CREATE TRIGGER t_uji_putus BEFORE INSERT ON data_tabungan_trans FOR EACH ROW "
                       "BEGIN IF NEW.trans_kode = '15' AND NEW.trans_kuitansi = 'MSL-0110100003' THEN "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'terputus'; END IF; END"));
    const KolektifResult broken = dying.postRow(in, id, kSantri[2], QStringLiteral("Santri"));
    TestDb::exec(QStringLiteral("DROP TRIGGER t_uji_putus"));
    EXPECT_EQ(broken.hasil, QStringLiteral("GAGAL"));
    EXPECT_EQ(Bulk::legs(QStringLiteral("trans_rekening = '01.101.00003' AND trans_kode = '14'")), 0);
    expectBalancesEqualLegs();
    // ... and the program stops here: the run is never finished.
  }
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_kolektif_unit WHERE unit_status = 1")), 2);

  MessageScript msgs;
  frmTabTransKolektif f;
  f.cmdPreview->click();
  ASSERT_GE(msgs.count(), 2);
  EXPECT_EQ(msgs.all().at(msgs.count() - 2).text,
            QStringLiteral("Transaksi kolektif tanggal 05-03-2024 terhenti sebelum selesai: 2 dari 4 rekening sudah "
                           "divalidasi. VALIDASI melanjutkan sisanya."));
  EXPECT_EQ(msgs.last(), QStringLiteral("Silahkan cek list data untuk melanjutkan transaksi!"));
  EXPECT_EQ(f.txtKdTransaksi->text(), QStringLiteral("14"));
  EXPECT_EQ(f.txtKeluar->text(), QStringLiteral("10.000"));
  EXPECT_EQ(f.txtNorek->text(), target);
  EXPECT_EQ(f.txtNama->text(), QStringLiteral("Kantin"));
  EXPECT_EQ(f.txtJumlahKeluar->text(), QStringLiteral("20.000"));
  ASSERT_EQ(f.ListView1->rowCount(), 5);
  for (int i = 0; i < f.ListView1->rowCount(); ++i) {
    const QString rek = f.ListView1->cell(i, KolektifCol::Rekening);
    SCOPED_TRACE(rek.toStdString());
    const bool posted = rek == kSantri[0] || rek == kSantri[1];
    EXPECT_EQ(f.ListView1->cell(i, KolektifCol::Hasil), posted ? QStringLiteral("VALIDASI") : QString());
    EXPECT_EQ(f.ListView1->cell(i, KolektifCol::TransID).isEmpty(), !posted);
    EXPECT_EQ(f.ListView1->isChecked(i), kSantri.contains(rek));
  }
  f.cmdValidasi->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Transaksi telah di validasi!"));
  for (const QString& rek : kSantri) {
    SCOPED_TRACE(rek.toStdString());
    EXPECT_EQ(Bulk::legs(QStringLiteral("trans_rekening = ? AND trans_kode = '14'"), {rek}), 1);
    EXPECT_EQ(Bulk::legs(QStringLiteral("trans_rekening = ? AND trans_kode = '15' AND trans_kuitansi = ?"),
                         {target, QStringLiteral("MSL-") + QString(rek).remove(QLatin1Char('.'))}),
              1);
  }
  EXPECT_EQ(Bulk::stored(target), QStringLiteral("40000"));
  expectBalancesEqualLegs();
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_kolektif WHERE kolektif_status = 1")), 1);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_kolektif_unit WHERE unit_status = 1")), 4);
  EXPECT_EQ(f.txtJumlahKeluar->text(), QStringLiteral("40.000"));

  // The run is finished: the next window lists it no more.
  msgs.clear();
  frmTabTransKolektif g;
  g.cmdPreview->click();
  EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Silahkan cek list data untuk melanjutkan transaksi!")});
  EXPECT_TRUE(g.txtKdTransaksi->text().isEmpty());
  for (int i = 0; i < g.ListView1->rowCount(); ++i) EXPECT_TRUE(g.ListView1->cell(i, KolektifCol::Hasil).isEmpty());
}

// A run cut off and then replaced by a run of another amount: the new run posts, the old one is
// listed no more; a run with the same code, amount and target continues the cut one instead.
TEST_F(CollectiveTest, CutRunContinuedOnlyWithTheSameCodeAmountAndTarget) {
  CollectiveRun run(KoneksiUtama());
  const KolektifInput setor = input(QStringLiteral("01"), 5000, 0);
  const qint64 cut = begin(run, setor, kSantri);
  ASSERT_EQ(run.postRow(setor, cut, kSantri[0], {}).hasil, QStringLiteral("VALIDASI"));
  struct Case {
    const char* what;
    KolektifInput in;
    bool continues;
  } cases[] = {
      {"another amount", input(QStringLiteral("01"), 6000, 0), false},
      {"another code", input(QStringLiteral("02"), 0, 5000), false},
      {"the same", setor, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDb::exec(QStringLiteral("UPDATE data_tabungan_kolektif SET kolektif_status = 0 WHERE kolektif_id = ?"), {cut});
    const qint64 id = begin(run, c.in, {kSantri[0]}, cut);
    EXPECT_EQ(id == cut, c.continues);
    const Result<CollectiveRun::Unfinished> open = run.unfinished(QStringLiteral("admin"));
    ASSERT_TRUE(open) << open.error().toStdString();
    EXPECT_EQ(open->run.id, id);
    const KolektifResult r = run.postRow(c.in, id, kSantri[0], {});
    EXPECT_EQ(r.earlier, c.continues);
    ASSERT_TRUE(run.finish(id));
  }
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_rekening = ? AND trans_kode = '01'"), {kSantri[0]}), 2);
  EXPECT_EQ(Bulk::legs(QStringLiteral("trans_rekening = ? AND trans_kode = '02'"), {kSantri[0]}), 1);
  expectBalancesEqualLegs();
}

}  // namespace
