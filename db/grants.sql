-- The program's own database login: only what the client needs.
-- The audit tables (log_*) take new rows and are read; their rows are never changed or deleted
-- by the program. MariaDB cannot take one table out of a database-wide grant, so row rights are
-- granted table by table: every table of both databases gets SELECT, INSERT, UPDATE, DELETE,
-- except:
--   log_*                  SELECT, INSERT.
--   data_tabungan_trans    the posted savings legs: SELECT, INSERT and UPDATE of the status, the
--                          two amounts and the alias trail (the fee history's correction of a
--                          transfer pair); never DELETE. The triggers at the end hold, for this
--                          login, what may change: the status only moves forward (0 -> 1 or 9,
--                          1 -> 9; a cancelled leg stays cancelled), and an amount changes only
--                          on the debit side of a transfer's debit leg (code 14) or the credit
--                          side of its credit leg (15), above zero, while the leg is not
--                          cancelled. Accounts, dates and codes never change.
--   data_tagihan_trans     the bill payments: SELECT, INSERT, UPDATE of the status; no DELETE.
--   data_tabungan_master   accounts are closed by their status, never deleted: no DELETE.
--   `wenara-pelk`          the mobile application's users: SELECT, INSERT, UPDATE; no DELETE.
-- Run after the schema (db_load does).
CREATE USER IF NOT EXISTS 'oru-dizurizo'@'localhost' IDENTIFIED BY 'ranumkec3158$$';
GRANT EXECUTE, CREATE TEMPORARY TABLES, LOCK TABLES ON `dizurizo-adm`.* TO 'oru-dizurizo'@'localhost';

DROP PROCEDURE IF EXISTS olvenix_grant_tables;
DELIMITER //
CREATE PROCEDURE olvenix_grant_tables()
BEGIN
  DECLARE done INT DEFAULT 0;
  DECLARE db VARCHAR(64);
  DECLARE tbl VARCHAR(64);
  DECLARE cur CURSOR FOR
    SELECT table_schema, table_name FROM information_schema.tables
     WHERE table_schema IN ('dizurizo-adm', 'wenara-pelk') ORDER BY table_schema, table_name;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;
  BEGIN
    -- Row rights granted database-wide by an earlier version of this file.
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
    REVOKE SELECT, INSERT, UPDATE, DELETE ON `dizurizo-adm`.* FROM 'oru-dizurizo'@'localhost';
  END;
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
    REVOKE SELECT, INSERT, UPDATE, DELETE ON `wenara-pelk`.* FROM 'oru-dizurizo'@'localhost';
  END;
  OPEN cur;
  grant_loop: LOOP
    FETCH cur INTO db, tbl;
    IF done THEN LEAVE grant_loop; END IF;
    IF tbl LIKE 'log\_%' THEN
      BEGIN
        -- A table that was writable before loses its UPDATE and DELETE.
        DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
        SET @olvenix_sql = CONCAT('REVOKE UPDATE, DELETE ON `', REPLACE(db, '`', '``'), '`.`',
                                  REPLACE(tbl, '`', '``'), '` FROM ''oru-dizurizo''@''localhost''');
        PREPARE s FROM @olvenix_sql; EXECUTE s; DEALLOCATE PREPARE s;
      END;
      SET @olvenix_sql = CONCAT('GRANT SELECT, INSERT ON `', REPLACE(db, '`', '``'), '`.`',
                                REPLACE(tbl, '`', '``'), '` TO ''oru-dizurizo''@''localhost''');
    ELSEIF db = 'dizurizo-adm' AND tbl IN ('data_tabungan_trans', 'data_tagihan_trans') THEN
      -- Whole-row rights of an earlier version of this file go, one at a time (a right that is
      -- not held does not stop the other).
      BEGIN
        DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
        SET @olvenix_sql = CONCAT('REVOKE UPDATE ON `', REPLACE(db, '`', '``'), '`.`',
                                  REPLACE(tbl, '`', '``'), '` FROM ''oru-dizurizo''@''localhost''');
        PREPARE s FROM @olvenix_sql; EXECUTE s; DEALLOCATE PREPARE s;
      END;
      BEGIN
        DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
        SET @olvenix_sql = CONCAT('REVOKE DELETE ON `', REPLACE(db, '`', '``'), '`.`',
                                  REPLACE(tbl, '`', '``'), '` FROM ''oru-dizurizo''@''localhost''');
        PREPARE s FROM @olvenix_sql; EXECUTE s; DEALLOCATE PREPARE s;
      END;
      SET @olvenix_sql = CONCAT('GRANT SELECT, INSERT, UPDATE (trans_status',
                                IF(tbl = 'data_tabungan_trans',
                                   ', trans_jumlah_masuk, trans_jumlah_keluar, trans_reg_alias', ''),
                                ') ON `', REPLACE(db, '`', '``'), '`.`',
                                REPLACE(tbl, '`', '``'), '` TO ''oru-dizurizo''@''localhost''');
    ELSEIF db = 'dizurizo-adm' AND tbl = 'data_tabungan_master' THEN
      -- An account is closed or marked deleted by its status, never deleted: its legs and its
      -- stored balance stay with it.
      BEGIN
        DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
        SET @olvenix_sql = CONCAT('REVOKE DELETE ON `', REPLACE(db, '`', '``'), '`.`',
                                  REPLACE(tbl, '`', '``'), '` FROM ''oru-dizurizo''@''localhost''');
        PREPARE s FROM @olvenix_sql; EXECUTE s; DEALLOCATE PREPARE s;
      END;
      SET @olvenix_sql = CONCAT('GRANT SELECT, INSERT, UPDATE ON `', REPLACE(db, '`', '``'), '`.`',
                                REPLACE(tbl, '`', '``'), '` TO ''oru-dizurizo''@''localhost''');
    ELSEIF db = 'wenara-pelk' THEN
      -- The mobile side's users are added and changed here, never deleted.
      BEGIN
        DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
        SET @olvenix_sql = CONCAT('REVOKE DELETE ON `', REPLACE(db, '`', '``'), '`.`',
                                  REPLACE(tbl, '`', '``'), '` FROM ''oru-dizurizo''@''localhost''');
        PREPARE s FROM @olvenix_sql; EXECUTE s; DEALLOCATE PREPARE s;
      END;
      SET @olvenix_sql = CONCAT('GRANT SELECT, INSERT, UPDATE ON `', REPLACE(db, '`', '``'), '`.`',
                                REPLACE(tbl, '`', '``'), '` TO ''oru-dizurizo''@''localhost''');
    ELSE
      SET @olvenix_sql = CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON `', REPLACE(db, '`', '``'), '`.`',
                                REPLACE(tbl, '`', '``'), '` TO ''oru-dizurizo''@''localhost''');
    END IF;
    PREPARE s FROM @olvenix_sql; EXECUTE s; DEALLOCATE PREPARE s;
  END LOOP;
  CLOSE cur;
END //

-- What this login may change on a posted leg (see the head of this file). The server's own
-- routines run for the program are bound too (they run in its session); an administrator's
-- session and the peers' logins are not.
CREATE OR REPLACE TRIGGER data_tabungan_trans_status BEFORE UPDATE ON data_tabungan_trans FOR EACH ROW
BEGIN
  IF SUBSTRING_INDEX(USER(), '@', 1) = 'oru-dizurizo' THEN
    IF NOT (NEW.trans_status <=> OLD.trans_status
            OR (OLD.trans_status = 0 AND NEW.trans_status IN (1, 9))
            OR (OLD.trans_status = 1 AND NEW.trans_status = 9)) THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Status transaksi tidak dapat diubah';
    END IF;
    IF NOT (NEW.trans_jumlah_masuk <=> OLD.trans_jumlah_masuk AND NEW.trans_jumlah_keluar <=> OLD.trans_jumlah_keluar)
       AND NOT (OLD.trans_status <> 9 AND NEW.trans_status <=> OLD.trans_status
                AND ((OLD.trans_kode = '14' AND NEW.trans_jumlah_masuk <=> OLD.trans_jumlah_masuk
                      AND NEW.trans_jumlah_keluar > 0)
                     OR (OLD.trans_kode = '15' AND NEW.trans_jumlah_keluar <=> OLD.trans_jumlah_keluar
                         AND NEW.trans_jumlah_masuk > 0))) THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Jumlah transaksi tidak dapat diubah';
    END IF;
  END IF;
END //
CREATE OR REPLACE TRIGGER data_tagihan_trans_status BEFORE UPDATE ON data_tagihan_trans FOR EACH ROW
BEGIN
  IF NOT (NEW.trans_status <=> OLD.trans_status
          OR (OLD.trans_status = 0 AND NEW.trans_status IN (1, 9))
          OR (OLD.trans_status = 1 AND NEW.trans_status = 9))
     AND SUBSTRING_INDEX(USER(), '@', 1) = 'oru-dizurizo' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Status transaksi tidak dapat diubah';
  END IF;
END //
DELIMITER ;
CALL olvenix_grant_tables();
DROP PROCEDURE olvenix_grant_tables;
FLUSH PRIVILEGES;

-- The soundness reports read the switching system's office register.
GRANT SELECT ON `switch-qor`.data_kantor_master TO 'oru-dizurizo'@'localhost';
