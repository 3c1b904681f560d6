-- Administration: chart of accounts, institution record, channels and the activity logs
-- that other systems sharing this database write.

-- perk_kode lengths 5/8/11/14/17 ("1.1.1", "1.1.1.01", ...); perk_jenis one of HARTA,
-- KEWAJIBAN, EQUITY, PENDAPATAN, BIAYA, PAJAK, ADMINISTRATIF; perk_d_or_k D or K.
CREATE TABLE IF NOT EXISTS kode_perkiraan (
  perk_kode       VARCHAR(20)  NOT NULL PRIMARY KEY,
  perk_parent     VARCHAR(20)  NOT NULL DEFAULT '',
  perk_nama       VARCHAR(100) NOT NULL DEFAULT '',
  perk_jenis      VARCHAR(20)  NOT NULL DEFAULT '',
  perk_d_or_k     CHAR(1)      NOT NULL DEFAULT '',
  perk_jurnal     CHAR(1)      NOT NULL DEFAULT '0',
  perk_reg_date   DATETIME     NULL,
  perk_reg_alias  VARCHAR(30)  NULL,
  perk_reg_ip     VARCHAR(45)  NULL
) ENGINE=InnoDB;

-- The institution record: exactly one row.
CREATE TABLE IF NOT EXISTS set_lembaga (
  lembaga_id      TINYINT      NOT NULL DEFAULT 1 PRIMARY KEY,
  lembaga_nama    VARCHAR(100) NOT NULL DEFAULT '',
  lembaga_alamat  VARCHAR(255) NOT NULL DEFAULT '',
  lembaga_kota    VARCHAR(50)  NOT NULL DEFAULT '',
  lembaga_telpon  VARCHAR(30)  NOT NULL DEFAULT '',
  lembaga_fax     VARCHAR(30)  NOT NULL DEFAULT '',
  lembaga_email   VARCHAR(100) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS set_channel (
  channel_kode  CHAR(2)      NOT NULL PRIMARY KEY,
  channel_nama  VARCHAR(100) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- Password resets by an administrator: the rows of a password change.
CREATE TABLE IF NOT EXISTS log_reset LIKE log_password;

-- User activity recorded by the other programs of the institution.
CREATE TABLE IF NOT EXISTS log_aktivitas (
  aktivitas_id        BIGINT       NOT NULL AUTO_INCREMENT PRIMARY KEY,
  aktivitas_tanggal   DATE         NULL,
  aktivitas_jam       TIME         NULL,
  aktivitas_user      VARCHAR(30)  NOT NULL DEFAULT '',
  aktivitas_kantor    CHAR(2)      NOT NULL DEFAULT '',
  aktivitas_ip        VARCHAR(45)  NOT NULL DEFAULT '',
  aktivitas_mac       VARCHAR(30)  NOT NULL DEFAULT '',
  aktivitas_komputer  VARCHAR(100) NOT NULL DEFAULT '',
  aktivitas_versi     VARCHAR(20)  NOT NULL DEFAULT '',
  aktivitas_log       TEXT         NULL,
  KEY ix_aktivitas_tanggal (aktivitas_tanggal)
) ENGINE=InnoDB;

-- Logins to the mobile application (log_alias = the student's nasabah_alt1).
CREATE TABLE IF NOT EXISTS log_activity (
  log_id       BIGINT       NOT NULL AUTO_INCREMENT PRIMARY KEY,
  log_tanggal  DATE         NULL,
  log_date     DATETIME     NULL,
  log_alias    VARCHAR(30)  NOT NULL DEFAULT '',
  log_nama     VARCHAR(100) NOT NULL DEFAULT '',
  KEY ix_activity_tanggal (log_tanggal)
) ENGINE=InnoDB;

-- ---------------------------------------------------------------------------------------------
-- The tables of the sign-in road in the shapes the administration editors read and write.
-- Every step can run again on a database that already has it.
-- ---------------------------------------------------------------------------------------------

-- Desktop users: the key is a text of three digits ("001" upward), the alias unique under a
-- binary collation (the login compares it exactly), the add and the edit keep their IP.
ALTER TABLE data_pengguna_alias
  MODIFY COLUMN user_id VARCHAR(4) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS user_reg_ip VARCHAR(45) NULL AFTER user_reg_alias,
  ADD COLUMN IF NOT EXISTS user_upd_ip VARCHAR(45) NULL AFTER user_upd_alias;
UPDATE data_pengguna_alias SET user_id = LPAD(user_id, 3, '0') WHERE CHAR_LENGTH(user_id) BETWEEN 1 AND 2;

DELIMITER //
-- A row inserted without a key (a set-up script, a peer) gets the next free number; the user
-- editor draws its own under a lock.
CREATE OR REPLACE TRIGGER data_pengguna_alias_id BEFORE INSERT ON data_pengguna_alias FOR EACH ROW
BEGIN
  IF NEW.user_id IS NULL OR NEW.user_id = '' THEN
    SET NEW.user_id = LPAD(COALESCE((SELECT MAX(CAST(user_id AS UNSIGNED)) FROM data_pengguna_alias), 0) + 1, 3, '0');
  END IF;
END//
DELIMITER ;

-- Access groups: the reserve text and the IP of the add and of the last edit, in the order of
-- the group record.
ALTER TABLE data_pengguna_group
  ADD COLUMN IF NOT EXISTS group_cadangan VARCHAR(50) NOT NULL DEFAULT '' AFTER group_akses,
  ADD COLUMN IF NOT EXISTS group_reg_ip VARCHAR(45) NOT NULL DEFAULT '' AFTER group_reg_date,
  ADD COLUMN IF NOT EXISTS group_upd_ip VARCHAR(45) NOT NULL DEFAULT '' AFTER group_upd_date;

-- Menu rights: who wrote each row and from where.
ALTER TABLE kode_menu
  ADD COLUMN IF NOT EXISTS menu_reg_date DATETIME NULL,
  ADD COLUMN IF NOT EXISTS menu_reg_ip VARCHAR(45) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS menu_reg_alias VARCHAR(30) NOT NULL DEFAULT '';

-- Menu catalogue: an automatic number first (the key of edit and delete), the code, its
-- branch's level-1 code, the label and whether the group editor offers it ('1'; the catalogue
-- editor starts a new entry at '0', rows written by set-up scripts are offered).
DELIMITER //
BEGIN NOT ATOMIC
  IF NOT EXISTS (SELECT 1 FROM information_schema.COLUMNS WHERE table_schema = DATABASE()
                  AND table_name = 'data_menu_master' AND column_name = 'menu_id') THEN
    ALTER TABLE data_menu_master
      DROP PRIMARY KEY,
      ADD COLUMN menu_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY FIRST,
      ADD COLUMN menu_parent VARCHAR(10) NOT NULL DEFAULT '' AFTER menu_kode,
      ADD COLUMN menu_status VARCHAR(2) NOT NULL DEFAULT '1' AFTER menu_label,
      ADD UNIQUE KEY uq_menu_kode (menu_kode);
    UPDATE data_menu_master SET menu_parent = LEFT(menu_kode, 4);
  END IF;
END//
DELIMITER ;

-- Code lists: an automatic number, the key of edit and delete.
ALTER TABLE kode_komponen ADD COLUMN IF NOT EXISTS combo_id INT NOT NULL AUTO_INCREMENT UNIQUE FIRST;

-- Parameters: keys compare exactly, letter case included ("Kantor" is not "kantor").
ALTER TABLE set_app MODIFY COLUMN app_case VARCHAR(50) COLLATE utf8mb4_bin NOT NULL;

-- The login history of a user, newest first.
ALTER TABLE log_login ADD INDEX IF NOT EXISTS ix_log_login_alias (log_alias, log_time);

-- The mobile application's users keep the mobile side's own column names: the password hash
-- in user_pwd ("*" and 40 hexadecimal digits) and the web group beside the group.
ALTER TABLE `wenara-pelk`.data_pengguna_alias
  CHANGE COLUMN IF EXISTS user_password user_pwd VARCHAR(41) NOT NULL DEFAULT '',
  ADD COLUMN IF NOT EXISTS user_group_web VARCHAR(5) NOT NULL DEFAULT '' AFTER user_group;

-- A parameter's value may be long (the SQL text of the fee history's filters).
ALTER TABLE set_app MODIFY COLUMN app_text MEDIUMTEXT NULL;

-- One row that every save of the groups' rights and of a user's group or status updates first
-- in its transaction: such saves follow one another (on a cluster, two nodes' saves clash at
-- commit and the later one runs again), so each decides whether anyone can still open the group
-- editor after the one before it committed.
CREATE TABLE IF NOT EXISTS admin_rights_lock (
  lock_id     TINYINT NOT NULL PRIMARY KEY,
  lock_count  BIGINT  NOT NULL DEFAULT 0
) ENGINE=InnoDB;
