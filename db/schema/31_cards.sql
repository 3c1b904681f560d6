-- The card side of the savings accounts: spending limits, watch lists, sayyidat records and
-- fingerprint templates.

-- One spending-limit top-up. topup_kode: the client's date yyyymmdd + a sequence of that day for
-- all accounts together ("001" first; wider once a day passes 999). topup_status: 1 active,
-- 9 replaced by a later save of the same account.
CREATE TABLE IF NOT EXISTS data_tabungan_topup (
  topup_kode       VARCHAR(16)   NOT NULL PRIMARY KEY,
  topup_rekening   VARCHAR(20)   NOT NULL DEFAULT '',
  topup_tanggal    DATETIME      NULL,
  topup_nilai      DECIMAL(18,2) NOT NULL DEFAULT 0,
  topup_status     TINYINT       NOT NULL DEFAULT 1,
  topup_reg_date   DATETIME      NULL,
  topup_reg_alias  VARCHAR(40)   NULL,
  KEY ix_topup_rekening (topup_rekening, topup_status)
) ENGINE=InnoDB;

-- One account on one watch list; an account may stand on several lists, or twice on one.
CREATE TABLE IF NOT EXISTS data_tabungan_monitor (
  monitor_kode      INT          NOT NULL AUTO_INCREMENT PRIMARY KEY,
  monitor_jenis     VARCHAR(10)  NOT NULL DEFAULT '',
  monitor_rekening  VARCHAR(20)  NOT NULL DEFAULT '',
  KEY ix_monitor_jenis (monitor_jenis)
) ENGINE=InnoDB;

-- The kinds of watch list are data_tabungan_monitor_jenis (jenis_kode, jenis_nama), kept with
-- the accounts' tables.

-- Sayyidat records. madamat_kode: three digits, "001" first (wider past "999").
-- madamat_status: '0' Tidak, '1' Aktif.
CREATE TABLE IF NOT EXISTS data_madamat_master (
  madamat_kode       VARCHAR(10)   NOT NULL PRIMARY KEY,
  madamat_nama       VARCHAR(100)  NOT NULL DEFAULT '',
  madamat_rekening   VARCHAR(20)   NOT NULL DEFAULT '',
  madamat_status     CHAR(1)       NOT NULL DEFAULT '1',
  madamat_reg_date   DATETIME      NULL,
  madamat_reg_alias  VARCHAR(40)   NULL,
  madamat_upd_date   DATETIME      NULL,
  madamat_upd_alias  VARCHAR(40)   NULL
) ENGINE=InnoDB;

-- One fingerprint template per account: the reader library's serialised print, stored as
-- opaque bytes. Templates of the earlier reader stay stored untouched until a new enrolment
-- replaces them.
CREATE TABLE IF NOT EXISTS data_tabungan_finger (
  finger_kode  VARCHAR(20)  NOT NULL PRIMARY KEY,
  finger_file  MEDIUMBLOB   NULL
) ENGINE=InnoDB;

-- A stamp of the stored templates: a new value (never an earlier one) after every row written
-- or deleted, by whoever writes it. A fingerprint desk keeps the templates it read and reads
-- only this one row before each identification, to see whether another desk changed them.
CREATE TABLE IF NOT EXISTS data_tabungan_finger_versi (
  versi_id     TINYINT          NOT NULL PRIMARY KEY,
  versi_nilai  BIGINT UNSIGNED  NOT NULL
) ENGINE=InnoDB;
CREATE OR REPLACE TRIGGER data_tabungan_finger_ins AFTER INSERT ON data_tabungan_finger FOR EACH ROW
  INSERT INTO data_tabungan_finger_versi (versi_id, versi_nilai) VALUES (1, UUID_SHORT())
  ON DUPLICATE KEY UPDATE versi_nilai = UUID_SHORT();
CREATE OR REPLACE TRIGGER data_tabungan_finger_upd AFTER UPDATE ON data_tabungan_finger FOR EACH ROW
  INSERT INTO data_tabungan_finger_versi (versi_id, versi_nilai) VALUES (1, UUID_SHORT())
  ON DUPLICATE KEY UPDATE versi_nilai = UUID_SHORT();
CREATE OR REPLACE TRIGGER data_tabungan_finger_del AFTER DELETE ON data_tabungan_finger FOR EACH ROW
  INSERT INTO data_tabungan_finger_versi (versi_id, versi_nilai) VALUES (1, UUID_SHORT())
  ON DUPLICATE KEY UPDATE versi_nilai = UUID_SHORT();
