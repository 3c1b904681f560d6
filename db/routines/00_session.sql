-- The session's ground. A temporary table hides the table of the same name from every statement
-- of its session, trigger bodies and definer's-rights routines included, and a session may
-- RENAME any temporary table it holds onto any name, which a cluster replicates onto the real
-- table of that name on the other nodes. So no session of the program holds one: the program's
-- login may make no temporary table, and no routine of the server makes one (their work rows
-- stand in the work tables, db/schema/01_core.sql "Work rows"). The guards and the routines
-- therefore read the real tables without first asking whether the session laid a twin over
-- them: the probes that asked it (by making a temporary table of each name) are gone, and with
-- them their cost on every posting.
DROP PROCEDURE IF EXISTS olvenix_session_check;
DROP FUNCTION IF EXISTS olvenix_session_shadowed;
DROP FUNCTION IF EXISTS olvenix_login_shadowed;

DELIMITER //
-- At the start of every routine that writes work rows: a connection's first such call records
-- it in kerja_sesi and empties, in every work table (each keyed by sesi), the rows of the
-- connections of this server that are gone, so the work tables hold the rows of the connections
-- still open (and of a connection whose id came back after a restart, which its own calls
-- empty). The work tables are found by their key column, so a new one is emptied too. Runs with
-- its definer's rights, which see every connection.
CREATE OR REPLACE PROCEDURE olvenix_kerja_sesi()
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  IF NOT EXISTS (SELECT 1 FROM kerja_sesi WHERE sesi = CONNECTION_ID()) THEN
    FOR t IN (SELECT table_name AS tbl FROM information_schema.columns
               WHERE table_schema = DATABASE() AND table_name LIKE 'kerja\_%' AND column_name = 'sesi') DO
      EXECUTE IMMEDIATE CONCAT('DELETE FROM `', REPLACE(t.tbl, '`', '``'), '` ',
                               'WHERE sesi NOT IN (SELECT ID FROM information_schema.PROCESSLIST)');
    END FOR;
    INSERT IGNORE INTO kerja_sesi (sesi) VALUES (CONNECTION_ID());
  END IF;
END//
DELIMITER ;
