-- Bank virtual accounts: the tables shared with the bank connector.

CREATE TABLE IF NOT EXISTS va_bank (
  bank_kode  VARCHAR(5)  NOT NULL PRIMARY KEY,
  bank_nama  VARCHAR(50) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- Requests to the connector. va_status: 0 create asked, 4 update asked; the connector sets
-- 1 registered, 2 creation failed, 3 update failed. va_inq_status 0 asks an inquiry
-- (NULL when none is asked). va_number is unique: a second create of a number is ignored.
CREATE TABLE IF NOT EXISTS va_master (
  va_id           INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
  va_number       VARCHAR(20)   NOT NULL,
  va_rekening     VARCHAR(20)   NOT NULL DEFAULT '',
  va_stambuk      VARCHAR(30)   NOT NULL DEFAULT '',
  va_bank         VARCHAR(5)    NOT NULL DEFAULT '01',
  va_type         VARCHAR(2)    NOT NULL DEFAULT 'o',
  va_ammount      DECIMAL(18,2) NOT NULL DEFAULT 0,
  va_nama         VARCHAR(100)  NOT NULL DEFAULT '',
  va_email        VARCHAR(100)  NOT NULL DEFAULT '',
  va_phone        VARCHAR(30)   NOT NULL DEFAULT '',
  va_description  VARCHAR(255)  NOT NULL DEFAULT '',
  va_expired      DATETIME      NULL,
  va_status       INT           NOT NULL DEFAULT 0,
  va_inq_status   INT           NULL DEFAULT NULL,
  va_inq_respon   TEXT          NULL,
  va_prefix       VARCHAR(20)   NULL,
  va_reg_date     DATETIME      NULL,
  va_reg_alias    VARCHAR(30)   NULL,
  va_upd_date     DATETIME      NULL,
  va_upd_alias    VARCHAR(30)   NULL,
  UNIQUE KEY uq_va_number (va_number),
  KEY ix_va_rekening (va_rekening)
) ENGINE=InnoDB;

-- Payments the bank reported, written by the connector. callback_status: 0 asks the connector to
-- post it (again); a new row starts at 0 with an empty callback_transid (the trigger
-- va_callback_new); the connector's posting (the procedure VaCallbackPost) sets 1 posted
-- (callback_transid the savings leg), 2 no account carries the number, 3 its amount refused
-- (not whole rupiah above zero, or the account's balance would overflow): nothing posted, no
-- money received, listed "3 NOMINAL TIDAK VALID" and never re-posted, 4 a re-post of another
-- day's payment refused, 5 the workbook import had posted the payment (its deposit of the same
-- number, second and amount stands): left to the import, which counts it as its own; negative
-- rows (a report the bank repeated, -1) are withdrawn: never listed, never counted.
CREATE TABLE IF NOT EXISTS va_callback (
  callback_id        BIGINT        NOT NULL AUTO_INCREMENT PRIMARY KEY,
  callback_va        VARCHAR(20)   NOT NULL DEFAULT '',
  callback_nama      VARCHAR(100)  NOT NULL DEFAULT '',
  callback_prefix    VARCHAR(20)   NOT NULL DEFAULT '',
  callback_tanggal   DATE          NULL,
  callback_time      DATETIME      NULL,
  callback_trxid     VARCHAR(50)   NOT NULL DEFAULT '',
  callback_ntb       VARCHAR(50)   NOT NULL DEFAULT '',
  callback_ammount   DECIMAL(18,2) NOT NULL DEFAULT 0,
  callback_admin     DECIMAL(18,2) NOT NULL DEFAULT 0,
  callback_respon    LONGTEXT      NULL,
  callback_transid   VARCHAR(30)   NOT NULL DEFAULT '',
  callback_status    INT           NOT NULL DEFAULT 0,
  callback_upd_date  DATETIME      NULL,
  KEY ix_callback_tanggal (callback_tanggal),
  KEY ix_callback_va (callback_va),
  KEY ix_callback_status_ammount (callback_status, callback_ammount)
) ENGINE=InnoDB;
ALTER TABLE va_callback ADD INDEX IF NOT EXISTS ix_callback_status_ammount (callback_status, callback_ammount);
ALTER TABLE va_callback ADD INDEX IF NOT EXISTS ix_callback_transid (callback_transid);

-- Withdrawal requests: tarik_id = yyyymmdd + sequence(3). The connector sets tarik_status
-- 1 POSTING, 2 SUKSES, 3 GAGAL and fills the answer columns; a new row starts at 0.
CREATE TABLE IF NOT EXISTS va_tarik (
  tarik_id           VARCHAR(20)   NOT NULL PRIMARY KEY,
  tarik_tanggal      DATETIME      NULL,
  tarik_saldo_awal   DECIMAL(18,2) NOT NULL DEFAULT 0,
  tarik_nominal      DECIMAL(18,2) NOT NULL DEFAULT 0,
  tarik_admin        DECIMAL(18,2) NOT NULL DEFAULT 0,
  tarik_total        DECIMAL(18,2) NOT NULL DEFAULT 0,
  tarik_reg_date     DATETIME      NULL,
  tarik_reg_alias    VARCHAR(30)   NULL,
  tarik_status       INT           NOT NULL DEFAULT 0,
  tarik_saldo_akhir  DECIMAL(18,2) NULL,
  tarik_rc           VARCHAR(10)   NULL,
  tarik_respon       TEXT          NULL,
  KEY ix_tarik_status_total (tarik_status, tarik_total)
) ENGINE=InnoDB;
ALTER TABLE va_tarik ADD INDEX IF NOT EXISTS ix_tarik_status_total (tarik_status, tarik_total);

-- One row that every withdrawal request updates in its transaction: requests queue on its lock
-- (and on a cluster, two nodes' requests clash at commit and the later one runs again), so each
-- reads the available amount after the one before it committed.
CREATE TABLE IF NOT EXISTS va_tarik_lock (
  lock_id     TINYINT NOT NULL PRIMARY KEY,
  lock_count  BIGINT  NOT NULL DEFAULT 0
) ENGINE=InnoDB;

-- Collective creation's staging rows: the request columns of va_master, one row per staged
-- number of each clerk (va_reg_alias). A clerk's opening, posting and creating touch only the
-- clerk's own rows; a number is staged once per clerk.
CREATE TABLE IF NOT EXISTS temp_va_kolektif (
  va_id           INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
  va_number       VARCHAR(20)   NOT NULL,
  va_rekening     VARCHAR(20)   NOT NULL DEFAULT '',
  va_stambuk      VARCHAR(30)   NOT NULL DEFAULT '',
  va_bank         VARCHAR(5)    NOT NULL DEFAULT '01',
  va_type         VARCHAR(2)    NOT NULL DEFAULT 'o',
  va_ammount      DECIMAL(18,2) NOT NULL DEFAULT 0,
  va_nama         VARCHAR(100)  NOT NULL DEFAULT '',
  va_email        VARCHAR(100)  NOT NULL DEFAULT '',
  va_phone        VARCHAR(30)   NOT NULL DEFAULT '',
  va_description  VARCHAR(255)  NOT NULL DEFAULT '',
  va_expired      DATETIME      NULL,
  va_status       INT           NOT NULL DEFAULT 0,
  va_reg_date     DATETIME      NULL,
  va_reg_alias    VARCHAR(30)   NOT NULL DEFAULT '',
  KEY ix_temp_va_alias_number (va_reg_alias, va_number),
  KEY ix_temp_va_alias_rekening (va_reg_alias, va_rekening)
) ENGINE=InnoDB;
ALTER TABLE temp_va_kolektif ADD INDEX IF NOT EXISTS ix_temp_va_alias_rekening (va_reg_alias, va_rekening);

-- Institutions behind the bank prefixes of virtual-account numbers (shown by GetVaPrefix).
CREATE TABLE IF NOT EXISTS ref_va_prefix (
  prefix_kode  VARCHAR(20)  NOT NULL PRIMARY KEY,
  prefix_nama  VARCHAR(100) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- The bank the editor proposes.
INSERT IGNORE INTO va_bank (bank_kode, bank_nama) VALUES ('01', 'BNI');
