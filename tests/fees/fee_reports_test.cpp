// The period recap and the twelve-period report: totals of a small fixture, the checks of the
// recap's Preview, the name lookup beside the statement it stands for, and the report and the
// schedule it leaves beside the statements it was made of before.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "FeeFixture.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"
#include "fees/FeeReports.h"
#include "fees/Register.h"
#include "fees/frmSppLajur.h"
#include "fees/frmSppRekap.h"
#include "support/MessageScript.h"

using namespace FeeFixture;

namespace {

// Fixture for the recap and twelve-period report forms. On top of FeeTest's data it registers the
// fee screens and posts four payment legs. Every test therefore starts from a computed schedule:
// boarding billed 100,000 and meal 50,000 per student per period.
class FeeReportTest : public FeeTest {
protected:
  // The base SetUp has to run first, since feeLeg writes into the data it creates.
  // registerFeeScreens must run before open(), so that createModal can find the forms by name.
  void SetUp() override {
    FeeTest::SetUp();
    registerFeeScreens();
    // Ahmad pays period 1 in full, Nu'man half of its boarding fee, Budi nothing; Budi's
    // meal is overpaid for period 1.
    feeLeg(kA, kSekolah, 100000, 1);
    // With Ahmad's 100,000 boarding leg, this meal leg covers both of his period-1 fees exactly,
    // which is why his row reads LUNAS.
    feeLeg(kA, kMakan, 50000, 1);
    // Status 0 is a saved leg, and saved legs count as paid. Nu'man's 50,000 therefore covers half
    // of his 100,000 boarding for period 1.
    feeLeg(kN, kSekolah, 50000, 0);
    // Oldest period first, 50,000 of Budi's 80,000 fills his period-1 meal and the other 30,000
    // goes to period 2. The twelve-period test reads back exactly that split.
    feeLeg(kB, kMakan, 80000, 1);
    // Recomputes the schedule from the legs above. The forms read the schedule, so nothing they
    // show reflects the legs until this succeeds.
    ASSERT_TRUE(FeeReports::repost(KoneksiUtama()).ok());
  }
  // Opens a registered form by its name and shows it. The returned unique_ptr deletes the dialog
  // when the test ends. The form name is streamed into the failure message, so a failed cast names
  // the form.
  template <class F>
  std::unique_ptr<F> open(const char* form) {
    QDialog* d = ScreenRegistry::instance().createModal(QString::fromLatin1(form), nullptr);
    auto* f = qobject_cast<F*>(d);
    EXPECT_NE(f, nullptr) << form;
    f->show();
    return std::unique_ptr<F>(f);
  }
};

}  // namespace

// Walks the recap form through its Preview checks, then the boarding, meal and annual listings
// with their totals, then the buttons that act on the listing.
TEST_F(FeeReportTest, RecapListsThePeriodWithItsTotals) {
  // Collects the texts of the messages the forms show. last() gives the newest message and texts()
  // gives all of them since the last clear().
  MessageScript script;
  auto f = open<frmSppRekap>("frmSppRekap");
  // twelve periods offered: none computed on this connection yet, so the school year's
  EXPECT_EQ(f->cboPeriode->count(), 12);
  // Three kinds are offered: 1 is boarding ("Pembayaran Pondok"), 2 is meal and 3 is the annual
  // kind that lists nothing below.
  EXPECT_EQ(f->cboJenis->count(), 3);
  struct Check {
    const char* name;
    QString jenis, periode;
    QString message;
    const char* focus;
  };
  // The three cases are checked in this order. With no kind, the kind message appears. With a kind
  // but no period, the period message appears. A period code matching no combo item ("190001")
  // gets the same period message as an empty one.
  for (const Check& c : {Check{"nothing chosen", {}, {}, QStringLiteral("Pilih jenis pembayaran!"), "cboJenis"},
                         Check{"no period", QStringLiteral("1"), {}, QStringLiteral("Pilih Periode!"), "cboPeriode"},
                         Check{"a period no item has", QStringLiteral("1"), QStringLiteral("190001"),
                               QStringLiteral("Pilih Periode!"), "cboPeriode"}}) {
    SCOPED_TRACE(c.name);
    f->txtKdJenis->setText(c.jenis);
    f->txtKdPeriode->setText(c.periode);
    // Cleared before each click so that last() is the message of this click, not one left by the
    // previous case.
    script.clear();
    f->cmdPreview->click();
    EXPECT_EQ(script.last(), c.message);
  }
  // typing a kind's code selects its item; choosing a period writes its code
  f->txtKdJenis->setText(QStringLiteral("1"));
  // Typing only the code "1" into the text field selects the matching "code : name" item in the
  // combo.
  EXPECT_EQ(f->cboJenis->currentText(), QStringLiteral("1 : Pembayaran Pondok"));
  f->cboPeriode->setCurrentIndex(0);
  // Choosing the first combo item writes period 1's code into the code field, so Preview reads the
  // chosen period through that field.
  EXPECT_EQ(f->txtKdPeriode->text(), periodCode(1));
  script.clear();
  f->cmdPreview->click();
  // A valid kind and period preview silently, with no message.
  EXPECT_TRUE(script.texts().isEmpty());
  ASSERT_EQ(f->ListView1->rowCount(), 3);
  // class then name; boarding billed 100,000 each, paid 100,000, 50,000, 0
  EXPECT_EQ(f->ListView1->cell(0, 2), QStringLiteral("Ahmad Fauzi"));
  EXPECT_EQ(f->ListView1->cell(1, 4), kN);
  EXPECT_EQ(f->ListView1->cell(2, 1), QStringLiteral("3"));
  // Column 6 is the amount paid, shown with thousands dots. Nu'man paid 50,000 of the 100,000
  // billed, so column 7 reads BELUM rather than LUNAS.
  EXPECT_EQ(f->ListView1->cell(1, 6), QStringLiteral("50.000"));
  EXPECT_EQ(f->ListView1->cell(1, 7), QStringLiteral("BELUM"));
  EXPECT_EQ(f->ListView1->cell(1, 9), QStringLiteral("50000"));  // arrears as the server gives them
  EXPECT_EQ(f->ListView1->cell(0, 7), QStringLiteral("LUNAS"));
  EXPECT_EQ(f->txtJumlahData->text(), QStringLiteral("3"));
  // Billed is 3 × 100,000 = 300,000. Paid is 100,000 + 50,000 + 0 = 150,000. Arrears are 300,000 −
  // 150,000 = 150,000, owed by two students: Nu'man and Budi.
  EXPECT_EQ(f->txtTotalTagihan->text(), QStringLiteral("300.000"));
  EXPECT_EQ(f->txtTotalBayar->text(), QStringLiteral("150.000"));
  EXPECT_EQ(f->txtTotalTunggakan->text(), QStringLiteral("150.000"));
  EXPECT_EQ(f->txtSantriMenunggak->text(), QStringLiteral("2"));
  // meal: Budi's payment beyond the first period's fee goes to the second period
  f->txtKdJenis->setText(QStringLiteral("2"));
  f->cmdPreview->click();
  // Meal billed is 3 × 50,000 = 150,000. Paid is Ahmad's 50,000 plus the 50,000 of Budi's 80,000
  // that fits period 1, giving 100,000. Only Nu'man, with nothing paid, is in arrears: 50,000.
  EXPECT_EQ(f->txtTotalTagihan->text(), QStringLiteral("150.000"));
  EXPECT_EQ(f->txtTotalBayar->text(), QStringLiteral("100.000"));
  EXPECT_EQ(f->txtTotalTunggakan->text(), QStringLiteral("50.000"));
  EXPECT_EQ(f->txtSantriMenunggak->text(), QStringLiteral("1"));
  // the annual kind lists nothing
  f->txtKdJenis->setText(QStringLiteral("3"));
  f->cmdPreview->click();
  EXPECT_EQ(f->ListView1->rowCount(), 0);
  // With nothing listed, the totals show a plain "0".
  EXPECT_EQ(f->txtTotalTagihan->text(), QStringLiteral("0"));
  script.clear();
  // Each of the three buttons refuses an empty listing with the same message, giving three
  // identical texts.
  for (QPushButton* b : {f->cmdMutasi, f->cmdMutasiTab, f->cmdExport}) b->click();
  EXPECT_EQ(script.texts(), QStringList(3, QStringLiteral("Tidak ada data!")));
  script.clear();
  // Posting shows its success message even after an empty listing.
  f->isButton1->click();
  EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Posting sukses")});
}

// The holder's name for the statement comes from a join; it is the name the server's lookup
// (GetNasabahNama of the holder) gives, for every account and for one that does not exist.
TEST_F(FeeReportTest, HolderNameMatchesTheServersLookup) {
  // Covers two students, the dues-free account, the school account itself and an account number no
  // holder has.
  for (const QString& rek : {kA, kN, kC, kSekolah, QStringLiteral("09.999.99999")}) {
    SCOPED_TRACE(rek.toStdString());
    QString nama;
    // The form's lookup on the program's connection. The next statement asks the server's own
    // function, on the administrator's connection, for the same account.
    ASSERT_TRUE(FeeReports::holderName(KoneksiUtama(), rek, &nama).ok());
    DbRecordSource rs;
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT GetNasabahNama(tab_nasabah) as Nama FROM data_tabungan_master  "
                                       "WHERE tab_rekening = ? "),
                        TestDb::admin(), {rek}));
    EXPECT_EQ(nama, rs.text(QStringLiteral("Nama")));
  }
}

// The twelve-period form: an empty preview, the meal pivot with its per-period totals, and a kind
// change that only takes effect on Preview.
TEST_F(FeeReportTest, TwelvePeriodReportTotals) {
  MessageScript script;
  auto f = open<frmSppLajur>("frmSppLajur");
  // no kind chosen: nothing listed, every total 0
  f->cmdPreview->click();
  EXPECT_EQ(f->ListView1->rowCount(), 0);
  EXPECT_EQ(f->txtJumlahData->text(), QStringLiteral("0"));
  EXPECT_EQ(f->txtJumlahBayar->text(), QStringLiteral("0"));
  EXPECT_EQ(f->txtPeriode[0]->text(), QStringLiteral("0"));
  f->cboJenis->setCurrentIndex(1);  // meal
  f->cmdPreview->click();
  ASSERT_EQ(f->ListView1->rowCount(), 3);
  // Column 4 holds the account, columns 5 to 16 periods 1 to 12, and column 17 the row's total: 18
  // columns in all.
  EXPECT_EQ(f->ListView1->columns().size(), 18);
  EXPECT_EQ(f->ListView1->cell(2, 4), kB);
  // Row 2 is Budi, sorted last by class. His 80,000 meal payment is split into 50,000 for period 1
  // and 30,000 for period 2, with the total in column 17.
  EXPECT_EQ(f->ListView1->cell(2, 5), QStringLiteral("50.000"));
  EXPECT_EQ(f->ListView1->cell(2, 6), QStringLiteral("30.000"));
  EXPECT_EQ(f->ListView1->cell(2, 17), QStringLiteral("80.000"));
  EXPECT_EQ(f->txtJumlahData->text(), QStringLiteral("3"));
  // Per-period totals: period 1 is Ahmad's 50,000 plus Budi's 50,000, giving 100,000; period 2 is
  // Budi's 30,000. The grand total is 130,000.
  EXPECT_EQ(f->txtPeriode[0]->text(), QStringLiteral("100.000"));
  EXPECT_EQ(f->txtPeriode[1]->text(), QStringLiteral("30.000"));
  EXPECT_EQ(f->txtPeriode[2]->text(), QStringLiteral("0"));
  EXPECT_EQ(f->txtJumlahBayar->text(), QStringLiteral("130.000"));
  // a new kind changes nothing until Preview
  f->cboJenis->setCurrentIndex(0);
  // Changing the combo alone leaves the previous totals on screen.
  EXPECT_EQ(f->txtJumlahBayar->text(), QStringLiteral("130.000"));
  f->cmdPreview->click();
  // Boarding paid is Ahmad's 100,000 plus Nu'man's 50,000, giving 150,000.
  EXPECT_EQ(f->txtJumlahBayar->text(), QStringLiteral("150.000"));
  EXPECT_TRUE(script.texts().isEmpty());
}

// The former statements of the schedule's upkeep and of the twelve-period report (each row
// written, the schedule read from the periods' side, the allocation through a work table), kept
// here to hold the report and the schedule it leaves to what they gave.
const char* const kLamaAlokasi = R"sql(
CREATE OR REPLACE PROCEDURE uji_lama_HitungSppAlokasi(IN p_rekening VARCHAR(20))
  MODIFIES SQL DATA
BEGIN
  DECLARE v_awal DATE DEFAULT NULL;
  DECLARE v_sekolah VARCHAR(20) DEFAULT NULL;
  DECLARE v_makan VARCHAR(20) DEFAULT NULL;
  -- one account, or every account: a range the indexes read directly (an "IS NULL OR" test
  -- would read every row for one account)
  DECLARE v_dari VARCHAR(20) DEFAULT COALESCE(p_rekening, '');
  DECLARE v_sampai VARCHAR(20) DEFAULT COALESCE(p_rekening, REPEAT('~', 20));
  -- a period starts on the server's clock (01_core.sql)
  DECLARE v_hari DATE DEFAULT olvenix_today();

  -- Every statement reads this connection's rows by the work tables' keys (sesi first), so a
  -- one-account call (a fee run's student after its Preview) reads its own few rows whatever an
  -- earlier call over every account left.
  CALL olvenix_kerja_kosongkan('kerja_tmp_spp_periode');
  CALL olvenix_kerja_kosongkan('kerja_tmp_spp_bayar');
  CALL olvenix_kerja_kosongkan('kerja_tmp_spp_alokasi');

  SET v_awal = GetSppAwalTahun();
  IF v_awal IS NOT NULL THEN
    INSERT INTO tmp_spp_periode (periode_no, periode_kode, periode_nama, periode_awal)
    SELECT periode_no, periode_kode, periode_nama, periode_awal FROM v_spp_periode;
    -- NULL never matches: an empty setting counts no payment and bills nobody twice over.
    SET v_sekolah = NULLIF(TRIM(COALESCE(GetAppInfo('RekSekolah'), '')), '');
    SET v_makan = NULLIF(TRIM(COALESCE(GetAppInfo('RekMakan'), '')), '');

    -- Missing rows of fee-paying students (a row made by a concurrent call is left alone).
    INSERT IGNORE INTO data_spp_detail
      (detail_periode, detail_tabungan, detail_nasabah_nama, detail_nasabah_kelas, detail_biaya_spp,
       detail_status_spp, detail_biaya_makan, detail_status_makan)
    SELECT p.periode_kode, m.tab_rekening, COALESCE(n.nasabah_nama_lengkap, ''), COALESCE(n.nasabah_kelas, ''),
           GREATEST(m.tab_syahriah, 0), 0, GREATEST(m.tab_syahriah2, 0), 0
      FROM data_tabungan_master m
      JOIN tmp_spp_periode p
      LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah
      LEFT JOIN data_spp_detail d ON d.detail_tabungan = m.tab_rekening AND d.detail_periode = p.periode_kode
     WHERE m.tab_rekening BETWEEN v_dari AND v_sampai
       AND m.tab_status = 1 AND (m.tab_syahriah > 0 OR m.tab_syahriah2 > 0)
       AND m.tab_rekening <> COALESCE(v_sekolah, '') AND m.tab_rekening <> COALESCE(v_makan, '')
       AND d.detail_tabungan IS NULL;

    -- Periods not started yet follow the dues of an active account; names and classes follow
    -- the customer record.
    UPDATE data_spp_detail d
      JOIN tmp_spp_periode p ON p.periode_kode = d.detail_periode
      JOIN data_tabungan_master m ON m.tab_rekening = d.detail_tabungan
      LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah
       SET d.detail_biaya_spp = IF(p.periode_awal > v_hari AND m.tab_status = 1,
                                   GREATEST(m.tab_syahriah, 0), d.detail_biaya_spp),
           d.detail_biaya_makan = IF(p.periode_awal > v_hari AND m.tab_status = 1,
                                     GREATEST(m.tab_syahriah2, 0), d.detail_biaya_makan),
           d.detail_nasabah_nama = COALESCE(n.nasabah_nama_lengkap, d.detail_nasabah_nama),
           d.detail_nasabah_kelas = COALESCE(n.nasabah_kelas, d.detail_nasabah_kelas)
     WHERE d.detail_tabungan BETWEEN v_dari AND v_sampai;

    -- What each account paid of each fee in the school year.
    IF p_rekening IS NULL THEN
      INSERT INTO tmp_spp_bayar (bayar_rekening, bayar_spp, bayar_makan)
      SELECT t.trans_rekening,
             SUM(IF(t.trans_ob_rekening = v_sekolah, t.trans_jumlah_keluar, 0)),
             SUM(IF(t.trans_ob_rekening = v_makan, t.trans_jumlah_keluar, 0))
        FROM data_tabungan_trans t
       WHERE t.trans_ob_rekening IN (v_sekolah, v_makan)
         AND t.trans_tanggal >= v_awal AND t.trans_tanggal < v_awal + INTERVAL 12 MONTH
         AND t.trans_kode = '14' AND t.trans_status IN (0, 1)
       GROUP BY t.trans_rekening;
    ELSE
      INSERT INTO tmp_spp_bayar (bayar_rekening, bayar_spp, bayar_makan)
      SELECT t.trans_rekening,
             SUM(IF(t.trans_ob_rekening = v_sekolah, t.trans_jumlah_keluar, 0)),
             SUM(IF(t.trans_ob_rekening = v_makan, t.trans_jumlah_keluar, 0))
        FROM data_tabungan_trans t
       WHERE t.trans_rekening = p_rekening AND t.trans_status IN (0, 1)
         AND t.trans_tanggal >= v_awal AND t.trans_tanggal < v_awal + INTERVAL 12 MONTH
         AND t.trans_kode = '14' AND t.trans_ob_rekening IN (v_sekolah, v_makan)
       GROUP BY t.trans_rekening;
    END IF;

    -- Oldest period first: each period takes what is left after the periods before it.
    INSERT INTO tmp_spp_alokasi (alokasi_rekening, alokasi_periode, alokasi_spp, alokasi_makan)
    SELECT x.detail_tabungan, x.detail_periode,
           GREATEST(0, LEAST(x.detail_biaya_spp, x.bayar_spp - (x.kum_spp - x.detail_biaya_spp))),
           GREATEST(0, LEAST(x.detail_biaya_makan, x.bayar_makan - (x.kum_makan - x.detail_biaya_makan)))
      FROM (SELECT d.detail_tabungan, d.detail_periode, d.detail_biaya_spp, d.detail_biaya_makan,
                   COALESCE(b.bayar_spp, 0) AS bayar_spp, COALESCE(b.bayar_makan, 0) AS bayar_makan,
                   SUM(d.detail_biaya_spp) OVER w AS kum_spp,
                   SUM(d.detail_biaya_makan) OVER w AS kum_makan
              FROM data_spp_detail d
              JOIN tmp_spp_periode p ON p.periode_kode = d.detail_periode
              LEFT JOIN tmp_spp_bayar b ON b.bayar_rekening = d.detail_tabungan
             WHERE d.detail_tabungan BETWEEN v_dari AND v_sampai
            WINDOW w AS (PARTITION BY d.detail_tabungan ORDER BY d.detail_periode
                         ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)) x;

    UPDATE data_spp_detail d
      JOIN tmp_spp_alokasi a ON a.alokasi_rekening = d.detail_tabungan AND a.alokasi_periode = d.detail_periode
       SET d.detail_angsuran_spp = a.alokasi_spp,
           d.detail_status_spp = IF(a.alokasi_spp >= d.detail_biaya_spp, 1, 0),
           d.detail_angsuran_makan = a.alokasi_makan,
           d.detail_status_makan = IF(a.alokasi_makan >= d.detail_biaya_makan, 1, 0)
     WHERE d.detail_angsuran_spp <> a.alokasi_spp OR d.detail_angsuran_makan <> a.alokasi_makan
        OR NOT (d.detail_status_spp <=> IF(a.alokasi_spp >= d.detail_biaya_spp, 1, 0))
        OR NOT (d.detail_status_makan <=> IF(a.alokasi_makan >= d.detail_biaya_makan, 1, 0));
  END IF;
END
)sql";
// Empties its work table, then runs the former allocation over every account (NULL). It pivots
// each account's allocated fee per period number into twelve columns with MAX(IF(...)), leaving
// NULL where an account has no row for that period. It sums them into jumlah, preferring the
// customer record's name and class over the schedule's copy. Rows are ordered by class, name,
// account, then copied into the meal or boarding table according to p_makan.
const char* const kLamaLajur = R"sql(
CREATE OR REPLACE PROCEDURE uji_lama_HitungSppLajur(p_makan TINYINT)
  MODIFIES SQL DATA
BEGIN
  CALL olvenix_kerja_kosongkan('kerja_tmp_spp_lajur');
  CALL uji_lama_HitungSppAlokasi(NULL);
  INSERT INTO tmp_spp_lajur
    (temp_nama, temp_kelas, temp_rekening, temp_periode1, temp_periode2, temp_periode3, temp_periode4,
     temp_periode5, temp_periode6, temp_periode7, temp_periode8, temp_periode9, temp_periode10, temp_periode11,
     temp_periode12, temp_jumlah)
  SELECT r.nama, r.kelas, r.rekening, r.p1, r.p2, r.p3, r.p4, r.p5, r.p6, r.p7, r.p8, r.p9, r.p10, r.p11, r.p12,
         r.jumlah
    FROM (SELECT x.rekening,
                 COALESCE(MAX(x.nama), MAX(x.detail_nama)) AS nama,
                 COALESCE(MAX(x.kelas), MAX(x.detail_kelas)) AS kelas,
                 MAX(IF(x.periode_no = 1, x.bayar, NULL)) AS p1,
                 MAX(IF(x.periode_no = 2, x.bayar, NULL)) AS p2,
                 MAX(IF(x.periode_no = 3, x.bayar, NULL)) AS p3,
                 MAX(IF(x.periode_no = 4, x.bayar, NULL)) AS p4,
                 MAX(IF(x.periode_no = 5, x.bayar, NULL)) AS p5,
                 MAX(IF(x.periode_no = 6, x.bayar, NULL)) AS p6,
                 MAX(IF(x.periode_no = 7, x.bayar, NULL)) AS p7,
                 MAX(IF(x.periode_no = 8, x.bayar, NULL)) AS p8,
                 MAX(IF(x.periode_no = 9, x.bayar, NULL)) AS p9,
                 MAX(IF(x.periode_no = 10, x.bayar, NULL)) AS p10,
                 MAX(IF(x.periode_no = 11, x.bayar, NULL)) AS p11,
                 MAX(IF(x.periode_no = 12, x.bayar, NULL)) AS p12,
                 SUM(x.bayar) AS jumlah
            FROM (SELECT d.detail_tabungan AS rekening, p.periode_no, n.nasabah_nama_lengkap AS nama,
                         n.nasabah_kelas AS kelas, d.detail_nasabah_nama AS detail_nama,
                         d.detail_nasabah_kelas AS detail_kelas,
                         IF(p_makan = 1, d.detail_angsuran_makan, d.detail_angsuran_spp) AS bayar
                    FROM data_spp_detail d
                    JOIN tmp_spp_periode p ON p.periode_kode = d.detail_periode
                    LEFT JOIN data_tabungan_master m ON m.tab_rekening = d.detail_tabungan
                    LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah) x
           GROUP BY x.rekening) r
   ORDER BY r.kelas, r.nama, r.rekening;
  -- then the work table of that fee, in the same order
  IF p_makan = 1 THEN
    CALL olvenix_kerja_kosongkan('kerja_temp_makan_lajur');
    INSERT INTO temp_makan_lajur SELECT * FROM tmp_spp_lajur ORDER BY temp_id;
  ELSE
    CALL olvenix_kerja_kosongkan('kerja_temp_spp_lajur');
    INSERT INTO temp_spp_lajur SELECT * FROM tmp_spp_lajur ORDER BY temp_id;
  END IF;
END
)sql";

// A row of the report as text: every column, a missing amount as "-".
QString lajurText(const LajurRow& r) {
  // Joins the fields with '|' so that two rows compare as one string. An absent amount prints as
  // "-", keeping it distinct from a zero.
  QStringList c{r.nama, r.kelas, r.rekening};
  for (const auto& p : r.periode) c << (p ? p->toDecimalText() : QStringLiteral("-"));
  c << (r.jumlah ? r.jumlah->toDecimalText() : QStringLiteral("-"));
  return c.join(QLatin1Char('|'));
}

// The schedule as text, in key order.
QStringList scheduleText() {
  // Reads one '|'-joined string per schedule row. Name and class go through HEX so that a change
  // of letter case alone still makes the strings differ. A NULL status prints as '-'. EXPECT_TRUE
  // is used because gtest's ASSERT macros cannot return from a function that returns a value.
  QStringList out;
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open(QStringLiteral("SELECT CONCAT_WS('|', detail_tabungan, detail_periode, HEX(detail_nasabah_nama), "
                                     "HEX(detail_nasabah_kelas), detail_biaya_spp, detail_angsuran_spp, "
                                     "COALESCE(detail_status_spp, '-'), detail_biaya_makan, detail_angsuran_makan, "
                                     "COALESCE(detail_status_makan, '-')) AS r FROM data_spp_detail "
                                     "ORDER BY detail_tabungan, detail_periode"),
                      TestDb::admin()));
  for (; !rs.AtEnd(); rs.MoveNext()) out << rs.text(QStringLiteral("r"));
  return out;
}

// The report and the schedule it leaves are the former statements', row for row and to the
// cent, over a schedule that has fallen behind in every way the upkeep mends: a name changed in
// its case only, a class changed, new dues for the periods not started, a student with dues and
// no schedule yet, an account closed, payments since the last upkeep (one cancelled).
TEST_F(FeeReportTest, TwelvePeriodReportAsTheFormerStatements) {
  // Only the letter case of the name changes. The HEX columns in scheduleText make this drift
  // visible.
  TestDb::exec(
      QStringLiteral("UPDATE data_nasabah_master SET nasabah_nama_lengkap = 'AHMAD FAUZI' "
                     "WHERE nasabah_id = '01.1.00001'"));
  TestDb::exec(QStringLiteral("UPDATE data_nasabah_master SET nasabah_kelas = 'P-9C' WHERE nasabah_id = '01.1.00003'"));
  // Nu'man's new boarding dues carry cents, so the comparison covers cents, not only whole rupiah.
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_syahriah = 125000.50 WHERE tab_rekening = ?"), {kN});
  // The dues-free account gains meal dues and becomes the fourth student, one with no schedule
  // yet.
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_syahriah2 = 40000 WHERE tab_rekening = ?"), {kC});
  // Budi's account is closed while his dues change. The former upkeep re-bills unstarted periods
  // only where tab_status = 1, so his schedule keeps the old dues.
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_status = 0, tab_syahriah = 90000 "
                              "WHERE tab_rekening = ?"),
               {kB});
  // Payments dated at the start of periods 2 and 3 arrive after the last repost. Budi's leg has
  // status 9, a cancelled leg, which must not count.
  feeLeg(kA, kSekolah, 230000, 0, periodStart(2));
  feeLeg(kN, kMakan, 75000, 1, periodStart(3));
  feeLeg(kB, kSekolah, 60000, 9, periodStart(2));
  // Snapshot of the drifted schedule. Both runs of each kind start from this same copy.
  TestDb::exec(QStringLiteral("CREATE OR REPLACE TABLE uji_spp_awal AS SELECT * FROM data_spp_detail"));
  const QStringList awal = scheduleText();
  TestDb::exec(QString::fromLatin1(kLamaAlokasi));
  TestDb::exec(QString::fromLatin1(kLamaLajur));
  // The destructor runs when the test body leaves its scope, including an early return from a
  // failed ASSERT. This drops both procedures and the snapshot table.
  struct Drop {
    ~Drop() {
      TestDb::exec(QStringLiteral("DROP PROCEDURE IF EXISTS uji_lama_HitungSppLajur"));
      TestDb::exec(QStringLiteral("DROP PROCEDURE IF EXISTS uji_lama_HitungSppAlokasi"));
      TestDb::exec(QStringLiteral("DROP TABLE IF EXISTS uji_spp_awal"));
    }
  } drop;
  // Replaces the whole schedule with the snapshot. Each run mends the schedule as it goes, so
  // without this the second run would start from an already mended one.
  auto fromStart = [] {
    TestDb::exec(QStringLiteral("DELETE FROM data_spp_detail"));
    TestDb::exec(QStringLiteral("INSERT INTO data_spp_detail SELECT * FROM uji_spp_awal"));
  };
  // Runs 0 (boarding) first, then 1 (meal), each comparing the former statements' output with the
  // program's.
  for (const int makan : {0, 1}) {
    SCOPED_TRACE(makan ? "meal" : "boarding");
    // the former statements, on the administrator's connection
    fromStart();
    TestDb::exec(QStringLiteral("CALL uji_lama_HitungSppLajur(?)"), {makan});
    QStringList lama;
    DbRecordSource rs;
    ASSERT_TRUE(rs.Open(makan ? QStringLiteral("SELECT * FROM temp_makan_lajur ORDER BY temp_id")
                              : QStringLiteral("SELECT * FROM temp_spp_lajur ORDER BY temp_id"),
                        TestDb::admin()));
    for (; !rs.AtEnd(); rs.MoveNext()) {
      LajurRow r;
      r.nama = rs.text(QStringLiteral("temp_nama"));
      r.kelas = rs.text(QStringLiteral("temp_kelas"));
      r.rekening = rs.text(QStringLiteral("temp_rekening"));
      // A NULL period column leaves the optional empty, so lajurText prints "-" exactly as it does
      // for the program's rows.
      for (int k = 0; k < 12; ++k) {
        const QString c = QStringLiteral("temp_periode%1").arg(k + 1);
        if (!rs.isNull(c)) r.periode[k] = rs.money(c);
      }
      if (!rs.isNull(QStringLiteral("temp_jumlah"))) r.jumlah = rs.money(QStringLiteral("temp_jumlah"));
      lama << lajurText(r);
    }
    const QStringList jadwalLama = scheduleText();
    // Guards the test's premise. If the fixture's drift were already mended, the comparison below
    // would not exercise the upkeep.
    EXPECT_NE(jadwalLama, awal);  // the upkeep had something to mend
    // the report as the program runs it
    fromStart();
    std::vector<LajurRow> rows;
    // The program's report on its own connection, with kind '2' for meal and '1' for boarding. It
    // must mend the schedule the same way the former statements did.
    ASSERT_TRUE(FeeReports::lajur(KoneksiUtama(), makan ? QLatin1Char('2') : QLatin1Char('1'), &rows).ok());
    QStringList baru;
    for (const LajurRow& r : rows) baru << lajurText(r);
    // Four rows: the three fixture students plus the account given dues above.
    ASSERT_EQ(lama.size(), 4);  // the three students and the new one
    EXPECT_EQ(baru, lama);
    // Beyond matching output, the schedule left behind must equal, column for column, the one the
    // former upkeep left.
    EXPECT_EQ(scheduleText(), jadwalLama);
  }
}
