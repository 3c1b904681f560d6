-- Demo data of the card side: card payments of the students who carry a card, spending limits,
-- watch-list entries and sayyidat records. Safe to load again.

SET @tgl_migrasi = (SELECT CAST(app_text AS DATE) FROM set_app WHERE app_case = 'TanggalMigrasi' LIMIT 1);

-- Three canteen payments a week for every card holder since the migration date (validated), and
-- one payment still waiting for validation.
INSERT IGNORE INTO data_tabungan_trans
  (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, trans_nasabah, trans_jumlah_masuk,
   trans_jumlah_keluar, trans_uraian, trans_status, trans_reg_date, trans_reg_time, trans_reg_alias, trans_rfid)
WITH RECURSIVE minggu(w) AS (SELECT 0 UNION ALL SELECT w + 1 FROM minggu WHERE w < 20)
SELECT CONCAT('RF', m.tab_kantor, DATE_FORMAT(@tgl_migrasi + INTERVAL (w * 7 + h.d) DAY, '%Y%m%d'),
              SUBSTRING(m.tab_rekening, 8, 5), h.d),
       @tgl_migrasi + INTERVAL (w * 7 + h.d) DAY, '02', m.tab_kantor, m.tab_rekening, m.tab_nasabah, 0,
       5000 + 1000 * ((w + h.d + CAST(SUBSTRING(m.tab_rekening, 8, 5) AS UNSIGNED)) % 6),
       ELT(h.d, 'Kantin', 'Koperasi', 'Kantin'), IF(w = 20 AND h.d = 3, 0, 1),
       TIMESTAMP(@tgl_migrasi + INTERVAL (w * 7 + h.d) DAY, '12:30:00'),
       TIMESTAMP(@tgl_migrasi + INTERVAL (w * 7 + h.d) DAY, '12:30:00'), 'kartu', m.tab_rfid
  FROM data_tabungan_master m
  JOIN minggu
  JOIN (SELECT 1 AS d UNION ALL SELECT 2 UNION ALL SELECT 3) h
 WHERE m.tab_rfid <> '' AND m.tab_status = 1
   AND @tgl_migrasi + INTERVAL (w * 7 + h.d) DAY <= CURDATE();

CALL HitungTabSaldoAll();

-- Spending limits: a replaced and an active row for two card holders.
INSERT IGNORE INTO data_tabungan_topup
  (topup_kode, topup_rekening, topup_tanggal, topup_nilai, topup_status, topup_reg_date, topup_reg_alias)
SELECT CONCAT(DATE_FORMAT(CURDATE() - INTERVAL 7 DAY, '%Y%m%d'), LPAD(r.n, 3, '0')), r.tab_rekening,
       NOW() - INTERVAL 7 DAY, 100000, 9, NOW() - INTERVAL 7 DAY, 'admin'
  FROM (SELECT tab_rekening, ROW_NUMBER() OVER (ORDER BY tab_rekening) AS n
          FROM data_tabungan_master WHERE tab_rfid <> '' ORDER BY tab_rekening LIMIT 2) r;
INSERT IGNORE INTO data_tabungan_topup
  (topup_kode, topup_rekening, topup_tanggal, topup_nilai, topup_status, topup_reg_date, topup_reg_alias)
SELECT CONCAT(DATE_FORMAT(CURDATE() - INTERVAL 1 DAY, '%Y%m%d'), LPAD(r.n, 3, '0')), r.tab_rekening,
       NOW() - INTERVAL 1 DAY, 200000, 1, NOW() - INTERVAL 1 DAY, 'admin'
  FROM (SELECT tab_rekening, ROW_NUMBER() OVER (ORDER BY tab_rekening) AS n
          FROM data_tabungan_master WHERE tab_rfid <> '' ORDER BY tab_rekening LIMIT 2) r;

-- Watch lists: a few student accounts on the first two kinds.
INSERT INTO data_tabungan_monitor (monitor_jenis, monitor_rekening)
SELECT IF(ROW_NUMBER() OVER (ORDER BY tab_rekening) % 2 = 0, '2', '1'), tab_rekening
  FROM data_tabungan_master
 WHERE tab_produk = '01' AND NOT EXISTS (SELECT 1 FROM data_tabungan_monitor)
 ORDER BY tab_rekening LIMIT 6;

-- Sayyidat records.
INSERT IGNORE INTO data_madamat_master
  (madamat_kode, madamat_nama, madamat_rekening, madamat_status, madamat_reg_date, madamat_reg_alias)
SELECT LPAD(ROW_NUMBER() OVER (ORDER BY m.tab_rekening), 3, '0'), n.nasabah_nama_lengkap, m.tab_rekening,
       '1', NOW(), 'admin'
  FROM data_tabungan_master m JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah
 WHERE m.tab_kantor = '02' AND m.tab_produk = '01'
 ORDER BY m.tab_rekening LIMIT 4;
