-- Menu caption of a key: the catalogue label, the key itself when the catalogue has none.
CREATE OR REPLACE FUNCTION GetMenuLabel(p_kode VARCHAR(22)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE((SELECT menu_label FROM data_menu_master WHERE menu_kode = p_kode LIMIT 1), p_kode);

-- A node of a Galera cluster can keep an open table whose triggers it never finished reading: a
-- session that opened the table while a write replicated from another node aborted it stopped
-- reading the triggers half way, and the node hands that open table to later sessions, whose
-- statements on it then fail with "... has an error in its body" (1710, 1711) until the table is
-- closed. olvenix_reopen_trigger_tables() closes every table that has triggers on the node it
-- runs on (never replicated), so that the next session reads their triggers again. The program
-- calls it once when a transaction fails so, then runs the transaction again; it runs with its
-- definer's rights (FLUSH), the program's login needs only EXECUTE.
-- While it closes them, every statement on those tables waits, and the close itself waits for
-- the transactions that hold one of them open. What a call may cost the node's clerks is bounded,
-- however often the program's login (or anyone who has its password) calls it: one call at a
-- time on a node (a call while another runs returns at once, doing nothing), a close that waits
-- at most 1 s for open transactions (then gives up with the server's lock-wait error), and at
-- most one close every 10 s (a call within 10 s of the last close begun on the node does nothing).
-- The time the last close began is kept in set_trigger_reopen, one row per node: MEMORY, so never
-- replicated to the other nodes and empty after a restart; the program's login holds no right on
-- it (db/grants.sql).
CREATE TABLE IF NOT EXISTS set_trigger_reopen (
  reopen_id    TINYINT      NOT NULL PRIMARY KEY,
  reopen_time  DATETIME(6)  NOT NULL
) ENGINE=MEMORY;

DELIMITER //
CREATE OR REPLACE PROCEDURE olvenix_reopen_trigger_tables()
  SQL SECURITY DEFINER
BEGIN
  DECLARE v_tables TEXT;
  -- never on a temporary twin of set_trigger_reopen (00_session.sql)
  CALL olvenix_session_check();
  IF GET_LOCK('olvenix_reopen_trigger_tables', 0) THEN
    BEGIN
      DECLARE EXIT HANDLER FOR SQLEXCEPTION
      BEGIN
        DO RELEASE_LOCK('olvenix_reopen_trigger_tables');
        RESIGNAL;
      END;
      IF NOT EXISTS (SELECT 1 FROM set_trigger_reopen
                      WHERE reopen_id = 1 AND reopen_time > NOW(6) - INTERVAL 10 SECOND) THEN
        REPLACE INTO set_trigger_reopen (reopen_id, reopen_time) VALUES (1, NOW(6));
        SELECT GROUP_CONCAT(DISTINCT CONCAT('`', REPLACE(event_object_table, '`', '``'), '`'))
          INTO v_tables
          FROM information_schema.triggers WHERE trigger_schema = DATABASE();
        IF v_tables IS NOT NULL THEN
          EXECUTE IMMEDIATE CONCAT('SET STATEMENT lock_wait_timeout = 1 FOR FLUSH LOCAL TABLES ', v_tables);
        END IF;
      END IF;
    END;
    DO RELEASE_LOCK('olvenix_reopen_trigger_tables');
  END IF;
END//
DELIMITER ;
