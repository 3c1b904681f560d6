-- The program's own database login: only what the client sends. Its password sits in every
-- workstation's settings file, so a right it holds is a right anyone at a workstation holds:
-- each table gets the statements the program sends to it, and no more.
-- MariaDB cannot take one table out of a database-wide grant, so row rights are granted table
-- by table. Every table of both databases gets SELECT, INSERT, UPDATE, DELETE, except:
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
--   data_tagihan_bayar     the register bills' payments: SELECT, INSERT, UPDATE of the status
--                          (forward only, 0 -> 1 or 9, 1 -> 9: a cancelled payment stays
--                          cancelled); no DELETE.
--   data_tagihan_master    the master bills: SELECT, INSERT; never changed or deleted.
--   data_aba_trans         the import's placement rows: SELECT, INSERT, UPDATE of the status
--                          (0 or 1 -> 9, voided with its payment); no DELETE.
--   va_callback            the payments the bank's connector reported (the connector's own
--                          login writes them): SELECT and UPDATE of the status, only to 0 (a
--                          re-post asked of the connector), and only where the history's
--                          "Re-Post" asks it: a payment of the server's today, on a row the
--                          connector has neither withdrawn (-1) nor found not valid (3), whose
--                          posting does not stand and that the workbook import does not hold
--                          (VaImportHolds). Never added or deleted, never changed in amount or
--                          posting key.
--   data_trans_beasiswa    the scholarship recipients: SELECT, INSERT, DELETE and UPDATE of the
--                          columns the editor and the run write. A row is added new (status 0)
--                          and moves 0 -> 1 (posted) or 0 -> 9 (deleted), or 1 -> 9 once no leg
--                          of its chain counts (every leg cancelled); a posted or deleted row is
--                          never set back and its period, account and amounts never change; a
--                          posted row, or one whose chain still counts, is never deleted.
--   data_tabungan_master   accounts are closed by their status, never deleted: no DELETE.
--   `wenara-pelk`          the mobile application's users: SELECT, INSERT, UPDATE; no DELETE.
--   set_program_login      the login this file was applied for (below): no right at all.
-- Each table first loses every right an earlier version of this file gave it (whole-row and
-- column rights alike), then gets its own: a database loaded by an earlier version ends with
-- exactly these.
-- Run after the schema and the routines (db_load does).
--
-- The login is named in one place, the line below: its name and host, and the password it is
-- created with. A site that runs the program under a login of its own creates that login first,
-- with a password of its own, then applies this file with @olvenix_login and @olvenix_host set
-- (README, "What the system does not do"); the shipped login, whose password stands here and in
-- every workstation's settings, is then dropped. The login applied is kept in set_program_login,
-- which olvenix_program_login() reads for the triggers below and for the server's routines
-- (VaCallbackPost): a later run of this file without the two variables (db_load after an update)
-- keeps that login and never brings the shipped one back.
SET @olvenix_shipped_user = 'oru-dizurizo', @olvenix_shipped_host = 'localhost', @olvenix_shipped_password = 'ranumkec3158$$';

-- One row: the program's login as last applied. No login but root's reads or writes it.
CREATE TABLE IF NOT EXISTS set_program_login (
  login_id    TINYINT       NOT NULL DEFAULT 1 PRIMARY KEY,
  login_user  VARCHAR(80)   NOT NULL,
  login_host  VARCHAR(255)  NOT NULL,
  CONSTRAINT set_program_login_one CHECK (login_id = 1)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

DROP PROCEDURE IF EXISTS olvenix_grant_tables;
DROP PROCEDURE IF EXISTS olvenix_apply_login;
DROP PROCEDURE IF EXISTS olvenix_exec;
DELIMITER //
-- Runs one statement built here (grants, revokes, users); with `may_fail`, a failure is no
-- failure (a right revoked that was never held).
CREATE PROCEDURE olvenix_exec(IN stmt TEXT, IN may_fail BOOLEAN)
BEGIN
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF NOT may_fail THEN
      RESIGNAL;
    END IF;
  END;
  SET @olvenix_sql = stmt;
  PREPARE s FROM @olvenix_sql;
  EXECUTE s;
  DEALLOCATE PREPARE s;
END //
-- Every table of both databases gets its rights, for `account` ('user'@'host', quoted); with
-- `grant_rights` false, it only loses them.
CREATE PROCEDURE olvenix_grant_tables(IN account TEXT, IN grant_rights BOOLEAN)
BEGIN
  DECLARE done INT DEFAULT 0;
  DECLARE db VARCHAR(64);
  DECLARE tbl VARCHAR(64);
  DECLARE rights TEXT;
  DECLARE target TEXT;
  DECLARE cur CURSOR FOR
    SELECT table_schema, table_name FROM information_schema.tables
     WHERE table_schema IN ('dizurizo-adm', 'wenara-pelk') ORDER BY table_schema, table_name;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;
  -- row rights granted database-wide by an earlier version of this file
  CALL olvenix_exec(CONCAT('REVOKE SELECT, INSERT, UPDATE, DELETE ON `dizurizo-adm`.* FROM ', account), TRUE);
  CALL olvenix_exec(CONCAT('REVOKE SELECT, INSERT, UPDATE, DELETE ON `wenara-pelk`.* FROM ', account), TRUE);
  OPEN cur;
  grant_loop: LOOP
    FETCH cur INTO db, tbl;
    IF done THEN LEAVE grant_loop; END IF;
    SET target = CONCAT('`', REPLACE(db, '`', '``'), '`.`', REPLACE(tbl, '`', '``'), '`');
    SET rights = CASE
      WHEN db = 'dizurizo-adm' AND tbl = 'set_program_login' THEN NULL
      WHEN tbl LIKE 'log\_%' THEN 'SELECT, INSERT'
      WHEN db = 'wenara-pelk' THEN 'SELECT, INSERT, UPDATE'
      WHEN tbl = 'data_tabungan_trans' THEN
        'SELECT, INSERT, UPDATE (trans_status, trans_jumlah_masuk, trans_jumlah_keluar, trans_reg_alias)'
      WHEN tbl = 'data_tagihan_trans' THEN 'SELECT, INSERT, UPDATE (trans_status)'
      WHEN tbl = 'data_tagihan_bayar' THEN 'SELECT, INSERT, UPDATE (bayar_status)'
      WHEN tbl = 'data_tagihan_master' THEN 'SELECT, INSERT'
      WHEN tbl = 'data_aba_trans' THEN 'SELECT, INSERT, UPDATE (trans_status)'
      WHEN tbl = 'va_callback' THEN 'SELECT, UPDATE (callback_status)'
      WHEN tbl = 'data_trans_beasiswa' THEN
        CONCAT('SELECT, INSERT, DELETE, UPDATE (beasiswa_periode, beasiswa_rekening, beasiswa_nama, ',
               'beasiswa_kelas, beasiswa_rek_sumber, beasiswa_rek_sekolah, beasiswa_rek_makan, ',
               'beasiswa_rek_cashout, beasiswa_bayar_sumber, beasiswa_bayar_sekolah, beasiswa_bayar_makan, ',
               'beasiswa_bayar_cashout, beasiswa_status, beasiswa_upd_alias, beasiswa_upd_date)')
      WHEN tbl = 'data_tabungan_master' THEN 'SELECT, INSERT, UPDATE'
      ELSE 'SELECT, INSERT, UPDATE, DELETE'
    END;
    CALL olvenix_exec(CONCAT('REVOKE ALL PRIVILEGES ON ', target, ' FROM ', account), TRUE);  -- none held is no failure
    IF rights IS NOT NULL AND grant_rights THEN
      CALL olvenix_exec(CONCAT('GRANT ', rights, ' ON ', target, ' TO ', account), FALSE);
    END IF;
  END LOOP;
  CLOSE cur;
END //

-- The login to apply: the one the caller names (@olvenix_login, and @olvenix_host or localhost),
-- else the one applied last (by this file or an earlier version of it), else the shipped one.
-- The shipped login is created when missing; any other must exist already (this file never gives
-- a login a password of its own). Once the applied login is not the shipped one, the shipped
-- login is dropped; a login applied before and now replaced loses every right this file gave it.
-- Each is said in a line of output.
CREATE PROCEDURE olvenix_apply_login()
BEGIN
  DECLARE v_user, v_prev_user VARCHAR(80);
  DECLARE v_host, v_prev_host VARCHAR(255);
  DECLARE v_account, v_shipped, v_prev TEXT;
  DECLARE v_is_shipped BOOLEAN;
  SET v_shipped = CONCAT(QUOTE(@olvenix_shipped_user), '@', QUOTE(@olvenix_shipped_host));
  SET v_prev_user = (SELECT login_user FROM set_program_login WHERE login_id = 1),
      v_prev_host = (SELECT login_host FROM set_program_login WHERE login_id = 1);
  IF v_prev_user IS NULL THEN
    -- A server an earlier version of this file was applied to, perhaps in a copy with a site's
    -- login written in: that login is the one its olvenix_program_login() returned, on the host
    -- its savings legs were granted to.
    SET v_prev_user = (SELECT SUBSTRING_INDEX(SUBSTRING_INDEX(routine_definition, '''', 2), '''', -1)
                         FROM information_schema.routines
                        WHERE routine_schema = DATABASE() AND routine_name = 'olvenix_program_login'
                          AND routine_definition REGEXP '^[[:space:]]*RETURN[[:space:]]+''[^'']+''[[:space:]]*$');
    SET v_prev_host = (SELECT MIN(Host) FROM mysql.tables_priv
                        WHERE User = v_prev_user AND Db = DATABASE() AND Table_name = 'data_tabungan_trans');
    IF v_prev_host IS NULL THEN
      SET v_prev_user = NULL;
    END IF;
  END IF;
  IF COALESCE(@olvenix_login, '') <> '' THEN
    SET v_user = @olvenix_login, v_host = COALESCE(NULLIF(@olvenix_host, ''), 'localhost');
  ELSEIF v_prev_user IS NOT NULL THEN
    SET v_user = v_prev_user, v_host = v_prev_host;
  ELSE
    SET v_user = @olvenix_shipped_user, v_host = @olvenix_shipped_host;
  END IF;
  SET v_account = CONCAT(QUOTE(v_user), '@', QUOTE(v_host));
  SET v_is_shipped = (v_user = @olvenix_shipped_user AND v_host = @olvenix_shipped_host);
  IF v_is_shipped THEN
    CALL olvenix_exec(CONCAT('CREATE USER IF NOT EXISTS ', v_shipped, ' IDENTIFIED BY ', QUOTE(@olvenix_shipped_password)), FALSE);
  ELSEIF NOT EXISTS (SELECT 1 FROM mysql.user WHERE User = v_user AND Host = v_host) THEN
    SET @olvenix_sql = CONCAT('The login ', v_account, ' does not exist: create it first with a password of its own ',
                              '(CREATE USER ', v_account, ' IDENTIFIED BY ...), then apply the grants again');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = @olvenix_sql;
  END IF;
  INSERT INTO set_program_login (login_id, login_user, login_host) VALUES (1, v_user, v_host)
    ON DUPLICATE KEY UPDATE login_user = VALUES(login_user), login_host = VALUES(login_host);

  CALL olvenix_exec(CONCAT('GRANT EXECUTE, CREATE TEMPORARY TABLES, LOCK TABLES ON `dizurizo-adm`.* TO ', v_account), FALSE);
  CALL olvenix_grant_tables(v_account, TRUE);
  -- The soundness reports read the switching system's office register.
  CALL olvenix_exec(CONCAT('GRANT SELECT ON `switch-qor`.data_kantor_master TO ', v_account), FALSE);

  IF NOT v_is_shipped THEN
    IF EXISTS (SELECT 1 FROM mysql.user WHERE User = @olvenix_shipped_user AND Host = @olvenix_shipped_host) THEN
      CALL olvenix_exec(CONCAT('DROP USER IF EXISTS ', v_shipped), FALSE);
      SELECT CONCAT('The shipped login ', v_shipped, ' was dropped: the program''s login is ', v_account, '.')
          AS olvenix_grants;
    END IF;
  END IF;
  IF v_prev_user IS NOT NULL AND NOT (v_prev_user = v_user AND v_prev_host = v_host)
     AND NOT (v_prev_user = @olvenix_shipped_user AND v_prev_host = @olvenix_shipped_host)
     AND EXISTS (SELECT 1 FROM mysql.user WHERE User = v_prev_user AND Host = v_prev_host) THEN
    SET v_prev = CONCAT(QUOTE(v_prev_user), '@', QUOTE(v_prev_host));
    CALL olvenix_grant_tables(v_prev, FALSE);
    CALL olvenix_exec(CONCAT('REVOKE EXECUTE, CREATE TEMPORARY TABLES, LOCK TABLES ON `dizurizo-adm`.* FROM ', v_prev), TRUE);
    CALL olvenix_exec(CONCAT('REVOKE SELECT ON `switch-qor`.data_kantor_master FROM ', v_prev), TRUE);
    SELECT CONCAT('The login applied before, ', v_prev, ', lost the program''s rights: the program''s login is ',
                  v_account, '.') AS olvenix_grants;
  END IF;
END //
DELIMITER ;
CALL olvenix_apply_login();
DROP PROCEDURE olvenix_apply_login;
DROP PROCEDURE olvenix_grant_tables;
DROP PROCEDURE olvenix_exec;
FLUSH PRIVILEGES;

-- The program's login, for the triggers below and for the server's routines that must refuse it
-- (VaCallbackPost): the one applied above. Should its row ever be lost, every session is held to
-- the program's rules until the grants are applied again: a guard never lapses silently.
CREATE OR REPLACE FUNCTION olvenix_program_login() RETURNS VARCHAR(80) CHARSET utf8mb4
  NOT DETERMINISTIC READS SQL DATA SQL SECURITY DEFINER
  RETURN COALESCE((SELECT login_user FROM set_program_login WHERE login_id = 1), SUBSTRING_INDEX(USER(), '@', 1));

-- The triggers hold, for the program's login, what may change; the server's own routines run for
-- it are bound too (they run in its session); an administrator's session and the peers' logins
-- are not. Each asks first whether the change is one the program makes, and only then whose
-- session it is. A change is refused unless it is plainly allowed: a NULL new value never passes
-- (a session without strict mode would store the column's 0).
DELIMITER //
-- What this login may change on a posted leg (see the head of this file).
CREATE OR REPLACE TRIGGER data_tabungan_trans_status BEFORE UPDATE ON data_tabungan_trans FOR EACH ROW
BEGIN
  IF (NEW.trans_status <=> OLD.trans_status
      OR (OLD.trans_status = 0 AND NEW.trans_status IN (1, 9))
      OR (OLD.trans_status = 1 AND NEW.trans_status = 9)) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) = olvenix_program_login() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Status transaksi tidak dapat diubah';
  END IF;
  IF ((NEW.trans_jumlah_masuk <=> OLD.trans_jumlah_masuk AND NEW.trans_jumlah_keluar <=> OLD.trans_jumlah_keluar)
      OR (OLD.trans_status <> 9 AND NEW.trans_status <=> OLD.trans_status
          AND ((OLD.trans_kode = '14' AND NEW.trans_jumlah_masuk <=> OLD.trans_jumlah_masuk
                AND NEW.trans_jumlah_keluar > 0)
               OR (OLD.trans_kode = '15' AND NEW.trans_jumlah_keluar <=> OLD.trans_jumlah_keluar
                   AND NEW.trans_jumlah_masuk > 0)))) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) = olvenix_program_login() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Jumlah transaksi tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER data_tagihan_trans_status BEFORE UPDATE ON data_tagihan_trans FOR EACH ROW
BEGIN
  IF (NEW.trans_status <=> OLD.trans_status
      OR (OLD.trans_status = 0 AND NEW.trans_status IN (1, 9))
      OR (OLD.trans_status = 1 AND NEW.trans_status = 9)) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) = olvenix_program_login() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Status transaksi tidak dapat diubah';
  END IF;
END //
-- The register bills' payments: a payment is cancelled, never revived.
CREATE OR REPLACE TRIGGER data_tagihan_bayar_status BEFORE UPDATE ON data_tagihan_bayar FOR EACH ROW
BEGIN
  IF (NEW.bayar_status <=> OLD.bayar_status
      OR (OLD.bayar_status = 0 AND NEW.bayar_status IN (1, 9))
      OR (OLD.bayar_status = 1 AND NEW.bayar_status = 9)) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) = olvenix_program_login() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Status pembayaran tagihan tidak dapat diubah';
  END IF;
END //
-- The import's placement rows: voided with their payment, never revived.
CREATE OR REPLACE TRIGGER data_aba_trans_status BEFORE UPDATE ON data_aba_trans FOR EACH ROW
BEGIN
  IF (NEW.trans_status <=> OLD.trans_status OR (OLD.trans_status IN (0, 1) AND NEW.trans_status = 9)) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) = olvenix_program_login() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Status penempatan tidak dapat diubah';
  END IF;
END //
-- The bank's payments: the program only asks the connector to post one (again), as the
-- history's "Re-Post" asks it (VaHistoryService::repost): never one the connector withdrew or
-- found not valid (3), one of another day, one whose posting stands, nor one the workbook
-- import posted.
CREATE OR REPLACE TRIGGER va_callback_status BEFORE UPDATE ON va_callback FOR EACH ROW
BEGIN
  IF NOT (NEW.callback_status <=> OLD.callback_status)
     AND SUBSTRING_INDEX(USER(), '@', 1) = olvenix_program_login()
     AND (NEW.callback_status = 0 AND OLD.callback_status >= 0 AND OLD.callback_status <> 3
          AND OLD.callback_tanggal <=> CURDATE()
          AND NOT EXISTS (SELECT 1 FROM data_tabungan_trans t WHERE OLD.callback_transid <> ''
                          AND t.trans_id = OLD.callback_transid AND t.trans_status <> 9)
          AND VaImportHolds(OLD.callback_id, OLD.callback_va, OLD.callback_time, OLD.callback_ammount) <= 0)
         IS NOT TRUE THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Status callback tidak dapat diubah';
  END IF;
END //
-- Scholarship recipients: a row is posted or deleted once; a posted or deleted row keeps its
-- period, account and amounts, and a paid one (posted, or its chain still counting) stays. A
-- posted row is closed (9) once the last counted leg of its chain is cancelled.
CREATE OR REPLACE TRIGGER data_trans_beasiswa_status BEFORE UPDATE ON data_trans_beasiswa FOR EACH ROW
BEGIN
  IF (NEW.beasiswa_status <=> OLD.beasiswa_status
      OR (OLD.beasiswa_status = 0 AND NEW.beasiswa_status IN (1, 9))
      OR (OLD.beasiswa_status = 1 AND NEW.beasiswa_status = 9
          AND NOT EXISTS (SELECT 1 FROM data_tabungan_trans t
                          WHERE t.trans_kuitansi = CONCAT('BEASISWA-', OLD.beasiswa_id)
                            AND t.trans_status IN (0, 1)))) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) = olvenix_program_login() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Status beasiswa tidak dapat diubah';
  END IF;
  IF (OLD.beasiswa_status = 0
      OR (NEW.beasiswa_periode <=> OLD.beasiswa_periode AND NEW.beasiswa_rekening <=> OLD.beasiswa_rekening
          AND NEW.beasiswa_rek_sumber <=> OLD.beasiswa_rek_sumber
          AND NEW.beasiswa_rek_sekolah <=> OLD.beasiswa_rek_sekolah
          AND NEW.beasiswa_rek_makan <=> OLD.beasiswa_rek_makan
          AND NEW.beasiswa_rek_cashout <=> OLD.beasiswa_rek_cashout
          AND NEW.beasiswa_bayar_sumber <=> OLD.beasiswa_bayar_sumber
          AND NEW.beasiswa_bayar_sekolah <=> OLD.beasiswa_bayar_sekolah
          AND NEW.beasiswa_bayar_makan <=> OLD.beasiswa_bayar_makan
          AND NEW.beasiswa_bayar_cashout <=> OLD.beasiswa_bayar_cashout)) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) = olvenix_program_login() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Data beasiswa yang sudah divalidasi tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER data_trans_beasiswa_hapus BEFORE DELETE ON data_trans_beasiswa FOR EACH ROW
BEGIN
  IF (OLD.beasiswa_status = 1
      OR EXISTS (SELECT 1 FROM data_tabungan_trans t WHERE t.trans_kuitansi = CONCAT('BEASISWA-', OLD.beasiswa_id)
                 AND t.trans_status IN (0, 1)))
     AND SUBSTRING_INDEX(USER(), '@', 1) = olvenix_program_login() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Data beasiswa yang sudah divalidasi tidak dapat dihapus';
  END IF;
END //
-- A new recipient is unposted: only the run marks a row posted, with its chain.
CREATE OR REPLACE TRIGGER data_trans_beasiswa_baru BEFORE INSERT ON data_trans_beasiswa FOR EACH ROW
BEGIN
  IF (NEW.beasiswa_status <=> 0) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) = olvenix_program_login() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Data beasiswa baru harus berstatus 0';
  END IF;
END //
DELIMITER ;
