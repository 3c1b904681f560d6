-- Bulk savings work: the monthly profit-share run and the per-connection lines of a printed
-- account statement.

-- One run row per account and period (yyyymm). trans_status: 0 saved, 1 posted. Amounts are the
-- whole amounts of the run list; the rate is the product's.
CREATE TABLE IF NOT EXISTS data_tabungan_trans_bunga (
  trans_rekening      VARCHAR(20)   NOT NULL,
  trans_periode       CHAR(6)       NOT NULL,
  trans_tanggal       DATE          NULL,
  trans_kantor        CHAR(2)       NOT NULL DEFAULT '',
  trans_saldo_awal    DECIMAL(18,2) NOT NULL DEFAULT 0,
  trans_bunga_persen  DOUBLE        NULL,
  trans_bunga         DECIMAL(18,2) NOT NULL DEFAULT 0,
  trans_pajak         DECIMAL(18,2) NOT NULL DEFAULT 0,
  trans_adm_bulanan   DECIMAL(18,2) NOT NULL DEFAULT 0,
  trans_adm_pasif     DECIMAL(18,2) NOT NULL DEFAULT 0,
  trans_saldo_akhir   DECIMAL(18,2) NOT NULL DEFAULT 0,
  trans_status        TINYINT       NOT NULL DEFAULT 0,
  trans_reg_date      DATETIME      NULL,
  trans_reg_time      DATETIME      NULL,
  trans_reg_alias     VARCHAR(40)   NOT NULL DEFAULT '',
  PRIMARY KEY (trans_periode, trans_rekening),
  KEY ix_bunga_rekening (trans_rekening, trans_periode)
) ENGINE=InnoDB;

-- The statement printout's lines belong to the connection that wrote them: two clerks printing
-- at once never see or clear each other's lines.
ALTER TABLE temp_tab_mutasi ADD COLUMN IF NOT EXISTS temp_koneksi BIGINT NOT NULL DEFAULT 0;
ALTER TABLE temp_tab_mutasi ADD INDEX IF NOT EXISTS ix_temp_tab_mutasi_koneksi (temp_koneksi, temp_urut);

-- Balances at a date and the monthly interest read an account's legs by status and date and add
-- their amounts: with the amounts in the index those reads never visit the rows.
ALTER TABLE data_tabungan_trans ADD INDEX IF NOT EXISTS ix_trans_saldo
  (trans_rekening, trans_status, trans_tanggal, trans_jumlah_masuk, trans_jumlah_keluar, trans_jumlah_bea);
