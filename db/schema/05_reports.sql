-- Passbook and savings reports: print templates, report kinds and the work tables the
-- printouts read. A work table's rows belong to the connection that wrote them (temp_koneksi =
-- CONNECTION_ID()), so two clerks printing at the same time never see each other's rows.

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

-- Lines of a printed account statement, in insertion order (temp_urut).
CREATE TABLE IF NOT EXISTS temp_tab_mutasi (
  temp_urut           INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
  temp_id             VARCHAR(30)   NOT NULL DEFAULT '',
  temp_tanggal        DATE          NULL,
  temp_kode           CHAR(2)       NOT NULL DEFAULT '',
  temp_jumlah_masuk   DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_jumlah_keluar  DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_saldo_akhir    DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_uraian         VARCHAR(500)  NOT NULL DEFAULT '',
  temp_reg_alias      VARCHAR(255)  NOT NULL DEFAULT '',
  temp_reg_time       DATETIME      NULL,
  temp_ob_rekening    VARCHAR(30)   NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- Lines of a passbook page (temp_no = line on the page), per connection.
CREATE TABLE IF NOT EXISTS temp_tabungan_mutasi (
  temp_urut     INT             NOT NULL AUTO_INCREMENT PRIMARY KEY,
  temp_koneksi  BIGINT UNSIGNED NOT NULL DEFAULT 0,
  temp_no       INT             NOT NULL DEFAULT 0,
  temp_tanggal  DATE            NULL,
  temp_sandi    CHAR(2)         NOT NULL DEFAULT '',
  temp_debet    DECIMAL(18,2)   NOT NULL DEFAULT 0,
  temp_kredit   DECIMAL(18,2)   NOT NULL DEFAULT 0,
  temp_saldo    DECIMAL(18,2)   NOT NULL DEFAULT 0,
  temp_user     VARCHAR(255)    NOT NULL DEFAULT '',
  KEY ix_temp_tabungan_mutasi (temp_koneksi, temp_no)
) ENGINE=InnoDB;

-- Day-by-day recapitulation of one account, filled per connection by LaporanTabRekapBulanan.
CREATE TABLE IF NOT EXISTS temp_tab_lap_bulanan (
  temp_urut      INT             NOT NULL AUTO_INCREMENT PRIMARY KEY,
  temp_koneksi   BIGINT UNSIGNED NOT NULL DEFAULT 0,
  temp_tanggal   DATE            NULL,
  temp_rekening  VARCHAR(20)     NOT NULL DEFAULT '',
  temp_nama      VARCHAR(100)    NOT NULL DEFAULT '',
  temp_masuk     DECIMAL(18,2)   NOT NULL DEFAULT 0,
  temp_keluar    DECIMAL(18,2)   NOT NULL DEFAULT 0,
  temp_jumlah    DECIMAL(18,2)   NOT NULL DEFAULT 0,
  KEY ix_temp_tab_lap_bulanan (temp_koneksi, temp_tanggal)
) ENGINE=InnoDB;
