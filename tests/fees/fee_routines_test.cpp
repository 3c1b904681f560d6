// The fee routines of the server as tables of cases on a small fixture, called through the
// program's own login: allocation of payments over the periods, the split of a short balance,
// arrears, the twelve-period pivot, the key pairing of a transfer's legs, and the work tables
// that belong to the calling connection.

#include <QRegularExpression>
#include <QVariantList>
#include <vector>

#include "FeeFixture.h"
#include "core/db/Koneksi.h"

using namespace FeeFixture;

namespace {

struct Period {
  QString kode;
  qint64 spp = 0, makan = 0;
  QString ket;
};

std::vector<Period> hitung(DbConnection& conn, const QString& rek) {
  EXPECT_TRUE(conn.Execute(QStringLiteral("CALL HitungSppMakan(?)"), {rek})) << conn.lastError().toStdString();
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open(QStringLiteral("SELECT temp_periode, temp_angsuran_spp, temp_angsuran_makan, temp_nama, "
                                     "temp_jumlah, temp_keterangan FROM `dizurizo-adm`.temp_spp ORDER BY temp_id"),
                      conn));
  std::vector<Period> out;
  for (; !rs.AtEnd(); rs.MoveNext()) {
    Period p{rs.text("temp_periode"), rs.money("temp_angsuran_spp").roundedRupiah(),
             rs.money("temp_angsuran_makan").roundedRupiah(), rs.text("temp_keterangan")};
    EXPECT_EQ(rs.money("temp_jumlah").roundedRupiah(), p.spp + p.makan);
    out.push_back(p);
  }
  return out;
}

struct Bill {
  QString periode, rekening;
  qint64 saldo, spp, makan, potSpp, potMakan, potTab, saldoAkhir;
};

std::vector<Bill> tarik(DbConnection& conn) {
  EXPECT_TRUE(conn.Execute(QStringLiteral("CALL TarikTagihanSPP()"))) << conn.lastError().toStdString();
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open(QStringLiteral("SELECT *, tagihan_potong_spp+tagihan_potong_makan as JumlahPot, "
                                     "tagihan_saldo_tabungan-(tagihan_potong_spp+tagihan_potong_makan) as SaldoAkhir "
                                     "FROM temp_spp_tagihan WHERE tagihan_jumlah>0 AND tagihan_potong_tab>0 ORDER BY tagihan_id"),
                      conn));
  std::vector<Bill> out;
  for (; !rs.AtEnd(); rs.MoveNext()) {
    out.push_back({rs.text("tagihan_periode"), rs.text("tagihan_rekening"),
                   rs.money("tagihan_saldo_tabungan").roundedRupiah(), rs.money("tagihan_spp").roundedRupiah(),
                   rs.money("tagihan_makan").roundedRupiah(), rs.money("tagihan_potong_spp").roundedRupiah(),
                   rs.money("tagihan_potong_makan").roundedRupiah(), rs.money("tagihan_potong_tab").roundedRupiah(),
                   rs.money("SaldoAkhir").roundedRupiah()});
    EXPECT_EQ(out.back().potTab, out.back().potSpp + out.back().potMakan);
  }
  return out;
}

qint64 detail(const QString& column, const QString& rek, int k) {
  return Money::fromVariant(TestDb::scalar(QStringLiteral("SELECT %1 FROM data_spp_detail WHERE detail_tabungan = ? "
                                                          "AND detail_periode = ?")
                                               .arg(column),
                                           {rek, periodCode(k)}))
      .roundedRupiah();
}

}  // namespace

// Payments fill the periods oldest first; saved and validated legs count, cancelled legs, legs
// to other accounts and legs before the school year do not; what exceeds twelve periods stays
// unallocated.
TEST_F(FeeTest, PaymentsFillThePeriodsOldestFirst) {
  struct Leg {
    QString tujuan;
    qint64 amount;
    int status;
    int daysBefore = 0;  // days before the year's first day (0: inside the year)
  };
  struct Case {
    const char* name;
    std::vector<Leg> legs;
    std::vector<qint64> spp;  // periods 1, 2, 3 ...
    std::vector<qint64> makan;
    std::vector<const char*> ket;
  };
  const std::vector<Case> cases = {
      {"nothing paid", {}, {0, 0, 0}, {0, 0, 0}, {"BELUM", "BELUM", "BELUM"}},
      {"exact",
       {{kSekolah, 200000, 1}, {kMakan, 100000, 1}},
       {100000, 100000, 0},
       {50000, 50000, 0},
       {"LUNAS", "LUNAS", "BELUM"}},
      {"partial",
       {{kSekolah, 150000, 1}, {kMakan, 50000, 1}},
       {100000, 50000, 0},
       {50000, 0, 0},
       {"LUNAS", "BELUM", "BELUM"}},
      {"two legs add up", {{kSekolah, 60000, 1}, {kSekolah, 40000, 0}}, {100000, 0}, {0, 0}, {"BELUM", "BELUM"}},
      {"saved leg counts", {{kSekolah, 100000, 0}, {kMakan, 50000, 0}}, {100000, 0}, {50000, 0}, {"LUNAS", "BELUM"}},
      {"cancelled leg does not", {{kSekolah, 100000, 9}, {kMakan, 50000, 9}}, {0}, {0}, {"BELUM"}},
      {"other account does not", {{kC, 100000, 1}}, {0}, {0}, {"BELUM"}},
      {"before the school year does not", {{kSekolah, 100000, 1, 1}}, {0}, {0}, {"BELUM"}},
      {"overpaid fills all twelve",
       {{kSekolah, 1300000, 1}, {kMakan, 650000, 1}},
       std::vector<qint64>(12, 100000),
       std::vector<qint64>(12, 50000),
       std::vector<const char*>(12, "LUNAS")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb::exec(QStringLiteral("DELETE FROM data_tabungan_trans"));
    for (const Leg& l : c.legs)
      feeLeg(kA, l.tujuan, l.amount, l.status, l.daysBefore ? periodStart(1).addDays(-l.daysBefore) : QDate());
    const std::vector<Period> p = hitung(KoneksiUtama(), kA);
    ASSERT_EQ(p.size(), 12u);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(p[k].kode, periodCode(k + 1));
    for (size_t k = 0; k < c.spp.size(); ++k) {
      SCOPED_TRACE(k + 1);
      EXPECT_EQ(p[k].spp, c.spp[k]);
      EXPECT_EQ(p[k].makan, c.makan[k]);
      EXPECT_EQ(p[k].ket, QString::fromLatin1(c.ket[k]));
      // the schedule holds the same figures
      EXPECT_EQ(detail(QStringLiteral("detail_angsuran_spp"), kA, int(k) + 1), c.spp[k]);
      EXPECT_EQ(detail(QStringLiteral("detail_status_spp"), kA, int(k) + 1), c.spp[k] >= 100000 ? 1 : 0);
    }
  }
}

TEST_F(FeeTest, PeriodsAreNamedAndOnlyFeePayingStudentsHaveThem) {
  const std::vector<Period> p = hitung(KoneksiUtama(), kA);
  ASSERT_EQ(p.size(), 12u);
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT temp_nama FROM temp_spp ORDER BY temp_id LIMIT 1")),
            QVariant());  // root: the base table
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT temp_nama FROM temp_spp ORDER BY temp_id"), KoneksiUtama()));
  static const char* bulan[] = {"Januari", "Februari", "Maret",     "April",   "Mei",      "Juni",
                                "Juli",    "Agustus",  "September", "Oktober", "November", "Desember"};
  const QDate d = periodStart(1);
  EXPECT_EQ(rs.text("temp_nama"), QStringLiteral("%1 %2").arg(QString::fromLatin1(bulan[d.month() - 1])).arg(d.year()));
  // No dues, the school account itself, an unknown account: no periods.
  for (const QString& rek : {kC, kSekolah, QStringLiteral("09.999.99999"), QStringLiteral("x' OR 1=1 -- ")}) {
    SCOPED_TRACE(rek.toStdString());
    EXPECT_TRUE(hitung(KoneksiUtama(), rek).empty());
  }
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_spp_detail")), 12);
}

// The schedule bills the dues; a change of the dues reaches the periods that have not started
// only, and dues below 0 bill nothing.
TEST_F(FeeTest, DuesReachOnlyPeriodsNotStarted) {
  hitung(KoneksiUtama(), kA);
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_syahriah = 120000, tab_syahriah2 = -5000 "
                              "WHERE tab_rekening = ?"),
               {kA});
  hitung(KoneksiUtama(), kA);
  for (int k = 1; k <= 12; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(detail(QStringLiteral("detail_biaya_spp"), kA, k), k <= 4 ? 100000 : 120000);
    EXPECT_EQ(detail(QStringLiteral("detail_biaya_makan"), kA, k), k <= 4 ? 50000 : 0);
  }
}

// The bills of the started periods (1 to 4): the balance pays boarding before meal and older
// periods first, never more than is due or than the balance holds.
TEST_F(FeeTest, ShortBalanceIsSplitBoardingFirst) {
  struct Row {
    int k;
    qint64 saldo, potSpp, potMakan;
  };
  struct Case {
    const char* name;
    qint64 masuk, keluar;       // the account's cash legs
    qint64 paidSpp, paidMakan;  // fee legs already there
    std::vector<Row> rows;      // listed rows (potong_tab > 0)
  };
  const std::vector<Case> cases = {
      {"no balance", 0, 0, 0, 0, {}},
      {"negative balance", 10000, 60000, 0, 0, {}},
      {"boarding only", 100000, 0, 0, 0, {{1, 100000, 100000, 0}}},
      {"boarding and part of meal", 130000, 0, 0, 0, {{1, 130000, 100000, 30000}}},
      {"one period and a half", 230000, 0, 0, 0, {{1, 230000, 100000, 50000}, {2, 80000, 80000, 0}}},
      {"everything due",
       1000000,
       0,
       0,
       0,
       {{1, 1000000, 100000, 50000},
        {2, 850000, 100000, 50000},
        {3, 700000, 100000, 50000},
        {4, 550000, 100000, 50000}}},
      {"first period's boarding paid",
       1000000,
       0,
       100000,
       0,
       {{1, 1000000, 0, 50000}, {2, 950000, 100000, 50000}, {3, 800000, 100000, 50000}, {4, 650000, 100000, 50000}}},
      {"all started periods paid", 1000000, 0, 400000, 200000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb::exec(QStringLiteral("DELETE FROM data_tabungan_trans"));
    if (c.masuk || c.keluar) cashLeg(kA, c.masuk, 0);
    if (c.keluar) cashLeg(kA, 0, c.keluar);
    if (c.paidSpp) feeLeg(kA, kSekolah, c.paidSpp, 1);
    if (c.paidMakan) feeLeg(kA, kMakan, c.paidMakan, 1);
    // (the fee legs were paid out of the balance above: put them back so that c.masuk stays)
    if (c.paidSpp + c.paidMakan) cashLeg(kA, c.paidSpp + c.paidMakan, 0);
    std::vector<Bill> rows;
    for (const Bill& b : tarik(KoneksiUtama()))
      if (b.rekening == kA) rows.push_back(b);
    ASSERT_EQ(rows.size(), c.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      const Row& r = c.rows[i];
      EXPECT_EQ(rows[i].periode, periodCode(r.k));
      EXPECT_EQ(rows[i].saldo, r.saldo);
      EXPECT_EQ(rows[i].potSpp, r.potSpp);
      EXPECT_EQ(rows[i].potMakan, r.potMakan);
      EXPECT_EQ(rows[i].saldoAkhir, r.saldo - r.potSpp - r.potMakan);
      EXPECT_GE(rows[i].saldoAkhir, 0);
    }
  }
}

// Only fee-paying active students are billed, never the school and meal accounts; a period not
// started is not billed; names and customer ids come with the row.
TEST_F(FeeTest, BillsListFeePayingStudentsOnly) {
  for (const QString& rek : {kA, kN, kB, kC, kSekolah, kMakan}) cashLeg(rek, 2000000, 0);
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_status = 4 WHERE tab_rekening = ?"), {kB});
  const std::vector<Bill> rows = tarik(KoneksiUtama());
  QStringList accounts;
  for (const Bill& b : rows) {
    if (!accounts.contains(b.rekening)) accounts << b.rekening;
    EXPECT_LE(b.periode, periodCode(4));
  }
  EXPECT_EQ(accounts, (QStringList{kA, kN}));
  EXPECT_EQ(rows.size(), 8u);
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT tagihan_nama, tagihan_kelas, tagihan_nasabah FROM temp_spp_tagihan "
                                     "WHERE tagihan_rekening = ? LIMIT 1"),
                      KoneksiUtama(), {kN}));
  EXPECT_EQ(rs.text("tagihan_nama"), QStringLiteral("Nu'man Hakim\\"));
  EXPECT_EQ(rs.text("tagihan_kelas"), QStringLiteral("P-7A"));
  EXPECT_EQ(rs.text("tagihan_nasabah"), QStringLiteral("01.1.00002"));
}

// Arrears at a period count that period and every period before it.
TEST_F(FeeTest, ArrearsCountUpToAndIncludingThePeriod) {
  feeLeg(kA, kSekolah, 150000, 1);
  feeLeg(kA, kMakan, 50000, 0);
  ASSERT_TRUE(KoneksiUtama().Execute(QStringLiteral("CALL CreateJadwalSpp()")));
  struct Case {
    int k;
    qint64 spp, makan;
  };
  for (const Case& c : {Case{1, 0, 0}, Case{2, 50000, 50000}, Case{3, 150000, 100000}, Case{12, 1050000, 550000}}) {
    SCOPED_TRACE(c.k);
    DbRecordSource rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT GetSppTunggakan(?, ?) as s, GetSppMakanTunggakan(?, ?) as m"),
                        KoneksiUtama(), {kA, periodCode(c.k), kA, periodCode(c.k)}));
    EXPECT_EQ(rs.text("s"), QString::number(c.spp));  // a whole number, shown as it comes
    EXPECT_EQ(rs.text("m"), QString::number(c.makan));
  }
  // every fee-paying student has a schedule after the rebuild
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(DISTINCT detail_tabungan) FROM data_spp_detail")), 3);
}

TEST_F(FeeTest, TwelvePeriodReportPivotsThePayments) {
  feeLeg(kA, kSekolah, 250000, 1);
  feeLeg(kB, kSekolah, 100000, 1);
  feeLeg(kB, kMakan, 75000, 1);
  for (const char* kind : {"spp", "makan"}) {
    SCOPED_TRACE(kind);
    const bool spp = QLatin1String(kind) == QLatin1String("spp");
    ASSERT_TRUE(KoneksiUtama().Execute(spp ? QStringLiteral("CALL LaporanSppLajur()")
                                           : QStringLiteral("CALL LaporanMakanLajur()")));
    DbRecordSource rs;
    ASSERT_TRUE(rs.Open(
        spp ? QStringLiteral("SELECT * FROM temp_spp_lajur ORDER BY temp_id")
            : QStringLiteral("SELECT * FROM temp_makan_lajur ORDER BY temp_id"),
        KoneksiUtama()));
    // class then name: Ahmad and Nu'man (P-7A), then Budi (P-8B)
    QStringList order;
    for (; !rs.AtEnd(); rs.MoveNext()) order << rs.text("temp_rekening");
    EXPECT_EQ(order, (QStringList{kA, kN, kB}));
    rs.MoveFirst();
    const std::vector<qint64> a = spp ? std::vector<qint64>{100000, 100000, 50000, 0} : std::vector<qint64>{0, 0, 0, 0};
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(rs.money(QStringLiteral("temp_periode%1").arg(k)).roundedRupiah(), a[k - 1]) << k;
    EXPECT_EQ(rs.money("temp_jumlah").roundedRupiah(), spp ? 250000 : 0);
    EXPECT_EQ(rs.text("temp_nama"), QStringLiteral("Ahmad Fauzi"));
    EXPECT_EQ(rs.text("temp_kelas"), QStringLiteral("P-7A"));
    rs.moveTo(2);
    EXPECT_EQ(rs.money("temp_periode2").roundedRupiah(), spp ? 0 : 25000);
    EXPECT_EQ(rs.money("temp_jumlah").roundedRupiah(), spp ? 100000 : 75000);
  }
}

// A school-year setting that is missing or not a date leaves every result empty, without an
// error.
TEST_F(FeeTest, NoSchoolYearLeavesEmptyResults) {
  cashLeg(kA, 1000000, 0);
  for (const QString& v : {QStringLiteral(""), QStringLiteral("2026-02-30"), QStringLiteral("13-07-2026"),
                           QStringLiteral("kemarin"), QString()}) {
    SCOPED_TRACE(v.toStdString());
    if (v.isNull())
      removeApp(QStringLiteral("TanggalAwalTahun"));
    else
      setApp(QStringLiteral("TanggalAwalTahun"), v);
    EXPECT_TRUE(hitung(KoneksiUtama(), kA).empty());
    EXPECT_TRUE(tarik(KoneksiUtama()).empty());
    EXPECT_TRUE(KoneksiUtama().Execute(QStringLiteral("CALL LaporanSppLajur()")));
    EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM v_spp_periode")), 0);
  }
}

// Each connection reads the rows of its own call: two clerks never see each other's work.
TEST_F(FeeTest, WorkTablesBelongToTheCallingConnection) {
  feeLeg(kA, kSekolah, 100000, 1);
  cashLeg(kB, 500000, 0);
  DbConnection other;
  TestDb::openAsApp(other);
  EXPECT_EQ(hitung(KoneksiUtama(), kA).front().spp, 100000);
  EXPECT_EQ(hitung(other, kB).front().spp, 0);
  // the first connection still reads its own student's periods
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT temp_angsuran_spp FROM temp_spp ORDER BY temp_id"), KoneksiUtama()));
  EXPECT_EQ(rs.money("temp_angsuran_spp").roundedRupiah(), 100000);
  // bills drawn on one connection are not on the other
  EXPECT_FALSE(tarik(other).empty());
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT COUNT(*) AS n FROM temp_spp_tagihan"), KoneksiUtama()));
  EXPECT_EQ(rs.integer("n"), 0);
  // and nothing reaches the permanent tables
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM temp_spp")), 0);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM temp_spp_tagihan")), 0);
  other.Close();
}

// The routines neither commit nor leave a result: called inside a transaction that is then
// rolled back, nothing of it stays.
TEST_F(FeeTest, RoutinesLeaveTheCallersTransactionOpen) {
  DbConnection& c = KoneksiUtama();
  ASSERT_TRUE(c.beginTransaction());
  ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, "
                                       "trans_rekening, trans_jumlah_masuk) VALUES ('0101X1', CURDATE(), '01', ?, 5)"),
                        {kA}));
  for (const char* call : {"CALL HitungSppMakan('01.101.00001')", "CALL TarikTagihanSPP()", "CALL CreateJadwalSpp()",
                           "CALL LaporanSppLajur()", "CALL LaporanMakanLajur()"}) {
    SCOPED_TRACE(call);
    EXPECT_TRUE(c.Execute(QString::fromLatin1(call))) << c.lastError().toStdString();
  }
  ASSERT_TRUE(c.rollback());
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans")), 0);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_spp_detail")), 0);
}

// One student's periods cost as much after a call over the whole school on the same connection
// (a fee run's students after its bills were drawn) as before it: what the call over every
// student left in the connection's work tables is not read again student after student.
TEST_F(FeeTest, OneStudentsCallReadsNoMoreAfterACallOverTheWholeSchool) {
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                              "tab_status, tab_syahriah, tab_syahriah2) SELECT CONCAT('01.103.', LPAD(seq, 5, '0')), "
                              "'01', '01.1.00003', '01', 1, 100000, 50000 FROM seq_1_to_500"));
  cashLeg(kA, 300000, 0);
  feeLeg(kA, kSekolah, 250000, 1);
  feeLeg(kA, kMakan, 50000, 1);
  cashLeg(kB, 500000, 0);
  DbConnection& c = KoneksiUtama();
  const auto reads = [&]() {
    DbRecordSource rs;
    EXPECT_TRUE(rs.Open(QStringLiteral("SHOW SESSION STATUS LIKE 'Handler_read%'"), c));
    qint64 n = 0;
    for (; !rs.AtEnd(); rs.MoveNext()) n += rs.integer(QStringLiteral("Value"));
    return n;
  };
  hitung(c, kA);  // the connection's work tables made
  qint64 before = reads();
  const std::vector<Period> alone = hitung(c, kA);
  const qint64 readAlone = reads() - before;
  ASSERT_EQ(alone.size(), 12u);
  EXPECT_FALSE(tarik(c).empty());  // every student's bills
  for (int i = 1; i <= 100; ++i) {  // the students of a run
    const QString rek = QStringLiteral("01.103.%1").arg(i, 5, 10, QLatin1Char('0'));
    ASSERT_TRUE(c.Execute(QStringLiteral("CALL HitungSppMakan(?)"), {rek})) << c.lastError().toStdString();
  }
  before = reads();
  const std::vector<Period> after = hitung(c, kA);
  const qint64 readAfter = reads() - before;
  ASSERT_EQ(after.size(), alone.size());
  for (size_t k = 0; k < alone.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(after[k].spp, alone[k].spp);
    EXPECT_EQ(after[k].makan, alone[k].makan);
    EXPECT_EQ(after[k].ket, alone[k].ket);
  }
  EXPECT_EQ(alone[0].ket, QStringLiteral("LUNAS"));
  EXPECT_EQ(alone[1].spp, 100000);
  EXPECT_EQ(alone[2].spp, 50000);
  EXPECT_LE(readAfter, readAlone + 20) << "rows read after the whole school against alone";
}

// The credit leg drawn right after a debit leg shares its rest, so "0115" + the debit leg's key
// from its fifth character on finds it; two connections drawing at once each keep their pair.
TEST_F(FeeTest, CreditKeyPairsWithTheDebitKeyDrawnBeforeIt) {
  DbConnection other;
  TestDb::openAsApp(other);
  auto draw = [](DbConnection& c, const char* kode) {
    DbRecordSource rs;
    EXPECT_TRUE(rs.Open(QStringLiteral("SELECT CreateIDTransTabungan('01', ?) AS id"), c, {QString::fromLatin1(kode)}));
    return rs.text("id");
  };
  const QString d1 = draw(KoneksiUtama(), "14");
  const QString d2 = draw(other, "14");
  const QString c2 = draw(other, "15");
  const QString c1 = draw(KoneksiUtama(), "15");
  EXPECT_NE(d1, d2);
  EXPECT_EQ(c1, QStringLiteral("0115") + d1.mid(4, 15));
  EXPECT_EQ(c2, QStringLiteral("0115") + d2.mid(4, 15));
  EXPECT_LE(d1.size(), 19);
  // a credit key drawn on its own gets a rest of its own
  const QString c3 = draw(KoneksiUtama(), "15");
  EXPECT_NE(c3.mid(4), d1.mid(4));
  EXPECT_NE(c3.mid(4), d2.mid(4));
  other.Close();
}

// The key function takes no input from the session's variables: a rest set by the session
// before a credit key is not taken, and a debit and its credit still share theirs.
TEST_F(FeeTest, CreditKeyTakesNothingTheSessionSets) {
  DbConnection& c = KoneksiUtama();
  auto draw = [&c](const char* kode) {
    DbRecordSource rs;
    EXPECT_TRUE(rs.Open(QStringLiteral("SELECT CreateIDTransTabungan('01', ?) AS id"), c, {QString::fromLatin1(kode)}));
    return rs.text("id");
  };
  const QRegularExpression form(QStringLiteral("^0115S[0-9]{6}[0-9]{8}$"));
  for (const char* rest : {"ZZZ-not-a-key", "S99123199999999"}) {
    SCOPED_TRACE(rest);
    ASSERT_TRUE(c.Execute(QStringLiteral("SET @olvenix_rest14 = ?"), {QString::fromLatin1(rest)}));
    const QString alone = draw("15");
    EXPECT_TRUE(form.match(alone).hasMatch()) << alone.toStdString();
    EXPECT_NE(alone.mid(4), QString::fromLatin1(rest));
    ASSERT_TRUE(c.Execute(QStringLiteral("SET @olvenix_rest14 = ?"), {QString::fromLatin1(rest)}));
    const QString debit = draw("14");
    ASSERT_TRUE(c.Execute(QStringLiteral("SET @olvenix_rest14 = ?"), {QString::fromLatin1(rest)}));
    const QString credit = draw("15");
    EXPECT_EQ(credit, QStringLiteral("0115") + debit.mid(4));
    EXPECT_TRUE(form.match(credit).hasMatch()) << credit.toStdString();
  }
  // nor a rest of another form found in the connection's work row
  DbRecordSource own;
  ASSERT_TRUE(own.Open(QStringLiteral("SELECT CONNECTION_ID() AS id"), c));
  TestDb::exec(QStringLiteral("REPLACE INTO kerja_trans_rest (sesi, rest) VALUES (?, 'ZZZ-not-a-key')"),
               {own.Value(QStringLiteral("id"))});
  const QString credit = draw("15");
  EXPECT_TRUE(form.match(credit).hasMatch()) << credit.toStdString();
}
