-- Settings and spending limits read inside the card screens' statements.

DELIMITER //

-- The text of an application setting of set_app ("TanggalMigrasi" holds 'yyyy-mm-dd', which the
-- server compares as a date); NULL for an unknown key.
CREATE OR REPLACE FUNCTION GetAppInfo(p_key VARCHAR(50)) RETURNS TEXT
  READS SQL DATA
  RETURN (SELECT app_text FROM set_app WHERE app_case = p_key ORDER BY app_id LIMIT 1)//

DELIMITER ;
