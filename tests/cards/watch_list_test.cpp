// Watch lists and sayyidat records: saves, refusals, lists and totals.
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <functional>
#include "CardFixture.h"
#include "cards/WatchListService.h"
#include "cards/frmTabMadamat.h"
#include "cards/frmTabMonitor.h"
#include "cards/frmTabMonitorJenis.h"
#include "cards/frmTabTopupLimit.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "support/HiddenTable.h"
#include "support/MessageScript.h"

namespace {
// Two account numbers used by the suites below; through the screens, kA resolves to the holder
// name 'Ahmad Fauzi'.
const QString kA = QStringLiteral("01.101.00001");
const QString kB = QStringLiteral("01.101.00002");
}  // namespace

using WatchList = CardTest;

// An empty name is refused before anything is stored. An empty code adds a kind, while an existing
// code renames it in place, so the count stays at 2. A code that matches no row ('999') gives
// NotFound rather than a new kind.
TEST_F(WatchList, KindsAreAddedRenamedAndRefusedWithoutAName) {
  EXPECT_EQ(WatchListService::saveKind(KoneksiUtama(), {}, {}).message, QStringLiteral("Nama belum diisi!"));
  ASSERT_TRUE(WatchListService::saveKind(KoneksiUtama(), {}, QStringLiteral("Blokir")).ok());
  ASSERT_TRUE(WatchListService::saveKind(KoneksiUtama(), {}, QStringLiteral("Beasiswa")).ok());
  // valueOr({}) turns a failed read into an empty list, so the size check fails rather than the
  // indexing below reading past the end.
  std::vector<std::pair<QString, QString>> k = WatchListService::kinds(KoneksiUtama()).valueOr({});
  ASSERT_EQ(k.size(), 2u);
  // The rename goes to the first kind as kinds() returns it, and the test expects the new name in
  // the same position afterwards.
  ASSERT_TRUE(WatchListService::saveKind(KoneksiUtama(), k[0].first, QStringLiteral("Blokir sementara")).ok());
  k = WatchListService::kinds(KoneksiUtama()).valueOr({});
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k[0].second, QStringLiteral("Blokir sementara"));
  EXPECT_EQ(WatchListService::saveKind(KoneksiUtama(), QStringLiteral("999"), QStringLiteral("x")).kind,
            ServiceOutcome::NotFound);
}

// Kind 1 gets four rows: kA twice, kB once, and '99.999', which is inserted directly and has no
// transactions. The kind-2 row must stay out of kind 1's entries.
TEST_F(WatchList, EntriesShowNameAndBalanceAsTheServerFunctionsGiveThem) {
  // The last two amounts raise and lower the balance respectively, so W2 leaves kB at -20000.
  addTrans(QStringLiteral("W1"), QDate(2024, 5, 1), kA, 150000, 0);
  addTrans(QStringLiteral("W2"), QDate(2024, 5, 1), kB, 0, 20000);  // a negative balance
  addTrans(QStringLiteral("W3"), QDate(2099, 1, 1), kA, 50000, 0);  // after today: not in today's balance
  ASSERT_TRUE(WatchListService::save(KoneksiUtama(), {}, QStringLiteral("1"), kA, QStringLiteral("x")).ok());
  ASSERT_TRUE(WatchListService::save(KoneksiUtama(), {}, QStringLiteral("1"), kB, QStringLiteral("x")).ok());
  ASSERT_TRUE(WatchListService::save(KoneksiUtama(), {}, QStringLiteral("1"), kA, QStringLiteral("x")).ok());  // twice
  ASSERT_TRUE(WatchListService::save(KoneksiUtama(), {}, QStringLiteral("2"), kB, QStringLiteral("x")).ok());
  TestDb::exec(
      QStringLiteral("INSERT INTO data_tabungan_monitor (monitor_jenis, monitor_rekening) VALUES ('1', '99.999')"));

  // Only kind 1 is read, so the four rows are kA, kB, kA and '99.999'.
  const Result<std::vector<WatchRow>> read = WatchListService::entries(KoneksiUtama(), QStringLiteral("1"));
  ASSERT_TRUE(read) << read.error().toStdString();
  std::vector<WatchRow> rows = *read;
  ASSERT_EQ(rows.size(), 4u);
  // The join gives what the server's name function gives, row for row.
  DbRecordSource ref;
  // The reference asks the server's name and balance functions directly, ordered by monitor_kode,
  // so it can be walked in step with rows once those are sorted the same way.
  ASSERT_TRUE(ref.Open(QStringLiteral("SELECT *, GetTabNasabahNama(monitor_rekening) as Nama, "
                                      "GetTabSaldoAktif(monitor_rekening, CURDATE()) as Saldo "
                                      "FROM data_tabungan_monitor WHERE monitor_jenis = '1' ORDER BY monitor_kode"),
                       TestDb::admin()));
  // Sorting by kode read as a number matches the reference order; entries() itself is not required
  // to return rows in that order.
  std::sort(rows.begin(), rows.end(),
            [](const WatchRow& a, const WatchRow& b) { return a.kode.toInt() < b.kode.toInt(); });
  for (const WatchRow& r : rows) {
    SCOPED_TRACE(r.rekening.toStdString());
    EXPECT_EQ(r.kode, ref.text(QStringLiteral("monitor_kode")));
    EXPECT_EQ(r.nama, ref.text(QStringLiteral("Nama")));
    EXPECT_EQ(r.saldo, ref.money(QStringLiteral("Saldo")));
    // The reference cursor advances one record per WatchRow, keeping the two sequences aligned.
    ref.MoveNext();
  }
  // kA counts twice at 150000, because W3 is dated 2099 and is left out of today's balance. kB
  // counts once at -20000 and '99.999' adds 0, which gives 280000.
  EXPECT_EQ(WatchListService::totalSaldo(rows), 150000 - 20000 + 150000);
  // An account that no holder carries is read without error as an empty name.
  const Result<QString> unknown = WatchListService::holderName(KoneksiUtama(), QStringLiteral("99.999"));
  ASSERT_TRUE(unknown) << unknown.error().toStdString();
  EXPECT_EQ(*unknown, QString());
}

// The kind is checked first and then the account, whatever else is filled, and no refused save
// leaves a row. The test then drives the screen: the name lookup, the refused and accepted saves,
// the cleared boxes, and a delete that waits on its confirmation.
TEST_F(WatchList, SaveRefusesInOrderAndAnUnknownAccountHasNoName) {
  // Each case gives the typed kind, account and name, then the expected refusal text and the box
  // that should take focus.
  struct Case {
    const char *jenis, *rekening, *nama, *message, *focus;
  } cases[] = {
      {"", "", "", "Pilih jenis!", "cboJenis"},
      {"", "01.101.00001", "Ahmad", "Pilih jenis!", "cboJenis"},
      {"1", "01.101.00001", "", "Norek belum diisi!", "txtNorek"},
      {"1", "", "Ahmad", "Norek belum diisi!", "txtNorek"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ServiceOutcome r = WatchListService::save(KoneksiUtama(), {}, QString::fromLatin1(c.jenis),
                                                    QString::fromLatin1(c.rekening), QString::fromLatin1(c.nama));
    EXPECT_EQ(r.message, QString::fromLatin1(c.message));
    EXPECT_EQ(r.focus, QString::fromLatin1(c.focus));
  }
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_monitor")), 0);

  // Through the screen: a typed number that no account carries leaves the name empty.
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_monitor_jenis (jenis_kode, jenis_nama) VALUES (1, 'Blokir')"));
  MessageScript msg;
  // A fresh screen lists nothing until a kind code is set, and shows its balance as '0'.
  frmTabMonitor f;
  EXPECT_EQ(f.ListView1->rowCount(), 0);
  EXPECT_EQ(f.txtSaldo->text(), QStringLiteral("0"));
  // Index 0 is the only seeded kind, and choosing it puts its code '1' into txtKdJenis.
  f.cboJenis->setCurrentIndex(0);
  EXPECT_EQ(f.txtKdJenis->text(), QStringLiteral("1"));
  f.txtNorek->setText(kA);
  EXPECT_EQ(f.txtNama->text(), QStringLiteral("Ahmad Fauzi"));
  // The box holds text, yet with no matching account the name stays empty and the save below is
  // refused with 'Norek belum diisi!'.
  f.txtNorek->setText(QStringLiteral("01.101.99999"));
  EXPECT_EQ(f.txtNama->text(), QString());
  f.cmdSimpan->click();
  EXPECT_EQ(msg.last(), QStringLiteral("Norek belum diisi!"));
  f.txtNorek->setText(kA);
  f.cmdSimpan->click();
  EXPECT_EQ(msg.last(), QStringLiteral("Data telah disimpan"));
  EXPECT_EQ(f.txtKdJenis->text(), QString());  // cleared: the list stands empty until a kind is chosen
  EXPECT_EQ(f.ListView1->rowCount(), 0);
  // Setting the kind code again rereads the list, which now holds the saved entry, and txtJumlah
  // counts it.
  f.txtKdJenis->setText(QStringLiteral("1"));
  ASSERT_EQ(f.ListView1->rowCount(), 1);
  EXPECT_EQ(f.txtJumlah->text(), QStringLiteral("1"));

  // A delete with no row loaded asks for one with 'Pilih data!' and removes nothing.
  f.cmdHapus->click();
  EXPECT_EQ(msg.last(), QStringLiteral("Pilih data!"));
  // The double-click loads the row, and the delete acts on the code that this fills into txtKode.
  emit f.ListView1->rowDoubleClicked(0);
  EXPECT_FALSE(f.txtKode->text().isEmpty());
  // answer(false) makes the coming question return No, so the row stays; answer(true) below lets
  // the delete go ahead.
  msg.answer(false);
  f.cmdHapus->click();
  EXPECT_EQ(msg.all().last().title, QString());  // the question carries the form's empty caption
  // The title must be an empty but non-null string, which tells the form's empty caption apart
  // from no title at all.
  EXPECT_FALSE(msg.all().last().title.isNull());
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_monitor")), 1);
  msg.answer(true);
  f.cmdHapus->click();
  EXPECT_EQ(msg.last(), QStringLiteral("Data telah dihapus"));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_monitor")), 0);
}

using Sayyidat = CardTest;

// The first key is '001'. After '002' and '005' are added directly, the next key is '006', one
// above the highest code, and the gap is not filled. An edit by code keeps the registration alias
// and date from the first save and records its own alias and date. An unknown code gives NotFound.
TEST_F(Sayyidat, KeysRunFromTheHighestCodeAndEditsKeepTheRegistration) {
  QString key;
  // The last argument receives the key that the insert gave; the edit below passes none.
  ASSERT_TRUE(SayyidatService::save(KoneksiUtama(), {}, QStringLiteral("Ummu Salamah"), kA, QStringLiteral("1"),
                                    QStringLiteral("admin"), &key)
                  .ok());
  EXPECT_EQ(key, QStringLiteral("001"));
  TestDb::exec(
      QStringLiteral("INSERT INTO data_madamat_master (madamat_kode, madamat_nama, madamat_rekening) "
                     "VALUES ('002', 'B', ''), ('005', 'C', '')"));
  ASSERT_TRUE(SayyidatService::save(KoneksiUtama(), {}, QStringLiteral("D"), kB, QStringLiteral("0"),
                                    QStringLiteral("admin"), &key)
                  .ok());
  EXPECT_EQ(key, QStringLiteral("006"));

  // The registration date is read before the edit so that it can be compared afterwards and shown
  // to be unchanged.
  const QVariant reg =
      TestDb::scalar(QStringLiteral("SELECT madamat_reg_date FROM data_madamat_master WHERE madamat_kode='001'"));
  ASSERT_TRUE(SayyidatService::save(KoneksiUtama(), QStringLiteral("001"), QStringLiteral("Ummu S."), kB,
                                    QStringLiteral("0"), QStringLiteral("kasir"))
                  .ok());
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM data_madamat_master WHERE madamat_kode = '001'"), TestDb::admin()));
  EXPECT_EQ(rs.text(QStringLiteral("madamat_nama")), QStringLiteral("Ummu S."));
  EXPECT_EQ(rs.text(QStringLiteral("madamat_rekening")), kB);
  EXPECT_EQ(rs.text(QStringLiteral("madamat_status")), QStringLiteral("0"));
  EXPECT_EQ(rs.text(QStringLiteral("madamat_reg_alias")), QStringLiteral("admin"));
  EXPECT_EQ(rs.Value(QStringLiteral("madamat_reg_date")), reg);
  EXPECT_EQ(rs.text(QStringLiteral("madamat_upd_alias")), QStringLiteral("kasir"));
  EXPECT_FALSE(rs.isNull(QStringLiteral("madamat_upd_date")));
  EXPECT_EQ(SayyidatService::save(KoneksiUtama(), QStringLiteral("404"), QStringLiteral("x"), kA, QStringLiteral("1"),
                                  QStringLiteral("admin"))
                .kind,
            ServiceOutcome::NotFound);
}

// Refusals come in order: name, then account, then status. An account is refused as unfilled when
// no account matches it, when it holds quotes, or when it is one digit short. A status outside the
// offered choices, such as '7', is refused as not chosen. The screen part then totals the balances
// of every saved record.
TEST_F(Sayyidat, RefusesInOrderAndTheScreenTotalsEveryRecord) {
  struct Case {
    const char *nama, *rekening, *status, *message, *focus;
  } cases[] = {
      {"", "", "", "Nama belum diisi!", "txtNama"},
      {"A", "", "1", "Rekening harus diisi!", "txtRekening"},
      // an account that does not exist is refused as the watch list refuses it
      {"A", "09.999", "1", "Rekening harus diisi!", "txtRekening"},
      {"A", "' OR '1'='1", "1", "Rekening harus diisi!", "txtRekening"},
      {"A", "01.101.0000", "1", "Rekening harus diisi!", "txtRekening"},
      {"A", "01.101.00001", "", "Status belum dipilih!", "cboStatus"},
      {"A", "01.101.00001", "7", "Status belum dipilih!", "cboStatus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ServiceOutcome r =
        SayyidatService::save(KoneksiUtama(), {}, QString::fromLatin1(c.nama), QString::fromLatin1(c.rekening),
                              QString::fromLatin1(c.status), QStringLiteral("admin"));
    EXPECT_EQ(r.message, QString::fromLatin1(c.message));
    EXPECT_EQ(r.focus, QString::fromLatin1(c.focus));
  }
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_madamat_master")), 0);

  // S1 and S2 leave kA at 40000 and kB at -15000, so the two records total 25000. The screen shows
  // this as '25.000', with a dot between the thousands.
  addTrans(QStringLiteral("S1"), QDate(2024, 5, 1), kA, 40000, 0);
  addTrans(QStringLiteral("S2"), QDate(2024, 5, 1), kB, 0, 15000);
  MessageScript msg;
  frmTabMadamat f;
  f.txtNama->setText(QStringLiteral("Ummu"));
  f.txtRekening->setText(kA);
  EXPECT_EQ(f.txtNorekNama->text(), QStringLiteral("Ahmad Fauzi"));
  f.cmdSimpan->click();
  EXPECT_EQ(msg.last(), QStringLiteral("Status belum dipilih!"));
  // Index 1 puts status code '1' into txtKdStatus; the second record uses index 0.
  f.cboStatus->setCurrentIndex(1);
  EXPECT_EQ(f.txtKdStatus->text(), QStringLiteral("1"));
  f.cmdSimpan->click();
  EXPECT_EQ(msg.last(), QStringLiteral("Data telah disimpan"));
  f.txtNama->setText(QStringLiteral("Maryam"));
  f.txtRekening->setText(kB);
  f.cboStatus->setCurrentIndex(0);
  f.cmdSimpan->click();
  ASSERT_EQ(f.ListView1->rowCount(), 2);  // the list stays, only the boxes are cleared
  EXPECT_TRUE(f.txtKode->text().isEmpty());
  // txtJumlah counts both saved records, not just the last one.
  EXPECT_EQ(f.txtJumlah->text(), QStringLiteral("2"));
  EXPECT_EQ(f.txtSaldo->text(), QStringLiteral("25.000"));
}

// A list that cannot be read says so with the server's text, instead of standing empty.
TEST_F(WatchList, FailedReadsOfTheListsAreReported) {
  // Each case names a table and the screen that reads it on opening. frmTabMonitor reads its
  // entries only after a kind code is set, so that table needs its own case.
  struct Case {
    const char* table;
    std::function<void()> open;  // opens the screen, which reads the list
  } cases[] = {
      {"data_tabungan_monitor_jenis", [] { frmTabMonitor f; }},
      {"data_tabungan_monitor",
       [] {
         frmTabMonitor f;
         f.txtKdJenis->setText(QStringLiteral("1"));  // the list is read for the kind
       }},
      {"data_madamat_master", [] { frmTabMadamat f; }},
      {"data_tabungan_monitor_jenis", [] { frmTabMonitorJenis f; }},
      {"data_tabungan_topup", [] { frmTabTopupLimit f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // The HiddenTable object lives until the end of the pass, covering the reads made inside
    // open().
    HiddenTable hidden(QString::fromLatin1(c.table));
    MessageScript msg;
    c.open();
    // At least one message is required, but only the last is checked, because the screen may show
    // more than one.
    ASSERT_GE(msg.count(), 1);
    EXPECT_TRUE(msg.all().last().text.startsWith(QStringLiteral("Terjadi kesalahan database:\n")))
        << msg.all().last().text.toStdString();
    EXPECT_TRUE(msg.all().last().text.contains(QLatin1String(c.table))) << msg.all().last().text.toStdString();
  }
}
