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
