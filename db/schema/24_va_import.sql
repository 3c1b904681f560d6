-- The bank's virtual-account payments imported from its workbook.

-- One placement row per imported payment: the amount placed on the inter-bank account. Written
-- only by the import's posting, with the key of the payment's fee debit; voided (status 9) with
-- the payment's deposit leg, never deleted.
CREATE TABLE IF NOT EXISTS data_aba_trans (
  trans_id         VARCHAR(30)   NOT NULL PRIMARY KEY,
  trans_tanggal    DATE          NULL,
  trans_kode       CHAR(2)       NOT NULL DEFAULT '',
  trans_kantor     CHAR(2)       NOT NULL DEFAULT '',
  trans_rekening   VARCHAR(20)   NOT NULL DEFAULT '',
  trans_reff       VARCHAR(40)   NOT NULL DEFAULT '',
  trans_debet      DECIMAL(18,2) NOT NULL DEFAULT 0,
  trans_kredit     DECIMAL(18,2) NOT NULL DEFAULT 0,
  trans_uraian     VARCHAR(255)  NOT NULL DEFAULT '',
  trans_status     TINYINT       NOT NULL DEFAULT 0,
  trans_reg_date   DATETIME      NULL,
  trans_reg_time   DATETIME      NULL,
  trans_reg_alias  VARCHAR(40)   NOT NULL DEFAULT '',
  KEY ix_aba_reff (trans_reff),
  KEY ix_aba_tanggal (trans_tanggal)
) ENGINE=InnoDB;

-- The connector's payments are looked up by number and time before an import posts one.
ALTER TABLE va_callback ADD INDEX IF NOT EXISTS ix_callback_va_time (callback_va, callback_time);

-- Placement rows of payments cancelled before a cancelled deposit took its placement with it:
-- a placement whose deposit leg (the number before its own, the same receipt key) is cancelled
-- is voided. Changes nothing a second time.
UPDATE data_aba_trans a
  JOIN data_tabungan_trans d
    ON d.trans_id = CONCAT(LEFT(a.trans_id, 12),
                           LPAD(CAST(SUBSTRING(a.trans_id, 13) AS UNSIGNED) - 1,
                                GREATEST(3, LENGTH(CAST(SUBSTRING(a.trans_id, 13) AS UNSIGNED) - 1)), '0'))
   AND d.trans_kuitansi = a.trans_reff
   AND d.trans_kode = '13'
   AND d.trans_status = 9
   SET a.trans_status = 9
 WHERE a.trans_id LIKE 'VA%' AND LENGTH(a.trans_id) > 12 AND a.trans_reff <> ''
   AND a.trans_status IN (0, 1);

-- The workbook's match reads accounts by number, the import's legs by receipt key and the
-- connector's payments by number, each by naming its index: a database made before these
-- indexes were part of their tables gets them here.
ALTER TABLE data_tabungan_master ADD INDEX IF NOT EXISTS ix_tab_va_bni (tab_va_bni);
ALTER TABLE data_tabungan_trans ADD INDEX IF NOT EXISTS ix_trans_kuitansi (trans_kuitansi);
