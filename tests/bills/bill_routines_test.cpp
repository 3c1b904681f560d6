// The bill routines of the server as tables of cases, called through the program's own login
// (those the program no longer calls as root): keys shared by both bill tables, what counts as
// paid on a register and a master bill, and the status of additional bills following the
// account's payments through the triggers.

#include <QVariantList>
#include <vector>

#include "BillFixture.h"
#include "core/db/Koneksi.h"

using namespace BillFixture;

namespace {

QVariant appValue(const QString& sql, const QVariantList& params = {}) {
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open(sql, KoneksiUtama(), params)) << KoneksiUtama().lastError().toStdString();
  return rs.AtEnd() ? QVariant() : rs.valueAt(0, 0);
}

qint64 appMoney(const QString& sql, const QVariantList& params = {}) { return rupiah(appValue(sql, params)); }

void appExec(const QString& sql, const QVariantList& params = {}) {
  EXPECT_TRUE(KoneksiUtama().Execute(sql, params)) << KoneksiUtama().lastError().toStdString();
}

}  // namespace

// Bill codes come from one counter for both bill tables: never a code used in either, fixed
// width, sorting as text in the order they were made; a counter that is missing starts above
// the highest code on file.
TEST_F(BillTest, BillCodesAreUniqueAcrossBothTablesInCreationOrder) {
  QStringList made;
  for (int i = 0; i < 6; ++i) {
    if (i % 2 == 0) {
      appExec(QStringLiteral("INSERT INTO data_tagihan SET tagihan_kode = CreateIDTagihan(), tagihan_tanggal = NOW(), "
                             "tagihan_rekening = ?, tagihan_rekening2 = ?, tagihan_nominal = '1000', "
                             "tagihan_reg_date = NOW(), tagihan_reg_alias = 'uji'"),
              {kA, kKoperasi});
      made << appValue(QStringLiteral("SELECT tagihan_kode FROM data_tagihan ORDER BY tagihan_id DESC LIMIT 1"))
                  .toString();
    } else {
      appExec(QStringLiteral("INSERT INTO data_tagihan_master SET tagihan_kode = CreateIdTagihan(), "
                             "tagihan_tanggal = CURDATE(), tagihan_rek_sumber = ?, tagihan_rek_tujuan = ?, "
                             "tagihan_nominal = '1000', tagihan_reg_date = NOW(), tagihan_reg_alias = 'uji'"),
              {kA, kKoperasi});
      made << appValue(QStringLiteral("SELECT tagihan_kode FROM data_tagihan_master ORDER BY tagihan_reg_date DESC, "
                                      "tagihan_kode DESC LIMIT 1"))
                  .toString();
    }
  }
  QStringList sorted = made;
  sorted.sort();
  sorted.removeDuplicates();
  EXPECT_EQ(sorted, made);  // distinct and ascending in creation order
  for (const QString& k : made) EXPECT_EQ(k.size(), made.first().size()) << k.toStdString();
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tagihan WHERE tagihan_kode IN "
                                         "(SELECT tagihan_kode FROM data_tagihan_master)")),
            0);

  // a restored database: the counter is gone, codes are on file
  TestDb::exec(QStringLiteral("DELETE FROM seq_tagihan"));
  TestDb::exec(
      QStringLiteral("INSERT INTO data_tagihan_master SET tagihan_kode = 'TG0000000500', tagihan_nominal = 1"));
  const QString next = appValue(QStringLiteral("SELECT CreateIDTagihan()")).toString();
  EXPECT_EQ(next, QStringLiteral("TG0000000501"));
  // the register bill has neither code nor destination
  const int id = registerBill(kA, 1000);
  EXPECT_TRUE(
      TestDb::scalar(QStringLiteral("SELECT tagihan_kode FROM data_tagihan WHERE tagihan_id = ?"), {id}).isNull());
  EXPECT_EQ(
      TestDb::scalar(QStringLiteral("SELECT tagihan_status FROM data_tagihan WHERE tagihan_id = ?"), {id}).toInt(), 1);
}

// Payment keys and master-bill leg ids: every call a new key in creation order; a leg id is never
// one already in the savings record, whoever wrote it.
TEST_F(BillTest, PaymentAndLegKeysAreNewOnEveryCall) {
  struct Case {
    const char* name;
    QString call;
    QString onFile;    // a key already on file before the counter exists
    QString expected;  // the first key drawn afterwards
    bool program;      // the program calls it (else asked as root)
  };
  const std::vector<Case> cases = {
      {"payment keys", QStringLiteral("CreateIDTagihanTrans()"), QStringLiteral("BT0000000041"),
       QStringLiteral("BT0000000042"), true},
      {"master-bill legs", QStringLiteral("CreateIDTransTagihan()"), QStringLiteral("TGM000000000077"),
       QStringLiteral("TGM000000000078"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb::exec(QStringLiteral("DELETE FROM seq_tagihan"));
    if (c.onFile.startsWith(QStringLiteral("BT")))
      TestDb::exec(QStringLiteral("INSERT INTO data_tagihan_trans SET trans_kode = ?"), {c.onFile});
    else
      leg(c.onFile, kA, QStringLiteral("01"), 1000, 0);
    QStringList keys;
    for (int i = 0; i < 4; ++i)
      keys << (c.program ? appValue(QStringLiteral("SELECT ") + c.call) : TestDb::scalar(QStringLiteral("SELECT ") + c.call))
                  .toString();
    EXPECT_EQ(keys.first(), c.expected);
    QStringList sorted = keys;
    sorted.sort();
    sorted.removeDuplicates();
    EXPECT_EQ(sorted, keys);
  }
  // the two legs of one master-bill payment, each drawing inside its own insert
  const QString bill = masterBill(kA, 50000);
  for (const char* kode : {"14", "15"})
    TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans SET trans_id = CreateIDTransTagihan(), "
                           "trans_tanggal = CURDATE(), trans_kode = ?, trans_kantor = '01', trans_rekening = ?, "
                           "trans_kuitansi = ?, trans_status = 0, trans_reg_alias = 'TGH|uji'"),
            {QString::fromLatin1(kode), kA, bill});
  EXPECT_EQ(
      TestDb::count(QStringLiteral("SELECT COUNT(DISTINCT trans_id) FROM data_tabungan_trans WHERE trans_kuitansi = ?"),
                    {bill}),
      2);
}

// What is paid on a master bill (by its code) and a register bill (by its id): saved and
// validated legs count, cancelled legs and cancelled payment rows do not.
TEST_F(BillTest, AmountPaidByIdAndByCode) {
  leg(QStringLiteral("SETOR1"), kA, QStringLiteral("01"), 1000000, 0);
  const QString master = masterBill(kA, 300000);
  const int reg = registerBill(kA, 200000);
  // a register bill's payments
  registerPayment(reg, QStringLiteral("KTGH20260101080000"), 50000, 0);     // saved legs
  registerPayment(reg, QStringLiteral("KTGH20260101080001"), 30000, 1);     // validated legs
  registerPayment(reg, QStringLiteral("KTGH20260101080002"), 20000, 9, 9);  // cancelled payment
  registerPayment(reg, QStringLiteral("KTGH20260101080003"), 10000, 9, 1);  // legs cancelled elsewhere
  // a master bill's legs (debit on the payer, credit on the destination)
  leg(QStringLiteral("TGM000000000001"), kA, QStringLiteral("14"), 0, 40000, master, 0);
  leg(QStringLiteral("TGM000000000002"), kKoperasi, QStringLiteral("15"), 40000, 0, master, 0);
  leg(QStringLiteral("TGM000000000003"), kA, QStringLiteral("14"), 0, 60000, master, 1);
  leg(QStringLiteral("TGM000000000004"), kKoperasi, QStringLiteral("15"), 60000, 0, master, 1);
  leg(QStringLiteral("TGM000000000005"), kA, QStringLiteral("14"), 0, 70000, master, 9);
  leg(QStringLiteral("TGM000000000006"), kKoperasi, QStringLiteral("15"), 70000, 0, master, 9);

  struct Case {
    const char* name;
    QString sql;
    QVariant arg;
    QVariant expected;
    bool program = true;  // the program calls it (else asked as root)
  };
  const std::vector<Case> cases = {
      {"register bill paid", QStringLiteral("SELECT GetTagihanDibayar(?)"), QString::number(reg), 80000},
      {"register bill rest", QStringLiteral("SELECT GetTagihanSisa(?)"), reg, 120000},
      {"register bill status", QStringLiteral("SELECT GetTagihanStatus(?)"), reg, QStringLiteral("BELUM"), false},
      {"master bill paid", QStringLiteral("SELECT GetTagihanDibayar(?)"), master, 100000},
      {"unknown code", QStringLiteral("SELECT GetTagihanDibayar(?)"), QStringLiteral("TG9999999999"), 0},
      {"unknown id", QStringLiteral("SELECT GetTagihanDibayar(?)"), QStringLiteral("99999"), 0},
      {"unknown id rest", QStringLiteral("SELECT GetTagihanSisa(?)"), 99999, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QVariant v = c.program ? appValue(c.sql, {c.arg}) : TestDb::scalar(c.sql, {c.arg});
    if (c.expected.typeId() == QMetaType::QString)
      EXPECT_EQ(v.toString(), c.expected.toString());
    else
      EXPECT_EQ(rupiah(v), c.expected.toLongLong());
  }
  // paid up: the rest 0 and the status text
  registerPayment(reg, QStringLiteral("KTGH20260101080004"), 120000, 0);
  EXPECT_EQ(appMoney(QStringLiteral("SELECT GetTagihanSisa(?)"), {reg}), 0);
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT GetTagihanStatus(?)"), {reg}).toString(), QStringLiteral("LUNAS"));
  for (const QString& r : {kA, kKoperasi}) EXPECT_EQ(stored(r), legsSum(r)) << r.toStdString();
}

// An account's payments fill its additional bills oldest first; a bill is paid (status 1) once
// its share reaches its amount, and open again when a payment is cancelled. Register bills and
// other accounts' bills are left alone.
TEST_F(BillTest, AdditionalBillStatusFollowsThePayments) {
  const QString b1 = additionalBill(kA, 100000);
  const QString b2 = additionalBill(kA, 50000);
  const QString other = additionalBill(kB, 10000);
  const int reg = registerBill(kA, 70000);
  auto status = [](const QString& kode) {
    return TestDb::scalar(QStringLiteral("SELECT tagihan_status FROM data_tagihan WHERE tagihan_kode = ?"), {kode})
        .toInt();
  };
  EXPECT_EQ(status(b1), 0);  // the table's default
  EXPECT_EQ(appMoney(QStringLiteral("SELECT GetTagihanBayar(?)"), {kA}), 150000);

  struct Step {
    const char* name;
    qint64 pay;      // a new payment row of the account (0: none)
    int cancelStep;  // cancel the payment of this earlier step (-1: none)
    int s1, s2;      // the two bills' statuses afterwards
    qint64 owed;     // GetTagihanBayar afterwards
    qint64 share1, share2;
  };
  const std::vector<Step> steps = {
      {"part of the first", 60000, -1, 0, 0, 90000, 60000, 0},
      {"first paid", 40000, -1, 1, 0, 50000, 100000, 0},
      {"second part-paid", 20000, -1, 1, 0, 30000, 100000, 20000},
      {"both paid", 30000, -1, 1, 1, 0, 100000, 50000},
      {"second step cancelled", 0, 1, 1, 0, 40000, 100000, 10000},
      {"first step cancelled", 0, 0, 0, 0, 100000, 50000, 0},
  };
  std::vector<QString> paid;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.pay > 0)
      paid.push_back(additionalPayment(kA, s.pay));
    else
      paid.push_back(QString());
    if (s.cancelStep >= 0)
      appExec(QStringLiteral("UPDATE data_tagihan_trans SET trans_status = 9 WHERE trans_kode = ?"),
              {paid[s.cancelStep]});
    EXPECT_EQ(status(b1), s.s1);
    EXPECT_EQ(status(b2), s.s2);
    EXPECT_EQ(appMoney(QStringLiteral("SELECT GetTagihanBayar(?)"), {kA}), s.owed);
    // the account's bills with their shares, in the connection's own work table
    appExec(QStringLiteral("CALL HitungTagihanBayar(?)"), {kA});
    DbRecordSource rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM temp_tagihan ORDER BY temp_id"), KoneksiUtama()));
    std::vector<std::pair<QString, qint64>> rows;
    for (; !rs.AtEnd(); rs.MoveNext())
      rows.push_back({rs.text(QStringLiteral("temp_tagihan")), rs.money(QStringLiteral("temp_bayar")).roundedRupiah()});
    const std::vector<std::pair<QString, qint64>> want = {{b1, s.share1}, {b2, s.share2}};
    EXPECT_EQ(rows, want);
  }
  EXPECT_EQ(status(other), 0);
  EXPECT_EQ(
      TestDb::scalar(QStringLiteral("SELECT tagihan_status FROM data_tagihan WHERE tagihan_id = ?"), {reg}).toInt(), 1);
}

// The work table belongs to the calling connection: a second clerk's call for another account
// leaves the first clerk's rows as they were.
TEST_F(BillTest, WorkTableBelongsToTheConnection) {
  const QString a1 = additionalBill(kA, 10000);
  additionalBill(kB, 20000);
  DbConnection other;
  TestDb::openAsApp(other);
  ASSERT_TRUE(KoneksiUtama().Execute(QStringLiteral("CALL HitungTagihanBayar(?)"), {kA}));
  ASSERT_TRUE(other.Execute(QStringLiteral("CALL HitungTagihanBayar(?)"), {kB}));
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT * FROM temp_tagihan ORDER BY temp_id"), KoneksiUtama()));
  QStringList kodes;
  for (; !rs.AtEnd(); rs.MoveNext()) kodes << rs.text(QStringLiteral("temp_tagihan"));
  EXPECT_EQ(kodes, QStringList{a1});
  other.Close();
}
