-- Virtual-account lookups shown by the request list.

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

DELIMITER ;
