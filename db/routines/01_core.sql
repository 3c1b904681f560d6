-- Menu caption of a key: the catalogue label, the key itself when the catalogue has none.
CREATE OR REPLACE FUNCTION GetMenuLabel(p_kode VARCHAR(22)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE((SELECT menu_label FROM data_menu_master WHERE menu_kode = p_kode LIMIT 1), p_kode);

-- A node of a Galera cluster can keep an open table whose triggers it never finished reading: a
-- session that opened the table while a write replicated from another node aborted it stopped
-- reading the triggers half way, and the node hands that open table to later sessions, whose
-- statements on it then fail with "... has an error in its body" (1710, 1711) until the table is
-- closed. This closes every table that has triggers on the node it runs on (never replicated),
-- so that the next session reads their triggers again. It waits at most 5 s for sessions that
-- have one of them open. The program calls it once when a transaction fails so, then runs the
-- transaction again; it runs with its definer's rights (FLUSH), the program's login needs only
-- EXECUTE.
DELIMITER //
CREATE OR REPLACE PROCEDURE olvenix_reopen_trigger_tables()
  SQL SECURITY DEFINER
BEGIN
  DECLARE v_tables TEXT;
  SELECT GROUP_CONCAT(DISTINCT CONCAT('`', REPLACE(event_object_table, '`', '``'), '`'))
    INTO v_tables
    FROM information_schema.triggers WHERE trigger_schema = DATABASE();
  IF v_tables IS NOT NULL THEN
    SET @olvenix_flush = CONCAT('SET STATEMENT lock_wait_timeout = 5 FOR FLUSH LOCAL TABLES ', v_tables);
    PREPARE s FROM @olvenix_flush;
    EXECUTE s;
    DEALLOCATE PREPARE s;
  END IF;
END//
DELIMITER ;
