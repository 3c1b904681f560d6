-- Savings transactions: status texts, balances and their recomputation.
-- Balance rule: the legs of status 0 (saved) and 1 (validated) count, 9 (cancelled) does not;
-- a leg adds trans_jumlah_masuk and takes off trans_jumlah_keluar and trans_jumlah_bea.
-- The procedures never commit, so a posting can call them inside its own transaction.

DELIMITER //

CREATE OR REPLACE FUNCTION GetStatusTrans(p_status INT) RETURNS VARCHAR(10)
  DETERMINISTIC NO SQL
  RETURN CASE p_status WHEN 0 THEN 'Simpan' WHEN 1 THEN 'Validasi' WHEN 9 THEN 'Delete' ELSE '' END//

-- Balance of an account at the end of a day (that day's legs included). 0 for an empty or
-- unknown account and for a date that does not read as one.
CREATE OR REPLACE FUNCTION GetTabSaldoAktif(p_rekening VARCHAR(255), p_tanggal VARCHAR(64))
  RETURNS DECIMAL(18,2)
  READS SQL DATA
BEGIN
  DECLARE v_tanggal DATE DEFAULT NULL;
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION, SQLWARNING SET v_tanggal = NULL;
    SET v_tanggal = DATE(p_tanggal);
  END;
  IF v_tanggal IS NULL THEN
    RETURN 0;
  END IF;
  RETURN (SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea), 0)
            FROM data_tabungan_trans
           WHERE trans_rekening = p_rekening
             AND trans_status IN (0, 1)
             AND trans_tanggal <= v_tanggal);
END//

-- Stored balance of one account := all its counted legs.
CREATE OR REPLACE PROCEDURE HitungTabSaldoNasabah(IN p_rekening VARCHAR(255))
  MODIFIES SQL DATA
BEGIN
  UPDATE data_tabungan_master
     SET tab_saldo_efektif =
         (SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea), 0)
            FROM data_tabungan_trans
           WHERE trans_rekening = p_rekening AND trans_status IN (0, 1))
   WHERE tab_rekening = p_rekening;
END//

-- Stored balance of every account, in one statement; an account without legs gets 0.
CREATE OR REPLACE PROCEDURE HitungTabSaldoAll()
  MODIFIES SQL DATA
BEGIN
  UPDATE data_tabungan_master m
    LEFT JOIN (SELECT trans_rekening,
                      SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea) AS saldo
                 FROM data_tabungan_trans
                WHERE trans_status IN (0, 1)
                GROUP BY trans_rekening) s ON s.trans_rekening = m.tab_rekening
     SET m.tab_saldo_efektif = COALESCE(s.saldo, 0);
END//

DELIMITER ;
