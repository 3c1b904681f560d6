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

-- Balances at a date and the monthly interest read an account's legs by status and date and add
-- their amounts: with the amounts in the index those reads never visit the rows.
ALTER TABLE data_tabungan_trans ADD INDEX IF NOT EXISTS ix_trans_saldo
  (trans_rekening, trans_status, trans_tanggal, trans_jumlah_masuk, trans_jumlah_keluar, trans_jumlah_bea);

-- A collective run (one code, one amount, one transfer target, many accounts) and its units.
-- The run and every ticked account are written before the first leg; each unit is marked posted
-- in the transaction of its legs. A run cut off (program or server stopped) keeps status 0: the
-- next window shows what it posted and posts only the rest. kolektif_status: 0 running or cut
-- off, 1 finished, 2 replaced by a later run of the same user.
CREATE TABLE IF NOT EXISTS data_tabungan_kolektif (
  kolektif_id         BIGINT        NOT NULL AUTO_INCREMENT PRIMARY KEY,
  kolektif_tanggal    DATE          NOT NULL,
  kolektif_kode       CHAR(2)       NOT NULL,
  kolektif_jumlah     DECIMAL(18,2) NOT NULL DEFAULT 0,
  kolektif_target     VARCHAR(20)   NOT NULL DEFAULT '',
  kolektif_status     TINYINT       NOT NULL DEFAULT 0,
  kolektif_reg_alias  VARCHAR(255)  NOT NULL DEFAULT '',
  kolektif_reg_time   DATETIME      NULL,
  KEY ix_kolektif_terbuka (kolektif_reg_alias, kolektif_status)
) ENGINE=InnoDB;

-- unit_status: 0 to post, 1 posted (unit_trans_id: the id the list shows, a transfer's credit leg).
CREATE TABLE IF NOT EXISTS data_tabungan_kolektif_unit (
  kolektif_id     BIGINT       NOT NULL,
  unit_rekening   VARCHAR(20)  NOT NULL,
  unit_status     TINYINT      NOT NULL DEFAULT 0,
  unit_trans_id   VARCHAR(30)  NOT NULL DEFAULT '',
  PRIMARY KEY (kolektif_id, unit_rekening)
) ENGINE=InnoDB;
