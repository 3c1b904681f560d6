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
-- The node's turn for a work of the server's that runs one at a time there (set_kerja_giliran,
-- db/schema/01_core.sql): taken when nobody holds it, when this connection holds it already, when
-- its holder has ended (no longer in information_schema.PROCESSLIST), or when it was taken more
-- than p_usia seconds ago (longer than the work can run: its holder was stopped part way, where no
-- handler gives it back). Each statement holds the MEMORY table whole, so two connections never
-- both take it. p_dapat: 1 when this connection now holds the turn. The program's login holds no
-- right on the table and no EXECUTE on this procedure, so no session of it can take or keep a turn.
CREATE OR REPLACE PROCEDURE olvenix_giliran_ambil(IN p_nama VARCHAR(64), IN p_usia INT, OUT p_dapat TINYINT)
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE v_now DATETIME(6) DEFAULT olvenix_now();
  INSERT IGNORE INTO set_kerja_giliran (giliran_nama, giliran_sesi, giliran_sejak)
    VALUES (p_nama, CONNECTION_ID(), v_now);
  IF ROW_COUNT() = 0 THEN
    UPDATE set_kerja_giliran
       SET giliran_sesi = CONNECTION_ID(), giliran_sejak = v_now
     WHERE giliran_nama = p_nama
       AND (giliran_sesi = CONNECTION_ID()
            OR giliran_sejak < v_now - INTERVAL p_usia SECOND OR giliran_sejak > v_now
            OR giliran_sesi NOT IN (SELECT ID FROM information_schema.PROCESSLIST));
  END IF;
  SET p_dapat = EXISTS (SELECT 1 FROM set_kerja_giliran WHERE giliran_nama = p_nama AND giliran_sesi = CONNECTION_ID());
END//

-- Gives back the node's turn p_nama when this connection holds it.
CREATE OR REPLACE PROCEDURE olvenix_giliran_lepas(IN p_nama VARCHAR(64))
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
  DELETE FROM set_kerja_giliran WHERE giliran_nama = p_nama AND giliran_sesi = CONNECTION_ID()//

-- The work tables, and what is written out for each of them (db/routines/00_work_tables.sql, made
-- by scripts/work_tables from the kerja_ tables on file; a test fails while one is left out):
--   olvenix_kerja_daftar()      the list of the work tables (JSON)
--   olvenix_kerja_hapus_tabel   one connection's rows of one work table emptied in steps
--   olvenix_kerja_cari          which watched connections hold rows, a work table at a time (and a
--                               table of ended connections' rows only emptied at once)
-- Written out table by table so that no call reads the catalogue.

-- Empties one connection's rows in every work table, a table at a time (olvenix_kerja_hapus_tabel).
-- Each statement waits for its table at most the session's lock_wait_timeout (the callers set it
-- short); a table that stays held, or a step that fails, is passed over, and so is every table once
-- the time p_sampai has come. p_tuntas: 1 when no work table holds the connection's rows any more.
CREATE OR REPLACE PROCEDURE olvenix_kerja_hapus(IN p_sesi BIGINT UNSIGNED, IN p_sampai DATETIME(6),
                                                OUT p_tuntas TINYINT)
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE v_sisa BIGINT;
  DECLARE v_lewat TINYINT DEFAULT 0;
  SET p_tuntas = 0;
  FOR t IN (SELECT j.tbl FROM JSON_TABLE(olvenix_kerja_daftar(), '$[*]' COLUMNS (tbl VARCHAR(64) PATH '$')) j) DO
    IF olvenix_now() >= p_sampai THEN
      SET v_lewat = 1;
    ELSE
      BEGIN
        DECLARE CONTINUE HANDLER FOR SQLEXCEPTION SET v_sisa = 1;
        SET v_sisa = 0;
        CALL olvenix_kerja_hapus_tabel(p_sesi, t.tbl, p_sampai, v_sisa);
        IF v_sisa <> 0 THEN
          SET v_lewat = 1;
        END IF;
      END;
    END IF;
  END FOR;
  SET p_tuntas = (v_lewat = 0);
END//

-- What a routine runs where it starts, to empty its connection's earlier rows of a work table.
CREATE OR REPLACE PROCEDURE olvenix_kerja_kosongkan(IN p_tabel VARCHAR(64))
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE v_sisa BIGINT;
  CALL olvenix_kerja_hapus_tabel(CONNECTION_ID(), p_tabel, '9999-12-31', v_sisa);
END//

-- A connection that closes empties its own work rows (DbConnection::Close), within about 2 s: a
-- table another session holds the while is left, and the upkeep below empties it once the
-- connection has ended. Ending never waits long for anybody.
CREATE OR REPLACE PROCEDURE olvenix_kerja_tutup()
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE v_tunggu BIGINT DEFAULT @@SESSION.lock_wait_timeout;
  DECLARE v_tuntas TINYINT;
  -- a table this opens first after the server started takes this session's room (01_core.sql)
  SET SESSION max_heap_table_size = GREATEST(@@SESSION.max_heap_table_size, 1073741824);
  SET SESSION lock_wait_timeout = 1;
  CALL olvenix_kerja_hapus(CONNECTION_ID(), olvenix_now() + INTERVAL 2 SECOND, v_tuntas);
  SET SESSION lock_wait_timeout = v_tunggu;
END//

-- A work table's room (01_core.sql), and the cancel's table's (below): a work table found with
-- less room than 1 GB gives (made by a session that set a small max_heap_table_size and opened it
-- first after the server started) is made again at 1 GB, rows kept, on this node only (its rows
-- are this node's own; the definition is the same on every node). The test is the table's
-- MAX_DATA_LENGTH below 256 MB: every work table made at 1 GB has more (a test holds it), at the
-- server's own 16 MB each has less than 16 MB. A table another session holds at the moment waits for the next round (2 s at most).
CREATE OR REPLACE PROCEDURE olvenix_kerja_ruang()
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
  SET SESSION max_heap_table_size = GREATEST(@@SESSION.max_heap_table_size, 1073741824);
  -- reading MAX_DATA_LENGTH opens each table: one opened first here takes this session's room.
  -- The node-only switch and the short wait hold for the one statement (SET STATEMENT): nothing of
  -- the calling session (a clerk's, at sign-in) is left changed, whatever stops the statement.
  FOR t IN (SELECT table_name AS tbl FROM information_schema.tables
             WHERE table_schema = DATABASE() AND table_name LIKE 'kerja\_%' AND engine = 'MEMORY'
               AND max_data_length < 268435456) DO
    EXECUTE IMMEDIATE CONCAT('SET STATEMENT wsrep_on = OFF, lock_wait_timeout = 2 FOR ALTER TABLE `',
                             REPLACE(t.tbl, '`', '``'), '` ENGINE = MEMORY');
  END FOR;
  -- The cancel's table (set_batal_sesi, 12_cancel.sql) takes its room the same way, from the
  -- session that opens it first after a start: a row a connection that may be cancelled, about
  -- 0.5 KB each, so 16 KB held 29 and the 30th connection could not be cancelled. Made again with
  -- 16 MB (some 30,000 connections, a hundred times the project's max_connections) where it has
  -- less than half of that, on this node only; its rows are kept.
  IF EXISTS (SELECT 1 FROM information_schema.tables
              WHERE table_schema = DATABASE() AND table_name = 'set_batal_sesi' AND engine = 'MEMORY'
                AND max_data_length < 8388608) THEN
    SET STATEMENT wsrep_on = OFF, lock_wait_timeout = 2, max_heap_table_size = 16777216
      FOR ALTER TABLE set_batal_sesi ENGINE = MEMORY;
  END IF;
END//


-- The upkeep of the work rows, run by the server's event olvenix_kerja_bersih every minute on
-- every node (and callable by the database's root): empties the rows of connections that ended
-- without closing (a workstation that lost its network, a program that was killed), off every
-- clerk's road, and mends a work table's room (olvenix_kerja_ruang).
-- It finds them without reading any work table whole: it watches every connection it has seen
-- begin (set_kerja_pantau; the connections begun since its last round are those numbered above
-- set_kerja_rawat up to the highest number alive, its own session's among them: a node numbers
-- its connections upwards, and each round of the event runs in a session of its own, newer than
-- every connection before it; a round called by hand from an older session leaves the newer
-- ended ones to the next round), and a watched connection no longer
-- in information_schema.PROCESSLIST has ended: one holding no rows is forgotten (a lookup a work
-- table through the key on sesi, olvenix_kerja_cari), the others are emptied through that key in
-- steps (olvenix_kerja_hapus), and forgotten once empty.
-- A round works on while rows of ended connections remain, for at most 50 s (the next round of the
-- event comes at the minute), so a filled table goes in a round or a few rather than in one 20 s
-- stretch a minute; every step still holds its table for a moment only. What it has not reached
-- by then waits for the next round. A table another session holds (a clerk's long statement) is
-- passed over, at the look-up and at the steps alike, after waiting 1 s: the round goes on with
-- the others, no error; the connections whose rows it may hold stay watched for the next round.
-- One round at a time on a node: the node's turn (olvenix_giliran_ambil), which no session of
-- the program's login can take or keep; a round that finds another running returns at once.
CREATE OR REPLACE PROCEDURE olvenix_kerja_bersih()
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE v_tunggu BIGINT DEFAULT @@SESSION.lock_wait_timeout;
  DECLARE v_awal BIGINT UNSIGNED;
  DECLARE v_akhir BIGINT UNSIGNED;
  DECLARE v_sesi BIGINT UNSIGNED;
  DECLARE v_sampai DATETIME(6);
  DECLARE v_tuntas TINYINT;
  DECLARE v_lewat TINYINT DEFAULT 0;
  DECLARE v_giliran TINYINT DEFAULT 0;
  -- a round runs at most about a minute (its 50 s, the rooms' and the look-up's waits): a turn
  -- older than 5 minutes was left by a round stopped part way
  CALL olvenix_giliran_ambil('olvenix_kerja_bersih', 300, v_giliran);
  IF v_giliran THEN
    BEGIN
      DECLARE EXIT HANDLER FOR SQLEXCEPTION
      BEGIN
        SET SESSION lock_wait_timeout = v_tunggu;
        CALL olvenix_giliran_lepas('olvenix_kerja_bersih');
        RESIGNAL;
      END;
      SET v_sampai = olvenix_now() + INTERVAL 50 SECOND;
      CALL olvenix_kerja_ruang();
      SET SESSION lock_wait_timeout = 1;
      DELETE FROM set_kerja_hidup;
      INSERT IGNORE INTO set_kerja_hidup (sesi) SELECT ID FROM information_schema.PROCESSLIST;
      SET v_akhir = (SELECT MAX(sesi) FROM set_kerja_hidup);
      SET v_awal = COALESCE((SELECT rawat_akhir FROM set_kerja_rawat WHERE rawat_id = 1), 0);
      IF v_akhir > v_awal THEN
        INSERT IGNORE INTO set_kerja_pantau (sesi)
          SELECT seq FROM seq_1_to_18446744073709551614 WHERE seq > v_awal AND seq <= v_akhir;
        REPLACE INTO set_kerja_rawat (rawat_id, rawat_akhir) VALUES (1, v_akhir);
      END IF;
      -- which watched connections hold rows (a table held meanwhile is passed over: v_lewat)
      CALL olvenix_kerja_cari(v_lewat);
      -- ended, and nothing of theirs left: forgotten; not in a round that passed a table over,
      -- whose rows of theirs were not looked up
      IF NOT v_lewat THEN
        DELETE p FROM set_kerja_pantau p
         WHERE p.ada = 0 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi);
      END IF;
      -- ended with rows: emptied in steps
      SET v_sesi = 0;
      langkah: LOOP
        SET v_sesi = (SELECT MIN(p.sesi) FROM set_kerja_pantau p
                       WHERE p.sesi > v_sesi AND p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi));
        IF v_sesi IS NULL OR olvenix_now() >= v_sampai THEN
          LEAVE langkah;
        END IF;
        CALL olvenix_kerja_hapus(v_sesi, v_sampai, v_tuntas);
        IF v_tuntas THEN
          DELETE FROM set_kerja_pantau WHERE sesi = v_sesi;
        END IF;
      END LOOP;
      -- entries' keys older than 400 days (olvenix_entri_bersih): their outcome has long been known
      -- (olvenix_entri_bersih: a held row is passed over, no posting waits for it)
      BEGIN
        DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
        CALL olvenix_entri_bersih();
      END;
      SET SESSION lock_wait_timeout = v_tunggu;
      CALL olvenix_giliran_lepas('olvenix_kerja_bersih');
    END;
  END IF;
END//


-- What the program asks of its node when a clerk signs in (the login's EXECUTE): the upkeep's
-- event runs here, and the work tables have their room. A cluster makes an event that was made
-- or altered through another node SLAVESIDE_DISABLED on this one (only the node that ran the
-- statement would run it), so the event is switched on for this node alone; then the rooms are
-- looked at (olvenix_kerja_ruang). Costs a look at the catalogue when all is as it should be.
CREATE OR REPLACE PROCEDURE olvenix_kerja_jaga()
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  IF EXISTS (SELECT 1 FROM information_schema.events
              WHERE event_schema = DATABASE() AND event_name = 'olvenix_kerja_bersih' AND status <> 'ENABLED') THEN
    -- this node only, for this one statement: the clerk's session keeps replicating its writes
    SET STATEMENT wsrep_on = OFF, lock_wait_timeout = 2 FOR ALTER EVENT olvenix_kerja_bersih ENABLE;
  END IF;
  CALL olvenix_kerja_ruang();
END//

-- Empties the calling connection's lines of a printout the client writes (temp_tabungan_mutasi, the
-- passbook page; temp_tab_mutasi, the account statement) before it writes them again.
CREATE OR REPLACE PROCEDURE olvenix_kerja_kosong(IN p_view VARCHAR(64))
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  CASE p_view
    WHEN 'temp_tabungan_mutasi' THEN
      CALL olvenix_kerja_kosongkan('kerja_temp_tabungan_mutasi');
    WHEN 'temp_tab_mutasi' THEN
      CALL olvenix_kerja_kosongkan('kerja_temp_tab_mutasi');
    ELSE
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Tabel kerja tidak dikenal';
  END CASE;
END//
DELIMITER ;

-- The upkeep's event, every minute. Made once: an event made or altered through one node of a
-- cluster is switched off (SLAVESIDE_DISABLED) on the others, since the statement reaches them
-- replicated. So applying db/ again changes it only where it differs from what is written here
-- (an older schedule or comment is altered, an older body made again), and otherwise leaves it,
-- and every node's switch, as it is: no statement about the event reaches the other nodes then.
-- Where it is made or changed, the other nodes' event is off until olvenix_kerja_jaga switches it
-- on for a node (a clerk's sign-in there; scripts/galera; README, applying db/ to a cluster). Its
-- first round comes a minute after this file, once the routines it calls (the later files) are
-- there.
DELIMITER //
BEGIN NOT ATOMIC
  -- a body of an earlier form: made again below (an event's body is set only where it is made)
  IF EXISTS (SELECT 1 FROM information_schema.events
              WHERE event_schema = DATABASE() AND event_name = 'olvenix_kerja_bersih'
                AND event_definition <> 'CALL olvenix_kerja_bersih()') THEN
    DROP EVENT olvenix_kerja_bersih;
  END IF;
  IF EXISTS (SELECT 1 FROM information_schema.events
              WHERE event_schema = DATABASE() AND event_name = 'olvenix_kerja_bersih'
                AND NOT (event_type = 'RECURRING' AND interval_value = '1' AND interval_field = 'MINUTE'
                         AND on_completion = 'PRESERVE'
                         AND event_comment = 'empties ended connections'' work rows, mends work tables'' room')) THEN
    ALTER EVENT olvenix_kerja_bersih ON SCHEDULE EVERY 1 MINUTE STARTS CURRENT_TIMESTAMP + INTERVAL 1 MINUTE
      ON COMPLETION PRESERVE
      COMMENT 'empties ended connections'' work rows, mends work tables'' room';
  END IF;
END//
DELIMITER ;
CREATE EVENT IF NOT EXISTS olvenix_kerja_bersih ON SCHEDULE EVERY 1 MINUTE STARTS CURRENT_TIMESTAMP + INTERVAL 1 MINUTE
  ON COMPLETION PRESERVE ENABLE
  COMMENT 'empties ended connections'' work rows, mends work tables'' room'
  DO CALL olvenix_kerja_bersih();
