-- Demo data of the account side, loaded after 01_demo.sql: one more collector per office, a
-- withdrawn product, another inter-bank account and self-service product, the accounts' own copy
-- of their product's terms, weekly spending quotas and card limits, and this week's card
-- payments of the students who carry a card. A second load adds nothing and changes nothing.

SET NAMES utf8mb4;

INSERT IGNORE INTO ref_kolektor (kolektor_kode, kolektor_kantor, kolektor_nama) VALUES
  ('01003', '01', 'UST. ABDUL KARIM'), ('02003', '02', 'USTDZ. FATIMAH AZZAHRA');

INSERT IGNORE INTO data_tabungan_produk
  (produk_kode, produk_nama, produk_min_setoran_awal, produk_min_setoran_berikut, produk_min_saldo, produk_adm_bulanan,
   produk_adm_pasif, produk_adm_tutup, produk_bunga_minsaldo, produk_jkw_pasif, produk_bunga_metode, produk_bunga_haribuka,
   produk_bunga_persen, produk_bonus_persen, produk_bonus_jkw, produk_premi_persen, produk_type, produk_perk_tab,
   produk_perk_biaya, produk_status, produk_reg_date, produk_reg_alias)
VALUES
  ('04', 'TABUNGAN PENDIDIKAN (LAMA)', 250000, 50000, 50000, 2500, 5000, 10000, 500000, 6, '1', 25,
   1.75, 0.5, 12, 0, 1, '2.1.1.01', '5.1.1.01', 9, NOW(), 'admin');

INSERT IGNORE INTO data_aba_master
  (aba_kode, aba_kantor, aba_bank, aba_sandi, aba_alias, aba_alamat, aba_rekening, aba_atasnama, aba_saldo_migrasi,
   aba_status, aba_reg_date, aba_reg_alias)
VALUES
  ('01451001', '01', '451', '4510021', 'BANK SYARIAH UMAT KC SUKABUMI', 'Jl. Siliwangi No. 40', '7120009988',
   'YAYASAN DARUL ILMI', 2500000, 1, NOW(), 'admin');

INSERT IGNORE INTO data_mandiri_produk
  (mandiri_kode, mandiri_nama, mandiri_rekening, mandiri_nominal, mandiri_otomatis, mandiri_status, mandiri_reg_date, mandiri_reg_alias)
VALUES
  ('03', 'TOKO KITAB', '01.102.00007', 50000, 0, '0', NOW(), 'admin');

INSERT IGNORE INTO set_app (app_case, app_text) VALUES
  ('JajanKuotaMinggu', '150000'), ('TransferLimitHarian', '500000');

-- The accounts hold their own copy of the product's terms, as the account editor writes them.
UPDATE data_tabungan_master m
  JOIN data_tabungan_produk p ON p.produk_kode = m.tab_produk
   SET m.tab_min_setoran = p.produk_min_setoran_awal, m.tab_min_saldo = p.produk_min_saldo,
       m.tab_adm_bulanan = p.produk_adm_bulanan, m.tab_bunga_metode = p.produk_bunga_metode,
       m.tab_bunga_minsaldo = p.produk_bunga_minsaldo, m.tab_bunga_persen = p.produk_bunga_persen
 WHERE m.tab_upd_date IS NULL;

-- Every other student account with a card gets the second collector of its office.
UPDATE data_tabungan_master
   SET tab_kolektor = CONCAT(tab_kantor, '003')
 WHERE tab_produk = '01' AND tab_rfid <> '' AND CAST(RIGHT(tab_rekening, 5) AS UNSIGNED) % 4 = 0
   AND tab_kolektor = CONCAT(tab_kantor, '001');

-- A daily card limit for each active card holder: yyyymmdd + a three-digit number of that day.
SET @limit_awal = DATE_FORMAT(CURDATE() - INTERVAL 30 DAY, '%Y%m%d');
INSERT IGNORE INTO data_tabungan_topup
  (topup_kode, topup_rekening, topup_tanggal, topup_nilai, topup_status, topup_reg_date, topup_reg_alias)
SELECT CONCAT(@limit_awal, LPAD(ROW_NUMBER() OVER (ORDER BY tab_rekening), 3, '0')), tab_rekening,
       NOW() - INTERVAL 30 DAY, ELT(1 + CAST(RIGHT(tab_rekening, 5) AS UNSIGNED) % 3, 100000, 200000, 300000), 1,
       NOW() - INTERVAL 30 DAY, 'admin'
  FROM data_tabungan_master
 WHERE tab_rfid <> '' AND tab_status = 1
   AND NOT EXISTS (SELECT 1 FROM data_tabungan_topup)
 ORDER BY tab_rekening
 LIMIT 999;

-- This week's card payments at the canteen (written by the card side, which marks its legs with
-- the card code): two or three per card holder, from Monday to today.
INSERT INTO data_tabungan_trans
  (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, trans_nasabah, trans_jumlah_keluar,
   trans_uraian, trans_status, trans_reg_date, trans_reg_time, trans_reg_alias, trans_rfid)
SELECT CONCAT('CRD', DATE_FORMAT(tanggal, '%Y%m%d'), LPAD(ROW_NUMBER() OVER (PARTITION BY tanggal ORDER BY rekening, k), 4, '0')),
       tanggal, '02', kantor, rekening, nasabah, jumlah, 'BELANJA KANTIN SANTRI', 1,
       TIMESTAMP(tanggal, '12:15:00') + INTERVAL k * 7 MINUTE, TIMESTAMP(tanggal, '12:15:00') + INTERVAL k * 7 MINUTE,
       'KANTIN', rfid
  FROM (SELECT m.tab_rekening AS rekening, m.tab_kantor AS kantor, m.tab_nasabah AS nasabah, m.tab_rfid AS rfid, k.k,
               CURDATE() - INTERVAL WEEKDAY(CURDATE()) DAY
                 + INTERVAL (CAST(RIGHT(m.tab_rekening, 5) AS UNSIGNED) + 2 * k.k) % (WEEKDAY(CURDATE()) + 1) DAY AS tanggal,
               5000 + 2500 * ((CAST(RIGHT(m.tab_rekening, 5) AS UNSIGNED) + k.k) % 5) AS jumlah
          FROM data_tabungan_master m
          JOIN (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) k
         WHERE m.tab_rfid <> '' AND m.tab_status = 1 AND m.tab_saldo_efektif > 50000
           AND (k.k < 3 OR CAST(RIGHT(m.tab_rekening, 5) AS UNSIGNED) % 2 = 0)) belanja
 WHERE NOT EXISTS (SELECT 1 FROM data_tabungan_trans WHERE trans_id LIKE 'CRD%');

CALL HitungTabSaldoAll();
