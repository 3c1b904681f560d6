-- Savings transactions: the code list and the record of every leg.

-- Codes: 00 opening balance, 01 cash deposit, 02 cash withdrawal, 03 profit share,
-- 04 monthly fee, 05 dormant fee, 06 tax, 13 deposit from an inter-bank account,
-- 14 transfer out, 15 transfer in, 23 withdrawal to an inter-bank account.
-- The pickers offer the rows whose trans_jenis and trans_preview are both 1.
CREATE TABLE IF NOT EXISTS kode_transaksi (
  trans_kode     CHAR(2)      NOT NULL PRIMARY KEY,
  trans_nama     VARCHAR(100) NOT NULL DEFAULT '',
  trans_jenis    TINYINT      NOT NULL DEFAULT 0,
  trans_preview  TINYINT      NOT NULL DEFAULT 0
) ENGINE=InnoDB;

-- One row per leg; rows are never deleted. trans_id is the key every writer draws: a prefix
-- (office, code, date, ...) and a zero-padded number, read backwards on the primary key. trans_status: 0 saved, 1 validated, 9 cancelled.
-- A balance counts the legs of status 0 and 1: masuk - keluar - bea.
-- Writers leave out the columns they do not know, so every column has a default.
CREATE TABLE IF NOT EXISTS data_tabungan_trans (
  trans_id             VARCHAR(30)   NOT NULL PRIMARY KEY,
  trans_tanggal        DATE          NOT NULL,
  trans_kode           CHAR(2)       NOT NULL DEFAULT '',
  trans_kantor         CHAR(2)       NOT NULL DEFAULT '',
  trans_rekening       VARCHAR(20)   NOT NULL DEFAULT '',
  trans_nasabah        VARCHAR(20)   NULL,
  trans_jumlah_masuk   DECIMAL(18,2) NOT NULL DEFAULT 0,
  trans_jumlah_keluar  DECIMAL(18,2) NOT NULL DEFAULT 0,
  trans_jumlah_bea     DECIMAL(18,2) NOT NULL DEFAULT 0,
  trans_saldo_akhir    DECIMAL(18,2) NOT NULL DEFAULT 0,
  trans_ob_jenis       TINYINT       NOT NULL DEFAULT 0,
  trans_ob_rekening    VARCHAR(30)   NOT NULL DEFAULT '',
  trans_kuitansi       VARCHAR(50)   NOT NULL DEFAULT '',
  trans_uraian         VARCHAR(500)  NOT NULL DEFAULT '',
  trans_status         TINYINT       NOT NULL DEFAULT 0,
  trans_reg_date       DATETIME      NULL,
  trans_reg_time       DATETIME      NULL,
  trans_reg_alias      VARCHAR(255)  NOT NULL DEFAULT '',
  trans_rfid           VARCHAR(30)   NULL DEFAULT '',
  trans_urut           BIGINT        NOT NULL AUTO_INCREMENT,
  UNIQUE KEY uq_trans_urut (trans_urut),
  -- Every index is paid for by each leg written, so each serves a statement:
  -- the balances, statements and passbooks (the sums of an account's counted legs up to or
  -- after a date, and its legs in a period) without visiting the rows;
  KEY ix_trans_saldo (trans_rekening, trans_status, trans_tanggal, trans_jumlah_masuk, trans_jumlah_keluar,
                      trans_jumlah_bea),
  -- the detailed report's code filter by date;
  KEY ix_trans_kode (trans_kode, trans_tanggal),
  -- the browser's and the daily lists' days, a clerk's own day; and the legs of a period in
  -- record order for the detailed report, sorted without visiting the rows;
  KEY ix_trans_tanggal_urut (trans_tanggal, trans_reg_alias, trans_status, trans_urut),
  -- the rows of one posting (virtual-account cancellation, bill history, transfer pairs);
  KEY ix_trans_kuitansi (trans_kuitansi),
  -- the legs that name an account as their counter account;
  KEY ix_trans_ob_rekening (trans_ob_rekening, trans_tanggal),
  -- the list of clerks who validated rows;
  KEY ix_trans_status_alias (trans_status, trans_reg_alias),
  -- the order of entry.
  KEY ix_trans_reg_time (trans_reg_time)
  -- (trans_id, the primary key, serves the key draws: a prefix is a range of it.)
) ENGINE=InnoDB;

-- An earlier layout kept the balance index twice, under this name as well; and the days'
-- index without the record order.
ALTER TABLE data_tabungan_trans DROP INDEX IF EXISTS ix_trans_rekening;
ALTER TABLE data_tabungan_trans ADD INDEX IF NOT EXISTS ix_trans_tanggal_urut
  (trans_tanggal, trans_reg_alias, trans_status, trans_urut), DROP INDEX IF EXISTS ix_trans_tanggal;
