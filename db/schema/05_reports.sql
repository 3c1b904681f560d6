-- Passbook and savings reports: print templates, report kinds and the work tables the
-- printouts read. A work table's rows belong to the connection that wrote them (01_core.sql,
-- "Work rows"), so two clerks printing at the same time, on one server or on two nodes of a
-- cluster, never see each other's rows.

-- Layout values of the printouts, one row per (kind, key); keys compare case-sensitively.
CREATE TABLE IF NOT EXISTS set_template (
  template_jenis  VARCHAR(20) NOT NULL,
  template_nama   VARCHAR(50) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  template_nilai  VARCHAR(50) NOT NULL DEFAULT '',
  PRIMARY KEY (template_jenis, template_nama)
) ENGINE=InnoDB;

-- Kinds of the recapitulation report: 01..05.
CREATE TABLE IF NOT EXISTS set_laporan (
  laporan_kode  CHAR(2)      NOT NULL PRIMARY KEY,
  laporan_nama  VARCHAR(100) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- the room of the work tables made here (01_core.sql, "Work rows")
SET SESSION max_heap_table_size = 1073741824;

-- Lines of a printed account statement, in insertion order (temp_urut), written by the client.
-- The view gives the running number as a value only: the client's inserts never give it one.
CREATE TABLE IF NOT EXISTS kerja_temp_tab_mutasi (
  sesi                BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  temp_urut           BIGINT        NOT NULL AUTO_INCREMENT,
  temp_id             VARCHAR(30)   NOT NULL DEFAULT '',
  temp_tanggal        DATE          NULL,
  temp_kode           CHAR(2)       NOT NULL DEFAULT '',
  temp_jumlah_masuk   DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_jumlah_keluar  DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_saldo_akhir    DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_uraian         VARCHAR(500)  NOT NULL DEFAULT '',
  temp_reg_alias      VARCHAR(255)  NOT NULL DEFAULT '',
  temp_reg_time       DATETIME      NULL,
  temp_ob_rekening    VARCHAR(30)   NOT NULL DEFAULT '',
  PRIMARY KEY USING HASH (sesi, temp_urut),
  KEY ix_temp_urut (temp_urut),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
-- the InnoDB table of this name that earlier versions kept, whose rows every node of a cluster
-- shared under connection numbers that each node gives (a view of the name is left alone)
DROP TABLE IF EXISTS temp_tab_mutasi;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW temp_tab_mutasi AS
SELECT temp_urut + 0 AS temp_urut, temp_id, temp_tanggal, temp_kode, temp_jumlah_masuk, temp_jumlah_keluar,
       temp_saldo_akhir, temp_uraian, temp_reg_alias, temp_reg_time, temp_ob_rekening
  FROM kerja_temp_tab_mutasi FORCE INDEX (PRIMARY, ix_temp_urut, ix_sesi) WHERE sesi = CONNECTION_ID();

-- Lines of a passbook page (temp_no = line on the page), written by the client.
CREATE TABLE IF NOT EXISTS kerja_temp_tabungan_mutasi (
  sesi          BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  temp_urut     BIGINT          NOT NULL AUTO_INCREMENT,
  temp_no       INT             NOT NULL DEFAULT 0,
  temp_tanggal  DATE            NULL,
  temp_sandi    CHAR(2)         NOT NULL DEFAULT '',
  temp_debet    DECIMAL(18,2)   NOT NULL DEFAULT 0,
  temp_kredit   DECIMAL(18,2)   NOT NULL DEFAULT 0,
  temp_saldo    DECIMAL(18,2)   NOT NULL DEFAULT 0,
  temp_user     VARCHAR(255)    NOT NULL DEFAULT '',
  PRIMARY KEY USING HASH (sesi, temp_urut),
  KEY ix_temp_urut (temp_urut),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
DROP TABLE IF EXISTS temp_tabungan_mutasi;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW temp_tabungan_mutasi AS
SELECT temp_urut + 0 AS temp_urut, temp_no, temp_tanggal, temp_sandi, temp_debet, temp_kredit, temp_saldo,
       temp_user
  FROM kerja_temp_tabungan_mutasi FORCE INDEX (PRIMARY, ix_temp_urut, ix_sesi) WHERE sesi = CONNECTION_ID();

-- Day-by-day recapitulation of one account, filled per connection by LaporanTabRekapBulanan.
CREATE TABLE IF NOT EXISTS kerja_temp_tab_lap_bulanan (
  sesi           BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  temp_urut      BIGINT          NOT NULL AUTO_INCREMENT,
  temp_tanggal   DATE            NULL,
  temp_rekening  VARCHAR(20)     NOT NULL DEFAULT '',
  temp_nama      VARCHAR(100)    NOT NULL DEFAULT '',
  temp_masuk     DECIMAL(18,2)   NOT NULL DEFAULT 0,
  temp_keluar    DECIMAL(18,2)   NOT NULL DEFAULT 0,
  temp_jumlah    DECIMAL(18,2)   NOT NULL DEFAULT 0,
  PRIMARY KEY USING HASH (sesi, temp_urut),
  KEY ix_temp_urut (temp_urut),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
DROP TABLE IF EXISTS temp_tab_lap_bulanan;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW temp_tab_lap_bulanan AS
SELECT temp_urut, temp_tanggal, temp_rekening, temp_nama, temp_masuk, temp_keluar, temp_jumlah
  FROM kerja_temp_tab_lap_bulanan FORCE INDEX (PRIMARY, ix_temp_urut, ix_sesi) WHERE sesi = CONNECTION_ID();
