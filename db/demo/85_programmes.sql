-- Demo data of the student programmes: the re-registration items, last year's classes for the
-- class migration and this year's scholarship recipients (not yet posted). Rows that exist
-- already are left alone, so a second load adds nothing.

SET NAMES utf8mb4;

INSERT IGNORE INTO set_daftar_ulang (du_kode, du_nama, du_rekening, du_nominal, du_status, du_reg_date, du_reg_alias)
VALUES
  ('01', 'DAFTAR ULANG TAHUNAN', '01.102.00001', 750000, '1', NOW(), 'admin'),
  ('02', 'SERAGAM SANTRI', '01.102.00008', 350000, '1', NOW(), 'admin'),
  ('03', 'KITAB DAN BUKU PELAJARAN', '01.102.00001', 250000, '1', NOW(), 'admin'),
  ('04', 'ASURANSI SANTRI', '01.102.00001', 50000, '0', NOW(), 'admin');

-- Last year's class of every active student: the class of the year before the current one.
SET @periode_lalu = (SELECT periode_tahun FROM set_periode
                      WHERE periode_tahun = CONCAT(YEAR(CURDATE()) - IF(MONTH(CURDATE()) < 7, 2, 1), '/',
                                                   YEAR(CURDATE()) - IF(MONTH(CURDATE()) < 7, 1, 0)));
SET @periode_kini = (SELECT periode_tahun FROM set_periode
                      WHERE periode_tahun = CONCAT(YEAR(CURDATE()) - IF(MONTH(CURDATE()) < 7, 1, 0), '/',
                                                   YEAR(CURDATE()) + IF(MONTH(CURDATE()) < 7, 0, 1)));

INSERT INTO data_kelas (kelas_cif, kelas_stambuk, kelas_nama, kelas_periode)
SELECT n.nasabah_id, n.nasabah_alt1, n.nasabah_kelas, @periode_lalu
  FROM data_nasabah_master n
  JOIN data_tabungan_master m ON m.tab_nasabah = n.nasabah_id AND m.tab_produk = '01' AND m.tab_status = 1
 WHERE @periode_lalu IS NOT NULL AND n.nasabah_kelas <> ''
   AND NOT EXISTS (SELECT 1 FROM data_kelas k WHERE k.kelas_periode = @periode_lalu);

-- This year's recipients: every twenty-fifth student, the school fee and (for most) the meals.
INSERT INTO data_trans_beasiswa
  (beasiswa_periode, beasiswa_rekening, beasiswa_nama, beasiswa_kelas, beasiswa_rek_sumber, beasiswa_rek_sekolah,
   beasiswa_rek_makan, beasiswa_rek_cashout, beasiswa_bayar_sumber, beasiswa_bayar_sekolah, beasiswa_bayar_makan,
   beasiswa_bayar_cashout, beasiswa_status, beasiswa_reg_alias, beasiswa_reg_date)
SELECT @periode_kini, m.tab_rekening, n.nasabah_nama_lengkap, n.nasabah_kelas,
       (SELECT app_text FROM set_app WHERE BINARY app_case = 'RekSumber' LIMIT 1),
       (SELECT app_text FROM set_app WHERE BINARY app_case = 'RekSekolah' LIMIT 1),
       (SELECT app_text FROM set_app WHERE BINARY app_case = 'RekMakan' LIMIT 1),
       (SELECT app_text FROM set_app WHERE BINARY app_case = 'RekCashout' LIMIT 1),
       IF(v.k % 2 = 0, 1500000, 1000000), 1000000, IF(v.k % 2 = 0, 500000, 0), IF(v.k % 2 = 0, 1500000, 1000000),
       0, 'admin', NOW()
  FROM data_tabungan_master m
  JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah
  JOIN (SELECT tab_rekening, CAST(RIGHT(tab_rekening, 5) AS UNSIGNED) AS k FROM data_tabungan_master) v
    ON v.tab_rekening = m.tab_rekening
 WHERE @periode_kini IS NOT NULL AND m.tab_produk = '01' AND m.tab_status = 1 AND v.k % 25 = 0
   AND NOT EXISTS (SELECT 1 FROM data_trans_beasiswa b WHERE b.beasiswa_periode = @periode_kini)
 ORDER BY m.tab_rekening;
