-- Savings transactions: status texts. The balance functions and their recomputation live with
-- the account record (03_accounts.sql).

DELIMITER //

-- The validation line printed on a slip: key, booking date, code, amount and the poster.
-- '' for a key that finds no row.
CREATE OR REPLACE FUNCTION CetakValidasiTabungan(p_id VARCHAR(255)) RETURNS VARCHAR(255)
  READS SQL DATA
  RETURN COALESCE((SELECT CONCAT(trans_id, ' ', DATE_FORMAT(trans_tanggal, '%d-%m-%y'), ' ', trans_kode, ' ',
                                 FORMAT(trans_jumlah_masuk + trans_jumlah_keluar, 0, 'id_ID'), ' ',
                                 trans_reg_alias)
                     FROM data_tabungan_trans WHERE trans_id = p_id LIMIT 1), '')//

-- A new key for a server-written leg: office, code, then "S", yymmdd and a running number.
-- The "S" keeps these keys out of every client-drawn prefix. A '15' key asked right after a
-- '14' key on the same connection shares that key's rest, so the credit leg of a deduction is
-- found as "0115" followed by its debit leg's key from the fifth character on.
CREATE OR REPLACE FUNCTION CreateIDTransTabungan(p_kantor VARCHAR(2), p_kode VARCHAR(2)) RETURNS VARCHAR(30)
  NOT DETERMINISTIC MODIFIES SQL DATA
BEGIN
  DECLARE v_no BIGINT;
  DECLARE v_rest VARCHAR(26);
  IF p_kode = '15' AND @olvenix_rest14 IS NOT NULL THEN
    SET v_rest = @olvenix_rest14;
    SET @olvenix_rest14 = NULL;
  ELSE
    INSERT INTO seq_trans_tabungan (seq_id, seq_no) VALUES (1, 1)
      ON DUPLICATE KEY UPDATE seq_no = seq_no + 1;
    SELECT seq_no INTO v_no FROM seq_trans_tabungan WHERE seq_id = 1;
    SET v_rest = CONCAT('S', DATE_FORMAT(NOW(), '%y%m%d'), LPAD(v_no, 8, '0'));
    SET @olvenix_rest14 = IF(p_kode = '14', v_rest, NULL);
  END IF;
  RETURN CONCAT(p_kantor, p_kode, v_rest);
END//

CREATE OR REPLACE FUNCTION GetStatusTrans(p_status INT) RETURNS VARCHAR(10)
  DETERMINISTIC NO SQL
  RETURN CASE p_status WHEN 0 THEN 'Simpan' WHEN 1 THEN 'Validasi' WHEN 9 THEN 'Delete' ELSE '' END//

DELIMITER ;
