-- Virtual-account lookups of the request list, the payment history and the withdrawals.

DELIMITER //

-- Institution behind a bank prefix: the prefix table, else the institution itself when the
-- prefix is its own ("VaPrefix" parameter); '' for an unknown prefix.
CREATE OR REPLACE FUNCTION GetVaPrefix(p_prefix VARCHAR(255)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE(
    (SELECT prefix_nama FROM ref_va_prefix WHERE prefix_kode = p_prefix LIMIT 1),
    (SELECT k.app_text FROM set_app k
      WHERE BINARY k.app_case = 'Kantor'
        AND p_prefix <> ''
        AND p_prefix = (SELECT v.app_text FROM set_app v
                         WHERE BINARY v.app_case = 'VaPrefix' ORDER BY v.app_id DESC LIMIT 1)
      ORDER BY k.app_id DESC LIMIT 1),
    '')//

-- Text of a request status: 0 and 4 are the client's requests, 1..3 the connector's answers.
CREATE OR REPLACE FUNCTION GetVaStatus(p_status INT) RETURNS VARCHAR(30)
  DETERMINISTIC NO SQL
  RETURN CASE p_status
           WHEN 0 THEN 'REQUEST CREATE'
           WHEN 1 THEN 'AKTIF'
           WHEN 2 THEN 'GAGAL CREATE'
           WHEN 3 THEN 'GAGAL UPDATE'
           WHEN 4 THEN 'REQUEST UPDATE'
           ELSE '' END//

-- The savings account that carries a virtual-account number: an active account first; ''
-- when no account carries it.
CREATE OR REPLACE FUNCTION GetVaRekening(p_va VARCHAR(255)) RETURNS VARCHAR(20)
  READS SQL DATA
  RETURN COALESCE((SELECT tab_rekening FROM data_tabungan_master
                    WHERE tab_va_bni = p_va AND p_va <> ''
                    ORDER BY (tab_status = 1) DESC, tab_rekening LIMIT 1), '')//

-- The state of the savings leg the connector posted from a callback: 'BELUM POSTING' before it
-- posted, the leg's status text ("Simpan", "Validasi", "Delete") after, 'TIDAK ADA' for a key
-- that finds no leg.
CREATE OR REPLACE FUNCTION GetVaTransPostingStatus(p_transid VARCHAR(255)) RETURNS VARCHAR(30)
  READS SQL DATA
  RETURN IF(COALESCE(p_transid, '') = '', 'BELUM POSTING',
            COALESCE((SELECT GetStatusTrans(trans_status) FROM data_tabungan_trans
                       WHERE trans_id = p_transid LIMIT 1), 'TIDAK ADA'))//

-- All money the bank received through virtual accounts: every reported payment that was not
-- withdrawn by the connector (callback_status below 0).
CREATE OR REPLACE FUNCTION GetVaTotalMasuk() RETURNS DECIMAL(18,2)
  READS SQL DATA
  RETURN (SELECT COALESCE(SUM(callback_ammount), 0) FROM va_callback WHERE callback_status >= 0)//

-- All money withdrawn from it, fees included: requests waiting (0), being posted (1) and
-- done (2); a failed request (3) took nothing.
CREATE OR REPLACE FUNCTION GetVaTotalTarik() RETURNS DECIMAL(18,2)
  READS SQL DATA
  RETURN (SELECT COALESCE(SUM(tarik_total), 0) FROM va_tarik WHERE tarik_status IN (0, 1, 2))//

DELIMITER ;
