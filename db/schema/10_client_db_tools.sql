-- Client database tools: the registry of client servers, applications and databases.
-- Columns keep this order: older tools insert by position.

-- server_username / server_password: the tools' login on that server (kept in clear text,
-- the tools must send it); status 1 active, 9 withdrawn.
CREATE TABLE IF NOT EXISTS data_bpr_master (
  server_id        INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  server_ip        VARCHAR(100) NOT NULL DEFAULT '',
  server_nama      VARCHAR(100) NOT NULL DEFAULT '',
  server_kota      VARCHAR(60)  NOT NULL DEFAULT '',
  server_status    TINYINT      NOT NULL DEFAULT 1,
  server_username  VARCHAR(80)  NOT NULL DEFAULT '',
  server_password  VARCHAR(255) NOT NULL DEFAULT '',
  KEY ix_bpr_ip (server_ip)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_aplikasi_master (
  aplikasi_id          INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  aplikasi_nama        VARCHAR(100) NOT NULL DEFAULT '',
  aplikasi_keterangan  VARCHAR(255) NOT NULL DEFAULT '',
  aplikasi_status      TINYINT      NOT NULL DEFAULT 1
) ENGINE=InnoDB;

-- Databases on the client servers; id 1 is the reporting database, id 3 the ratio database.
CREATE TABLE IF NOT EXISTS data_database_master (
  database_id          INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  database_nama        VARCHAR(64)  NOT NULL DEFAULT '',
  database_user        VARCHAR(80)  NOT NULL DEFAULT '',
  database_password    VARCHAR(255) NOT NULL DEFAULT '',
  database_keterangan  VARCHAR(255) NOT NULL DEFAULT '',
  database_status      TINYINT      NOT NULL DEFAULT 1
) ENGINE=InnoDB;

-- Which servers carry which database.
CREATE TABLE IF NOT EXISTS data_database_bpr (
  bpr_database  INT UNSIGNED NOT NULL,
  bpr_kode      INT UNSIGNED NOT NULL,
  PRIMARY KEY (bpr_database, bpr_kode),
  KEY ix_database_bpr_kode (bpr_kode)
) ENGINE=InnoDB;

-- Definitions 1 (the reporting database the version monitor reads) and 3 (the ratio database
-- of the ratio monitor) are looked up by these ids: they are always there.
INSERT IGNORE INTO data_database_master
  (database_id, database_nama, database_user, database_password, database_keterangan, database_status)
VALUES
  (1, 'report-qor-online', '', '', 'Database laporan (versi aplikasi)', 1),
  (3, 'velmora', '', '', 'Database rasio kesehatan', 1);

-- The query runner's server and database lists: kept by hand on the server, read by the
-- runner, written by no screen.
CREATE TABLE IF NOT EXISTS data_server (
  server_id    INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  server_nama  VARCHAR(100) NOT NULL DEFAULT '',
  server_ip    VARCHAR(100) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_database (
  database_id    INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,
  database_nama  VARCHAR(64)  NOT NULL DEFAULT ''
) ENGINE=InnoDB;
