-- Customers (students, staff and the institution's own account holders), their photographs,
-- supporting documents and the profile work table.

CREATE TABLE IF NOT EXISTS data_nasabah_master (
  nasabah_id                VARCHAR(20)  NOT NULL PRIMARY KEY,
  nasabah_kantor            CHAR(2)      NOT NULL DEFAULT '',
  nasabah_alt1              VARCHAR(20)  NOT NULL DEFAULT '',
  nasabah_alt2              VARCHAR(30)  NOT NULL DEFAULT '',
  nasabah_nama_lengkap      VARCHAR(100) NOT NULL DEFAULT '',
  nasabah_alias             VARCHAR(50)  NOT NULL DEFAULT '',
  nasabah_lahir_kota        VARCHAR(50)  NOT NULL DEFAULT '',
  nasabah_lahir_tanggal     DATE         NULL,
  nasabah_nik               VARCHAR(30)  NOT NULL DEFAULT '',
  nasabah_sex               VARCHAR(5)   NOT NULL DEFAULT '',
  nasabah_marital           VARCHAR(5)   NOT NULL DEFAULT '',
  nasabah_ibu               VARCHAR(100) NOT NULL DEFAULT '',
  nasabah_pasangan_nama     VARCHAR(100) NOT NULL DEFAULT '',
  nasabah_alamat_lengkap    VARCHAR(255) NOT NULL DEFAULT '',
  nasabah_alamat            VARCHAR(255) NOT NULL DEFAULT '',
  nasabah_kelurahan         VARCHAR(50)  NOT NULL DEFAULT '',
  nasabah_kecamatan         VARCHAR(50)  NOT NULL DEFAULT '',
  nasabah_kota              VARCHAR(10)  NOT NULL DEFAULT '',
  nasabah_kodepos           VARCHAR(10)  NOT NULL DEFAULT '',
  nasabah_telpon            VARCHAR(30)  NOT NULL DEFAULT '',
  nasabah_email             VARCHAR(100) NOT NULL DEFAULT '',
  nasabah_pendidikan        VARCHAR(5)   NOT NULL DEFAULT '',
  nasabah_pendidikan_ket    VARCHAR(100) NOT NULL DEFAULT '',
  nasabah_kerja_jenis       VARCHAR(5)   NOT NULL DEFAULT '',
  nasabah_kerja_keterangan  VARCHAR(100) NOT NULL DEFAULT '',
  nasabah_jenis             VARCHAR(5)   NOT NULL DEFAULT '',
  nasabah_kelas             VARCHAR(50)  NOT NULL DEFAULT '',
  nasabah_anggota           CHAR(1)      NOT NULL DEFAULT '0',
  nasabah_pns               CHAR(1)      NOT NULL DEFAULT '0',
  nasabah_status            TINYINT      NOT NULL DEFAULT 1,
  nasabah_reg_tanggal       DATE         NULL,
  nasabah_reg_date          DATETIME     NULL,
  nasabah_reg_alias         VARCHAR(30)  NULL,
  nasabah_reg_ip            VARCHAR(45)  NULL,
  nasabah_upd_date          DATETIME     NULL,
  nasabah_upd_alias         VARCHAR(30)  NULL,
  nasabah_upd_ip            VARCHAR(45)  NULL,
  KEY ix_nasabah_alt1 (nasabah_alt1),
  KEY ix_nasabah_kantor (nasabah_kantor),
  KEY ix_nasabah_nama (nasabah_nama_lengkap)
) ENGINE=InnoDB;

-- One photograph per customer (JPEG bytes; empty when stored without a picture).
-- foto_size lets the lists tell "has a photo" without reading the picture itself.
CREATE TABLE IF NOT EXISTS data_nasabah_foto (
  foto_kode  VARCHAR(20) NOT NULL,
  foto_file  MEDIUMBLOB  NULL,
  foto_size  INT AS (COALESCE(LENGTH(foto_file), 0)) PERSISTENT,
  PRIMARY KEY (foto_kode)
) ENGINE=InnoDB;

-- Supporting documents of a customer, in upload order.
CREATE TABLE IF NOT EXISTS data_nasabah_pendukung (
  foto_id       INT          NOT NULL AUTO_INCREMENT PRIMARY KEY,
  foto_nasabah  VARCHAR(20)  NOT NULL DEFAULT '',
  foto_file     MEDIUMBLOB   NULL,
  KEY ix_pendukung_nasabah (foto_nasabah, foto_id)
) ENGINE=InnoDB;

-- the room of the work tables made here (01_core.sql, "Work rows")
SET SESSION max_heap_table_size = 1073741824;

-- Accounts of one customer as DoNasabahProfil leaves them, for the calling connection: the rows
-- stand in kerja_temp_nasabah_profil under the connection's id, and the view of the old name shows
-- a connection its own rows (see 01_core.sql, "Work rows").
CREATE TABLE IF NOT EXISTS kerja_temp_nasabah_profil (
  sesi               BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()),
  temp_id            INT           NOT NULL,
  temp_jenis         VARCHAR(30)   NOT NULL DEFAULT '',
  temp_rekening      VARCHAR(20)   NOT NULL DEFAULT '',
  temp_produk        VARCHAR(100)  NOT NULL DEFAULT '',
  temp_tanggal_buka  DATE          NULL,
  temp_saldo         DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_status        VARCHAR(20)   NOT NULL DEFAULT '',
  PRIMARY KEY USING HASH (sesi, temp_id),
  KEY ix_sesi USING HASH (sesi)
) ENGINE=MEMORY;
-- the empty table of this name that earlier versions kept (a view of the name is left alone)
DROP TABLE IF EXISTS temp_nasabah_profil;
CREATE OR REPLACE ALGORITHM=MERGE SQL SECURITY DEFINER VIEW temp_nasabah_profil AS
SELECT temp_id, temp_jenis, temp_rekening, temp_produk, temp_tanggal_buka, temp_saldo, temp_status
  FROM kerja_temp_nasabah_profil FORCE INDEX (PRIMARY, ix_sesi) WHERE sesi = CONNECTION_ID();
