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
-- Work tables: each procedure writes the calling connection's rows of the work tables through
-- their views (temp_spp, tmp_spp_periode, ...; db/schema/01_core.sql "Work rows") and empties
-- them with DELETE where it starts. The helper tables (tmp_spp_*) hold the routines' own rows
-- between their statements. No routine makes a temporary table, commits, starts a transaction
-- or returns a result set.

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
  -- a period starts on the server's clock (01_core.sql)
  DECLARE v_hari DATE DEFAULT olvenix_today();
  -- a work table found full part way (1114): the lines written so far go with the refusal
  DECLARE EXIT HANDLER FOR 1114
  BEGIN
    CALL olvenix_kerja_kosongkan('kerja_tmp_spp_periode');
    CALL olvenix_kerja_kosongkan('kerja_tmp_spp_bayar');
    CALL olvenix_kerja_kosongkan('kerja_tmp_spp_alokasi');
    RESIGNAL;
  END;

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
    -- The schedule's rows are read first, in key order (STRAIGHT_JOIN): from the periods' side
    -- the server reads each period's rows through the period key and fetches every row again by
    -- its account (about twice the time over 20,000 students' year of rows).
    UPDATE data_spp_detail d
      STRAIGHT_JOIN tmp_spp_periode p ON p.periode_kode = d.detail_periode
      STRAIGHT_JOIN data_tabungan_master m ON m.tab_rekening = d.detail_tabungan
      LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah
       SET d.detail_biaya_spp = IF(p.periode_awal > v_hari AND m.tab_status = 1,
                                   GREATEST(m.tab_syahriah, 0), d.detail_biaya_spp),
           d.detail_biaya_makan = IF(p.periode_awal > v_hari AND m.tab_status = 1,
                                     GREATEST(m.tab_syahriah2, 0), d.detail_biaya_makan),
           d.detail_nasabah_nama = COALESCE(n.nasabah_nama_lengkap, d.detail_nasabah_nama),
           d.detail_nasabah_kelas = COALESCE(n.nasabah_kelas, d.detail_nasabah_kelas)
     WHERE d.detail_tabungan BETWEEN v_dari AND v_sampai
       -- only the rows that change (byte for byte: a name whose case alone changed is written): a
       -- row set to what it holds is still locked and written, which over 20,000 students' year of
       -- rows cost six to nine times reading them
       AND (BINARY d.detail_nasabah_nama <> BINARY COALESCE(n.nasabah_nama_lengkap, d.detail_nasabah_nama)
            OR BINARY d.detail_nasabah_kelas <> BINARY COALESCE(n.nasabah_kelas, d.detail_nasabah_kelas)
            OR (p.periode_awal > v_hari AND m.tab_status = 1
                AND (d.detail_biaya_spp <> GREATEST(m.tab_syahriah, 0)
                     OR d.detail_biaya_makan <> GREATEST(m.tab_syahriah2, 0))));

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

    -- Oldest period first: each period takes what is left after the periods before it (the
    -- schedule's rows read in key order, as above). One statement computes and writes the rows
    -- that change: the year's allocation put in a work table first and joined back took about
    -- half as long again over 20,000 students' year of rows.
    UPDATE data_spp_detail d
      JOIN (SELECT x.detail_tabungan, x.detail_periode,
                   GREATEST(0, LEAST(x.detail_biaya_spp, x.bayar_spp - (x.kum_spp - x.detail_biaya_spp))) AS alokasi_spp,
                   GREATEST(0, LEAST(x.detail_biaya_makan, x.bayar_makan - (x.kum_makan - x.detail_biaya_makan)))
                     AS alokasi_makan
              FROM (SELECT d.detail_tabungan, d.detail_periode, d.detail_biaya_spp, d.detail_biaya_makan,
                           COALESCE(b.bayar_spp, 0) AS bayar_spp, COALESCE(b.bayar_makan, 0) AS bayar_makan,
                           SUM(d.detail_biaya_spp) OVER w AS kum_spp,
                           SUM(d.detail_biaya_makan) OVER w AS kum_makan
                      FROM data_spp_detail d
                      STRAIGHT_JOIN tmp_spp_periode p ON p.periode_kode = d.detail_periode
                      LEFT JOIN tmp_spp_bayar b ON b.bayar_rekening = d.detail_tabungan
                     WHERE d.detail_tabungan BETWEEN v_dari AND v_sampai
                    WINDOW w AS (PARTITION BY d.detail_tabungan ORDER BY d.detail_periode
                                 ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)) x) a
        ON a.detail_tabungan = d.detail_tabungan AND a.detail_periode = d.detail_periode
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
  -- a work table found full part way (1114): the lines written so far go with the refusal
  DECLARE EXIT HANDLER FOR 1114
  BEGIN
    CALL olvenix_kerja_kosongkan('kerja_temp_spp');
    RESIGNAL;
  END;
  CALL olvenix_kerja_kosongkan('kerja_temp_spp');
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
-- every started period with something due, oldest first. The balance at the end of the server's
-- today (legs
-- of status 0 and 1) pays boarding before meal within a period and the periods in order; a
-- deduction never exceeds what is due nor what is left of the balance, and a balance of 0 or
-- less pays nothing. tagihan_saldo_tabungan is the balance before the row's deductions.
CREATE OR REPLACE PROCEDURE TarikTagihanSPP()
  MODIFIES SQL DATA
BEGIN
  DECLARE v_sekolah VARCHAR(20) DEFAULT NULL;
  DECLARE v_makan VARCHAR(20) DEFAULT NULL;
  DECLARE v_hari DATE DEFAULT olvenix_today();
  -- a work table found full part way (1114): the lines written so far go with the refusal
  DECLARE EXIT HANDLER FOR 1114
  BEGIN
    CALL olvenix_kerja_kosongkan('kerja_temp_spp_tagihan');
    CALL olvenix_kerja_kosongkan('kerja_tmp_spp_saldo');
    RESIGNAL;
  END;
  CALL olvenix_kerja_kosongkan('kerja_temp_spp_tagihan');
  CALL olvenix_kerja_kosongkan('kerja_tmp_spp_saldo');
  CALL HitungSppAlokasi(NULL);
  SET v_sekolah = COALESCE(TRIM(GetAppInfo('RekSekolah')), '');
  SET v_makan = COALESCE(TRIM(GetAppInfo('RekMakan')), '');

  -- The balance of every account that owes something in a started period.
  INSERT INTO tmp_spp_saldo (saldo_rekening, saldo_nilai)
  SELECT a.tab_rekening,
         (SELECT COALESCE(SUM(t.trans_jumlah_masuk - t.trans_jumlah_keluar - t.trans_jumlah_bea), 0)
            FROM data_tabungan_trans t
           WHERE t.trans_rekening = a.tab_rekening AND t.trans_status IN (0, 1)
             AND t.trans_tanggal <= v_hari)
    FROM (SELECT DISTINCT m.tab_rekening
            FROM data_spp_detail d
            JOIN tmp_spp_periode p ON p.periode_kode = d.detail_periode AND p.periode_awal <= v_hari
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
                    JOIN tmp_spp_periode p ON p.periode_kode = d.detail_periode AND p.periode_awal <= v_hari
                    JOIN data_tabungan_master m ON m.tab_rekening = d.detail_tabungan
                    LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah
                   WHERE d.detail_biaya_spp > d.detail_angsuran_spp
                      OR d.detail_biaya_makan > d.detail_angsuran_makan) x) y
   ORDER BY y.kelas, y.nama, y.rekening, y.periode;
END//

-- One chunk of the fee run, inside the caller's transaction (nothing here commits). p_santri
-- lists the chunk's students as the run's list has them, a JSON array of {"p": position in the
-- run, "r": account, "c": customer id, "n": name}; p_item their listed deductions in posting order,
-- {"k": running order, "p": the student's position, "f": 0 boarding or 1 meal, "a": amount,
-- "d": the period of the list's row};
-- p_sekolah and p_makan are the receiving accounts.
--
-- Under the row locks of every student of the chunk and of both receiving accounts (taken first,
-- in key order): each student's status and stored balance, the balance at the end of today (the
-- stored one less any legs dated later), and what it still owes of each fee for the periods the
-- list collects (the billed amounts of the started periods up to the student's last listed one,
-- less the year's counted fee payments, which fill the periods oldest first), so a fee another
-- desk (or an earlier run on the same list) paid since the list was drawn is not collected again. The listed amounts are taken in order as far as
-- what is owed goes. A student is refused with its reason and nothing of it is posted ("Rekening
-- tidak aktif", "Saldo tidak mencukupi"); a student that owes nothing any more is passed over.
-- Then, for the students posted: one block of key numbers drawn from the server's running number
-- (seq_trans_tabungan, as CreateIDTransTabungan draws one), every pair inserted by one statement
-- (the debit "01" "14" + rest, its credit "01" "15" + the same rest, rest = "S" yymmdd and the
-- number in eight digits), the stored balances moved by the legs and the students' fee periods
-- allocated again.
--
-- Leaves tmp_spp_santri: per student spp_hasil 'POSTING' (posted as listed), 'SEBAGIAN' (posted
-- for less), 'LUNAS' (nothing owed, nothing posted) or 'GAGAL' with spp_alasan; and in
-- @olvenix_spp_kunci the first key posted (NULL when none).
CREATE OR REPLACE PROCEDURE PostingSppBlok(IN p_santri LONGTEXT, IN p_item LONGTEXT, IN p_sekolah VARCHAR(20),
                                           IN p_makan VARCHAR(20))
  MODIFIES SQL DATA
BEGIN
  DECLARE v_hari DATE DEFAULT olvenix_today();
  DECLARE v_stamp DATETIME DEFAULT olvenix_now();
  DECLARE v_awal DATE DEFAULT GetSppAwalTahun();
  DECLARE v_pasang INT DEFAULT 0;
  DECLARE v_akhir BIGINT DEFAULT 0;
  DECLARE v_sisip VARCHAR(7) DEFAULT CONCAT('S', DATE_FORMAT(v_hari, '%y%m%d'));
  DECLARE v_cif_sekolah VARCHAR(20) DEFAULT '';
  DECLARE v_cif_makan VARCHAR(20) DEFAULT '';
  DECLARE v_spp DECIMAL(18,2) DEFAULT 0;
  DECLARE v_makan DECIMAL(18,2) DEFAULT 0;
  DECLARE v_kunci INT DEFAULT 0;
  -- a work table found full part way (1114): the lines written so far go with the refusal
  DECLARE EXIT HANDLER FOR 1114
  BEGIN
    CALL olvenix_kerja_kosongkan('kerja_tmp_spp_santri');
    CALL olvenix_kerja_kosongkan('kerja_tmp_spp_kunci');
    CALL olvenix_kerja_kosongkan('kerja_tmp_spp_item');
    CALL olvenix_kerja_kosongkan('kerja_tmp_spp_alokasi_blok');
    RESIGNAL;
  END;
  SET @olvenix_spp_kunci = NULL;

  CALL olvenix_kerja_kosongkan('kerja_tmp_spp_santri');
  CALL olvenix_kerja_kosongkan('kerja_tmp_spp_kunci');
  CALL olvenix_kerja_kosongkan('kerja_tmp_spp_item');
  CALL olvenix_kerja_kosongkan('kerja_tmp_spp_alokasi_blok');

  INSERT INTO tmp_spp_santri (spp_rekening, spp_pos, spp_cif, spp_nama)
  SELECT j.r, MIN(j.p), COALESCE(MAX(j.c), ''), COALESCE(MAX(j.n), '')
    FROM JSON_TABLE(p_santri, '$[*]' COLUMNS (p INT PATH '$.p', r VARCHAR(20) PATH '$.r',
                                              c VARCHAR(20) PATH '$.c', n VARCHAR(500) PATH '$.n')) j
   WHERE j.r IS NOT NULL
   GROUP BY j.r;
  -- each amount with what its student's fee listed before it
  INSERT INTO tmp_spp_item (item_k, item_pos, item_fee, item_jumlah, item_periode, item_sebelum)
  SELECT j.k, j.p, j.f, j.a, COALESCE(j.d, ''),
         SUM(j.a) OVER (PARTITION BY j.p, j.f ORDER BY j.k ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) - j.a
    FROM JSON_TABLE(p_item, '$[*]' COLUMNS (k INT PATH '$.k', p INT PATH '$.p', f TINYINT PATH '$.f',
                                            a DECIMAL(18,2) PATH '$.a', d VARCHAR(10) PATH '$.d')) j
   WHERE j.a > 0;
  UPDATE tmp_spp_item i JOIN tmp_spp_santri s ON s.spp_pos = i.item_pos SET i.item_rekening = s.spp_rekening;
  UPDATE tmp_spp_santri s
    JOIN (SELECT item_rekening, SUM(item_jumlah) AS jumlah, MAX(item_periode) AS periode
            FROM tmp_spp_item GROUP BY item_rekening) x
      ON x.item_rekening = s.spp_rekening
     SET s.spp_daftar = x.jumlah, s.spp_periode = x.periode;

  -- The locks: the students' rows and the receiving accounts', in key order. The work rows are
  -- read into a derived table first: a FOR UPDATE over the work table itself would hold it
  -- locked for writing while the statement waits for an account another chunk holds, and that
  -- chunk then waits for the work table in turn.
  INSERT INTO tmp_spp_kunci (kunci_rekening, kunci_periode) SELECT spp_rekening, spp_periode FROM tmp_spp_santri;
  INSERT IGNORE INTO tmp_spp_kunci (kunci_rekening) VALUES (p_sekolah), (p_makan);
  SELECT COUNT(*) INTO v_kunci
    FROM (SELECT kunci_rekening FROM tmp_spp_kunci ORDER BY kunci_rekening LIMIT 18446744073709551615) k
    STRAIGHT_JOIN data_tabungan_master m ON m.tab_rekening = k.kunci_rekening
     FOR UPDATE;
  SET v_cif_sekolah = GetTabNasabahID(p_sekolah), v_cif_makan = GetTabNasabahID(p_makan);

  -- What the locks guard, read as it stands now. Every read starts from the chunk's accounts
  -- (STRAIGHT_JOIN): read from the period or the receiving account's side instead, it would walk
  -- the rows of every student on the server. The legs and the schedule are read with locks
  -- (LOCK IN SHARE MODE): a leg or a billed amount another session has not committed is waited
  -- for, whatever isolation level the calling session chose, and what is owed is decided on what
  -- stands committed then.
  UPDATE tmp_spp_santri s
    LEFT JOIN data_tabungan_master m ON m.tab_rekening = s.spp_rekening
     SET s.spp_status = m.tab_status, s.spp_saldo = COALESCE(m.tab_saldo_efektif, 0),
         s.spp_cif = IF(s.spp_cif = '', COALESCE(m.tab_nasabah, ''), s.spp_cif);
  UPDATE tmp_spp_santri s
     SET s.spp_hari_ini = s.spp_saldo -
           (SELECT COALESCE(SUM(t.trans_jumlah_masuk - t.trans_jumlah_keluar - t.trans_jumlah_bea), 0)
              FROM data_tabungan_trans t
             WHERE t.trans_rekening = s.spp_rekening AND t.trans_status IN (0, 1) AND t.trans_tanggal > v_hari
             LOCK IN SHARE MODE);
  UPDATE tmp_spp_santri s
    LEFT JOIN (SELECT d.detail_tabungan, SUM(d.detail_biaya_spp) AS spp, SUM(d.detail_biaya_makan) AS makan
                 FROM tmp_spp_kunci k
                 STRAIGHT_JOIN data_spp_detail d ON d.detail_tabungan = k.kunci_rekening
                 STRAIGHT_JOIN v_spp_periode p ON p.periode_kode = d.detail_periode AND p.periode_awal <= v_hari
                WHERE d.detail_periode <= k.kunci_periode
                GROUP BY d.detail_tabungan
                LOCK IN SHARE MODE) b ON b.detail_tabungan = s.spp_rekening
    LEFT JOIN (SELECT t.trans_rekening,
                      SUM(IF(t.trans_ob_rekening = p_sekolah, t.trans_jumlah_keluar, 0)) AS spp,
                      SUM(IF(t.trans_ob_rekening = p_makan, t.trans_jumlah_keluar, 0)) AS makan
                 FROM tmp_spp_kunci k
                 STRAIGHT_JOIN data_tabungan_trans t ON t.trans_rekening = k.kunci_rekening
                -- the students' legs (the receiving accounts' are not read)
                WHERE k.kunci_periode IS NOT NULL
                  AND t.trans_status IN (0, 1) AND t.trans_tanggal >= v_awal
                  AND t.trans_tanggal < v_awal + INTERVAL 12 MONTH
                  AND t.trans_kode = '14' AND t.trans_ob_rekening IN (p_sekolah, p_makan)
                GROUP BY t.trans_rekening
                LOCK IN SHARE MODE) t ON t.trans_rekening = s.spp_rekening
     SET s.spp_bayar = COALESCE(t.spp, 0), s.spp_bayar_makan = COALESCE(t.makan, 0),
         s.spp_sisa = GREATEST(0, COALESCE(b.spp, 0) - COALESCE(t.spp, 0)),
         s.spp_sisa_makan = GREATEST(0, COALESCE(b.makan, 0) - COALESCE(t.makan, 0));

  -- The listed amounts in order, as far as what is owed goes.
  UPDATE tmp_spp_item i JOIN tmp_spp_santri s ON s.spp_rekening = i.item_rekening
     SET i.item_potong = GREATEST(0, LEAST(i.item_jumlah,
                                           IF(i.item_fee = 0, s.spp_sisa, s.spp_sisa_makan) - i.item_sebelum));
  UPDATE tmp_spp_santri s
    JOIN (SELECT item_rekening, SUM(IF(item_fee = 0, item_potong, 0)) AS spp,
                 SUM(IF(item_fee = 1, item_potong, 0)) AS makan
            FROM tmp_spp_item GROUP BY item_rekening) x ON x.item_rekening = s.spp_rekening
     SET s.spp_potong = x.spp, s.spp_potong_makan = x.makan;

  -- The checks, in order.
  UPDATE tmp_spp_santri
     SET spp_hasil = CASE
           WHEN spp_status IS NULL OR spp_status <> 1 THEN 'GAGAL'
           WHEN spp_potong + spp_potong_makan <= 0 THEN 'LUNAS'
           WHEN spp_hari_ini < spp_potong + spp_potong_makan OR spp_saldo < spp_potong + spp_potong_makan THEN 'GAGAL'
           WHEN spp_potong + spp_potong_makan < spp_daftar THEN 'SEBAGIAN'
           ELSE 'POSTING' END,
         spp_alasan = CASE
           WHEN spp_status IS NULL OR spp_status <> 1 THEN 'Rekening tidak aktif'
           WHEN spp_potong + spp_potong_makan <= 0 THEN ''
           WHEN spp_hari_ini < spp_potong + spp_potong_makan OR spp_saldo < spp_potong + spp_potong_makan
             THEN 'Saldo tidak mencukupi'
           ELSE '' END;

  SELECT COUNT(*), COALESCE(SUM(IF(i.item_fee = 0, i.item_potong, 0)), 0),
         COALESCE(SUM(IF(i.item_fee = 1, i.item_potong, 0)), 0)
    INTO v_pasang, v_spp, v_makan
    FROM tmp_spp_item i JOIN tmp_spp_santri s ON s.spp_rekening = i.item_rekening
   WHERE s.spp_hasil IN ('POSTING', 'SEBAGIAN') AND i.item_potong > 0;

  IF v_pasang > 0 THEN
    -- One block of the server's running number: a number per pair, the debit's rest shared by
    -- its credit.
    INSERT INTO seq_trans_tabungan (seq_id, seq_no) VALUES (1, v_pasang)
      ON DUPLICATE KEY UPDATE seq_no = seq_no + v_pasang;
    SELECT seq_no INTO v_akhir FROM seq_trans_tabungan WHERE seq_id = 1;
    -- every key of the block in its eight digits, whatever the running number held
    IF v_akhir IS NULL OR v_akhir - v_pasang < 0 OR v_akhir > 99999999 THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut transaksi sudah penuh!';
    END IF;

    INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening,
                                     trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_jumlah_bea,
                                     trans_saldo_akhir, trans_ob_jenis, trans_ob_rekening, trans_kuitansi,
                                     trans_uraian, trans_status, trans_reg_date, trans_reg_time, trans_reg_alias)
    SELECT CONCAT('01', l.kode, v_sisip, LPAD(x.nomor, 8, '0')), v_hari, l.kode, '01',
           IF(l.kode = '14', x.rekening, x.tujuan),
           IF(l.kode = '14', x.cif, IF(x.item_fee = 0, v_cif_sekolah, v_cif_makan)),
           IF(l.kode = '14', 0, x.item_potong), IF(l.kode = '14', x.item_potong, 0), 0, 0, 1,
           IF(l.kode = '14', x.tujuan, ''), CONCAT('14', x.rekening),
           CONCAT(IF(x.item_fee = 0, 'Auto Pembayaran Uang Pondok ', 'Auto Pembayaran Uang Makan '), x.rekening,
                  ' an. ', x.nama),
           0, v_stamp, v_stamp, 'AutoSPP'
      FROM (SELECT i.item_k, i.item_fee, i.item_potong, s.spp_rekening AS rekening, s.spp_cif AS cif,
                   s.spp_nama AS nama, IF(i.item_fee = 0, p_sekolah, p_makan) AS tujuan,
                   v_akhir - v_pasang + ROW_NUMBER() OVER (ORDER BY i.item_k) AS nomor
              FROM tmp_spp_item i JOIN tmp_spp_santri s ON s.spp_rekening = i.item_rekening
             WHERE s.spp_hasil IN ('POSTING', 'SEBAGIAN') AND i.item_potong > 0) x
      JOIN (SELECT '14' AS kode UNION ALL SELECT '15') l
     ORDER BY x.item_k, l.kode;
    SET @olvenix_spp_kunci = CONCAT('0114', v_sisip, LPAD(v_akhir - v_pasang + 1, 8, '0'));

    -- Every stored balance takes its legs.
    UPDATE data_tabungan_master m JOIN tmp_spp_santri s ON s.spp_rekening = m.tab_rekening
       SET m.tab_saldo_efektif = COALESCE(m.tab_saldo_efektif, 0) - s.spp_potong - s.spp_potong_makan
     WHERE s.spp_hasil IN ('POSTING', 'SEBAGIAN');
    UPDATE data_tabungan_master SET tab_saldo_efektif = COALESCE(tab_saldo_efektif, 0) + v_spp
     WHERE tab_rekening = p_sekolah AND v_spp <> 0;
    UPDATE data_tabungan_master SET tab_saldo_efektif = COALESCE(tab_saldo_efektif, 0) + v_makan
     WHERE tab_rekening = p_makan AND v_makan <> 0;

    -- The students' fee periods: what they have paid now, oldest period first (as HitungSppAlokasi).
    INSERT INTO tmp_spp_alokasi_blok (alokasi_rekening, alokasi_periode, alokasi_spp, alokasi_makan)
    SELECT x.detail_tabungan, x.detail_periode,
           GREATEST(0, LEAST(x.detail_biaya_spp, x.bayar_spp - (x.kum_spp - x.detail_biaya_spp))),
           GREATEST(0, LEAST(x.detail_biaya_makan, x.bayar_makan - (x.kum_makan - x.detail_biaya_makan)))
      FROM (SELECT d.detail_tabungan, d.detail_periode, d.detail_biaya_spp, d.detail_biaya_makan,
                   s.spp_bayar + s.spp_potong AS bayar_spp, s.spp_bayar_makan + s.spp_potong_makan AS bayar_makan,
                   SUM(d.detail_biaya_spp) OVER w AS kum_spp,
                   SUM(d.detail_biaya_makan) OVER w AS kum_makan
              FROM tmp_spp_santri s
              STRAIGHT_JOIN data_spp_detail d ON d.detail_tabungan = s.spp_rekening
              STRAIGHT_JOIN v_spp_periode p ON p.periode_kode = d.detail_periode
             WHERE s.spp_hasil IN ('POSTING', 'SEBAGIAN')
            WINDOW w AS (PARTITION BY d.detail_tabungan ORDER BY d.detail_periode
                         ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)) x;
    UPDATE data_spp_detail d
      JOIN tmp_spp_alokasi_blok a ON a.alokasi_rekening = d.detail_tabungan AND a.alokasi_periode = d.detail_periode
       SET d.detail_angsuran_spp = a.alokasi_spp,
           d.detail_status_spp = IF(a.alokasi_spp >= d.detail_biaya_spp, 1, 0),
           d.detail_angsuran_makan = a.alokasi_makan,
           d.detail_status_makan = IF(a.alokasi_makan >= d.detail_biaya_makan, 1, 0);
  END IF;
END//

-- Rebuilds the fee schedule of every student from the dues and the payments.
CREATE OR REPLACE PROCEDURE CreateJadwalSpp()
  MODIFIES SQL DATA
  CALL HitungSppAlokasi(NULL)//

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
  -- a work table found full part way (1114): the lines written so far go with the refusal
  DECLARE EXIT HANDLER FOR 1114
  BEGIN
    CALL olvenix_kerja_kosongkan('kerja_tmp_spp_lajur');
    CALL olvenix_kerja_kosongkan('kerja_temp_makan_lajur');
    CALL olvenix_kerja_kosongkan('kerja_temp_spp_lajur');
    RESIGNAL;
  END;
  CALL olvenix_kerja_kosongkan('kerja_tmp_spp_lajur');
  CALL HitungSppAlokasi(NULL);
  -- The schedule's rows are read first, in key order (STRAIGHT_JOIN): the grouping by account then
  -- follows the key with no sort of the year's rows; read from the periods' side, the statement
  -- took about ten times as long over 20,000 students.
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
                    STRAIGHT_JOIN tmp_spp_periode p ON p.periode_kode = d.detail_periode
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
END//

CREATE OR REPLACE PROCEDURE LaporanSppLajur()
  MODIFIES SQL DATA
  CALL HitungSppLajur(0)//

CREATE OR REPLACE PROCEDURE LaporanMakanLajur()
  MODIFIES SQL DATA
  CALL HitungSppLajur(1)//

DELIMITER ;
