-- Savings accounts and what they refer to: products, owner kinds, collectors, banks,
-- inter-bank (ABA) accounts, self-service products and watch-list kinds.

-- tab_rekening: office(2) + ".1" + product(2) + "." + sequence, e.g. 01.101.00001.
-- tab_saldo_efektif is written only by HitungTabSaldoNasabah / HitungTabSaldoAll.
-- tab_va_bni is '' (never NULL) for an account without a virtual account.
CREATE TABLE IF NOT EXISTS data_tabungan_master (
  tab_rekening        VARCHAR(20)   NOT NULL PRIMARY KEY,
  tab_kantor          CHAR(2)       NOT NULL DEFAULT '',
  tab_nasabah         VARCHAR(20)   NOT NULL DEFAULT '',
  tab_produk          CHAR(2)       NOT NULL DEFAULT '',
  tab_pemilik         VARCHAR(5)    NOT NULL DEFAULT '',
  tab_kolektor        VARCHAR(5)    NOT NULL DEFAULT '',
  tab_status          TINYINT       NULL DEFAULT 1,
  tab_alternatif      VARCHAR(30)   NOT NULL DEFAULT '',
  tab_rfid            VARCHAR(30)   NOT NULL DEFAULT '',
  tab_pin             CHAR(6)       NULL,
  tab_tgl_buka        DATE          NULL,
  tab_va_bni          VARCHAR(20)   NOT NULL DEFAULT '',
  tab_va_mandiri      VARCHAR(20)   NOT NULL DEFAULT '',
  tab_va_admin        DECIMAL(18,2) NOT NULL DEFAULT 0,
  tab_min_setoran     DECIMAL(18,2) NOT NULL DEFAULT 0,
  tab_min_saldo       DECIMAL(18,2) NOT NULL DEFAULT 0,
  tab_adm_bulanan     DECIMAL(18,2) NOT NULL DEFAULT 0,
  tab_bunga_minsaldo  DECIMAL(18,2) NOT NULL DEFAULT 0,
  tab_bunga_metode    VARCHAR(2)    NOT NULL DEFAULT '',
  tab_bunga_persen    DOUBLE        NOT NULL DEFAULT 0,
  tab_saldo_awal      DECIMAL(18,2) NOT NULL DEFAULT 0,
  tab_saldo_efektif   DECIMAL(18,2) NULL DEFAULT 0,
  tab_syahriah        DECIMAL(18,2) NOT NULL DEFAULT 0,
  tab_syahriah2       DECIMAL(18,2) NOT NULL DEFAULT 0,
  tab_reg_date        DATETIME      NULL,
  tab_reg_alias       VARCHAR(40)   NULL,
  tab_reg_ip          VARCHAR(45)   NULL,
  tab_upd_date        DATETIME      NULL,
  tab_upd_alias       VARCHAR(40)   NULL,
  tab_upd_ip          VARCHAR(45)   NULL,
  KEY ix_tab_nasabah (tab_nasabah),
  KEY ix_tab_kantor_produk (tab_kantor, tab_produk),
  KEY ix_tab_va_bni (tab_va_bni),
  KEY ix_tab_rfid (tab_rfid),
  KEY ix_tab_alternatif (tab_alternatif)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_tabungan_produk (
  produk_kode                 CHAR(2)       NOT NULL PRIMARY KEY,
  produk_nama                 VARCHAR(100)  NOT NULL DEFAULT '',
  produk_min_setoran_awal     DECIMAL(18,2) NOT NULL DEFAULT 0,
  produk_min_setoran_berikut  DECIMAL(18,2) NOT NULL DEFAULT 0,
  produk_min_saldo            DECIMAL(18,2) NOT NULL DEFAULT 0,
  produk_adm_bulanan          DECIMAL(18,2) NOT NULL DEFAULT 0,
  produk_adm_pasif            DECIMAL(18,2) NOT NULL DEFAULT 0,
  produk_adm_tutup            DECIMAL(18,2) NOT NULL DEFAULT 0,
  produk_bunga_minsaldo       DECIMAL(18,2) NOT NULL DEFAULT 0,
  produk_jkw_pasif            SMALLINT      NOT NULL DEFAULT 0,
  produk_bunga_metode         VARCHAR(2)    NOT NULL DEFAULT '',
  produk_bunga_haribuka       TINYINT       NOT NULL DEFAULT 0,
  produk_bunga_persen         DOUBLE        NOT NULL DEFAULT 0,
  produk_bonus_persen         DOUBLE        NOT NULL DEFAULT 0,
  produk_bonus_jkw            SMALLINT      NOT NULL DEFAULT 0,
  produk_premi_persen         DOUBLE        NOT NULL DEFAULT 0,
  produk_type                 TINYINT       NOT NULL DEFAULT 0,
  produk_perk_tab             VARCHAR(20)   NOT NULL DEFAULT '',
  produk_perk_biaya           VARCHAR(20)   NOT NULL DEFAULT '',
  produk_status               TINYINT       NOT NULL DEFAULT 1,
  produk_reg_date             DATETIME      NULL,
  produk_reg_alias            VARCHAR(30)   NULL,
  produk_upd_date             DATETIME      NULL,
  produk_upd_alias            VARCHAR(30)   NULL
) ENGINE=InnoDB;

-- aba_kode: office(2) + bank code(3) + sequence(3), e.g. 01002001.
CREATE TABLE IF NOT EXISTS data_aba_master (
  aba_kode           VARCHAR(10)   NOT NULL PRIMARY KEY,
  aba_kantor         CHAR(2)       NOT NULL DEFAULT '',
  aba_bank           VARCHAR(5)    NOT NULL DEFAULT '',
  aba_sandi          VARCHAR(20)   NOT NULL DEFAULT '',
  aba_alias          VARCHAR(100)  NOT NULL DEFAULT '',
  aba_alamat         VARCHAR(200)  NOT NULL DEFAULT '',
  aba_rekening       VARCHAR(30)   NOT NULL DEFAULT '',
  aba_atasnama       VARCHAR(100)  NOT NULL DEFAULT '',
  aba_saldo_migrasi  DECIMAL(18,2) NOT NULL DEFAULT 0,
  aba_saldo_efektif  DECIMAL(18,2) NOT NULL DEFAULT 0,
  aba_status         TINYINT       NOT NULL DEFAULT 1,
  aba_reg_date       DATETIME      NULL,
  aba_reg_alias      VARCHAR(30)   NULL,
  aba_upd_date       DATETIME      NULL,
  aba_upd_alias      VARCHAR(30)   NULL
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS kode_pemilik (
  pemilik_kode  VARCHAR(5)   NOT NULL PRIMARY KEY,
  pemilik_nama  VARCHAR(100) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- kolektor_kode: office(2) + sequence(3); kolektor_kantor may differ after an edit.
CREATE TABLE IF NOT EXISTS ref_kolektor (
  kolektor_kode    VARCHAR(5)   NOT NULL PRIMARY KEY,
  kolektor_kantor  CHAR(2)      NOT NULL DEFAULT '',
  kolektor_nama    VARCHAR(100) NOT NULL DEFAULT '',
  KEY ix_kolektor_kantor (kolektor_kantor, kolektor_kode)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS kode_bank (
  bank_kode  VARCHAR(5)   NOT NULL PRIMARY KEY,
  bank_text  VARCHAR(100) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_mandiri_produk (
  mandiri_kode       CHAR(2)       NOT NULL PRIMARY KEY,
  mandiri_nama       VARCHAR(100)  NOT NULL DEFAULT '',
  mandiri_rekening   VARCHAR(20)   NOT NULL DEFAULT '',
  mandiri_nominal    DECIMAL(18,2) NOT NULL DEFAULT 0,
  mandiri_otomatis   TINYINT       NOT NULL DEFAULT 0,
  mandiri_status     CHAR(1)       NOT NULL DEFAULT '1',
  mandiri_reg_date   DATETIME      NULL,
  mandiri_reg_alias  VARCHAR(30)   NULL,
  mandiri_upd_date   DATETIME      NULL,
  mandiri_upd_alias  VARCHAR(30)   NULL
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_tabungan_monitor_jenis (
  jenis_kode  INT          NOT NULL AUTO_INCREMENT PRIMARY KEY,
  jenis_nama  VARCHAR(100) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- One row per PIN reset of a card. The PIN itself is never logged.
CREATE TABLE IF NOT EXISTS log_pin (
  log_id         INT          NOT NULL AUTO_INCREMENT PRIMARY KEY,
  log_tanggal    DATETIME     NULL,
  log_time       DATETIME     NULL,
  log_nama       VARCHAR(150) NOT NULL DEFAULT '',
  log_kantor     CHAR(2)      NOT NULL DEFAULT '',
  log_reg_date   DATETIME     NULL,
  log_rfid       VARCHAR(30)  NOT NULL DEFAULT '',
  log_reg_alias  VARCHAR(40)  NOT NULL DEFAULT '',
  log_reg_ip     VARCHAR(45)  NOT NULL DEFAULT '',
  log_version    VARCHAR(20)  NOT NULL DEFAULT '',
  log_rekening   VARCHAR(20)  NOT NULL DEFAULT '',
  KEY ix_log_pin_rekening (log_rekening)
) ENGINE=InnoDB;

-- Spending limits of the card side: one active row (status 1) per account, older rows 9.
-- topup_kode: yyyymmdd + 3-digit sequence of that day.
CREATE TABLE IF NOT EXISTS data_tabungan_topup (
  topup_kode       VARCHAR(14)   NOT NULL PRIMARY KEY,
  topup_rekening   VARCHAR(20)   NOT NULL DEFAULT '',
  topup_tanggal    DATETIME      NULL,
  topup_nilai      DECIMAL(18,2) NOT NULL DEFAULT 0,
  topup_status     TINYINT       NOT NULL DEFAULT 1,
  topup_reg_date   DATETIME      NULL,
  topup_reg_alias  VARCHAR(40)   NULL,
  KEY ix_topup_rekening (topup_rekening, topup_status)
) ENGINE=InnoDB;

-- Columns and keys added after the tables above were first created.
ALTER TABLE data_tabungan_master ADD INDEX IF NOT EXISTS ix_tab_status_va (tab_status, tab_va_bni);
