-- The monthly profit-share run: interest, tax and fees of one account for a month, and the run
-- state of an account for a period. Every function returns a value for any account (0 or '' when
-- nothing applies), never NULL and never an error, so one odd account cannot empty the run list.
--
-- Interest basis by the account's method (tab_bunga_metode), for the month that ends on p_akhir,
-- with B0 the balance at the end of the day before the month:
--   '1' lowest end-of-day balance over the month, starting from B0;
--   '2' average daily balance: B0 + sum(amount * days the amount stood in the month) / days;
--   '3' balance at the end of the month.
-- Interest = basis * the account's yearly rate / 100 * days of the month / 365, rounded half away
-- from zero to whole rupiah; 0 when the basis is 0 or less or below tab_bunga_minsaldo.
-- Tax rate: set_app "PajakPersen" (20 when missing) when the balance at the month's end is above
-- set_app "PajakSaldoMinimal" (7,500,000 when missing), else 0.

DELIMITER //

CREATE OR REPLACE FUNCTION GetAppAngka(p_key VARCHAR(50), p_default DECIMAL(18,4)) RETURNS DECIMAL(18,4)
  READS SQL DATA
BEGIN
  DECLARE v TEXT DEFAULT NULL;
  SET v = (SELECT app_text FROM set_app WHERE app_case = BINARY p_key LIMIT 1);
  IF v IS NULL OR TRIM(v) NOT REGEXP '^-?[0-9]+(\\.[0-9]+)?$' THEN
    RETURN p_default;
  END IF;
  RETURN CAST(TRIM(v) AS DECIMAL(18,4));
END//

CREATE OR REPLACE FUNCTION HitungTabBungaDasar(p_rekening VARCHAR(255), p_akhir DATE) RETURNS DECIMAL(18,2)
  READS SQL DATA
BEGIN
  DECLARE v_metode VARCHAR(2) DEFAULT NULL;
  DECLARE v_awal DATE;
  DECLARE v_hari INT;
  DECLARE v_b0 DECIMAL(18,2);
  DECLARE v_basis DECIMAL(18,2) DEFAULT 0;
  IF p_akhir IS NULL THEN
    RETURN 0;
  END IF;
  SET v_metode = (SELECT tab_bunga_metode FROM data_tabungan_master WHERE tab_rekening = p_rekening LIMIT 1);
  IF v_metode IS NULL THEN
    RETURN 0;
  END IF;
  SET v_awal = DATE_SUB(p_akhir, INTERVAL DAY(p_akhir) - 1 DAY);
  SET v_hari = DAY(p_akhir);
  SET v_b0 = (SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea), 0)
                FROM data_tabungan_trans
               WHERE trans_rekening = p_rekening AND trans_status IN (0, 1) AND trans_tanggal < v_awal);
  IF v_metode = '2' THEN
    SET v_basis = v_b0 + COALESCE(
        (SELECT SUM((trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea)
                    * (DATEDIFF(p_akhir, trans_tanggal) + 1))
           FROM data_tabungan_trans
          WHERE trans_rekening = p_rekening AND trans_status IN (0, 1)
            AND trans_tanggal BETWEEN v_awal AND p_akhir), 0) / v_hari;
  ELSEIF v_metode = '3' THEN
    SET v_basis = v_b0 + COALESCE(
        (SELECT SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea)
           FROM data_tabungan_trans
          WHERE trans_rekening = p_rekening AND trans_status IN (0, 1)
            AND trans_tanggal BETWEEN v_awal AND p_akhir), 0);
  ELSE
    -- the lowest of B0 and every end-of-day balance of a day with legs
    SET v_basis = LEAST(v_b0, v_b0 + COALESCE(
        (SELECT MIN(berjalan) FROM (
            SELECT SUM(SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea))
                     OVER (ORDER BY trans_tanggal) AS berjalan
              FROM data_tabungan_trans
             WHERE trans_rekening = p_rekening AND trans_status IN (0, 1)
               AND trans_tanggal BETWEEN v_awal AND p_akhir
             GROUP BY trans_tanggal) h), 0));
  END IF;
  RETURN v_basis;
END//

CREATE OR REPLACE FUNCTION HitungTabBunga(p_rekening VARCHAR(255), p_akhir VARCHAR(64)) RETURNS DECIMAL(18,2)
  READS SQL DATA
BEGIN
  DECLARE v_akhir DATE DEFAULT NULL;
  DECLARE v_basis DECIMAL(18,2);
  DECLARE v_persen DECIMAL(18,6);
  DECLARE v_min DECIMAL(18,2);
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION, SQLWARNING SET v_akhir = NULL;
    SET v_akhir = DATE(p_akhir);
  END;
  IF v_akhir IS NULL THEN
    RETURN 0;
  END IF;
  SELECT CAST(tab_bunga_persen AS DECIMAL(18,6)), tab_bunga_minsaldo INTO v_persen, v_min
    FROM (SELECT tab_bunga_persen, tab_bunga_minsaldo FROM data_tabungan_master
           WHERE tab_rekening = p_rekening
          UNION ALL SELECT 0, 0 LIMIT 1) a;
  SET v_basis = HitungTabBungaDasar(p_rekening, v_akhir);
  IF v_basis <= 0 OR v_basis < v_min OR v_persen <= 0 THEN
    RETURN 0;
  END IF;
  RETURN ROUND(v_basis * v_persen * DAY(v_akhir) / 36500, 0);
END//

CREATE OR REPLACE FUNCTION HitungTabPajakPersen(p_rekening VARCHAR(255), p_akhir VARCHAR(64)) RETURNS DOUBLE
  READS SQL DATA
BEGIN
  IF GetTabSaldoAktif(p_rekening, p_akhir) > GetAppAngka('PajakSaldoMinimal', 7500000) THEN
    RETURN CAST(GetAppAngka('PajakPersen', 20) AS DOUBLE);
  END IF;
  RETURN 0;
END//

CREATE OR REPLACE FUNCTION HitungTabPajak(p_rekening VARCHAR(255), p_akhir VARCHAR(64)) RETURNS DECIMAL(18,2)
  READS SQL DATA
BEGIN
  DECLARE v_persen DECIMAL(18,6);
  SET v_persen = CAST(HitungTabPajakPersen(p_rekening, p_akhir) AS DECIMAL(18,6));
  IF v_persen <= 0 THEN
    RETURN 0;
  END IF;
  RETURN ROUND(HitungTabBunga(p_rekening, p_akhir) * v_persen / 100, 0);
END//

CREATE OR REPLACE FUNCTION GetTabAdmBulanan(p_rekening VARCHAR(255)) RETURNS DECIMAL(18,2)
  READS SQL DATA
  RETURN COALESCE((SELECT tab_adm_bulanan FROM data_tabungan_master
                   WHERE tab_rekening = p_rekening LIMIT 1), 0)//

-- The dormant fee of the account's product when the product has a dormant term (months) and the
-- account had no leg other than profit share, tax and fees within that term before the server's
-- today.
CREATE OR REPLACE FUNCTION GetTabAdmPasif(p_rekening VARCHAR(255)) RETURNS DECIMAL(18,2)
  READS SQL DATA
BEGIN
  DECLARE v_bulan INT DEFAULT 0;
  DECLARE v_biaya DECIMAL(18,2) DEFAULT 0;
  DECLARE v_hari DATE DEFAULT olvenix_today();
  SELECT COALESCE(MAX(p.produk_jkw_pasif), 0), COALESCE(MAX(p.produk_adm_pasif), 0) INTO v_bulan, v_biaya
    FROM data_tabungan_master m
    JOIN data_tabungan_produk p ON p.produk_kode = m.tab_produk
   WHERE m.tab_rekening = p_rekening;
  IF v_bulan <= 0 OR v_biaya <= 0 THEN
    RETURN 0;
  END IF;
  IF EXISTS (SELECT 1 FROM data_tabungan_trans
              WHERE trans_rekening = p_rekening AND trans_status IN (0, 1)
                AND trans_tanggal >= DATE_SUB(v_hari, INTERVAL v_bulan MONTH)
                AND trans_kode NOT IN ('03', '04', '05', '06')) THEN
    RETURN 0;
  END IF;
  RETURN v_biaya;
END//

-- 'SIMPAN' for a saved run row of the period, 'POSTING' for a posted one, '' when there is none.
CREATE OR REPLACE FUNCTION GetTabBungaPosting(p_rekening VARCHAR(255), p_periode VARCHAR(16)) RETURNS VARCHAR(10)
  READS SQL DATA
  RETURN COALESCE((SELECT IF(trans_status = 0, 'SIMPAN', IF(trans_status = 1, 'POSTING', ''))
                     FROM data_tabungan_trans_bunga
                    WHERE trans_periode = p_periode AND trans_rekening = p_rekening LIMIT 1), '')//

DELIMITER ;
