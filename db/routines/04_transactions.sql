-- Savings transactions: status texts. The balance functions and their recomputation live with
-- the account record (03_accounts.sql).

DELIMITER //

CREATE OR REPLACE FUNCTION GetStatusTrans(p_status INT) RETURNS VARCHAR(10)
  DETERMINISTIC NO SQL
  RETURN CASE p_status WHEN 0 THEN 'Simpan' WHEN 1 THEN 'Validasi' WHEN 9 THEN 'Delete' ELSE '' END//

DELIMITER ;
