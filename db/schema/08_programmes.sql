-- Student programmes: school periods and classes (configuration rows; no screen writes them).

CREATE TABLE IF NOT EXISTS set_periode (
  periode_id     INT         NOT NULL PRIMARY KEY,
  periode_tahun  VARCHAR(20) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- Class names look like "P-7A" / "I-7A": characters 3 on are the class shared by both units.
CREATE TABLE IF NOT EXISTS set_kelas (
  kelas_nama  VARCHAR(50) NOT NULL PRIMARY KEY,
  kelas_urut  INT         NOT NULL DEFAULT 0,
  KEY ix_kelas_urut (kelas_urut)
) ENGINE=InnoDB;

-- Re-registration items: one fixed payment each, paid from a student's savings into its
-- receiving account. Codes "01".."99" are drawn under the key-draw lock.
CREATE TABLE IF NOT EXISTS set_daftar_ulang (
  du_kode       CHAR(2)       NOT NULL PRIMARY KEY,
  du_nama       VARCHAR(100)  NOT NULL DEFAULT '',
  du_rekening   VARCHAR(20)   NOT NULL DEFAULT '',
  du_nominal    DECIMAL(18,2) NOT NULL DEFAULT 0,
  du_status     VARCHAR(5)    NOT NULL DEFAULT '',
  du_reg_date   DATETIME      NULL,
  du_reg_alias  VARCHAR(30)   NULL,
  du_upd_date   DATETIME      NULL,
  du_upd_alias  VARCHAR(30)   NULL
) ENGINE=InnoDB;

-- One row per re-registration posting (read by nothing in the program).
CREATE TABLE IF NOT EXISTS log_trans_du (
  log_id           INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
  log_rekening     VARCHAR(20)   NOT NULL DEFAULT '',
  log_tanggal      DATETIME      NULL,
  log_transid      VARCHAR(30)   NOT NULL DEFAULT '',
  log_jumlah_list  INT           NOT NULL DEFAULT 0,
  log_total_bayar  DECIMAL(18,2) NOT NULL DEFAULT 0,
  log_reg_date     DATETIME      NULL,
  log_reg_alias    VARCHAR(30)   NULL,
  KEY ix_log_trans_du_rekening (log_rekening)
) ENGINE=InnoDB;

-- Scholarship recipients, one row per period and account (status 0 new, 1 posted, 9 deleted or
-- its whole chain cancelled; the chain's legs carry the receipt key 'BEASISWA-<beasiswa_id>').
CREATE TABLE IF NOT EXISTS data_trans_beasiswa (
  beasiswa_id               INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
  beasiswa_periode          VARCHAR(20)   NOT NULL DEFAULT '',
  beasiswa_rekening         VARCHAR(20)   NOT NULL DEFAULT '',
  beasiswa_nama             VARCHAR(100)  NOT NULL DEFAULT '',
  beasiswa_kelas            VARCHAR(50)   NOT NULL DEFAULT '',
  beasiswa_rek_sumber       VARCHAR(20)   NOT NULL DEFAULT '',
  beasiswa_rek_sekolah      VARCHAR(20)   NOT NULL DEFAULT '',
  beasiswa_rek_makan        VARCHAR(20)   NOT NULL DEFAULT '',
  beasiswa_rek_cashout      VARCHAR(20)   NOT NULL DEFAULT '',
  beasiswa_bayar_sumber     DECIMAL(18,2) NOT NULL DEFAULT 0,
  beasiswa_bayar_sekolah    DECIMAL(18,2) NOT NULL DEFAULT 0,
  beasiswa_bayar_makan      DECIMAL(18,2) NOT NULL DEFAULT 0,
  beasiswa_bayar_cashout    DECIMAL(18,2) NOT NULL DEFAULT 0,
  beasiswa_transid_sumber   VARCHAR(30)   NULL,
  beasiswa_transid_sekolah  VARCHAR(30)   NULL,
  beasiswa_transid_makan    VARCHAR(30)   NULL,
  beasiswa_transid_cashout  VARCHAR(30)   NULL,
  beasiswa_status           TINYINT       NOT NULL DEFAULT 0,
  beasiswa_reg_alias        VARCHAR(30)   NULL,
  beasiswa_reg_date         DATETIME      NULL,
  beasiswa_upd_alias        VARCHAR(30)   NULL,
  beasiswa_upd_date         DATETIME      NULL,
  KEY ix_beasiswa_periode (beasiswa_periode, beasiswa_rekening)
) ENGINE=InnoDB;

-- The class of a student per period (at most one row per student and period, kept so by the
-- migration screen, which moves one student at a time).
CREATE TABLE IF NOT EXISTS data_kelas (
  kelas_cif      VARCHAR(20) NOT NULL DEFAULT '',
  kelas_stambuk  VARCHAR(20) NOT NULL DEFAULT '',
  kelas_nama     VARCHAR(50) NOT NULL DEFAULT '',
  kelas_periode  VARCHAR(20) NOT NULL DEFAULT '',
  KEY ix_kelas_nama_periode (kelas_nama, kelas_periode),
  KEY ix_kelas_cif_periode (kelas_cif, kelas_periode)
) ENGINE=InnoDB;
