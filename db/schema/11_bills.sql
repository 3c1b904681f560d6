-- Bills charged to students' savings accounts, paid by transfers from the billed account to a
-- destination account. Three kinds:
--   register bills:   rows of data_tagihan without tagihan_kode (status 1 active, 9 deleted),
--                     paid one payment at a time into data_tagihan_bayar;
--   additional bills: rows of data_tagihan with tagihan_kode and tagihan_rekening2 (status 0
--                     open, 1 paid, set by the server from the account's payments in
--                     data_tagihan_trans);
--   master bills:     rows of data_tagihan_master; a payment is its transfer pair, whose
--                     receipt (trans_kuitansi) is the bill's code.
-- Keys of bills, payments and master-bill legs come from one counter table (seq_tagihan), so
-- two clerks never draw the same key. Amounts are whole rupiah in DECIMAL(18,2).

CREATE TABLE IF NOT EXISTS data_tagihan (
  tagihan_id          INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tagihan_kode        VARCHAR(20)   NULL DEFAULT NULL,
  tagihan_tanggal     DATETIME      NULL,
  tagihan_rekening    VARCHAR(20)   NOT NULL DEFAULT '',
  tagihan_rekening2   VARCHAR(20)   NULL DEFAULT NULL,
  tagihan_nominal     DECIMAL(18,2) NOT NULL DEFAULT 0,
  tagihan_keterangan  VARCHAR(255)  NOT NULL DEFAULT '',
  tagihan_status      TINYINT       NOT NULL DEFAULT 0,
  tagihan_reg_date    DATETIME      NULL,
  tagihan_reg_alias   VARCHAR(30)   NOT NULL DEFAULT '',
  tagihan_upd_date    DATETIME      NULL,
  tagihan_upd_alias   VARCHAR(30)   NULL,
  UNIQUE KEY ux_tagihan_kode (tagihan_kode),
  KEY ix_tagihan_status_id (tagihan_status, tagihan_id),
  KEY ix_tagihan_status_kode (tagihan_status, tagihan_kode),
  KEY ix_tagihan_rekening (tagihan_rekening)
) ENGINE=InnoDB;

-- Payments of register bills. bayar_trans is the receipt ("KTGH" + yyyymmddHHMMSS), the
-- trans_kuitansi of both legs and the key a cancellation goes by: unique, so a cancellation
-- cancels one payment only.
CREATE TABLE IF NOT EXISTS data_tagihan_bayar (
  bayar_trans       CHAR(18)      NOT NULL,
  bayar_tanggal     DATETIME      NULL,
  bayar_tagihan     INT           NOT NULL,
  bayar_nominal     DECIMAL(18,2) NOT NULL DEFAULT 0,
  bayar_uraian      VARCHAR(500)  NOT NULL DEFAULT '',
  bayar_rek_sumber  VARCHAR(20)   NOT NULL DEFAULT '',
  bayar_rek_tujuan  VARCHAR(20)   NOT NULL DEFAULT '',
  bayar_reg_date    DATETIME      NULL,
  bayar_reg_alias   VARCHAR(30)   NOT NULL DEFAULT '',
  bayar_status      TINYINT       NOT NULL DEFAULT 1,
  UNIQUE KEY ux_bayar_trans (bayar_trans),
  KEY ix_bayar_tagihan (bayar_tagihan, bayar_status)
) ENGINE=InnoDB;

-- Master bills: status 1 for good; a bill leaves the desk once its legs reach its amount.
CREATE TABLE IF NOT EXISTS data_tagihan_master (
  tagihan_kode        VARCHAR(20)   NOT NULL PRIMARY KEY,
  tagihan_tanggal     DATE          NULL,
  tagihan_rek_sumber  VARCHAR(20)   NOT NULL DEFAULT '',
  tagihan_rek_tujuan  VARCHAR(20)   NOT NULL DEFAULT '',
  tagihan_nama        VARCHAR(255)  NOT NULL DEFAULT '',
  tagihan_nominal     DECIMAL(18,2) NOT NULL DEFAULT 0,
  tagihan_reg_date    DATETIME      NULL,
  tagihan_reg_alias   VARCHAR(30)   NOT NULL DEFAULT '',
  tagihan_status      TINYINT       NOT NULL DEFAULT 1,
  KEY ix_tagihan_master_status (tagihan_status)
) ENGINE=InnoDB;

-- Payments of additional bills. A row names the paying account, not a bill: the server shares
-- an account's valid payments (status 1) out over its additional bills, oldest first.
-- trans_reff is the trans_id of the payment's credit leg; cancelling that leg cancels the row.
-- trans_keterangan holds what the desk proposes ("Tagihan - " and a bill's description of up to
-- 255 characters) whole, as the legs' trans_uraian does.
CREATE TABLE IF NOT EXISTS data_tagihan_trans (
  trans_kode        VARCHAR(30)   NOT NULL PRIMARY KEY,
  trans_tanggal     DATETIME      NULL,
  trans_reff        VARCHAR(30)   NOT NULL DEFAULT '',
  trans_rekening    VARCHAR(20)   NOT NULL DEFAULT '',
  trans_rekening2   VARCHAR(20)   NOT NULL DEFAULT '',
  trans_jumlah      DECIMAL(18,2) NOT NULL DEFAULT 0,
  trans_keterangan  VARCHAR(500)  NOT NULL DEFAULT '',
  trans_reg_date    DATETIME      NULL,
  trans_reg_alias   VARCHAR(30)   NOT NULL DEFAULT '',
  trans_status      TINYINT       NOT NULL DEFAULT 1
) ENGINE=InnoDB;
-- A database made before the bills had only the link columns of this table.
ALTER TABLE data_tagihan_trans
  ADD COLUMN IF NOT EXISTS trans_tanggal     DATETIME      NULL AFTER trans_kode,
  ADD COLUMN IF NOT EXISTS trans_rekening    VARCHAR(20)   NOT NULL DEFAULT '' AFTER trans_reff,
  ADD COLUMN IF NOT EXISTS trans_rekening2   VARCHAR(20)   NOT NULL DEFAULT '' AFTER trans_rekening,
  ADD COLUMN IF NOT EXISTS trans_jumlah      DECIMAL(18,2) NOT NULL DEFAULT 0 AFTER trans_rekening2,
  ADD COLUMN IF NOT EXISTS trans_keterangan  VARCHAR(500)  NOT NULL DEFAULT '' AFTER trans_jumlah,
  ADD COLUMN IF NOT EXISTS trans_reg_date    DATETIME      NULL AFTER trans_keterangan,
  ADD COLUMN IF NOT EXISTS trans_reg_alias   VARCHAR(30)   NOT NULL DEFAULT '' AFTER trans_reg_date,
  ADD INDEX IF NOT EXISTS ix_tagihan_reff (trans_reff),
  ADD INDEX IF NOT EXISTS ix_tagihan_trans_status (trans_status, trans_kode),
  ADD INDEX IF NOT EXISTS ix_tagihan_trans_rekening (trans_rekening, trans_status);
ALTER TABLE data_tagihan_trans MODIFY COLUMN trans_keterangan VARCHAR(500) NOT NULL DEFAULT '';

-- the room of the work tables made here (01_core.sql, "Work rows")
SET SESSION max_heap_table_size = 1073741824;

-- One account's additional bills with the part of its payments that falls to each
-- (HitungTagihanBayar), for the calling connection: a view showing the connection its own rows of
-- kerja_temp_tagihan (01_core.sql, "Work rows").
CREATE TABLE IF NOT EXISTS kerja_temp_tagihan (
  sesi             BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  temp_id          BIGINT        NOT NULL AUTO_INCREMENT,
  temp_tagihan     VARCHAR(20)   NOT NULL DEFAULT '',
  temp_tanggal     DATETIME      NULL,
  temp_keterangan  VARCHAR(255)  NOT NULL DEFAULT '',
  temp_nominal     DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_bayar       DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_status      VARCHAR(20)   NOT NULL DEFAULT '',
  PRIMARY KEY USING HASH (sesi, temp_id),
  -- the running number counts for the whole table (one key of its own)
  KEY ix_temp_urut (temp_id),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
-- the empty table of this name that earlier versions kept (a view of the name is left alone)
DROP TABLE IF EXISTS temp_tagihan;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW temp_tagihan AS
SELECT temp_id, temp_tagihan, temp_tanggal, temp_keterangan, temp_nominal, temp_bayar, temp_status
  FROM kerja_temp_tagihan FORCE INDEX (PRIMARY, ix_temp_urut, ix_sesi) WHERE sesi = CONNECTION_ID();

-- Running numbers of the server-made bill keys: 'tagihan' (bill codes of both bill tables),
-- 'tagihan_trans' (additional-bill payments), 'trans_tagihan' (master-bill legs).
CREATE TABLE IF NOT EXISTS seq_tagihan (
  seq_nama  VARCHAR(20)  NOT NULL PRIMARY KEY,
  seq_no    BIGINT       NOT NULL DEFAULT 0
) ENGINE=InnoDB;

