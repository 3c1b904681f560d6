-- Inherited banking tools: the soundness reports.

-- The switching system's office register, on the same server (not ours: created here only when
-- missing, for the demo and the tests). Office "00" is the head office of management.
CREATE DATABASE IF NOT EXISTS `switch-qor` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;
CREATE TABLE IF NOT EXISTS `switch-qor`.data_kantor_master (
  kantor_kode    CHAR(2)      NOT NULL PRIMARY KEY,
  kantor_alias   VARCHAR(60)  NOT NULL DEFAULT '',
  kantor_nama    VARCHAR(100) NOT NULL DEFAULT '',
  kantor_alamat  VARCHAR(255) NOT NULL DEFAULT '',
  kantor_kota1   VARCHAR(60)  NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- Figures of one consolidated run per office: jadi_id the run ("yyyymmddhhmmss").
CREATE TABLE IF NOT EXISTS tks_temp_jadi (
  jadi_id      VARCHAR(20) NOT NULL,
  jadi_kantor  VARCHAR(2)  NOT NULL,
  jadi_kode    VARCHAR(10) NOT NULL,
  jadi_nilai   VARCHAR(50) NULL,
  jadi_urut    INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  KEY ix_tks_temp_jadi (jadi_id, jadi_kantor)
) ENGINE=InnoDB;

-- The answers the soundness routines give: no formula is part of this system, the figures are
-- kept per routine, date and office (fungsi e.g. 'HTI', 'LDR', 'NK'; kantor '' = the whole
-- institution) and per office and date for the consolidated sheet.
CREATE TABLE IF NOT EXISTS tks_fixture (
  fungsi   VARCHAR(20) NOT NULL,
  tanggal  VARCHAR(10) NOT NULL DEFAULT '',
  kantor   VARCHAR(2)  NOT NULL DEFAULT '',
  jawaban  TEXT        NULL,
  PRIMARY KEY (fungsi, tanggal, kantor)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS tks_fixture_jadi (
  kantor   VARCHAR(2)  NOT NULL,
  tanggal  VARCHAR(10) NOT NULL,
  kode     VARCHAR(10) NOT NULL,
  nilai    VARCHAR(50) NULL,
  urut     INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  KEY ix_tks_fixture_jadi (kantor, tanggal)
) ENGINE=InnoDB;
