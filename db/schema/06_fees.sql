-- School and meal fees: the work tables that the fee screens and printouts read.

-- Fee periods of one student (filled per connection by HitungSppMakan), in period order.
CREATE TABLE IF NOT EXISTS temp_spp (
  temp_id              INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
  temp_periode         VARCHAR(10)   NOT NULL DEFAULT '',
  temp_nama            VARCHAR(50)   NOT NULL DEFAULT '',
  temp_angsuran_spp    DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_angsuran_makan  DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_jumlah          DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_keterangan      VARCHAR(30)   NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- Rows of one printed fee statement, in insertion order.
CREATE TABLE IF NOT EXISTS temp_spp_cetak (
  temp_id              INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
  temp_periode         VARCHAR(10)   NOT NULL DEFAULT '',
  temp_nama            VARCHAR(50)   NOT NULL DEFAULT '',
  temp_angsuran_spp    DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_angsuran_makan  DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_jumlah          DECIMAL(18,2) NOT NULL DEFAULT 0,
  temp_keterangan      VARCHAR(30)   NOT NULL DEFAULT ''
) ENGINE=InnoDB;
