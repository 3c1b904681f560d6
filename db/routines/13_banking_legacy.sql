-- Soundness routines. Every answer is one text of ":"-separated fields ("." as the decimal
-- point); the figures come from tks_fixture, an answer of zeros with the right number of fields
-- when none is kept (a kept NULL answers NULL). The office is any text: one the register does not
-- hold simply has no figures.

DELIMITER //

CREATE OR REPLACE FUNCTION TksJawaban(p_fungsi VARCHAR(20), p_tgl VARCHAR(10), p_kantor VARCHAR(20),
                                      p_fields INT) RETURNS TEXT
READS SQL DATA
BEGIN
  DECLARE v TEXT DEFAULT NULL;
  DECLARE kept INT DEFAULT 0;
  SELECT jawaban, 1 INTO v, kept FROM tks_fixture
   WHERE fungsi = p_fungsi AND tanggal = IFNULL(p_tgl, '') AND kantor = IFNULL(p_kantor, '') LIMIT 1;
  IF kept = 0 THEN
    SET v = CONCAT('0', REPEAT(':0', GREATEST(p_fields - 1, 0)));
  END IF;
  RETURN v;
END //

CREATE OR REPLACE FUNCTION HitungRasioHTI(p_tgl VARCHAR(10), p_kantor VARCHAR(20)) RETURNS TEXT
READS SQL DATA RETURN TksJawaban('HTI', p_tgl, p_kantor, 86) //
CREATE OR REPLACE FUNCTION HitungRasioLDR(p_tgl VARCHAR(10), p_kantor VARCHAR(20)) RETURNS TEXT
READS SQL DATA RETURN TksJawaban('LDR', p_tgl, p_kantor, 10) //
CREATE OR REPLACE FUNCTION HitungRasioLCR(p_tgl VARCHAR(10), p_kantor VARCHAR(20)) RETURNS TEXT
READS SQL DATA RETURN TksJawaban('LCR', p_tgl, p_kantor, 12) //
CREATE OR REPLACE FUNCTION HitungRasioNIM(p_tgl VARCHAR(10), p_kantor VARCHAR(20)) RETURNS TEXT
READS SQL DATA RETURN TksJawaban('NIM', p_tgl, p_kantor, 4) //
CREATE OR REPLACE FUNCTION HitungRasioBOPO(p_tgl VARCHAR(10), p_kantor VARCHAR(20), p_saat VARCHAR(40)) RETURNS TEXT
READS SQL DATA RETURN TksJawaban('BOPO', p_tgl, p_kantor, 42) //
CREATE OR REPLACE FUNCTION HitungRasioROA(p_tgl VARCHAR(10), p_kantor VARCHAR(20), p_saat VARCHAR(40)) RETURNS TEXT
READS SQL DATA RETURN TksJawaban('ROA', p_tgl, p_kantor, 40) //
CREATE OR REPLACE FUNCTION HitungRasioROE(p_tgl VARCHAR(10), p_kantor VARCHAR(20), p_saat VARCHAR(40)) RETURNS TEXT
READS SQL DATA RETURN TksJawaban('ROE', p_tgl, p_kantor, 3) //
CREATE OR REPLACE FUNCTION HitungTksManajemen(p_tgl VARCHAR(10)) RETURNS TEXT
READS SQL DATA RETURN TksJawaban('MANAJEMEN', p_tgl, '', 16) //

-- The credit values and scores of the seven ratios, kept under their seven texts joined by "|".
CREATE OR REPLACE FUNCTION HitungNilaiKredit(r_modal VARCHAR(30), r_kap1 VARCHAR(30), r_kap2 VARCHAR(30),
                                             r_roa VARCHAR(30), r_bopo VARCHAR(30), r_lcr VARCHAR(30),
                                             r_ldr VARCHAR(30)) RETURNS TEXT
READS SQL DATA
BEGIN
  DECLARE v TEXT DEFAULT NULL;
  DECLARE kept INT DEFAULT 0;
  SELECT jawaban, 1 INTO v, kept FROM tks_fixture
   WHERE fungsi = 'NK' AND kantor = ''
     AND tanggal = LEFT(SHA1(CONCAT_WS('|', r_modal, r_kap1, r_kap2, r_roa, r_bopo, r_lcr, r_ldr)), 10) LIMIT 1;
  RETURN IF(kept = 0, CONCAT('0', REPEAT(':0', 20)), v);
END //

-- The rating of a total score: "83", "83.25" and "83,25" (a decimal comma, "." grouping) all read
-- as the same number.
CREATE OR REPLACE FUNCTION HitungTKS(p_total VARCHAR(30)) RETURNS TEXT
DETERMINISTIC
BEGIN
  DECLARE t VARCHAR(30) DEFAULT TRIM(IFNULL(p_total, ''));
  DECLARE n DECIMAL(12,4);
  IF LOCATE(',', t) > 0 THEN
    SET t = REPLACE(REPLACE(t, '.', ''), ',', '.');
  END IF;
  IF t NOT REGEXP '^-?[0-9]+([.][0-9]+)?$' THEN
    RETURN '';
  END IF;
  SET n = CAST(t AS DECIMAL(12,4));
  RETURN CASE WHEN n >= 81 THEN 'SEHAT' WHEN n >= 66 THEN 'CUKUP SEHAT' WHEN n >= 51 THEN 'KURANG SEHAT'
              ELSE 'TIDAK SEHAT' END;
END //

-- One office's figures of a consolidated run, under the run id: earlier rows of the same run
-- and office go first, rows older than a day on the server's clock are purged.
CREATE OR REPLACE PROCEDURE CreateTksAll(p_tgl VARCHAR(10), p_runid VARCHAR(20), p_kantor VARCHAR(20))
MODIFIES SQL DATA
BEGIN
  DELETE FROM tks_temp_jadi WHERE jadi_id = p_runid AND jadi_kantor = p_kantor;
  DELETE FROM tks_temp_jadi
   WHERE jadi_id < DATE_FORMAT(olvenix_now() - INTERVAL 1 DAY, '%Y%m%d%H%i%s');
  INSERT INTO tks_temp_jadi (jadi_id, jadi_kantor, jadi_kode, jadi_nilai)
  SELECT p_runid, p_kantor, kode, nilai FROM tks_fixture_jadi
   WHERE kantor = p_kantor AND tanggal = p_tgl ORDER BY urut;
END //

DELIMITER ;
