-- School and meal fees: the period model, the fee schedule's upkeep and the work tables the fee
-- screens read.
--
-- Periods: twelve months from the month of set_app "TanggalAwalTahun" ('yyyy-mm-dd'); a setting
-- that is missing or not a date gives no periods, and every routine then leaves empty results.
-- Code 'yyyymm', name "Juli 2026".
--
-- Fee-paying students: active accounts (tab_status 1) with boarding dues (tab_syahriah) or meal
-- dues (tab_syahriah2) above 0, other than the school and meal accounts themselves (set_app
-- "RekSekolah", "RekMakan"). Dues below 0 bill 0.
--
-- Fee payments: the debit legs (code 14) of a student's account whose counter account is the
-- school account (boarding) or the meal account (meal), dated inside the school year, of status
-- 0 (saved) or 1 (validated); cancelled legs (9) do not count. Counting saved legs keeps a second
-- fee run from billing a period again before the first run's legs are validated.
--
-- Allocation: a student's payments of a fee fill its periods oldest first; period k gets
-- GREATEST(0, LEAST(billed_k, paid - billed before k)). What is paid beyond the twelve periods
-- stays unallocated. A fee is paid in full (status 1) when its period got at least the billed
-- amount (a period billed 0 is paid).
--
-- Work tables: each procedure creates a temporary table of the work table's name for the calling
-- connection (it hides the permanent, empty one) and empties it with DELETE: TRUNCATE would
-- commit the caller's open transaction. Helper tables (tmp_spp_*) exist only as temporary
-- tables. No routine commits, starts a transaction or returns a result set.

DELIMITER //

-- The first day of the school year's first period; NULL when the setting is missing or not a
-- date.
CREATE OR REPLACE FUNCTION GetSppAwalTahun() RETURNS DATE
  READS SQL DATA
BEGIN
  DECLARE v_teks TEXT DEFAULT NULL;
  DECLARE v_tanggal DATE DEFAULT NULL;
  SET v_teks = TRIM(GetAppInfo('TanggalAwalTahun'));
  IF v_teks IS NULL OR v_teks NOT REGEXP '^[0-9]{4}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])$' THEN
    RETURN NULL;
  END IF;
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION, SQLWARNING SET v_tanggal = NULL;
    SET v_tanggal = STR_TO_DATE(v_teks, '%Y-%m-%d');
  END;
  IF v_tanggal IS NULL THEN
    RETURN NULL;
  END IF;
  RETURN v_tanggal - INTERVAL (DAY(v_tanggal) - 1) DAY;
END//

DELIMITER ;

-- The twelve periods of the current school year (none when "TanggalAwalTahun" is not a date).
CREATE OR REPLACE VIEW v_spp_periode AS
SELECT k.n AS periode_no,
       CONVERT(DATE_FORMAT(s.awal + INTERVAL (k.n - 1) MONTH, '%Y%m') USING utf8mb4) AS periode_kode,
       CONVERT(CONCAT(ELT(MONTH(s.awal + INTERVAL (k.n - 1) MONTH), 'Januari', 'Februari', 'Maret', 'April', 'Mei',
                          'Juni', 'Juli', 'Agustus', 'September', 'Oktober', 'November', 'Desember'),
                      ' ', YEAR(s.awal + INTERVAL (k.n - 1) MONTH)) USING utf8mb4) AS periode_nama,
       s.awal + INTERVAL (k.n - 1) MONTH AS periode_awal
  FROM (SELECT GetSppAwalTahun() AS awal) s
  JOIN (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5
        UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9 UNION ALL SELECT 10
        UNION ALL SELECT 11 UNION ALL SELECT 12) k
 WHERE s.awal IS NOT NULL;

DELIMITER //

-- Brings the schedule of one account (p_rekening), or of every account (NULL), up to date:
-- the missing rows of the school year for fee-paying students, the billed amounts of periods not
-- started yet from the current dues, the name and class kept in the rows, and the allocation of
-- the payments. Leaves the school year's periods in tmp_spp_periode (empty when the setting is
-- not a date).
CREATE OR REPLACE PROCEDURE HitungSppAlokasi(IN p_rekening VARCHAR(20))
  MODIFIES SQL DATA
BEGIN
  DECLARE v_awal DATE DEFAULT NULL;
  DECLARE v_sekolah VARCHAR(20) DEFAULT NULL;
  DECLARE v_makan VARCHAR(20) DEFAULT NULL;
  -- one account, or every account: a range the indexes read directly (an "IS NULL OR" test
  -- would read every row for one account)
  DECLARE v_dari VARCHAR(20) DEFAULT COALESCE(p_rekening, '');
  DECLARE v_sampai VARCHAR(20) DEFAULT COALESCE(p_rekening, REPEAT('~', 20));

  CREATE TEMPORARY TABLE IF NOT EXISTS tmp_spp_periode (
    periode_no    TINYINT     NOT NULL PRIMARY KEY,
    periode_kode  VARCHAR(10) NOT NULL,
    periode_nama  VARCHAR(50) NOT NULL,
    periode_awal  DATE        NOT NULL,
    UNIQUE KEY uq_periode_kode (periode_kode)
  ) ENGINE=InnoDB;
  -- The per-account tables are made afresh at every call: emptied with DELETE, a temporary
  -- table keeps the pages and the row estimate of an earlier call over every account, and a
  -- one-account call on the same connection (a fee run's student after its Preview) would then
  -- read them all and join in the wrong order. Dropping and creating a temporary table does not
  -- commit the caller's transaction.
  DROP TEMPORARY TABLE IF EXISTS tmp_spp_bayar, tmp_spp_alokasi;
  CREATE TEMPORARY TABLE tmp_spp_bayar (
    bayar_rekening  VARCHAR(20)   NOT NULL PRIMARY KEY,
    bayar_spp       DECIMAL(18,2) NOT NULL DEFAULT 0,
    bayar_makan     DECIMAL(18,2) NOT NULL DEFAULT 0
  ) ENGINE=InnoDB;
  CREATE TEMPORARY TABLE tmp_spp_alokasi (
    alokasi_rekening  VARCHAR(20)   NOT NULL,
    alokasi_periode   VARCHAR(10)   NOT NULL,
    alokasi_spp       DECIMAL(18,2) NOT NULL,
    alokasi_makan     DECIMAL(18,2) NOT NULL,
    PRIMARY KEY (alokasi_rekening, alokasi_periode)
  ) ENGINE=InnoDB;
  DELETE FROM tmp_spp_periode;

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
       SET d.detail_biaya_spp = IF(p.periode_awal > CURDATE() AND m.tab_status = 1,
                                   GREATEST(m.tab_syahriah, 0), d.detail_biaya_spp),
           d.detail_biaya_makan = IF(p.periode_awal > CURDATE() AND m.tab_status = 1,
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
END//

-- temp_spp := the school year's periods of one account with what was paid of each fee, in
-- period order; no rows for an account without a schedule.
CREATE OR REPLACE PROCEDURE HitungSppMakan(IN p_rekening VARCHAR(20))
  MODIFIES SQL DATA
BEGIN
  DECLARE v_rekening VARCHAR(20) DEFAULT COALESCE(p_rekening, '');
  CREATE TEMPORARY TABLE IF NOT EXISTS temp_spp (
    temp_id              INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
    temp_periode         VARCHAR(10)   NOT NULL DEFAULT '',
    temp_nama            VARCHAR(50)   NOT NULL DEFAULT '',
    temp_angsuran_spp    DECIMAL(18,2) NOT NULL DEFAULT 0,
    temp_angsuran_makan  DECIMAL(18,2) NOT NULL DEFAULT 0,
    temp_jumlah          DECIMAL(18,2) NOT NULL DEFAULT 0,
    temp_keterangan      VARCHAR(30)   NOT NULL DEFAULT ''
  ) ENGINE=InnoDB;
  DELETE FROM temp_spp;
  CALL HitungSppAlokasi(v_rekening);
  INSERT INTO temp_spp (temp_periode, temp_nama, temp_angsuran_spp, temp_angsuran_makan, temp_jumlah, temp_keterangan)
  SELECT p.periode_kode, p.periode_nama, d.detail_angsuran_spp, d.detail_angsuran_makan,
         d.detail_angsuran_spp + d.detail_angsuran_makan,
         IF(d.detail_status_spp = 1 AND d.detail_status_makan = 1, 'LUNAS', 'BELUM')
    FROM tmp_spp_periode p
    JOIN data_spp_detail d ON d.detail_tabungan = v_rekening AND d.detail_periode = p.periode_kode
   ORDER BY p.periode_no;
END//

-- temp_spp_tagihan := what to collect now from every fee-paying student's savings: per account,
-- every started period with something due, oldest first. The balance at the end of today (legs
-- of status 0 and 1) pays boarding before meal within a period and the periods in order; a
-- deduction never exceeds what is due nor what is left of the balance, and a balance of 0 or
-- less pays nothing. tagihan_saldo_tabungan is the balance before the row's deductions.
CREATE OR REPLACE PROCEDURE TarikTagihanSPP()
  MODIFIES SQL DATA
BEGIN
  DECLARE v_sekolah VARCHAR(20) DEFAULT NULL;
  DECLARE v_makan VARCHAR(20) DEFAULT NULL;
  CREATE TEMPORARY TABLE IF NOT EXISTS temp_spp_tagihan (
    tagihan_id              INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
    tagihan_periode         VARCHAR(10)   NOT NULL DEFAULT '',
    tagihan_rekening        VARCHAR(20)   NOT NULL DEFAULT '',
    tagihan_nasabah         VARCHAR(20)   NOT NULL DEFAULT '',
    tagihan_nama            VARCHAR(100)  NOT NULL DEFAULT '',
    tagihan_kelas           VARCHAR(50)   NOT NULL DEFAULT '',
    tagihan_saldo_tabungan  DECIMAL(18,2) NOT NULL DEFAULT 0,
    tagihan_spp             DECIMAL(18,2) NOT NULL DEFAULT 0,
    tagihan_makan           DECIMAL(18,2) NOT NULL DEFAULT 0,
    tagihan_jumlah          DECIMAL(18,2) NOT NULL DEFAULT 0,
    tagihan_potong_tab      DECIMAL(18,2) NOT NULL DEFAULT 0,
    tagihan_potong_spp      DECIMAL(18,2) NOT NULL DEFAULT 0,
    tagihan_potong_makan    DECIMAL(18,2) NOT NULL DEFAULT 0
  ) ENGINE=InnoDB;
  CREATE TEMPORARY TABLE IF NOT EXISTS tmp_spp_saldo (
    saldo_rekening  VARCHAR(20)   NOT NULL PRIMARY KEY,
    saldo_nilai     DECIMAL(18,2) NOT NULL
  ) ENGINE=InnoDB;
  DELETE FROM temp_spp_tagihan;
  DELETE FROM tmp_spp_saldo;
  CALL HitungSppAlokasi(NULL);
  SET v_sekolah = COALESCE(TRIM(GetAppInfo('RekSekolah')), '');
  SET v_makan = COALESCE(TRIM(GetAppInfo('RekMakan')), '');

  -- The balance of every account that owes something in a started period.
  INSERT INTO tmp_spp_saldo (saldo_rekening, saldo_nilai)
  SELECT a.tab_rekening,
         (SELECT COALESCE(SUM(t.trans_jumlah_masuk - t.trans_jumlah_keluar - t.trans_jumlah_bea), 0)
            FROM data_tabungan_trans t
           WHERE t.trans_rekening = a.tab_rekening AND t.trans_status IN (0, 1)
             AND t.trans_tanggal <= CURDATE())
    FROM (SELECT DISTINCT m.tab_rekening
            FROM data_spp_detail d
            JOIN tmp_spp_periode p ON p.periode_kode = d.detail_periode AND p.periode_awal <= CURDATE()
            JOIN data_tabungan_master m ON m.tab_rekening = d.detail_tabungan
           WHERE m.tab_status = 1 AND m.tab_rekening <> v_sekolah AND m.tab_rekening <> v_makan
             AND (d.detail_biaya_spp > d.detail_angsuran_spp OR d.detail_biaya_makan > d.detail_angsuran_makan)) a;

  -- Running total of what is due, account by account: everything up to an item is taken from
  -- the balance as far as it goes, so an item gets LEAST(B, due up to it) - LEAST(B, due before it).
  INSERT INTO temp_spp_tagihan
    (tagihan_periode, tagihan_rekening, tagihan_nasabah, tagihan_nama, tagihan_kelas, tagihan_saldo_tabungan,
     tagihan_spp, tagihan_makan, tagihan_jumlah, tagihan_potong_tab, tagihan_potong_spp, tagihan_potong_makan)
  SELECT y.periode, y.rekening, y.nasabah, y.nama, y.kelas,
         y.saldo - LEAST(y.saldo_pakai, y.kum_sebelum),
         y.due_spp, y.due_makan, y.due_spp + y.due_makan,
         LEAST(y.saldo_pakai, y.kum_sebelum + y.due_spp + y.due_makan) - LEAST(y.saldo_pakai, y.kum_sebelum),
         LEAST(y.saldo_pakai, y.kum_sebelum + y.due_spp) - LEAST(y.saldo_pakai, y.kum_sebelum),
         LEAST(y.saldo_pakai, y.kum_sebelum + y.due_spp + y.due_makan) - LEAST(y.saldo_pakai, y.kum_sebelum + y.due_spp)
    FROM (SELECT x.*, GREATEST(x.saldo, 0) AS saldo_pakai,
                 SUM(x.due_spp + x.due_makan) OVER (PARTITION BY x.rekening ORDER BY x.periode
                                                    ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)
                   - (x.due_spp + x.due_makan) AS kum_sebelum
            FROM (SELECT d.detail_periode AS periode, d.detail_tabungan AS rekening, m.tab_nasabah AS nasabah,
                         COALESCE(n.nasabah_nama_lengkap, d.detail_nasabah_nama) AS nama,
                         COALESCE(n.nasabah_kelas, d.detail_nasabah_kelas) AS kelas,
                         s.saldo_nilai AS saldo,
                         GREATEST(d.detail_biaya_spp - d.detail_angsuran_spp, 0) AS due_spp,
                         GREATEST(d.detail_biaya_makan - d.detail_angsuran_makan, 0) AS due_makan
                    FROM tmp_spp_saldo s
                    JOIN data_spp_detail d ON d.detail_tabungan = s.saldo_rekening
                    JOIN tmp_spp_periode p ON p.periode_kode = d.detail_periode AND p.periode_awal <= CURDATE()
                    JOIN data_tabungan_master m ON m.tab_rekening = d.detail_tabungan
                    LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah
                   WHERE d.detail_biaya_spp > d.detail_angsuran_spp
                      OR d.detail_biaya_makan > d.detail_angsuran_makan) x) y
   ORDER BY y.kelas, y.nama, y.rekening, y.periode;
END//

-- Rebuilds the fee schedule of every student from the dues and the payments.
CREATE OR REPLACE PROCEDURE CreateJadwalSpp()
  MODIFIES SQL DATA
BEGIN
  CALL HitungSppAlokasi(NULL);
END//

-- Boarding (resp. meal) arrears of an account up to and including a period: what its schedule
-- billed and was not paid, as a whole number.
CREATE OR REPLACE FUNCTION GetSppTunggakan(p_rekening VARCHAR(20), p_periode VARCHAR(10)) RETURNS DECIMAL(18,0)
  READS SQL DATA
  RETURN (SELECT COALESCE(SUM(GREATEST(detail_biaya_spp - detail_angsuran_spp, 0)), 0)
            FROM data_spp_detail
           WHERE detail_tabungan = p_rekening AND detail_periode <= p_periode)//

CREATE OR REPLACE FUNCTION GetSppMakanTunggakan(p_rekening VARCHAR(20), p_periode VARCHAR(10)) RETURNS DECIMAL(18,0)
  READS SQL DATA
  RETURN (SELECT COALESCE(SUM(GREATEST(detail_biaya_makan - detail_angsuran_makan, 0)), 0)
            FROM data_spp_detail
           WHERE detail_tabungan = p_rekening AND detail_periode <= p_periode)//

-- One row per student with a schedule in the school year, by class then name: what was paid of
-- the boarding fee (p_makan = 0) or the meal fee (p_makan = 1) in each of the twelve periods, and
-- the total, into the connection's tmp_spp_lajur and then its temp_spp_lajur (boarding) or
-- temp_makan_lajur (meal), which LaporanSppLajur and LaporanMakanLajur fill. A period without a
-- schedule row is NULL.
CREATE OR REPLACE PROCEDURE HitungSppLajur(p_makan TINYINT)
  MODIFIES SQL DATA
BEGIN
  CREATE TEMPORARY TABLE IF NOT EXISTS tmp_spp_lajur (
    temp_id         INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
    temp_nama       VARCHAR(100)  NOT NULL DEFAULT '',
    temp_kelas      VARCHAR(50)   NOT NULL DEFAULT '',
    temp_rekening   VARCHAR(20)   NOT NULL DEFAULT '',
    temp_periode1   DECIMAL(18,2) NULL, temp_periode2  DECIMAL(18,2) NULL, temp_periode3  DECIMAL(18,2) NULL,
    temp_periode4   DECIMAL(18,2) NULL, temp_periode5  DECIMAL(18,2) NULL, temp_periode6  DECIMAL(18,2) NULL,
    temp_periode7   DECIMAL(18,2) NULL, temp_periode8  DECIMAL(18,2) NULL, temp_periode9  DECIMAL(18,2) NULL,
    temp_periode10  DECIMAL(18,2) NULL, temp_periode11 DECIMAL(18,2) NULL, temp_periode12 DECIMAL(18,2) NULL,
    temp_jumlah     DECIMAL(18,2) NULL
  ) ENGINE=InnoDB;
  DELETE FROM tmp_spp_lajur;
  CALL HitungSppAlokasi(NULL);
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
    CREATE TEMPORARY TABLE IF NOT EXISTS temp_makan_lajur LIKE tmp_spp_lajur;
    DELETE FROM temp_makan_lajur;
    INSERT INTO temp_makan_lajur SELECT * FROM tmp_spp_lajur ORDER BY temp_id;
  ELSE
    CREATE TEMPORARY TABLE IF NOT EXISTS temp_spp_lajur LIKE tmp_spp_lajur;
    DELETE FROM temp_spp_lajur;
    INSERT INTO temp_spp_lajur SELECT * FROM tmp_spp_lajur ORDER BY temp_id;
  END IF;
END//

CREATE OR REPLACE PROCEDURE LaporanSppLajur()
  MODIFIES SQL DATA
  CALL HitungSppLajur(0)//

CREATE OR REPLACE PROCEDURE LaporanMakanLajur()
  MODIFIES SQL DATA
  CALL HitungSppLajur(1)//

DELIMITER ;
