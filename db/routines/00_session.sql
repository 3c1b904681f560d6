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
-- Empties one connection's rows in one work table (01_core.sql, "Work rows"), in steps of at most
-- 1,000 rows through the key on sesi, so that no step holds the table for more than a moment: a
-- MEMORY table is locked whole for a statement, and one statement deleting a connection's many rows
-- through that key costs more per row the more rows it takes once other connections' rows stand in
-- the table (50,000 rows beside another connection's 100,000: 8.7 s in one statement, 8 ms a step of
-- 1,000). The rows are counted through the key first, and the last 1,000 or fewer are deleted
-- through it by name: a statement that may not name its key (a DELETE with LIMIT) would walk every
-- slot the table ever filled when few rows stand in it. A table of no row is passed over, and one
-- of a single row deleted from at once, as the table's own count (kept, read at no cost) says: the
-- server reads a table of one row or none whole, every slot it ever filled, whatever key the
-- statement names (some 10 ms after a large fee run). Steps stop once the time p_sampai (the
-- server's clock) has come. p_sisa: the rows of the connection the table still holds (0 when done).
-- Written out table by table (a test holds the list to the work tables on file), so that a call
-- reads no catalogue. Runs with its definer's rights: the login holds no right on the work tables.
CREATE OR REPLACE PROCEDURE olvenix_kerja_hapus_tabel(IN p_sesi BIGINT UNSIGNED, IN p_tabel VARCHAR(64),
                                                      IN p_sampai DATETIME(6), OUT p_sisa BIGINT)
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE v_n BIGINT DEFAULT 0;
  CASE p_tabel
      WHEN 'kerja_temp_makan_lajur' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_temp_makan_lajur;
        IF v_n = 1 THEN
          DELETE FROM kerja_temp_makan_lajur WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_temp_makan_lajur FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_temp_makan_lajur WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_temp_makan_lajur k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_temp_nasabah_profil' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_temp_nasabah_profil;
        IF v_n = 1 THEN
          DELETE FROM kerja_temp_nasabah_profil WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_temp_nasabah_profil FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_temp_nasabah_profil WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_temp_nasabah_profil k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_temp_spp' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_temp_spp;
        IF v_n = 1 THEN
          DELETE FROM kerja_temp_spp WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_temp_spp FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_temp_spp WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_temp_spp k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_temp_spp_lajur' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_temp_spp_lajur;
        IF v_n = 1 THEN
          DELETE FROM kerja_temp_spp_lajur WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_temp_spp_lajur FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_temp_spp_lajur WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_temp_spp_lajur k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_temp_spp_tagihan' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_temp_spp_tagihan;
        IF v_n = 1 THEN
          DELETE FROM kerja_temp_spp_tagihan WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_temp_spp_tagihan FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_temp_spp_tagihan WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_temp_spp_tagihan k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_temp_tab_lap_bulanan' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_temp_tab_lap_bulanan;
        IF v_n = 1 THEN
          DELETE FROM kerja_temp_tab_lap_bulanan WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_temp_tab_lap_bulanan FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_temp_tab_lap_bulanan WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_temp_tab_lap_bulanan k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_temp_tab_mutasi' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_temp_tab_mutasi;
        IF v_n = 1 THEN
          DELETE FROM kerja_temp_tab_mutasi WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_temp_tab_mutasi FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_temp_tab_mutasi WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_temp_tab_mutasi k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_temp_tabungan_mutasi' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_temp_tabungan_mutasi;
        IF v_n = 1 THEN
          DELETE FROM kerja_temp_tabungan_mutasi WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_temp_tabungan_mutasi FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_temp_tabungan_mutasi WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_temp_tabungan_mutasi k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_temp_tagihan' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_temp_tagihan;
        IF v_n = 1 THEN
          DELETE FROM kerja_temp_tagihan WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_temp_tagihan FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_temp_tagihan WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_temp_tagihan k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_tmp_spp_alokasi' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_alokasi;
        IF v_n = 1 THEN
          DELETE FROM kerja_tmp_spp_alokasi WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_alokasi FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_tmp_spp_alokasi WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_tmp_spp_alokasi k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_tmp_spp_alokasi_blok' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_alokasi_blok;
        IF v_n = 1 THEN
          DELETE FROM kerja_tmp_spp_alokasi_blok WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_alokasi_blok FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_tmp_spp_alokasi_blok WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_tmp_spp_alokasi_blok k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_tmp_spp_bayar' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_bayar;
        IF v_n = 1 THEN
          DELETE FROM kerja_tmp_spp_bayar WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_bayar FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_tmp_spp_bayar WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_tmp_spp_bayar k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_tmp_spp_item' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_item;
        IF v_n = 1 THEN
          DELETE FROM kerja_tmp_spp_item WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_item FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_tmp_spp_item WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_tmp_spp_item k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_tmp_spp_kunci' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_kunci;
        IF v_n = 1 THEN
          DELETE FROM kerja_tmp_spp_kunci WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_kunci FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_tmp_spp_kunci WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_tmp_spp_kunci k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_tmp_spp_lajur' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_lajur;
        IF v_n = 1 THEN
          DELETE FROM kerja_tmp_spp_lajur WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_lajur FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_tmp_spp_lajur WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_tmp_spp_lajur k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_tmp_spp_periode' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_periode;
        IF v_n = 1 THEN
          DELETE FROM kerja_tmp_spp_periode WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_periode FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_tmp_spp_periode WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_tmp_spp_periode k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_tmp_spp_saldo' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_saldo;
        IF v_n = 1 THEN
          DELETE FROM kerja_tmp_spp_saldo WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_saldo FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_tmp_spp_saldo WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_tmp_spp_saldo k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_tmp_spp_santri' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_santri;
        IF v_n = 1 THEN
          DELETE FROM kerja_tmp_spp_santri WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_tmp_spp_santri FORCE INDEX (ix_sesi) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_tmp_spp_santri WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_tmp_spp_santri k FORCE INDEX (ix_sesi) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
      WHEN 'kerja_trans_rest' THEN
        SELECT COUNT(*) INTO v_n FROM kerja_trans_rest;
        IF v_n = 1 THEN
          DELETE FROM kerja_trans_rest WHERE sesi = p_sesi;
          SET v_n = 0;
        ELSEIF v_n > 1 THEN
          SELECT COUNT(*) INTO v_n FROM kerja_trans_rest FORCE INDEX (PRIMARY) WHERE sesi = p_sesi;
        END IF;
        WHILE v_n > 1000 AND olvenix_now() < p_sampai DO
          DELETE FROM kerja_trans_rest WHERE sesi = p_sesi LIMIT 1000;
          SET v_n = IF(ROW_COUNT() > 0, v_n - ROW_COUNT(), 0);
        END WHILE;
        IF v_n BETWEEN 1 AND 1000 THEN
          DELETE k FROM kerja_trans_rest k FORCE INDEX (PRIMARY) WHERE k.sesi = p_sesi;
          SET v_n = 0;
        END IF;
  END CASE;
  SET p_sisa = v_n;
END//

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
  FOR t IN (SELECT JSON_UNQUOTE(JSON_EXTRACT(j.list, CONCAT('$[', s.seq, ']'))) AS tbl
              FROM (SELECT JSON_ARRAY(
    'kerja_temp_makan_lajur',
    'kerja_temp_nasabah_profil',
    'kerja_temp_spp',
    'kerja_temp_spp_lajur',
    'kerja_temp_spp_tagihan',
    'kerja_temp_tab_lap_bulanan',
    'kerja_temp_tab_mutasi',
    'kerja_temp_tabungan_mutasi',
    'kerja_temp_tagihan',
    'kerja_tmp_spp_alokasi',
    'kerja_tmp_spp_alokasi_blok',
    'kerja_tmp_spp_bayar',
    'kerja_tmp_spp_item',
    'kerja_tmp_spp_kunci',
    'kerja_tmp_spp_lajur',
    'kerja_tmp_spp_periode',
    'kerja_tmp_spp_saldo',
    'kerja_tmp_spp_santri',
    'kerja_trans_rest') AS list) j
              JOIN seq_0_to_18 s ORDER BY s.seq) DO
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

-- A work table's room (01_core.sql): a table found with less room than 1 GB gives (made by a
-- session that set a small max_heap_table_size and opened it first after the server started) is
-- made again at 1 GB, rows kept, on this node only (its rows are this node's own; the definition
-- is the same on every node). The test is the table's MAX_DATA_LENGTH below 256 MB: every work
-- table made at 1 GB has more (a test holds it), at the server's own 16 MB each has less than
-- 16 MB. A table another session holds at the moment waits for the next round (2 s at most).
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
-- table through the key on sesi), the others are emptied through that key in steps
-- (olvenix_kerja_hapus), and forgotten once empty. A round works for at most 20 s; what it has not
-- reached by then, or found held, waits for the next round. One round at a time on a node.
CREATE OR REPLACE PROCEDURE olvenix_kerja_bersih()
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE v_tunggu BIGINT DEFAULT @@SESSION.lock_wait_timeout;
  DECLARE v_awal BIGINT UNSIGNED;
  DECLARE v_akhir BIGINT UNSIGNED;
  DECLARE v_sesi BIGINT UNSIGNED;
  DECLARE v_sampai DATETIME(6);
  DECLARE v_tuntas TINYINT;
  DECLARE v_n BIGINT;
  IF GET_LOCK('olvenix_kerja_bersih', 0) THEN
    BEGIN
      DECLARE EXIT HANDLER FOR SQLEXCEPTION
      BEGIN
        SET SESSION lock_wait_timeout = v_tunggu;
        DO RELEASE_LOCK('olvenix_kerja_bersih');
        RESIGNAL;
      END;
      SET v_sampai = olvenix_now() + INTERVAL 20 SECOND;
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
      -- which watched connections hold rows: a lookup a table through the key on sesi, only in a
      -- table that holds two rows or more (one of a single row is read once; see above)
      UPDATE set_kerja_pantau SET ada = 0;
      SET v_n = (SELECT COUNT(*) FROM kerja_temp_makan_lajur);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_makan_lajur k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_makan_lajur k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_temp_nasabah_profil);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_nasabah_profil k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_nasabah_profil k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_temp_spp);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_spp k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_spp k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_temp_spp_lajur);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_spp_lajur k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_spp_lajur k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_temp_spp_tagihan);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_spp_tagihan k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_spp_tagihan k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_temp_tab_lap_bulanan);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_tab_lap_bulanan k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_tab_lap_bulanan k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_temp_tab_mutasi);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_tab_mutasi k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_tab_mutasi k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_tabungan_mutasi k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_tabungan_mutasi k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_temp_tagihan);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_tagihan k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_tagihan k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_alokasi);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_alokasi k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_alokasi k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_alokasi_blok);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_alokasi_blok k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_alokasi_blok k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_bayar);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_bayar k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_bayar k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_item);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_item k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_item k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_kunci);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_kunci k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_kunci k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_lajur);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_lajur k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_lajur k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_periode);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_periode k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_periode k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_saldo);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_saldo k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_saldo k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_santri);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_santri k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_santri k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
      END IF;
      SET v_n = (SELECT COUNT(*) FROM kerja_trans_rest);
      IF v_n = 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_trans_rest k LIMIT 1);
      ELSEIF v_n > 1 THEN
        UPDATE set_kerja_pantau p SET p.ada = 1
         WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_trans_rest k FORCE INDEX (PRIMARY) WHERE k.sesi = p.sesi);
      END IF;
      -- ended, and nothing of theirs left: forgotten
      DELETE p FROM set_kerja_pantau p
       WHERE p.ada = 0 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi);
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
      SET SESSION lock_wait_timeout = v_tunggu;
      DO RELEASE_LOCK('olvenix_kerja_bersih');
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

-- The upkeep's event. Made once (an event made again through one node of a cluster would be
-- switched off on the others), its schedule and body set by ALTER, which leaves each node's
-- switch as it is; olvenix_kerja_jaga switches it on for a node where it is off. Its first round
-- comes a minute after this file, once the routines it calls (the later files) are there.
CREATE EVENT IF NOT EXISTS olvenix_kerja_bersih ON SCHEDULE EVERY 1 MINUTE STARTS CURRENT_TIMESTAMP + INTERVAL 1 MINUTE
  ON COMPLETION PRESERVE ENABLE
  COMMENT 'empties the work rows of connections that ended without closing'
  DO CALL olvenix_kerja_bersih();
ALTER EVENT olvenix_kerja_bersih ON SCHEDULE EVERY 1 MINUTE STARTS CURRENT_TIMESTAMP + INTERVAL 1 MINUTE
  COMMENT 'empties the work rows of connections that ended without closing, mends the work tables'' room'
  DO CALL olvenix_kerja_bersih();
