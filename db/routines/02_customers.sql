-- Customer lookups used inside list statements, and the customer profile.
-- A lookup answers '' for an unknown or NULL key: never NULL and never an error.

DELIMITER //

-- Name of a city or regency code (code list group 09).
CREATE OR REPLACE FUNCTION GetKotaNama(p_kota VARCHAR(255)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE((SELECT combo_text FROM kode_komponen
                   WHERE combo_komponen = '09' AND combo_kode = p_kota LIMIT 1), '')//

-- "ADA" when the customer has a stored photograph, '' otherwise.
CREATE OR REPLACE FUNCTION GetNasabahFoto(p_nasabah VARCHAR(255)) RETURNS VARCHAR(10)
  READS SQL DATA
  RETURN IF(EXISTS(SELECT 1 FROM data_nasabah_foto
                   WHERE foto_kode = p_nasabah AND foto_size > 0), 'ADA', '')//

CREATE OR REPLACE FUNCTION GetNasabahNama(p_nasabah VARCHAR(255)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE((SELECT nasabah_nama_lengkap FROM data_nasabah_master
                   WHERE nasabah_id = p_nasabah LIMIT 1), '')//

-- The full address on one line.
CREATE OR REPLACE FUNCTION GetNasabahAlamat(p_nasabah VARCHAR(255)) RETURNS VARCHAR(255)
  READS SQL DATA
  RETURN COALESCE((SELECT REPLACE(REPLACE(REPLACE(nasabah_alamat_lengkap, '\r\n', ' '), '\r', ' '), '\n', ' ')
                   FROM data_nasabah_master WHERE nasabah_id = p_nasabah LIMIT 1), '')//

CREATE OR REPLACE FUNCTION GetNasabahKelas(p_nasabah VARCHAR(255)) RETURNS VARCHAR(50)
  READS SQL DATA
  RETURN COALESCE((SELECT nasabah_kelas FROM data_nasabah_master
                   WHERE nasabah_id = p_nasabah LIMIT 1), '')//

-- The student registration number (alternative number 2).
CREATE OR REPLACE FUNCTION GetNasabahStambuk(p_nasabah VARCHAR(255)) RETURNS VARCHAR(30)
  READS SQL DATA
  RETURN COALESCE((SELECT nasabah_alt2 FROM data_nasabah_master
                   WHERE nasabah_id = p_nasabah LIMIT 1), '')//

-- Class of the student whose alternative number 1 (the mobile login) is given;
-- an active customer wins over a deleted one carrying the same number. An empty login is
-- no student's, even where a customer was stored without an alternative number.
CREATE OR REPLACE FUNCTION GetNasabahKelasAlt(p_alt1 VARCHAR(255)) RETURNS VARCHAR(50)
  READS SQL DATA
  RETURN COALESCE((SELECT nasabah_kelas FROM data_nasabah_master
                   WHERE nasabah_alt1 = p_alt1 AND p_alt1 <> ''
                   ORDER BY (nasabah_status = 1) DESC, nasabah_id LIMIT 1), '')//

-- Member and civil-servant flags as stored: "0" or "1".
CREATE OR REPLACE FUNCTION GetNasabahAnggota(p_nasabah VARCHAR(255)) RETURNS VARCHAR(5)
  READS SQL DATA
  RETURN COALESCE((SELECT nasabah_anggota FROM data_nasabah_master
                   WHERE nasabah_id = p_nasabah LIMIT 1), '')//

CREATE OR REPLACE FUNCTION GetNasabahPns(p_nasabah VARCHAR(255)) RETURNS VARCHAR(5)
  READS SQL DATA
  RETURN COALESCE((SELECT nasabah_pns FROM data_nasabah_master
                   WHERE nasabah_id = p_nasabah LIMIT 1), '')//

-- Leaves in temp_nasabah_profil, for the calling connection only, one row per account of
-- the customer: kind, number, product, opening date, balance (legs of status 0 and 1) and
-- status text.
CREATE OR REPLACE PROCEDURE DoNasabahProfil(IN p_nasabah VARCHAR(255))
  MODIFIES SQL DATA
BEGIN
  -- a work table found full part way (1114): the lines written so far go with the refusal
  DECLARE EXIT HANDLER FOR 1114
  BEGIN
    CALL olvenix_kerja_kosongkan('kerja_temp_nasabah_profil');
    RESIGNAL;
  END;
  CALL olvenix_kerja_kosongkan('kerja_temp_nasabah_profil');
  INSERT INTO temp_nasabah_profil
    (temp_id, temp_jenis, temp_rekening, temp_produk, temp_tanggal_buka, temp_saldo, temp_status)
  SELECT ROW_NUMBER() OVER (ORDER BY m.tab_rekening) AS temp_id,
         IF(COALESCE(p.produk_type, 0) = 1, 'TABUNGAN RENCANA', 'TABUNGAN') AS temp_jenis,
         m.tab_rekening AS temp_rekening,
         COALESCE(p.produk_nama, '') AS temp_produk,
         m.tab_tgl_buka AS temp_tanggal_buka,
         (SELECT COALESCE(SUM(t.trans_jumlah_masuk - t.trans_jumlah_keluar - t.trans_jumlah_bea), 0)
            FROM data_tabungan_trans t
           WHERE t.trans_rekening = m.tab_rekening AND t.trans_status IN (0, 1)) AS temp_saldo,
         CASE m.tab_status WHEN 0 THEN 'NONE' WHEN 1 THEN 'AKTIF' WHEN 2 THEN 'BLOKIR'
                           WHEN 4 THEN 'TUTUP' ELSE 'DELETE' END AS temp_status
    FROM data_tabungan_master m
    LEFT JOIN data_tabungan_produk p ON p.produk_kode = m.tab_produk
   WHERE m.tab_nasabah = p_nasabah;
END//

DELIMITER ;
