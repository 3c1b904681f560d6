-- School and meal fees: the fee schedule and the work tables that the fee screens and printouts
-- read.
--
-- A school year has twelve monthly fee periods from set_app "TanggalAwalTahun" (its month is
-- period 1). A period's code is 'yyyymm', its name the Indonesian month and the year ("Juli
-- 2026"). The routines (db/routines/06_fees.sql) fill the work tables for the calling connection
-- only, so two clerks never see each other's rows: each is a view of a table kerja_<name>
-- showing the connection its own rows (01_core.sql, "Work rows"); the helper tables tmp_spp_*
-- hold the routines' own rows between their statements.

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

-- the room of the work tables made here (01_core.sql, "Work rows")
SET SESSION max_heap_table_size = 1073741824;

-- Fee periods of one student (HitungSppMakan), in period order.
CREATE TABLE IF NOT EXISTS kerja_temp_spp (
  sesi                BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  temp_id             BIGINT        NOT NULL AUTO_INCREMENT,
  temp_periode        VARCHAR(10)   NOT NULL DEFAULT '',
  temp_nama           VARCHAR(50)   NOT NULL DEFAULT '',
  temp_angsuran_spp   DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_angsuran_makan DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_jumlah         DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_keterangan     VARCHAR(30)   NOT NULL DEFAULT '',
  PRIMARY KEY USING HASH (sesi, temp_id),
  -- the running number counts for the whole table (one key of its own)
  KEY ix_temp_urut (temp_id),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
-- the empty tables of these names that earlier versions kept become the views (a view is left
-- alone)
DROP TABLE IF EXISTS temp_spp;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW temp_spp AS
SELECT temp_id, temp_periode, temp_nama, temp_angsuran_spp, temp_angsuran_makan, temp_jumlah,
       temp_keterangan
  FROM kerja_temp_spp FORCE INDEX (PRIMARY, ix_temp_urut, ix_sesi) WHERE sesi = CONNECTION_ID();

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
CREATE TABLE IF NOT EXISTS kerja_temp_spp_tagihan (
  sesi                   BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  tagihan_id             BIGINT        NOT NULL AUTO_INCREMENT,
  tagihan_periode        VARCHAR(10)   NOT NULL DEFAULT '',
  tagihan_rekening       VARCHAR(20)   NOT NULL DEFAULT '',
  tagihan_nasabah        VARCHAR(20)   NOT NULL DEFAULT '',
  tagihan_nama           VARCHAR(100)  NOT NULL DEFAULT '',
  tagihan_kelas          VARCHAR(50)   NOT NULL DEFAULT '',
  tagihan_saldo_tabungan DECIMAL(18,2) NOT NULL DEFAULT 0,
  tagihan_spp            DECIMAL(18,2) NOT NULL DEFAULT 0,
  tagihan_makan          DECIMAL(18,2) NOT NULL DEFAULT 0,
  tagihan_jumlah         DECIMAL(18,2) NOT NULL DEFAULT 0,
  tagihan_potong_tab     DECIMAL(18,2) NOT NULL DEFAULT 0,
  tagihan_potong_spp     DECIMAL(18,2) NOT NULL DEFAULT 0,
  tagihan_potong_makan   DECIMAL(18,2) NOT NULL DEFAULT 0,
  PRIMARY KEY USING HASH (sesi, tagihan_id),
  -- the running number counts for the whole table (one key of its own)
  KEY ix_tagihan_urut (tagihan_id),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
DROP TABLE IF EXISTS temp_spp_tagihan;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW temp_spp_tagihan AS
SELECT tagihan_id, tagihan_periode, tagihan_rekening, tagihan_nasabah, tagihan_nama, tagihan_kelas,
       tagihan_saldo_tabungan, tagihan_spp, tagihan_makan, tagihan_jumlah, tagihan_potong_tab,
       tagihan_potong_spp, tagihan_potong_makan
  FROM kerja_temp_spp_tagihan FORCE INDEX (PRIMARY, ix_tagihan_urut, ix_sesi) WHERE sesi = CONNECTION_ID();

-- The boarding (temp_spp_lajur) and meal (temp_makan_lajur) payments of the school year, one row
-- per student, period k of the year in column k.
CREATE TABLE IF NOT EXISTS kerja_temp_spp_lajur (
  sesi           BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  temp_id        BIGINT        NOT NULL AUTO_INCREMENT,
  temp_nama      VARCHAR(100)  NOT NULL DEFAULT '',
  temp_kelas     VARCHAR(50)   NOT NULL DEFAULT '',
  temp_rekening  VARCHAR(20)   NOT NULL DEFAULT '',
  temp_periode1  DECIMAL(18,2) NULL,
  temp_periode2  DECIMAL(18,2) NULL,
  temp_periode3  DECIMAL(18,2) NULL,
  temp_periode4  DECIMAL(18,2) NULL,
  temp_periode5  DECIMAL(18,2) NULL,
  temp_periode6  DECIMAL(18,2) NULL,
  temp_periode7  DECIMAL(18,2) NULL,
  temp_periode8  DECIMAL(18,2) NULL,
  temp_periode9  DECIMAL(18,2) NULL,
  temp_periode10 DECIMAL(18,2) NULL,
  temp_periode11 DECIMAL(18,2) NULL,
  temp_periode12 DECIMAL(18,2) NULL,
  temp_jumlah    DECIMAL(18,2) NULL,
  PRIMARY KEY USING HASH (sesi, temp_id),
  -- the running number counts for the whole table (one key of its own)
  KEY ix_temp_urut (temp_id),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
DROP TABLE IF EXISTS temp_spp_lajur;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW temp_spp_lajur AS
SELECT temp_id, temp_nama, temp_kelas, temp_rekening, temp_periode1, temp_periode2, temp_periode3,
       temp_periode4, temp_periode5, temp_periode6, temp_periode7, temp_periode8, temp_periode9,
       temp_periode10, temp_periode11, temp_periode12, temp_jumlah
  FROM kerja_temp_spp_lajur FORCE INDEX (PRIMARY, ix_temp_urut, ix_sesi) WHERE sesi = CONNECTION_ID();

CREATE TABLE IF NOT EXISTS kerja_temp_makan_lajur LIKE kerja_temp_spp_lajur;
DROP TABLE IF EXISTS temp_makan_lajur;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW temp_makan_lajur AS
SELECT temp_id, temp_nama, temp_kelas, temp_rekening, temp_periode1, temp_periode2, temp_periode3,
       temp_periode4, temp_periode5, temp_periode6, temp_periode7, temp_periode8, temp_periode9,
       temp_periode10, temp_periode11, temp_periode12, temp_jumlah
  FROM kerja_temp_makan_lajur FORCE INDEX (PRIMARY, ix_temp_urut, ix_sesi) WHERE sesi = CONNECTION_ID();

-- The routines' own rows between their statements (06_fees.sql of the routines).
-- HitungSppAlokasi: the school year's periods, what each account paid of each fee, and its
-- allocation over the periods.
CREATE TABLE IF NOT EXISTS kerja_tmp_spp_periode (
  sesi         BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  periode_no   TINYINT     NOT NULL,
  periode_kode VARCHAR(10) NOT NULL,
  periode_nama VARCHAR(50) NOT NULL,
  periode_awal DATE        NOT NULL,
  PRIMARY KEY USING HASH (sesi, periode_no),
  UNIQUE KEY uq_periode_kode USING HASH (sesi, periode_kode),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW tmp_spp_periode AS
SELECT periode_no, periode_kode, periode_nama, periode_awal
  FROM kerja_tmp_spp_periode FORCE INDEX (PRIMARY, uq_periode_kode, ix_sesi) WHERE sesi = CONNECTION_ID();
CREATE TABLE IF NOT EXISTS kerja_tmp_spp_bayar (
  sesi           BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  bayar_rekening VARCHAR(20)   NOT NULL,
  bayar_spp      DECIMAL(18,2) NOT NULL DEFAULT 0,
  bayar_makan    DECIMAL(18,2) NOT NULL DEFAULT 0,
  PRIMARY KEY USING HASH (sesi, bayar_rekening),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW tmp_spp_bayar AS
SELECT bayar_rekening, bayar_spp, bayar_makan
  FROM kerja_tmp_spp_bayar FORCE INDEX (PRIMARY, ix_sesi) WHERE sesi = CONNECTION_ID();
CREATE TABLE IF NOT EXISTS kerja_tmp_spp_alokasi (
  sesi             BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  alokasi_rekening VARCHAR(20)   NOT NULL,
  alokasi_periode  VARCHAR(10)   NOT NULL,
  alokasi_spp      DECIMAL(18,2) NOT NULL,
  alokasi_makan    DECIMAL(18,2) NOT NULL,
  PRIMARY KEY USING HASH (sesi, alokasi_rekening, alokasi_periode),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW tmp_spp_alokasi AS
SELECT alokasi_rekening, alokasi_periode, alokasi_spp, alokasi_makan
  FROM kerja_tmp_spp_alokasi FORCE INDEX (PRIMARY, ix_sesi) WHERE sesi = CONNECTION_ID();
-- TarikTagihanSPP: the balance of each account that owes something.
CREATE TABLE IF NOT EXISTS kerja_tmp_spp_saldo (
  sesi           BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  saldo_rekening VARCHAR(20)   NOT NULL,
  saldo_nilai    DECIMAL(18,2) NOT NULL,
  PRIMARY KEY USING HASH (sesi, saldo_rekening),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW tmp_spp_saldo AS
SELECT saldo_rekening, saldo_nilai
  FROM kerja_tmp_spp_saldo FORCE INDEX (PRIMARY, ix_sesi) WHERE sesi = CONNECTION_ID();
-- PostingSppBlok: the chunk's students (read by the client after the call), the accounts it
-- locks, the listed amounts, and the students' allocation once posted.
CREATE TABLE IF NOT EXISTS kerja_tmp_spp_santri (
  sesi             BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  spp_rekening     VARCHAR(20)   NOT NULL,
  spp_pos          INT           NOT NULL,
  spp_periode      VARCHAR(10)   NOT NULL DEFAULT '',
  spp_cif          VARCHAR(20)   NOT NULL DEFAULT '',
  spp_nama         VARCHAR(500)  NOT NULL DEFAULT '',
  spp_status       TINYINT       NULL,
  spp_saldo        DECIMAL(18,2) NULL,
  spp_hari_ini     DECIMAL(18,2) NULL,
  spp_sisa         DECIMAL(18,2) NOT NULL DEFAULT 0,
  spp_sisa_makan   DECIMAL(18,2) NOT NULL DEFAULT 0,
  spp_bayar        DECIMAL(18,2) NOT NULL DEFAULT 0,
  spp_bayar_makan  DECIMAL(18,2) NOT NULL DEFAULT 0,
  spp_daftar       DECIMAL(18,2) NOT NULL DEFAULT 0,
  spp_potong       DECIMAL(18,2) NOT NULL DEFAULT 0,
  spp_potong_makan DECIMAL(18,2) NOT NULL DEFAULT 0,
  spp_hasil        VARCHAR(10)   NOT NULL DEFAULT '',
  spp_alasan       VARCHAR(100)  NOT NULL DEFAULT '',
  PRIMARY KEY USING HASH (sesi, spp_rekening),
  -- the listed amounts find their student by its position in the run
  KEY ix_spp_pos USING HASH (sesi, spp_pos),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW tmp_spp_santri AS
SELECT spp_rekening, spp_pos, spp_periode, spp_cif, spp_nama, spp_status, spp_saldo, spp_hari_ini,
       spp_sisa, spp_sisa_makan, spp_bayar, spp_bayar_makan, spp_daftar, spp_potong,
       spp_potong_makan, spp_hasil, spp_alasan
  FROM kerja_tmp_spp_santri FORCE INDEX (PRIMARY, ix_spp_pos, ix_sesi) WHERE sesi = CONNECTION_ID();
CREATE TABLE IF NOT EXISTS kerja_tmp_spp_kunci (
  sesi           BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  kunci_rekening VARCHAR(20) NOT NULL,
  kunci_periode  VARCHAR(10) NULL,
  PRIMARY KEY USING HASH (sesi, kunci_rekening),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW tmp_spp_kunci AS
SELECT kunci_rekening, kunci_periode
  FROM kerja_tmp_spp_kunci FORCE INDEX (PRIMARY, ix_sesi) WHERE sesi = CONNECTION_ID();
CREATE TABLE IF NOT EXISTS kerja_tmp_spp_item (
  sesi          BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  item_k        INT           NOT NULL,
  item_pos      INT           NOT NULL,
  item_fee      TINYINT       NOT NULL,
  item_jumlah   DECIMAL(18,2) NOT NULL,
  item_sebelum  DECIMAL(18,2) NOT NULL,
  item_rekening VARCHAR(20)   NOT NULL DEFAULT '',
  item_periode  VARCHAR(10)   NOT NULL DEFAULT '',
  item_potong   DECIMAL(18,2) NOT NULL DEFAULT 0,
  PRIMARY KEY USING HASH (sesi, item_k),
  KEY ix_item_rekening USING HASH (sesi, item_rekening),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW tmp_spp_item AS
SELECT item_k, item_pos, item_fee, item_jumlah, item_sebelum, item_rekening, item_periode,
       item_potong
  FROM kerja_tmp_spp_item FORCE INDEX (PRIMARY, ix_item_rekening, ix_sesi) WHERE sesi = CONNECTION_ID();
CREATE TABLE IF NOT EXISTS kerja_tmp_spp_alokasi_blok (
  sesi             BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  alokasi_rekening VARCHAR(20)   NOT NULL,
  alokasi_periode  VARCHAR(10)   NOT NULL,
  alokasi_spp      DECIMAL(18,2) NOT NULL,
  alokasi_makan    DECIMAL(18,2) NOT NULL,
  PRIMARY KEY USING HASH (sesi, alokasi_rekening, alokasi_periode),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW tmp_spp_alokasi_blok AS
SELECT alokasi_rekening, alokasi_periode, alokasi_spp, alokasi_makan
  FROM kerja_tmp_spp_alokasi_blok FORCE INDEX (PRIMARY, ix_sesi) WHERE sesi = CONNECTION_ID();
-- HitungSppLajur: the list before it goes to the work table of its fee.
CREATE TABLE IF NOT EXISTS kerja_tmp_spp_lajur (
  sesi           BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  temp_id        BIGINT        NOT NULL AUTO_INCREMENT,
  temp_nama      VARCHAR(100)  NOT NULL DEFAULT '',
  temp_kelas     VARCHAR(50)   NOT NULL DEFAULT '',
  temp_rekening  VARCHAR(20)   NOT NULL DEFAULT '',
  temp_periode1  DECIMAL(18,2) NULL,
  temp_periode2  DECIMAL(18,2) NULL,
  temp_periode3  DECIMAL(18,2) NULL,
  temp_periode4  DECIMAL(18,2) NULL,
  temp_periode5  DECIMAL(18,2) NULL,
  temp_periode6  DECIMAL(18,2) NULL,
  temp_periode7  DECIMAL(18,2) NULL,
  temp_periode8  DECIMAL(18,2) NULL,
  temp_periode9  DECIMAL(18,2) NULL,
  temp_periode10 DECIMAL(18,2) NULL,
  temp_periode11 DECIMAL(18,2) NULL,
  temp_periode12 DECIMAL(18,2) NULL,
  temp_jumlah    DECIMAL(18,2) NULL,
  PRIMARY KEY USING HASH (sesi, temp_id),
  -- the running number counts for the whole table (one key of its own)
  KEY ix_temp_urut (temp_id),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW tmp_spp_lajur AS
SELECT temp_id, temp_nama, temp_kelas, temp_rekening, temp_periode1, temp_periode2, temp_periode3,
       temp_periode4, temp_periode5, temp_periode6, temp_periode7, temp_periode8, temp_periode9,
       temp_periode10, temp_periode11, temp_periode12, temp_jumlah
  FROM kerja_tmp_spp_lajur FORCE INDEX (PRIMARY, ix_temp_urut, ix_sesi) WHERE sesi = CONNECTION_ID();

-- A fee correction puts "alias|" in front of the registering user of both legs each time; the
-- column holds a long trail of corrections (still indexable).
ALTER TABLE data_tabungan_trans MODIFY trans_reg_alias VARCHAR(700) NOT NULL DEFAULT '';
