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

-- The procedure that a connection's first call of a routine with work rows ran, to empty the rows
-- of gone connections, is gone: that clerk paid for other connections' leftovers (see below).
DROP PROCEDURE IF EXISTS olvenix_kerja_sesi;
DROP TABLE IF EXISTS kerja_sesi;

DELIMITER //
-- A connection that closes empties its own work rows (DbConnection::Close), in every work table,
-- one statement a table through its key on sesi (01_core.sql, "Work rows"): written out, so that
-- a close costs a few lookups, not a reading of the server's catalogue (a test holds this list to
-- the work tables on file). Runs with its definer's rights: the login holds no right on the work
-- tables themselves.
CREATE OR REPLACE PROCEDURE olvenix_kerja_tutup()
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  -- a table this opens first after the server started takes this session's room (01_core.sql)
  SET SESSION max_heap_table_size = GREATEST(@@SESSION.max_heap_table_size, 1073741824);
  DELETE k FROM kerja_temp_makan_lajur k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_temp_nasabah_profil k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_temp_spp k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_temp_spp_lajur k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_temp_spp_tagihan k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_temp_tab_lap_bulanan k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_temp_tab_mutasi k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_temp_tabungan_mutasi k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_temp_tagihan k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_tmp_spp_alokasi k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_tmp_spp_alokasi_blok k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_tmp_spp_bayar k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_tmp_spp_item k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_tmp_spp_kunci k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_tmp_spp_lajur k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_tmp_spp_periode k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_tmp_spp_saldo k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE k FROM kerja_tmp_spp_santri k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
  DELETE FROM kerja_trans_rest WHERE sesi = CONNECTION_ID();
END//

-- The rows of connections that ended without closing (a workstation that lost its network, a
-- program that was killed) are emptied by this server's event every five minutes, off every
-- clerk's road: no call of a clerk pays for another connection's leftovers. MEMORY rows are this
-- node's own, so on a cluster the event empties the rows of the node that db/ was applied through;
-- the other nodes hold their copy of the event switched off (SLAVESIDE_DISABLED) and keep such rows,
-- out of every other connection's sight, until they restart. Each work table waits for its lock 2 s at most: a table another session holds is
-- emptied at the next round. A server started without its event scheduler keeps them until it
-- restarts (the work tables are empty after a start); the server's settings switch the scheduler
-- on (README, "The database server").
CREATE OR REPLACE PROCEDURE olvenix_kerja_bersih()
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
  -- a table this opens first after the server started takes this session's room (01_core.sql)
  SET SESSION max_heap_table_size = GREATEST(@@SESSION.max_heap_table_size, 1073741824);
  FOR t IN (SELECT c.table_name AS tbl FROM information_schema.columns c
             WHERE c.table_schema = DATABASE() AND c.table_name LIKE 'kerja\_%' AND c.column_name = 'sesi') DO
    EXECUTE IMMEDIATE CONCAT('SET STATEMENT lock_wait_timeout = 2 FOR DELETE k FROM `', REPLACE(t.tbl, '`', '``'),
                             '` k USE INDEX () WHERE k.sesi NOT IN (SELECT ID FROM information_schema.PROCESSLIST)');
  END FOR;
END//

-- Empties the calling connection's lines of a printout the client writes (temp_tabungan_mutasi, the
-- passbook page; temp_tab_mutasi, the account statement) before it writes them again.
CREATE OR REPLACE PROCEDURE olvenix_kerja_kosong(IN p_view VARCHAR(64))
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  CASE p_view
    WHEN 'temp_tabungan_mutasi' THEN
      DELETE k FROM kerja_temp_tabungan_mutasi k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
    WHEN 'temp_tab_mutasi' THEN
      DELETE k FROM kerja_temp_tab_mutasi k FORCE INDEX (ix_sesi) WHERE k.sesi = CONNECTION_ID();
    ELSE
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Tabel kerja tidak dikenal';
  END CASE;
END//
DELIMITER ;

CREATE OR REPLACE EVENT olvenix_kerja_bersih ON SCHEDULE EVERY 5 MINUTE
  ON COMPLETION PRESERVE ENABLE
  COMMENT 'empties the work rows of connections that ended without closing'
  DO CALL olvenix_kerja_bersih();
