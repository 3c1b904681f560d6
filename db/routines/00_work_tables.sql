-- Written by scripts/work_tables from the work tables of db/schema (the MEMORY tables kerja_*,
-- db/schema/01_core.sql "Work rows"): run it again after adding, renaming or dropping one, and
-- commit this file (a test fails while a work table on file is missing here). Each routine below
-- holds a block for every work table, so that no call reads the catalogue; all run with their
-- definer's rights (the program's login holds no right on the work tables).
DELIMITER //

-- The work tables, as a JSON list (olvenix_kerja_hapus walks it).
CREATE OR REPLACE FUNCTION olvenix_kerja_daftar() RETURNS TEXT
  DETERMINISTIC NO SQL SQL SECURITY DEFINER
  RETURN '["kerja_temp_makan_lajur", "kerja_temp_nasabah_profil", "kerja_temp_spp", "kerja_temp_spp_lajur", "kerja_temp_spp_tagihan", "kerja_temp_tabungan_mutasi", "kerja_temp_tab_lap_bulanan", "kerja_temp_tab_mutasi", "kerja_temp_tagihan", "kerja_tmp_spp_alokasi", "kerja_tmp_spp_alokasi_blok", "kerja_tmp_spp_bayar", "kerja_tmp_spp_item", "kerja_tmp_spp_kunci", "kerja_tmp_spp_lajur", "kerja_tmp_spp_periode", "kerja_tmp_spp_saldo", "kerja_tmp_spp_santri", "kerja_trans_rest"]'//

-- Empties one connection's rows in one work table, in steps of at most 1,000 rows through the key
-- on sesi, so that no step holds the table for more than a moment: a MEMORY table is locked whole
-- for a statement, and one statement deleting a connection's many rows through that key costs more
-- per row the more rows it takes once other connections' rows stand in the table (50,000 rows
-- beside another connection's 100,000: 8.7 s in one statement, 8 ms a step of 1,000). The rows are
-- counted through the key first, and the last 1,000 or fewer are deleted through it by name: a
-- statement that may not name its key (a DELETE with LIMIT) would walk every slot the table ever
-- filled when few rows stand in it. A table of no row is passed over, and one of a single row
-- deleted from at once, as the table's own count (kept, read at no cost) says: the server reads a
-- table of one row or none whole, every slot it ever filled, whatever key the statement names (some
-- 10 ms after a large fee run). Steps stop once the time p_sampai (the server's clock) has come.
-- p_sisa: the rows of the connection the table still holds (0 when done).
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

-- Which of the connections the upkeep watches (set_kerja_pantau) hold rows: ada = 1 for those
-- found in a work table, by a lookup a table through the key on sesi, only in a table that holds
-- two rows or more (a table of a single row is read once; see above). Each table is looked at by
-- statements of its own under a handler of its own: a table that another session holds longer
-- than the session's lock_wait_timeout (a clerk's long statement) is passed over, with no error,
-- and p_lewat says so (its rows were not looked up); the other tables are looked at all the same.
-- A table of more than 1,000 rows that are all of connections that have ended (a printout's table
-- filled by killed programs, which refuses every clerk's printout of that kind) is emptied here at
-- once, by one statement that takes all its rows and gives their memory back (the engine empties a
-- table whole in a moment, where deleting its rows one by one costs up to some 80 microseconds a row
-- when two connections' rows stand in turn: 560,000 such rows 45 s in steps, 0.1 s whole). The
-- statement empties it only if the table still holds exactly the rows counted for ended
-- connections, read under the statement's own lock: an ended connection writes nothing more and
-- only the upkeep deletes its rows, so any row a live connection wrote since makes the count
-- differ, and the table is left to the steps. Only on a server that keeps no binary log and is no
-- node of a Galera cluster (as scripts/run and scripts/test start theirs): with a binary log, and
-- on a cluster's node whatever sql_log_bin says, the server takes the rows one by one in such a
-- statement, holding the table meanwhile (200,000 such rows: 80 s on a node of scripts/galera).
CREATE OR REPLACE PROCEDURE olvenix_kerja_cari(OUT p_lewat TINYINT)
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE v_n BIGINT;
  DECLARE v_utuh TINYINT DEFAULT (@@GLOBAL.log_bin = 0 AND NOT EXISTS (SELECT 1 FROM information_schema.global_variables
                                                                        WHERE variable_name = 'WSREP_ON'
                                                                          AND variable_value = 'ON'));
  SET p_lewat = 0;
  UPDATE set_kerja_pantau SET ada = 0;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_temp_makan_lajur);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_makan_lajur k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_makan_lajur k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_temp_makan_lajur k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_temp_makan_lajur WHERE (SELECT COUNT(*) FROM kerja_temp_makan_lajur) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_temp_nasabah_profil);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_nasabah_profil k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_nasabah_profil k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_temp_nasabah_profil k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_temp_nasabah_profil WHERE (SELECT COUNT(*) FROM kerja_temp_nasabah_profil) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_temp_spp);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_spp k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_spp k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_temp_spp k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_temp_spp WHERE (SELECT COUNT(*) FROM kerja_temp_spp) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_temp_spp_lajur);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_spp_lajur k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_spp_lajur k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_temp_spp_lajur k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_temp_spp_lajur WHERE (SELECT COUNT(*) FROM kerja_temp_spp_lajur) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_temp_spp_tagihan);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_spp_tagihan k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_spp_tagihan k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_temp_spp_tagihan k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_temp_spp_tagihan WHERE (SELECT COUNT(*) FROM kerja_temp_spp_tagihan) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_tabungan_mutasi k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_tabungan_mutasi k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_temp_tabungan_mutasi k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_temp_tabungan_mutasi WHERE (SELECT COUNT(*) FROM kerja_temp_tabungan_mutasi) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_temp_tab_lap_bulanan);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_tab_lap_bulanan k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_tab_lap_bulanan k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_temp_tab_lap_bulanan k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_temp_tab_lap_bulanan WHERE (SELECT COUNT(*) FROM kerja_temp_tab_lap_bulanan) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_temp_tab_mutasi);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_tab_mutasi k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_tab_mutasi k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_temp_tab_mutasi k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_temp_tab_mutasi WHERE (SELECT COUNT(*) FROM kerja_temp_tab_mutasi) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_temp_tagihan);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_temp_tagihan k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_temp_tagihan k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_temp_tagihan k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_temp_tagihan WHERE (SELECT COUNT(*) FROM kerja_temp_tagihan) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_alokasi);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_alokasi k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_alokasi k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_tmp_spp_alokasi k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_tmp_spp_alokasi WHERE (SELECT COUNT(*) FROM kerja_tmp_spp_alokasi) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_alokasi_blok);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_alokasi_blok k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_alokasi_blok k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_tmp_spp_alokasi_blok k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_tmp_spp_alokasi_blok WHERE (SELECT COUNT(*) FROM kerja_tmp_spp_alokasi_blok) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_bayar);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_bayar k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_bayar k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_tmp_spp_bayar k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_tmp_spp_bayar WHERE (SELECT COUNT(*) FROM kerja_tmp_spp_bayar) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_item);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_item k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_item k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_tmp_spp_item k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_tmp_spp_item WHERE (SELECT COUNT(*) FROM kerja_tmp_spp_item) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_kunci);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_kunci k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_kunci k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_tmp_spp_kunci k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_tmp_spp_kunci WHERE (SELECT COUNT(*) FROM kerja_tmp_spp_kunci) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_lajur);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_lajur k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_lajur k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_tmp_spp_lajur k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_tmp_spp_lajur WHERE (SELECT COUNT(*) FROM kerja_tmp_spp_lajur) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_periode);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_periode k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_periode k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_tmp_spp_periode k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_tmp_spp_periode WHERE (SELECT COUNT(*) FROM kerja_tmp_spp_periode) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_saldo);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_saldo k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_saldo k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_tmp_spp_saldo k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_tmp_spp_saldo WHERE (SELECT COUNT(*) FROM kerja_tmp_spp_saldo) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_tmp_spp_santri);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_tmp_spp_santri k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_tmp_spp_santri k FORCE INDEX (ix_sesi) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_tmp_spp_santri k FORCE INDEX (ix_sesi) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_tmp_spp_santri WHERE (SELECT COUNT(*) FROM kerja_tmp_spp_santri) = v_n;
    END IF;
  END;
  BEGIN
    DECLARE EXIT HANDLER FOR 1205 SET p_lewat = 1;
    SET v_n = (SELECT COUNT(*) FROM kerja_trans_rest);
    IF v_n = 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1 WHERE p.sesi = (SELECT k.sesi FROM kerja_trans_rest k LIMIT 1);
    ELSEIF v_n > 1 THEN
      UPDATE set_kerja_pantau p SET p.ada = 1
       WHERE p.ada = 0 AND EXISTS (SELECT 1 FROM kerja_trans_rest k FORCE INDEX (PRIMARY) WHERE k.sesi = p.sesi);
    END IF;
    IF v_n > 1000 AND v_utuh
       AND (SELECT COUNT(*) FROM set_kerja_pantau p STRAIGHT_JOIN kerja_trans_rest k FORCE INDEX (PRIMARY) ON k.sesi = p.sesi
             WHERE p.ada = 1 AND NOT EXISTS (SELECT 1 FROM set_kerja_hidup h WHERE h.sesi = p.sesi)) = v_n THEN
      DELETE FROM kerja_trans_rest WHERE (SELECT COUNT(*) FROM kerja_trans_rest) = v_n;
    END IF;
  END;
END//
DELIMITER ;
