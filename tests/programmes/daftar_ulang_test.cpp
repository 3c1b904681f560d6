// Re-registration items (codes, checks, edits) and their posting out of a student's savings.
#include <gtest/gtest.h>
#include <QDate>

#include "ProgFixture.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "ledger/TransKeys.h"
#include "programmes/DaftarUlangService.h"

using namespace ProgFixture;

namespace {

// An empty code means a new item; status "1" and 150.000 are the defaults.
DaftarUlang::ItemInput item(const QString& nama, const QString& rekening = kR1,
                            const QString& nominal = QStringLiteral("150.000"),
                            const QString& status = QStringLiteral("1")) {
  return {QString(), nama, rekening, nominal, status};
}

// Returns the code the service assigned, through the out parameter.
QString saveNew(const QString& nama, const QString& rekening = kR1,
                const QString& nominal = QStringLiteral("150.000")) {
  QString kode;
  const ServiceOutcome o =
      DaftarUlang::save(KoneksiUtama(), item(nama, rekening, nominal), QStringLiteral("admin"), &kode);
  EXPECT_TRUE(o.ok()) << o.message.toStdString();
  return kode;
}

// The date comes from the server, so it matches CURDATE() in the rows the server writes.
QDate today() { return TestDb::scalar(QStringLiteral("SELECT CURDATE()")).toDate(); }

// Fills in what the posting window would send: the holder and name from the server, today as both
// the transaction date and the current day, the count and sum of the ticked items, and the stored
// balance as the shown balance.
DaftarUlang::PostingInput posting(const QString& rekening, const std::vector<DaftarUlang::Item>& items) {
  DaftarUlang::PostingInput in;
  in.kantor = QStringLiteral("01");
  in.rekening = rekening;
  in.nasabah =
      TestDb::scalar(QStringLiteral("SELECT tab_nasabah FROM data_tabungan_master WHERE tab_rekening = ?"), {rekening})
          .toString();
  in.nama = TestDb::scalar(QStringLiteral("SELECT GetTabNasabahNama(?)"), {rekening}).toString();
  in.tanggal = today();
  in.hariIni = today();
  in.items = items;
  in.jumlahList = int(items.size());
  for (const auto& i : items) in.total += i.nominal;
  in.saldo = Money::fromRupiah(stored(rekening));
  in.alias = QStringLiteral("admin");
  return in;
}

std::vector<DaftarUlang::Item> allItems() {
  auto r = DaftarUlang::items(KoneksiUtama());
  EXPECT_TRUE(r.ok()) << r.error().toStdString();
  return r ? *r : std::vector<DaftarUlang::Item>();
}

}  // namespace

// The next code is the largest existing code plus one, two digits wide. After 01, 02 and 05 comes
// 06, not 03. Once 99 exists a new save is refused and writes nothing.
TEST_F(ProgTest, ItemCodesRunFromTheLargestAndStopAtNinetyNine) {
  EXPECT_EQ(saveNew(QStringLiteral("Seragam")), QStringLiteral("01"));
  TestDb::exec(QStringLiteral("INSERT INTO set_daftar_ulang (du_kode, du_nama, du_rekening, du_nominal, du_status) "
                              "VALUES ('02', 'Buku', ?, 1000, '1'), ('05', 'Kitab', ?, 1000, '1')"),
               {kR1, kR1});
  EXPECT_EQ(saveNew(QStringLiteral("Asrama")), QStringLiteral("06"));
  TestDb::exec(QStringLiteral("INSERT INTO set_daftar_ulang (du_kode, du_nama, du_rekening, du_nominal, du_status) "
                              "VALUES ('99', 'Terakhir', ?, 1000, '1')"),
               {kR1});
  const int before = TestDb::count(QStringLiteral("SELECT COUNT(*) FROM set_daftar_ulang"));
  const ServiceOutcome full = DaftarUlang::save(KoneksiUtama(), item(QStringLiteral("Lebih")), QStringLiteral("admin"));
  EXPECT_EQ(full.kind, ServiceOutcome::Refused);
  EXPECT_EQ(full.message, DaftarUlang::kKodePenuh);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM set_daftar_ulang")), before);
}

// Each case fails only at its named check, and every earlier check passes. An empty name is
// reported before an empty account, and an unknown account only once the amount is valid. "12,5"
// shows that fractional amounts are refused like zero.
TEST_F(ProgTest, ItemSaveRefusesInOrder) {
  struct Case {
    const char* what;
    DaftarUlang::ItemInput in;
    const char* message;
    const char* focus;
  } cases[] = {
      {"no name, no account",
       {QString(), QString(), QString(), QStringLiteral("x"), QString()},
       "Nama belum diisi!",
       "txtNama"},
      {"no account",
       {QString(), QStringLiteral("A"), QString(), QStringLiteral("x"), QString()},
       "Rekening harus diisi!",
       "txtRekening"},
      {"no status",
       {QString(), QStringLiteral("A"), kR1, QStringLiteral("x"), QString()},
       "Status belum dipilih!",
       "cboStatus"},
      {"amount text",
       {QString(), QStringLiteral("A"), kR1, QStringLiteral("seratus"), QStringLiteral("1")},
       "Nominal tidak boleh NOL!",
       "txtNominal"},
      {"amount zero",
       {QString(), QStringLiteral("A"), kR1, QStringLiteral("0"), QStringLiteral("1")},
       "Nominal tidak boleh NOL!",
       "txtNominal"},
      {"amount negative",
       {QString(), QStringLiteral("A"), kR1, QStringLiteral("-5.000"), QStringLiteral("1")},
       "Nominal tidak boleh NOL!",
       "txtNominal"},
      {"amount with decimals",
       {QString(), QStringLiteral("A"), kR1, QStringLiteral("12,5"), QStringLiteral("1")},
       "Nominal tidak boleh NOL!",
       "txtNominal"},
      {"unknown account",
       {QString(), QStringLiteral("A"), QStringLiteral("01.999.99999"), QStringLiteral("1.000"), QStringLiteral("1")},
       "Rekening tidak ditemukan!",
       "txtRekening"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ServiceOutcome o = DaftarUlang::save(KoneksiUtama(), c.in, QStringLiteral("admin"));
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message, QLatin1String(c.message));
    EXPECT_EQ(o.focus, QLatin1String(c.focus));
  }
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM set_daftar_ulang")), 0);
}

TEST_F(ProgTest, ItemEditKeepsItsCodeAndStampsTheRegColumns) {
  const QString kode = saveNew(QStringLiteral("Seragam"));
  // The stamps are backdated so the next assert can show which columns the edit rewrote.
  TestDb::exec(
      QStringLiteral("UPDATE set_daftar_ulang SET du_reg_date = '2020-01-01', du_reg_alias = 'lama', "
                     "du_upd_date = '2021-02-02', du_upd_alias = 'upd'"));
  DaftarUlang::ItemInput in{kode, QStringLiteral("Seragam O'Neil"), kR2, QStringLiteral("175.000"),
                            QStringLiteral("7")};
  ASSERT_TRUE(DaftarUlang::save(KoneksiUtama(), in, QStringLiteral("kasir")).ok());
  const auto items = allItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kode, kode);
  EXPECT_EQ(items[0].nama, QStringLiteral("Seragam O'Neil"));
  EXPECT_EQ(items[0].rekening, kR2);
  // The holder name is read for the item's account, here kR2.
  EXPECT_EQ(items[0].atasNama, QStringLiteral("KOPERASI"));
  EXPECT_EQ(items[0].nominal, Money::fromRupiah(175000));
  EXPECT_EQ(items[0].status, QStringLiteral("7"));
  // As asserted here, the edit rewrites the reg alias and reg date with the editor and today, and
  // leaves both upd columns as they were.
  EXPECT_EQ(items[0].regAlias, QStringLiteral("kasir"));
  EXPECT_NE(items[0].regDate.left(4), QStringLiteral("2020"));
  EXPECT_EQ(items[0].updAlias, QStringLiteral("upd"));
  EXPECT_EQ(items[0].updDate.left(10), QStringLiteral("2021-02-02"));
  // an edit of an item that is gone says so
  in.kode = QStringLiteral("42");
  EXPECT_EQ(DaftarUlang::save(KoneksiUtama(), in, QStringLiteral("kasir")).kind, ServiceOutcome::NotFound);
}

TEST_F(ProgTest, ItemListJoinsTheHolderAsTheServerFunctionNamesHim) {
  saveNew(QStringLiteral("Seragam"));
  saveNew(QStringLiteral("Koperasi"), kR2);
  TestDb::exec(
      QStringLiteral("INSERT INTO set_daftar_ulang (du_kode, du_nama, du_rekening, du_nominal, du_status) "
                     "VALUES ('07', 'Hilang', '01.999.00001', 1000, '0')"));
  const auto items = allItems();
  DbRecordSource rs;
  // Row-by-row comparison with the direct query assumes both return the items in the same order.
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT *, GetTabNasabahNama(du_rekening) as Nama FROM set_daftar_ulang "),
                      TestDb::admin()));
  ASSERT_EQ(int(items.size()), rs.Count());
  for (size_t i = 0; !rs.AtEnd(); rs.MoveNext(), ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].kode, rs.text(QStringLiteral("du_kode")));
    EXPECT_EQ(items[i].atasNama, rs.text(QStringLiteral("Nama")));
  }
}

// Three items total 150000 + 75000 + 250000 = 475000, written as six legs, a debit and a credit
// per item.
TEST_F(ProgTest, PostingWritesTwoLegsPerItemTheLogRowAndKeepsBalancesEqualToLegs) {
  saveNew(QStringLiteral("Seragam"), kR1, QStringLiteral("150.000"));
  saveNew(QStringLiteral("Kitab"), kR2, QStringLiteral("75.000"));
  saveNew(QStringLiteral("Asrama"), kR1, QStringLiteral("250.000"));
  const auto items = allItems();
  const DaftarUlang::PostingInput in = posting(kN, items);
  const PostingResult r = DaftarUlang::post(KoneksiUtama(), in);
  ASSERT_TRUE(r.ok()) << r.outcome.message.toStdString();
  // Every key, credits included, shares the "0114" + date prefix and takes the next three-digit
  // number, so the six legs are 001 to 006.
  const QString prefix = QStringLiteral("0114") + today().toString(QStringLiteral("yyyyMMdd"));
  QStringList want;
  for (int i = 1; i <= 6; ++i) want << prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
  EXPECT_EQ(r.keys, want);

  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM data_tabungan_trans WHERE trans_kuitansi = ? ORDER BY trans_id"),
                      TestDb::admin(), {QStringLiteral("DU0110100002")}));
  ASSERT_EQ(rs.Count(), 6);
  const QString uraianTail = QStringLiteral(" dari 0110100002 an. Nu'man Hakim\\");
  for (int i = 0; i < 6; ++i, rs.MoveNext()) {
    SCOPED_TRACE(i);
    // Legs come in pairs per item: legs 0 and 1 belong to item 0, legs 2 and 3 to item 1.
    const auto& it = items[size_t(i / 2)];
    // Even legs take money out of the student's account; odd legs put it into the item's account,
    // with each side naming the other as its opposite.
    const bool debit = i % 2 == 0;
    EXPECT_EQ(rs.text(QStringLiteral("trans_id")), want[i]);
    EXPECT_EQ(rs.text(QStringLiteral("trans_kode")), debit ? QStringLiteral("14") : QStringLiteral("15"));
    EXPECT_EQ(rs.text(QStringLiteral("trans_kantor")), QStringLiteral("01"));
    EXPECT_EQ(rs.Value(QStringLiteral("trans_tanggal")).toDate(), today());
    EXPECT_EQ(rs.text(QStringLiteral("trans_rekening")), debit ? kN : it.rekening);
    EXPECT_EQ(rs.text(QStringLiteral("trans_nasabah")),
              debit ? QStringLiteral("01.1.00002")
                    : (it.rekening == kR1 ? QStringLiteral("01.1.00095") : QStringLiteral("01.1.00096")));
    EXPECT_EQ(rs.money(QStringLiteral("trans_jumlah_keluar")), debit ? it.nominal : Money());
    EXPECT_EQ(rs.money(QStringLiteral("trans_jumlah_masuk")), debit ? Money() : it.nominal);
    EXPECT_EQ(rs.text(QStringLiteral("trans_ob_rekening")), debit ? it.rekening : kN);
    // The transfer flag stays 0 on these legs, unlike on the scholarship legs.
    EXPECT_EQ(rs.integer(QStringLiteral("trans_ob_jenis")), 0);
    EXPECT_EQ(rs.text(QStringLiteral("trans_uraian")), QStringLiteral("Bayar ") + it.nama + uraianTail);
    EXPECT_EQ(rs.integer(QStringLiteral("trans_status")), 0);
    EXPECT_EQ(rs.text(QStringLiteral("trans_reg_alias")), QStringLiteral("admin"));
  }
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM log_trans_du"), TestDb::admin()));
  ASSERT_EQ(rs.Count(), 1);
  EXPECT_EQ(rs.text(QStringLiteral("log_rekening")), kN);
  // The log id is the shared receipt followed by the date.
  EXPECT_EQ(rs.text(QStringLiteral("log_transid")),
            QStringLiteral("DU0110100002") + today().toString(QStringLiteral("yyyyMMdd")));
  EXPECT_EQ(rs.integer(QStringLiteral("log_jumlah_list")), 3);
  EXPECT_EQ(rs.money(QStringLiteral("log_total_bayar")), Money::fromRupiah(475000));
  EXPECT_EQ(rs.text(QStringLiteral("log_reg_alias")), QStringLiteral("admin"));

  // kN falls from 500000 to 25000 after paying 475000; kR1 gains 150000 + 250000 = 400000 and kR2
  // gains 75000.
  EXPECT_EQ(stored(kN), 25000);
  EXPECT_EQ(stored(kR1), 400000);
  EXPECT_EQ(stored(kR2), 75000);
  expectBalancesEqualLegs();

  // a second posting numbers on
  const PostingResult again = DaftarUlang::post(KoneksiUtama(), posting(kA, {items[0]}));
  ASSERT_TRUE(again.ok());
  // The same prefix continues after the largest number, so the next pair gets 007 and 008.
  EXPECT_EQ(again.keys, QStringList({prefix + QStringLiteral("007"), prefix + QStringLiteral("008")}));
}

// The item costs 600000 and kA holds 1000000. Each case breaks its own check, and the first check
// that fails decides the message. "no office" also clears the account to show that the office
// check comes first.
TEST_F(ProgTest, PostingRefusesInOrderAndWritesNothing) {
  saveNew(QStringLiteral("Seragam"), kR1, QStringLiteral("600.000"));
  const auto items = allItems();
  struct Case {
    const char* what;
    std::function<void(DaftarUlang::PostingInput&)> change;
    const char* message;
    const char* focus;
  } cases[] = {
      {"no office",
       [](auto& in) {
         in.kantor.clear();
         in.rekening.clear();
       },
       "Kantor belum dipilih!", "cboKantor"},
      {"no account",
       [](auto& in) {
         in.rekening.clear();
         in.jumlahList = 0;
       },
       "Rekening tabungan belum dipilih!", "cmdCari"},
      {"no ticks counted",
       [](auto& in) {
         in.jumlahList = 0;
         in.total = Money();
       },
       "Jumlah list tidak boleh NOL", ""},
      {"total zero", [](auto& in) { in.total = Money(); }, "Total bayar tidak boleh NOL", ""},
      {"rest below zero as shown", [](auto& in) { in.saldo = in.total - Money::fromRupiah(1); },
       "Sisa Saldo tidak boleh dibawah NOL", ""},
      // the window showed an old balance: the balance under the lock decides
      {"rest below zero under the lock",
       [](auto& in) {
         // The window shows 900000, but kN actually holds 500000; 500000 - 600000 is below zero,
         // so the stored balance decides.
         in.rekening = kN;
         in.saldo = Money::fromRupiah(900000);
       },
       "Sisa Saldo tidak boleh dibawah NOL", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DaftarUlang::PostingInput in = posting(kA, items);
    c.change(in);
    const PostingResult r = DaftarUlang::post(KoneksiUtama(), in);
    EXPECT_EQ(r.outcome.kind, ServiceOutcome::Refused);
    EXPECT_EQ(r.outcome.message, QLatin1String(c.message));
    EXPECT_EQ(r.outcome.focus, QLatin1String(c.focus));
  }
  // None of the refused postings left a leg or a log row.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi LIKE 'DU%'")),
            0);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_trans_du")), 0);
  // a rest of exactly zero posts
  DaftarUlang::PostingInput exact = posting(kN, items);
  // Raising the item to 500000 makes the total equal kN's 500000, leaving a rest of exactly zero.
  TestDb::exec(QStringLiteral("UPDATE set_daftar_ulang SET du_nominal = 500000"));
  exact.items = allItems();
  exact.total = Money::fromRupiah(500000);
  EXPECT_TRUE(DaftarUlang::post(KoneksiUtama(), exact).ok());
  EXPECT_EQ(stored(kN), 0);
  expectBalancesEqualLegs();
}

TEST_F(ProgTest, PostingOnAFullSharedPrefixRefusesAndPostsNothing) {
  saveNew(QStringLiteral("Seragam"), kR1, QStringLiteral("1.000"));
  const auto items = allItems();
  // the teller's four-digit key on the same office, code and day has taken the last number
  const QString prefix = QStringLiteral("0114") + today().toString(QStringLiteral("yyyyMMdd"));
  // The pre-filled key is written under today's 14 prefix on office 01, the same prefix the
  // posting's keys use.
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                              "trans_rekening, trans_jumlah_keluar, trans_status, trans_reg_alias) "
                              "VALUES (?, CURDATE(), '14', '01', ?, 0, 1, 'teller')"),
               {prefix + QStringLiteral("0998"), kB});
  // one number is left: the debit takes it, its credit finds the width spent
  const PostingResult r = DaftarUlang::post(KoneksiUtama(), posting(kA, items));
  EXPECT_EQ(r.outcome.kind, ServiceOutcome::Refused);
  EXPECT_EQ(r.outcome.message, QStringLiteral("Nomor urut transaksi sudah penuh!"));
  // Only the teller's row remains under the prefix, so the debit that took the last number was
  // rolled back with the rest.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_id LIKE ?"),
                          {prefix + QLatin1Char('%')}),
            1);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_trans_du")), 0);
  expectBalancesEqualLegs();
}

TEST_F(ProgTest, PostingFailingAtItsLastLegLeavesNothing) {
  saveNew(QStringLiteral("Seragam"), kR1, QStringLiteral("100.000"));
  saveNew(QStringLiteral("Kitab"), kR2, QStringLiteral("50.000"));
  TestDb::exec(
      QStringLiteral("CREATE OR REPLACE TRIGGER t_uji_gagal BEFORE INSERT ON data_tabungan_trans FOR EACH ROW "
                     "BEGIN IF NEW.trans_rekening = '01.102.00012' THEN "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'uji gagal'; END IF; END"));
  const PostingResult r = DaftarUlang::post(KoneksiUtama(), posting(kA, allItems()));
  TestDb::exec(QStringLiteral("DROP TRIGGER t_uji_gagal"));
  EXPECT_EQ(r.outcome.kind, ServiceOutcome::ServerError);
  EXPECT_TRUE(r.outcome.message.contains(QStringLiteral("uji gagal")));
  // Legs written before the failure were rolled back with it, and no log row was written.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kuitansi LIKE 'DU%'")),
            0);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_trans_du")), 0);
  // kA keeps its starting 1000000.
  EXPECT_EQ(stored(kA), 1000000);
  expectBalancesEqualLegs();
}
