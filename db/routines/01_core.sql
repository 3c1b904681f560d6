-- The server's clock. NOW(), CURDATE(), CURRENT_TIMESTAMP, UTC_TIMESTAMP() and UNIX_TIMESTAMP()
-- give the moment a session sets (SET timestamp), and every clock function, SYSDATE() included,
-- shows the time in the session's time_zone: a session could put the server's rules on any day.
-- Every rule of the server that says today, another day or since reads these instead: SYSDATE()
-- (the moment of the call, which no SET timestamp moves) turned from the session's time zone
-- into the server's own (@@global.time_zone, which only an administrator sets). Within the hour a
-- named zone of the session repeats when its clocks go back, the turn takes one of the two
-- readings; a session on 'SYSTEM' or on an offset reads the server's moment exactly. A routine
-- reads the clock once into a variable and compares with that: a function called in a
-- statement's condition is called again for every row, and no index serves it.
DELIMITER //
CREATE OR REPLACE FUNCTION olvenix_now() RETURNS DATETIME(6)
  NOT DETERMINISTIC NO SQL SQL SECURITY DEFINER
BEGIN
  DECLARE v_now DATETIME(6) DEFAULT CONVERT_TZ(SYSDATE(6), @@session.time_zone, @@global.time_zone);
  -- a rule never reads an unknown moment as "not today"
  IF v_now IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Jam server tidak dapat dibaca';
  END IF;
  RETURN v_now;
END//

-- The server's today (olvenix_now()).
CREATE OR REPLACE FUNCTION olvenix_today() RETURNS DATE
  NOT DETERMINISTIC NO SQL SQL SECURITY DEFINER
  RETURN DATE(olvenix_now())//
DELIMITER ;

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
-- returns at once, doing nothing; the node's turn, set_kerja_giliran, is out of the login's reach,
-- where a named lock any session of the login could take and keep would bar every call), at most one close every 10 s (a call within 10 s of the last
-- close begun on the node does nothing), and a close that never waits. A close of a table waits
-- for the transactions that hold it open, and while it waits every other statement on the table
-- waits behind it; so each table is closed by a statement of its own that takes the table only
-- when nobody holds it (lock_wait_timeout = 0, the server's timeout counts in whole seconds), and
-- the tables that were held are tried again every 20 ms until 1 s after the call began. A clerk
-- thus waits only for the moment a free table takes to close, never for a call waiting on
-- someone else's transaction. The tables not had by then stay as they are, and the call ends
-- with the server's lock-wait error (after closing every table it could).
-- Nothing the calling session sets moves these bounds: the 10 s and the 1 s are read on the
-- server's clock (olvenix_now(), never the session's SET timestamp or time_zone), a close noted
-- at a moment still to come (the server's clock set back since) bars nothing, and the list of
-- tables is read row by row, no session length cutting it; the close is noted only once the call
-- holds that whole list.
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
  DECLARE v_now DATETIME(6);
  DECLARE v_until DATETIME(6);
  DECLARE v_i INT;
  DECLARE v_closed TINYINT;
  DECLARE v_giliran TINYINT DEFAULT 0;
  -- the node's turn (olvenix_giliran_ambil, 00_session.sql), which no session of the login can
  -- take or keep; a call runs about 1 s, so a turn older than 10 s was left by a call stopped
  -- part way (and a close within 10 s is barred anyway)
  CALL olvenix_giliran_ambil('olvenix_reopen_trigger_tables', 10, v_giliran);
  IF v_giliran THEN
    BEGIN
      DECLARE EXIT HANDLER FOR SQLEXCEPTION
      BEGIN
        CALL olvenix_giliran_lepas('olvenix_reopen_trigger_tables');
        RESIGNAL;
      END;
      SET v_now = olvenix_now();
      IF NOT EXISTS (SELECT 1 FROM set_trigger_reopen
                      WHERE reopen_id = 1 AND reopen_time > v_now - INTERVAL 10 SECOND
                        AND reopen_time <= v_now) THEN
        SET v_tables = JSON_ARRAY();
        FOR t IN (SELECT DISTINCT CONCAT('`', REPLACE(event_object_schema, '`', '``'), '`.`',
                                         REPLACE(event_object_table, '`', '``'), '`') AS tbl
                    FROM information_schema.triggers WHERE trigger_schema IN (DATABASE(), 'wenara-pelk')) DO
          SET v_tables = JSON_ARRAY_APPEND(v_tables, '$', t.tbl);
        END FOR;
        SET v_now = olvenix_now();
        REPLACE INTO set_trigger_reopen (reopen_id, reopen_time) VALUES (1, v_now);
        SET v_until = v_now + INTERVAL 1 SECOND;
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
          IF JSON_LENGTH(v_tables) = 0 OR olvenix_now() >= v_until THEN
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
    CALL olvenix_giliran_lepas('olvenix_reopen_trigger_tables');
  END IF;
END//
DELIMITER ;
