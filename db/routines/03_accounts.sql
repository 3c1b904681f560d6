-- Savings account lookups used inside list statements.
-- A lookup answers '' for an unknown or NULL key: never NULL and never an error.

DELIMITER //

-- Customer number of the account's holder.
CREATE OR REPLACE FUNCTION GetTabNasabahCif(p_rekening VARCHAR(255)) RETURNS VARCHAR(20)
  READS SQL DATA
  RETURN COALESCE((SELECT tab_nasabah FROM data_tabungan_master
                   WHERE tab_rekening = p_rekening LIMIT 1), '')//

CREATE OR REPLACE FUNCTION GetTabNasabahID(p_rekening VARCHAR(255)) RETURNS VARCHAR(20)
  READS SQL DATA
  RETURN COALESCE((SELECT tab_nasabah FROM data_tabungan_master
                   WHERE tab_rekening = p_rekening LIMIT 1), '')//

CREATE OR REPLACE FUNCTION GetTabNasabahNama(p_rekening VARCHAR(255)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE((SELECT n.nasabah_nama_lengkap
                     FROM data_tabungan_master m
                     JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah
                    WHERE m.tab_rekening = p_rekening LIMIT 1), '')//

CREATE OR REPLACE FUNCTION GetTabNasabahKelas(p_rekening VARCHAR(255)) RETURNS VARCHAR(50)
  READS SQL DATA
  RETURN COALESCE((SELECT n.nasabah_kelas
                     FROM data_tabungan_master m
                     JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah
                    WHERE m.tab_rekening = p_rekening LIMIT 1), '')//

CREATE OR REPLACE FUNCTION GetTabProdukNama(p_produk VARCHAR(255)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE((SELECT produk_nama FROM data_tabungan_produk
                   WHERE produk_kode = p_produk LIMIT 1), '')//

-- Name of an account owner kind.
CREATE OR REPLACE FUNCTION GetTabPemilik(p_pemilik VARCHAR(255)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE((SELECT pemilik_nama FROM kode_pemilik
                   WHERE pemilik_kode = p_pemilik LIMIT 1), '')//

-- Name of a bank of the inter-bank accounts.
CREATE OR REPLACE FUNCTION GetBankNama(p_bank VARCHAR(255)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE((SELECT bank_text FROM kode_bank
                   WHERE bank_kode = p_bank LIMIT 1), '')//

-- The savings account of the student whose alternative number 1 (the mobile login) is
-- given: an active account first, then the lowest product code and account number. An
-- empty login is no student's, even where a customer was stored without that number.
CREATE OR REPLACE FUNCTION GetTabRekening(p_alt1 VARCHAR(255)) RETURNS VARCHAR(20)
  READS SQL DATA
  RETURN COALESCE((SELECT m.tab_rekening
                     FROM data_nasabah_master n
                     JOIN data_tabungan_master m ON m.tab_nasabah = n.nasabah_id
                    WHERE n.nasabah_alt1 = p_alt1 AND p_alt1 <> ''
                    ORDER BY (m.tab_status = 1) DESC, m.tab_produk, m.tab_rekening
                    LIMIT 1), '')//

DELIMITER ;
