// Every server routine that fills work tables (the customer profile, the day-by-day
// recapitulation, an account's additional bills, the fee routines) and finds a table full part
// way (1114) takes the lines it wrote with the refusal, in every work table it had written: nothing
// of the refused call stays under the clerk's connection, holding the room other clerks need.
// Each routine is called as the program calls it (the internal ones through the routine that
// calls them), with its table first given room for one line of the connection's, so that the
// refusal comes after the first line.

#include <functional>

#include "FeeFixture.h"
#include "core/db/DbConnection.h"
#include "core/db/Koneksi.h"

using namespace FeeFixture;

namespace {

// Lines of an ended connection no connection reaches (the upkeep is kept from its turn meanwhile).
constexpr qint64 kFiller = 4000000000LL;

qint64 linesOf(const QString& table, qint64 sesi) {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE sesi = ?").arg(table), {sesi});
}

QString chunkItems() {
  // each fee-paying student's boarding and meal fee of the first period
  QString items;
  int k = 0;
  for (int p = 1; p <= 3; ++p)
    for (int f = 0; f <= 1; ++f)
      items += QStringLiteral("%1{\"k\": %2, \"p\": %3, \"f\": %4, \"a\": %5, \"d\": \"%6\"}")
                   .arg(items.isEmpty() ? QString() : QStringLiteral(", "))
                   .arg(++k)
                   .arg(p)
                   .arg(f)
                   .arg(f == 0 ? 100000 : 50000)
                   .arg(periodCode(1));
  return QLatin1Char('[') + items + QLatin1Char(']');
}

QString chunkStudents() {
  return QStringLiteral("[{\"p\": 1, \"r\": \"%1\", \"c\": \"\", \"n\": \"A\"}, {\"p\": 2, \"r\": \"%2\", \"c\": \"\", "
                        "\"n\": \"N\"}, {\"p\": 3, \"r\": \"%3\", \"c\": \"\", \"n\": \"B\"}]")
      .arg(kA, kN, kB);
}

}  // namespace

class RefusedPartWay : public FeeTest {};

TEST_F(RefusedPartWay, EveryRoutineRefusedPartWayLeavesNoLinesInItsWorkTables) {
  // a customer with six accounts; five additional bills of one account; 20 days of legs; fees paid
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                              "tab_status) SELECT CONCAT('01.103.000', LPAD(seq, 2, '0')), '01', '01.1.00001', '01', 1 "
                              "FROM seq_1_to_5"));
  TestDb::exec(QStringLiteral("INSERT INTO data_tagihan (tagihan_kode, tagihan_tanggal, tagihan_rekening, "
                              "tagihan_nominal, tagihan_keterangan, tagihan_status) "
                              "SELECT CONCAT('TG', seq), NOW(), ?, 1000, 'Tagihan', 0 FROM seq_1_to_5"),
               {kA});
  for (int d = 0; d < 20; ++d) cashLeg(kN, 1000, 0, 1, periodStart(1).addDays(d));
  for (const QString& r : {kA, kN, kB}) feeLeg(r, kSekolah, 100000);

  struct Case {
    const char* routine;
    QString table;         // the work table found full part way
    QString filler;        // the columns and values of a filler line: its key made of `seq`
    QStringList emptied;   // every work table the refusal leaves without the connection's lines
    QString call;
    QVariantList params;
    bool inTransaction = false;  // the fee run's chunk runs inside its run's transaction
  };
  const Case cases[] = {
      {"DoNasabahProfil", "kerja_temp_nasabah_profil", "temp_id) SELECT ?, seq",
       {"kerja_temp_nasabah_profil"}, "CALL DoNasabahProfil(?)", {QStringLiteral("01.1.00001")}},
      {"LaporanTabRekapBulanan", "kerja_temp_tab_lap_bulanan", ") SELECT ?",
       {"kerja_temp_tab_lap_bulanan"}, "CALL LaporanTabRekapBulanan(?, ?, ?)",
       {kN, periodStart(1).toString(Qt::ISODate), periodStart(2).toString(Qt::ISODate)}},
      {"HitungTagihanBayar", "kerja_temp_tagihan", ") SELECT ?", {"kerja_temp_tagihan"},
       "CALL HitungTagihanBayar(?)", {kA}},
      {"HitungSppAlokasi (through TarikTagihanSPP)", "kerja_tmp_spp_bayar", "bayar_rekening) SELECT ?, seq",
       {"kerja_tmp_spp_periode", "kerja_tmp_spp_bayar", "kerja_tmp_spp_alokasi", "kerja_temp_spp_tagihan",
        "kerja_tmp_spp_saldo"},
       "CALL TarikTagihanSPP()", {}},
      {"TarikTagihanSPP", "kerja_temp_spp_tagihan", ") SELECT ?", {"kerja_temp_spp_tagihan", "kerja_tmp_spp_saldo"},
       "CALL TarikTagihanSPP()", {}},
      {"HitungSppMakan", "kerja_temp_spp", ") SELECT ?", {"kerja_temp_spp"}, "CALL HitungSppMakan(?)", {kA}},
      {"HitungSppLajur (boarding, through LaporanSppLajur)", "kerja_temp_spp_lajur", ") SELECT ?",
       {"kerja_tmp_spp_lajur", "kerja_temp_spp_lajur", "kerja_temp_makan_lajur"}, "CALL LaporanSppLajur()", {}},
      {"HitungSppLajur (meal, through LaporanMakanLajur)", "kerja_temp_makan_lajur", ") SELECT ?",
       {"kerja_tmp_spp_lajur", "kerja_temp_spp_lajur", "kerja_temp_makan_lajur"}, "CALL LaporanMakanLajur()", {}},
      {"PostingSppBlok", "kerja_tmp_spp_item",
       "item_k, item_pos, item_fee, item_jumlah, item_sebelum) SELECT ?, seq, 0, 0, 0, 0",
       {"kerja_tmp_spp_santri", "kerja_tmp_spp_kunci", "kerja_tmp_spp_item", "kerja_tmp_spp_alokasi_blok"},
       "CALL PostingSppBlok(?, ?, ?, ?)", {chunkStudents(), chunkItems(), kSekolah, kMakan}, true},
  };
  DbConnection& app = KoneksiUtama();
  const qint64 id = app.serverConnectionId();
  const QString legs = QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans");
  const int legsBefore = TestDb::count(legs);
  auto call = [&](const Case& c) {
    if (!c.inTransaction) return app.Execute(c.call, c.params);
    DbTransaction tx(app);
    const bool ok = app.Execute(c.call, c.params);
    tx.rollback();  // nothing of a chunk called here stands
    return ok;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    // with its room, the call writes more than one line into the table
    ASSERT_TRUE(call(c)) << app.lastError().toStdString();
    const qint64 written = linesOf(c.table, id);
    ASSERT_GT(written, 1) << "the call writes too few lines to be refused part way";
    for (const QString& t : c.emptied) TestDb::exec(QStringLiteral("DELETE FROM `%1` WHERE sesi = ?").arg(t), {id});
    TestDb::exec(QStringLiteral("DELETE FROM `%1` WHERE sesi = ?").arg(c.table), {id});
    {
      const SmallWorkTable small(c.table);
      // filled up by an ended connection's lines, then room for one line
      EXPECT_FALSE(TestDb::admin().Execute(
          QStringLiteral("SET STATEMENT max_recursive_iterations = 100000 FOR INSERT INTO `%1` (sesi%2 "
                         "FROM seq_1_to_100000")
              .arg(c.table, c.filler.startsWith(')') ? c.filler : QStringLiteral(", ") + c.filler),
          {kFiller}));
      ASSERT_EQ(TestDb::admin().lastErrorNumber(), 1114) << TestDb::admin().lastError().toStdString();
      TestDb::exec(QStringLiteral("DELETE FROM `%1` WHERE sesi = ? LIMIT 1").arg(c.table), {kFiller});

      EXPECT_FALSE(call(c)) << "the call fitted in one line";
      EXPECT_EQ(app.lastErrorNumber(), 1114) << app.lastError().toStdString();
      for (const QString& t : c.emptied) EXPECT_EQ(linesOf(t, id), 0) << "lines of the refused call stayed in " << t.toStdString();
      TestDb::exec(QStringLiteral("DELETE FROM `%1` WHERE sesi = ?").arg(c.table), {kFiller});
    }
    // with its room again, the same call goes through
    EXPECT_TRUE(call(c)) << app.lastError().toStdString();
    EXPECT_EQ(linesOf(c.table, id), written);
  }
  EXPECT_EQ(TestDb::count(legs), legsBefore) << "a chunk called here posted";
}
