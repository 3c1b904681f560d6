-- School and meal fees: the fee schedule and the work tables that the fee screens and printouts
-- read.
--
-- A school year has twelve monthly fee periods from set_app "TanggalAwalTahun" (its month is
-- period 1). A period's code is 'yyyymm', its name the Indonesian month and the year ("Juli
-- 2026"). The routines (db/routines/06_fees.sql) fill the work tables: each call creates a
-- temporary table of the same name for the calling connection, which hides the permanent one
-- for that connection only, so two clerks never see each other's rows. The permanent tables
-- stay empty; they give the names and columns.

-- The fee schedule: one row per student account and fee period. Billed amounts are the
-- account's dues (tab_syahriah boarding, tab_syahriah2 meal) when the row was made; a period
-- not started yet follows a change of the dues. Paid amounts are the account's fee payments of
-- the school year laid over its periods, oldest period first. Status 1 = paid in full.
CREATE TABLE IF NOT EXISTS data_spp_detail (
  detail_periode         VARCHAR(10)   NOT NULL,
  detail_tabungan        VARCHAR(20)   NOT NULL,
  detail_nasabah_nama    VARCHAR(100)  NOT NULL DEFAULT '',
  detail_nasabah_kelas   VARCHAR(50)   NOT NULL DEFAULT '',
  detail_biaya_spp       DECIMAL(18,2) NOT NULL DEFAULT 0,
  detail_angsuran_spp    DECIMAL(18,2) NOT NULL DEFAULT 0,
  detail_status_spp      TINYINT       NULL DEFAULT 0,
  detail_biaya_makan     DECIMAL(18,2) NOT NULL DEFAULT 0,
  detail_angsuran_makan  DECIMAL(18,2) NOT NULL DEFAULT 0,
  detail_status_makan    TINYINT       NULL DEFAULT 0,
  PRIMARY KEY (detail_tabungan, detail_periode),
  -- the period recap: one period, ordered by class then name
  KEY ix_spp_detail_periode (detail_periode, detail_nasabah_kelas, detail_nasabah_nama)
) ENGINE=InnoDB;

-- Fee periods of one student (HitungSppMakan), in period order.
CREATE TABLE IF NOT EXISTS temp_spp (
  temp_id              INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
  temp_periode         VARCHAR(10)   NOT NULL DEFAULT '',
  temp_nama            VARCHAR(50)   NOT NULL DEFAULT '',
  temp_angsuran_spp    DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_angsuran_makan  DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_jumlah          DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_keterangan      VARCHAR(30)   NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- Rows of one printed fee statement, in insertion order. Written by the client in one
-- transaction under the named lock 'temp_spp_cetak', which it holds until the printout has
-- read its rows.
CREATE TABLE IF NOT EXISTS temp_spp_cetak (
  temp_id              INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
  temp_periode         VARCHAR(10)   NOT NULL DEFAULT '',
  temp_nama            VARCHAR(50)   NOT NULL DEFAULT '',
  temp_angsuran_spp    DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_angsuran_makan  DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_jumlah          DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_keterangan      VARCHAR(30)   NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- The fees to collect now from every student's savings (TarikTagihanSPP): one row per student
-- account and started period with something due, oldest period first.
CREATE TABLE IF NOT EXISTS temp_spp_tagihan (
  tagihan_id              INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tagihan_periode         VARCHAR(10)   NOT NULL DEFAULT '',
  tagihan_rekening        VARCHAR(20)   NOT NULL DEFAULT '',
  tagihan_nasabah         VARCHAR(20)   NOT NULL DEFAULT '',
  tagihan_nama            VARCHAR(100)  NOT NULL DEFAULT '',
  tagihan_kelas           VARCHAR(50)   NOT NULL DEFAULT '',
  tagihan_saldo_tabungan  DECIMAL(18,2) NOT NULL DEFAULT 0,
  tagihan_spp             DECIMAL(18,2) NOT NULL DEFAULT 0,
  tagihan_makan           DECIMAL(18,2) NOT NULL DEFAULT 0,
  tagihan_jumlah          DECIMAL(18,2) NOT NULL DEFAULT 0,
  tagihan_potong_tab      DECIMAL(18,2) NOT NULL DEFAULT 0,
  tagihan_potong_spp      DECIMAL(18,2) NOT NULL DEFAULT 0,
  tagihan_potong_makan    DECIMAL(18,2) NOT NULL DEFAULT 0
) ENGINE=InnoDB;

-- The boarding (temp_spp_lajur) and meal (temp_makan_lajur) payments of the school year, one row
-- per student, period k of the year in column k.
CREATE TABLE IF NOT EXISTS temp_spp_lajur (
  temp_id         INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
  temp_nama       VARCHAR(100)  NOT NULL DEFAULT '',
  temp_kelas      VARCHAR(50)   NOT NULL DEFAULT '',
  temp_rekening   VARCHAR(20)   NOT NULL DEFAULT '',
  temp_periode1   DECIMAL(18,2) NULL, temp_periode2  DECIMAL(18,2) NULL, temp_periode3  DECIMAL(18,2) NULL,
  temp_periode4   DECIMAL(18,2) NULL, temp_periode5  DECIMAL(18,2) NULL, temp_periode6  DECIMAL(18,2) NULL,
  temp_periode7   DECIMAL(18,2) NULL, temp_periode8  DECIMAL(18,2) NULL, temp_periode9  DECIMAL(18,2) NULL,
  temp_periode10  DECIMAL(18,2) NULL, temp_periode11 DECIMAL(18,2) NULL, temp_periode12 DECIMAL(18,2) NULL,
  temp_jumlah     DECIMAL(18,2) NULL
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS temp_makan_lajur (
  temp_id         INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
  temp_nama       VARCHAR(100)  NOT NULL DEFAULT '',
  temp_kelas      VARCHAR(50)   NOT NULL DEFAULT '',
  temp_rekening   VARCHAR(20)   NOT NULL DEFAULT '',
  temp_periode1   DECIMAL(18,2) NULL, temp_periode2  DECIMAL(18,2) NULL, temp_periode3  DECIMAL(18,2) NULL,
  temp_periode4   DECIMAL(18,2) NULL, temp_periode5  DECIMAL(18,2) NULL, temp_periode6  DECIMAL(18,2) NULL,
  temp_periode7   DECIMAL(18,2) NULL, temp_periode8  DECIMAL(18,2) NULL, temp_periode9  DECIMAL(18,2) NULL,
  temp_periode10  DECIMAL(18,2) NULL, temp_periode11 DECIMAL(18,2) NULL, temp_periode12 DECIMAL(18,2) NULL,
  temp_jumlah     DECIMAL(18,2) NULL
) ENGINE=InnoDB;

-- A fee correction puts "alias|" in front of the registering user of both legs each time; the
-- column holds a long trail of corrections (still indexable).
ALTER TABLE data_tabungan_trans MODIFY trans_reg_alias VARCHAR(700) NOT NULL DEFAULT '';
