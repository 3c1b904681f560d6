-- Menu caption of a key: the catalogue label, the key itself when the catalogue has none.
CREATE OR REPLACE FUNCTION GetMenuLabel(p_kode VARCHAR(22)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE((SELECT menu_label FROM data_menu_master WHERE menu_kode = p_kode LIMIT 1), p_kode);

-- A node of a Galera cluster can keep an open table whose triggers it never finished reading: a
-- session that opened the table while a write replicated from another node aborted it stopped
-- reading the triggers half way, and the node hands that open table to later sessions, whose
-- statements on it then fail with "... has an error in its body" (1710, 1711) until the table is
-- closed. olvenix_reopen_trigger_tables() closes every table that has triggers (in this database
-- and the mobile users' `wenara-pelk`: nearly every table with a running number has its guards,
-- 40_running_numbers.sql) on the node it runs on (never replicated), so that the next session reads their triggers again. The program
-- calls it once when a transaction fails so, then runs the transaction again; it runs with its
-- definer's rights (FLUSH), the program's login needs only EXECUTE.
-- What a call may cost the node's clerks is bounded, however often the program's login (or anyone
-- who has its password) calls it: one call at a time on a node (a call while another runs
-- returns at once, doing nothing), at most one close every 10 s (a call within 10 s of the last
-- close begun on the node does nothing), and a close that never waits. A close of a table waits
-- for the transactions that hold it open, and while it waits every other statement on the table
-- waits behind it; so each table is closed by a statement of its own that takes the table only
-- when nobody holds it (lock_wait_timeout = 0, the server's timeout counts in whole seconds), and
-- the tables that were held are tried again every 20 ms until 1 s after the call began. A clerk
-- thus waits only for the moment a free table takes to close, never for a call waiting on
-- someone else's transaction. The tables not had by then stay as they are, and the call ends
-- with the server's lock-wait error (after closing every table it could).
CREATE TABLE IF NOT EXISTS set_trigger_reopen (
  reopen_id    TINYINT      NOT NULL PRIMARY KEY,
  reopen_time  DATETIME(6)  NOT NULL
) ENGINE=MEMORY;

DELIMITER //
CREATE OR REPLACE PROCEDURE olvenix_reopen_trigger_tables()
  SQL SECURITY DEFINER
BEGIN
  DECLARE v_tables LONGTEXT;  -- JSON array: the tables with triggers not closed yet, quoted `db`.`table`
  DECLARE v_held LONGTEXT;
  DECLARE v_table VARCHAR(200);
  DECLARE v_until DATETIME(6);
  DECLARE v_i INT;
  DECLARE v_closed TINYINT;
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
        SET v_until = NOW(6) + INTERVAL 1 SECOND;
        SELECT JSON_ARRAYAGG(DISTINCT CONCAT('`', REPLACE(event_object_schema, '`', '``'), '`.`',
                                             REPLACE(event_object_table, '`', '``'), '`')) INTO v_tables
          FROM information_schema.triggers WHERE trigger_schema IN (DATABASE(), 'wenara-pelk');
        rounds: WHILE JSON_LENGTH(v_tables) > 0 DO
          SET v_held = JSON_ARRAY(), v_i = 0;
          WHILE v_i < JSON_LENGTH(v_tables) DO
            SET v_table = JSON_UNQUOTE(JSON_EXTRACT(v_tables, CONCAT('$[', v_i, ']'))), v_closed = 1;
            BEGIN
              DECLARE CONTINUE HANDLER FOR 1205 SET v_closed = 0;
              EXECUTE IMMEDIATE CONCAT('SET STATEMENT lock_wait_timeout = 0 FOR FLUSH LOCAL TABLES ', v_table);
            END;
            IF NOT v_closed THEN
              SET v_held = JSON_ARRAY_APPEND(v_held, '$', v_table);
            END IF;
            SET v_i = v_i + 1;
          END WHILE;
          SET v_tables = v_held;
          IF JSON_LENGTH(v_tables) = 0 OR NOW(6) >= v_until THEN
            LEAVE rounds;
          END IF;
          DO SLEEP(0.02);
        END WHILE;
        IF JSON_LENGTH(v_tables) > 0 THEN
          SIGNAL SQLSTATE 'HY000'
            SET MYSQL_ERRNO = 1205, MESSAGE_TEXT = 'Lock wait timeout exceeded; try restarting transaction';
        END IF;
      END IF;
    END;
    DO RELEASE_LOCK('olvenix_reopen_trigger_tables');
  END IF;
END//
DELIMITER ;
