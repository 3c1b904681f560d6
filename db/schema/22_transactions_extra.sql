-- What the savings transactions need of tables that other subsystems own, created only where
-- they are missing (their owners' files define them in full), and the counter of server-made keys.

ALTER TABLE IF EXISTS data_tabungan_trans ADD INDEX IF NOT EXISTS ix_trans_kode (trans_kode, trans_tanggal);

-- Bill-payment rows: trans_reff holds the trans_id of the payment's credit leg; status 1 active,
-- 9 cancelled. A cancelled savings leg frees its bill through trans_reff.
CREATE TABLE IF NOT EXISTS data_tagihan_trans (
  trans_kode    VARCHAR(30)   NOT NULL PRIMARY KEY,
  trans_reff    VARCHAR(30)   NOT NULL DEFAULT '',
  trans_status  TINYINT       NOT NULL DEFAULT 1
) ENGINE=InnoDB;
ALTER TABLE IF EXISTS data_tagihan_trans ADD INDEX IF NOT EXISTS ix_tagihan_reff (trans_reff);

-- Journal lines the server side keeps per savings transaction (read only here).
CREATE TABLE IF NOT EXISTS data_akuntansi_jurnal (
  jurnal_id         BIGINT        NOT NULL AUTO_INCREMENT PRIMARY KEY,
  jurnal_trans      VARCHAR(30)   NOT NULL DEFAULT '',
  jurnal_perkiraan  VARCHAR(20)   NOT NULL DEFAULT '',
  jurnal_debet      DECIMAL(18,2) NOT NULL DEFAULT 0,
  jurnal_kredit     DECIMAL(18,2) NOT NULL DEFAULT 0,
  jurnal_tob        TINYINT       NOT NULL DEFAULT 0,
  jurnal_uraian     VARCHAR(255)  NOT NULL DEFAULT '',
  jurnal_status     TINYINT       NOT NULL DEFAULT 1,
  KEY ix_jurnal_trans (jurnal_trans)
) ENGINE=InnoDB;

-- Print templates: named layout values per kind ("Tabungan", "Kredit"), distances in twips.
CREATE TABLE IF NOT EXISTS set_template (
  template_jenis  VARCHAR(20)  NOT NULL,
  template_nama   VARCHAR(50)  CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL,
  template_nilai  VARCHAR(50)  NOT NULL DEFAULT '',
  PRIMARY KEY (template_jenis, template_nama)
) ENGINE=InnoDB;

-- The running number of the keys CreateIDTransTabungan makes (one row, made on first use).
CREATE TABLE IF NOT EXISTS seq_trans_tabungan (
  seq_id  TINYINT  NOT NULL PRIMARY KEY,
  seq_no  BIGINT   NOT NULL DEFAULT 0
) ENGINE=InnoDB;

-- the room of the work tables made here (01_core.sql, "Work rows")
SET SESSION max_heap_table_size = 1073741824;

-- The rest of the last '14' key CreateIDTransTabungan made on a connection, which a '15' key
-- asked next on the same connection shares (a work table, 01_core.sql "Work rows": one row per
-- connection, written by that function alone).
CREATE TABLE IF NOT EXISTS kerja_trans_rest (
  sesi  BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()) PRIMARY KEY,
  rest  VARCHAR(26)     NOT NULL
) ENGINE=MEMORY;

-- The counters of the key prefixes that writers of different widths share (office, code 01 or
-- 14, date: the teller with 4 digits, the counter top-up and the re-registration with 3): for
-- each prefix and width, the largest value of the last `width` characters, where they are
-- digits, among all savings keys under the prefix, whatever their length; and the prefix's own
-- row (width 0), which every draw on the prefix locks whatever its width. The first draw of a
-- width makes its row from the keys on file (PostingKeyShared, which alone writes this table);
-- the triggers on data_tabungan_trans keep it (db/routines/04_transactions.sql).
CREATE TABLE IF NOT EXISTS seq_trans_prefix (
  prefix   VARCHAR(30)  NOT NULL,
  width    TINYINT      NOT NULL,
  largest  BIGINT       NOT NULL DEFAULT 0,
  PRIMARY KEY (prefix, width)
) ENGINE=InnoDB;
-- A row the keys on file do not back (one a login wrote while it still could: another form of
-- prefix, another width, a number no key holds) goes; the next draw on its prefix makes the
-- prefix's rows again from the keys.
DELETE FROM seq_trans_prefix
 WHERE NOT (prefix REGEXP '^[0-9A-Za-z]{2}(01|14)[0-9]{8}$' AND width IN (0, 3, 4))
    OR largest <> IF(width = 0, 0,
                     (SELECT COALESCE(MAX(CAST(RIGHT(t.trans_id, seq_trans_prefix.width) AS UNSIGNED)), 0)
                        FROM data_tabungan_trans t
                       WHERE t.trans_id LIKE CONCAT(seq_trans_prefix.prefix, '%')
                         AND RIGHT(t.trans_id, seq_trans_prefix.width)
                             REGEXP CONCAT('^[0-9]{', seq_trans_prefix.width, '}$')));
