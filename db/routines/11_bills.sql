-- Bill routines: keys, amounts paid and rests, and the status of additional bills.
--
-- Keys: one counter per kind of key in seq_tagihan, bumped atomically inside the insert that
-- calls the function, so concurrent clerks never draw the same key. A counter row that is
-- missing (a fresh or restored database) starts above the highest key already stored, so a
-- key is never one already used.
--   CreateIDTagihan()       'TG'  + 10 digits: bill codes of data_tagihan and data_tagihan_master
--   CreateIDTagihanTrans()  'BT'  + 10 digits: data_tagihan_trans.trans_kode
--   CreateIDTransTagihan()  'TGM' + 12 digits: trans_id of master-bill legs, above every stored
--                           one (the payment desk draws the same form through its key draw)
-- Fixed widths, so the keys sort as text in the order they were made.
--
-- Paid amounts count legs of status 0 (saved) and 1 (validated); cancelled legs (9) and
-- cancelled payment rows do not count:
--   master bill:   the debit legs (code 14) whose receipt is the bill's code;
--   register bill: its payment rows of status 1 whose debit leg still counts;
--   additional bills: an account's payment rows of status 1, shared out over its additional
--                  bills oldest code first; a bill is paid (status 1) once its share reaches
--                  its amount. Triggers on data_tagihan_trans keep the statuses current.
-- What is paid and what is owed are read with locks (LOCK IN SHARE MODE): a payment or a
-- cancellation another session has not committed is waited for, whatever isolation level the
-- calling session chose, and the answer is what stands committed then.
-- No routine commits, starts a transaction or returns a result set.

DELIMITER //

CREATE OR REPLACE FUNCTION olvenix_next_tagihan(p_nama VARCHAR(20), p_awal BIGINT) RETURNS BIGINT
  NOT DETERMINISTIC MODIFIES SQL DATA
BEGIN
  DECLARE v_no BIGINT;
  INSERT INTO seq_tagihan (seq_nama, seq_no) VALUES (p_nama, p_awal + 1)
    ON DUPLICATE KEY UPDATE seq_no = seq_no + 1;
  SET v_no = (SELECT seq_no FROM seq_tagihan WHERE seq_nama = p_nama);
  -- the keys' ten digits: a number outside them would be cut to a key already given
  IF v_no IS NULL OR v_no < 1 OR v_no > 9999999999 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut transaksi sudah penuh!';
  END IF;
  RETURN v_no;
END//

-- The number part of the highest stored key of a prefix and width (0 when there is none).
CREATE OR REPLACE FUNCTION olvenix_tagihan_awal(p_nama VARCHAR(20)) RETURNS BIGINT
  NOT DETERMINISTIC READS SQL DATA
BEGIN
  IF EXISTS (SELECT 1 FROM seq_tagihan WHERE seq_nama = p_nama) THEN
    RETURN 0;
  END IF;
  CASE p_nama
    WHEN 'tagihan' THEN
      RETURN GREATEST(
        COALESCE((SELECT MAX(CAST(SUBSTRING(tagihan_kode, 3) AS UNSIGNED)) FROM data_tagihan
                   WHERE tagihan_kode REGEXP '^TG[0-9]{10}$'), 0),
        COALESCE((SELECT MAX(CAST(SUBSTRING(tagihan_kode, 3) AS UNSIGNED)) FROM data_tagihan_master
                   WHERE tagihan_kode REGEXP '^TG[0-9]{10}$'), 0));
    WHEN 'tagihan_trans' THEN
      RETURN COALESCE((SELECT MAX(CAST(SUBSTRING(trans_kode, 3) AS UNSIGNED)) FROM data_tagihan_trans
                        WHERE trans_kode REGEXP '^BT[0-9]{10}$'), 0);
    ELSE
      RETURN COALESCE((SELECT MAX(CAST(SUBSTRING(trans_id, 4) AS UNSIGNED)) FROM data_tabungan_trans
                        WHERE trans_id LIKE 'TGM%' AND trans_id REGEXP '^TGM[0-9]{12}$'), 0);
  END CASE;
END//

CREATE OR REPLACE FUNCTION CreateIDTagihan() RETURNS VARCHAR(20)
  NOT DETERMINISTIC MODIFIES SQL DATA
  RETURN CONCAT('TG', LPAD(olvenix_next_tagihan('tagihan', olvenix_tagihan_awal('tagihan')), 10, '0'))//

CREATE OR REPLACE FUNCTION CreateIDTagihanTrans() RETURNS VARCHAR(20)
  NOT DETERMINISTIC MODIFIES SQL DATA
  RETURN CONCAT('BT', LPAD(olvenix_next_tagihan('tagihan_trans', olvenix_tagihan_awal('tagihan_trans')), 10, '0'))//

-- The payment desk draws these keys through the client's key draw as well (the largest key
-- under "TGM" plus one), so the counter never falls behind a key already stored: the next is
-- above both.
CREATE OR REPLACE FUNCTION CreateIDTransTagihan() RETURNS VARCHAR(25)
  NOT DETERMINISTIC MODIFIES SQL DATA
BEGIN
  DECLARE v_max BIGINT DEFAULT COALESCE((SELECT CAST(SUBSTRING(trans_id, 4) AS UNSIGNED) FROM data_tabungan_trans
                                          WHERE trans_id LIKE 'TGM%' ORDER BY trans_id DESC LIMIT 1), 0);
  DECLARE v_no BIGINT;
  INSERT INTO seq_tagihan (seq_nama, seq_no) VALUES ('trans_tagihan', v_max + 1)
    ON DUPLICATE KEY UPDATE seq_no = GREATEST(seq_no + 1, v_max + 1);
  SET v_no = (SELECT seq_no FROM seq_tagihan WHERE seq_nama = 'trans_tagihan');
  IF v_no IS NULL OR v_no < 1 OR v_no > 999999999999 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut transaksi sudah penuh!';
  END IF;
  RETURN CONCAT('TGM', LPAD(v_no, 12, '0'));
END//

-- Paid so far on one bill: a master bill's code, or a register bill's tagihan_id.
CREATE OR REPLACE FUNCTION GetTagihanDibayar(p_key VARCHAR(30)) RETURNS DECIMAL(18,2)
  NOT DETERMINISTIC READS SQL DATA
BEGIN
  IF p_key IS NULL THEN
    RETURN 0;
  END IF;
  IF EXISTS (SELECT 1 FROM data_tagihan_master WHERE tagihan_kode = p_key) THEN
    RETURN COALESCE((SELECT SUM(trans_jumlah_keluar) FROM data_tabungan_trans
                      WHERE trans_kuitansi = p_key AND trans_kode = '14' AND trans_status IN (0, 1)
                      LOCK IN SHARE MODE), 0);
  END IF;
  IF p_key REGEXP '^[0-9]{1,10}$' THEN
    RETURN COALESCE((SELECT SUM(b.bayar_nominal) FROM data_tagihan_bayar b
                      WHERE b.bayar_tagihan = CAST(p_key AS UNSIGNED) AND b.bayar_status = 1
                        AND EXISTS (SELECT 1 FROM data_tabungan_trans t
                                     WHERE t.trans_kuitansi = b.bayar_trans AND t.trans_kode = '14'
                                       AND t.trans_status IN (0, 1) LOCK IN SHARE MODE)
                      LOCK IN SHARE MODE), 0);
  END IF;
  RETURN 0;
END//

-- The unpaid rest of a register bill (0 for a bill that does not exist).
CREATE OR REPLACE FUNCTION GetTagihanSisa(p_id INT) RETURNS DECIMAL(18,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN COALESCE((SELECT tagihan_nominal FROM data_tagihan WHERE tagihan_id = p_id), 0)
         - GetTagihanDibayar(CAST(p_id AS CHAR))//

-- "LUNAS" once nothing is left to pay, else "BELUM".
CREATE OR REPLACE FUNCTION GetTagihanStatus(p_id INT) RETURNS VARCHAR(20)
  NOT DETERMINISTIC READS SQL DATA
  RETURN IF(GetTagihanSisa(p_id) <= 0, 'LUNAS', 'BELUM')//

-- What an account still has to pay on its additional bills.
CREATE OR REPLACE FUNCTION GetTagihanBayar(p_rek VARCHAR(20)) RETURNS DECIMAL(18,2)
  NOT DETERMINISTIC READS SQL DATA
  RETURN GREATEST(0,
    COALESCE((SELECT SUM(tagihan_nominal) FROM data_tagihan
               WHERE tagihan_rekening = p_rek AND tagihan_kode IS NOT NULL AND tagihan_status IN (0, 1)
               LOCK IN SHARE MODE), 0)
    - COALESCE((SELECT SUM(trans_jumlah) FROM data_tagihan_trans
                 WHERE trans_rekening = p_rek AND trans_status = 1 LOCK IN SHARE MODE), 0))//

-- Sets the status of an account's additional bills from its valid payments: 1 once a bill's
-- share reaches its amount, else 0. Legal inside a trigger on data_tagihan_trans.
CREATE OR REPLACE PROCEDURE HitungStatusTagihan(IN p_rek VARCHAR(20))
  MODIFIES SQL DATA
BEGIN
  DECLARE v_selesai INT DEFAULT 0;
  DECLARE v_id INT;
  DECLARE v_nominal DECIMAL(18,2);
  DECLARE v_kumulatif DECIMAL(18,2) DEFAULT 0;
  DECLARE v_bayar DECIMAL(18,2);
  DECLARE cur CURSOR FOR
    SELECT tagihan_id, tagihan_nominal FROM data_tagihan
     WHERE tagihan_rekening = p_rek AND tagihan_kode IS NOT NULL AND tagihan_status IN (0, 1)
     ORDER BY tagihan_kode
     LOCK IN SHARE MODE;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_selesai = 1;
  SET v_bayar = COALESCE((SELECT SUM(trans_jumlah) FROM data_tagihan_trans
                           WHERE trans_rekening = p_rek AND trans_status = 1 LOCK IN SHARE MODE), 0);
  OPEN cur;
  baca: LOOP
    FETCH cur INTO v_id, v_nominal;
    IF v_selesai THEN LEAVE baca; END IF;
    SET v_kumulatif = v_kumulatif + v_nominal;
    UPDATE data_tagihan SET tagihan_status = IF(v_bayar >= v_kumulatif, 1, 0)
     WHERE tagihan_id = v_id AND tagihan_status <> IF(v_bayar >= v_kumulatif, 1, 0);
  END LOOP;
  CLOSE cur;
END//

-- Fills temp_tagihan (this connection's rows) with one account's additional bills and the part
-- of its valid payments that falls to each, oldest code first, and brings their statuses up
-- to date.
CREATE OR REPLACE PROCEDURE HitungTagihanBayar(IN p_rek VARCHAR(20))
  MODIFIES SQL DATA
BEGIN
  DECLARE v_bayar DECIMAL(18,2);
  -- a work table found full part way (1114): the lines written so far go with the refusal
  DECLARE EXIT HANDLER FOR 1114
  BEGIN
    CALL olvenix_kerja_kosongkan('kerja_temp_tagihan');
    RESIGNAL;
  END;
  CALL HitungStatusTagihan(p_rek);
  CALL olvenix_kerja_kosongkan('kerja_temp_tagihan');
  SET v_bayar = COALESCE((SELECT SUM(trans_jumlah) FROM data_tagihan_trans
                           WHERE trans_rekening = p_rek AND trans_status = 1 LOCK IN SHARE MODE), 0);
  INSERT INTO temp_tagihan (temp_tagihan, temp_tanggal, temp_keterangan, temp_nominal, temp_bayar, temp_status)
  SELECT a.tagihan_kode, a.tagihan_tanggal, a.tagihan_keterangan, a.tagihan_nominal,
         GREATEST(0, LEAST(a.tagihan_nominal, v_bayar - (a.kumulatif - a.tagihan_nominal))),
         IF(v_bayar >= a.kumulatif, 'Lunas', 'Belum')
    FROM (SELECT tagihan_kode, tagihan_tanggal, tagihan_keterangan, tagihan_nominal,
                 SUM(tagihan_nominal) OVER (ORDER BY tagihan_kode) AS kumulatif
            FROM data_tagihan
           WHERE tagihan_rekening = p_rek AND tagihan_kode IS NOT NULL AND tagihan_status IN (0, 1)) a
   ORDER BY a.tagihan_kode;
END//

DELIMITER ;

-- A payment of an additional bill, its cancellation or a change of its account brings the
-- statuses of the account's bills up to date.
DROP TRIGGER IF EXISTS trg_tagihan_trans_ai;
DROP TRIGGER IF EXISTS trg_tagihan_trans_au;
DELIMITER //
CREATE TRIGGER trg_tagihan_trans_ai AFTER INSERT ON data_tagihan_trans FOR EACH ROW
BEGIN
  IF NEW.trans_rekening <> '' THEN
    CALL HitungStatusTagihan(NEW.trans_rekening);
  END IF;
END//
CREATE TRIGGER trg_tagihan_trans_au AFTER UPDATE ON data_tagihan_trans FOR EACH ROW
BEGIN
  IF NEW.trans_rekening <> '' THEN
    CALL HitungStatusTagihan(NEW.trans_rekening);
  END IF;
  IF OLD.trans_rekening <> '' AND OLD.trans_rekening <> NEW.trans_rekening THEN
    CALL HitungStatusTagihan(OLD.trans_rekening);
  END IF;
END//
DELIMITER ;
