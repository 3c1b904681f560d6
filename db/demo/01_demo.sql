-- Demo data of a local installation: three offices, an administrator and a teller, the menu,
-- the parameters and code lists, about three hundred students with their savings accounts and
-- half a year of transactions, virtual-account requests, logs and the client-server registry.
-- Dates follow the day of loading. Rows that exist already are left alone, so a second load
-- adds nothing.

SET NAMES utf8mb4;

SET @tgl_migrasi  = DATE_FORMAT(CURDATE() - INTERVAL 6 MONTH, '%Y-%m-01');
SET @d0           = CAST(@tgl_migrasi AS DATE);
SET @awal_tahun   = CONCAT(YEAR(CURDATE()) - IF(MONTH(CURDATE()) < 7, 1, 0), '-07-01');
SET @va_prefix    = '98801234';
SET @psb_prefix   = '9880987600';
SET @isi_transaksi = NOT EXISTS (SELECT 1 FROM data_tabungan_trans);
SET @isi_log       = NOT EXISTS (SELECT 1 FROM log_login);

-- Small greyscale JPEG pictures for the photographs and documents.
SET @foto1 = UNHEX('FFD8FFE000104A46494600010100000100010000FFDB00430001010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101FFC0000B080040003001011100FFC4001F0000010501010101010100000000000000000102030405060708090A0BFFC40014100100000000000000000000000000000000FFDA0008010100003F00FEC2000000FF002370FF005C801FE46EFF004100FF003EF7FAE400FC470FDB8003F11C3F6E007F96B801FEA50FF2D7000000003FFFD9');
SET @foto2 = UNHEX('FFD8FFE000104A46494600010100000100010000FFDB00430001010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101FFC0000B080040003001011100FFC4001F0000010501010101010100000000000000000102030405060708090A0BFFC40014100100000000000000000000000000000000FFDA0008010100003F00FE90000000FF002AF0FF0055001FE55EFEF003F83F7FAA800FC6F0FD90003F1BC3F64007F11E007F6E0FE23C00000000FFD9');
SET @foto3 = UNHEX('FFD8FFE000104A46494600010100000100010000FFDB00430001010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101FFC0000B080040003001011100FFC4001F0000010501010101010100000000000000000102030405060708090A0BFFC40014100100000000000000000000000000000000FFDA0008010100003F00FED6000000FF002D70FF0052801FE5AEFEE603F8677FA9400FC6F0FD90003F1BC3F64007F0CE007F730FE19C00000000FFD9');
SET @dok1 = UNHEX('FFD8FFE000104A46494600010100000100010000FFDB00430001010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101FFC0000B080030005001011100FFC4001F0000010501010101010100000000000000000102030405060708090A0BFFC40014100100000000000000000000000000000000FFDA0008010100003F00FEE0000000007F92F80000FF005A00000000007F92F8003FD680001FE4BE000007FAD000000000FFD9');

-- ---------------------------------------------------------------------------------------------
-- Offices, groups, users, parameters
-- ---------------------------------------------------------------------------------------------

INSERT IGNORE INTO data_kantor_master
  (kantor_kode, kantor_nama, kantor_alamat, kantor_kecamatan, kantor_kota, kantor_telpon, kantor_fax, kantor_email, kantor_tgl_buka)
VALUES
  ('00', 'PUSAT', 'Jl. Raya Pesantren No. 17', 'Sukamaju', 'Sukabumi', '0266-531017', '0266-531018', 'pusat@darulilmi.sch.id', '2010-07-01'),
  ('01', 'UNIT PUTRA', 'Jl. Raya Pesantren No. 19', 'Sukamaju', 'Sukabumi', '0266-531019', '', 'putra@darulilmi.sch.id', '2012-07-01'),
  ('02', 'UNIT PUTRI', 'Jl. Kenanga No. 4', 'Sukamaju', 'Sukabumi', '0266-531044', '', 'putri@darulilmi.sch.id', '2014-07-01');

INSERT IGNORE INTO data_pengguna_group (group_kode, group_nama, group_akses, group_keterangan, group_reg_date, group_reg_alias)
VALUES
  ('01', 'ADMINISTRATOR', 1, 'Semua menu, semua kantor', NOW(), 'admin'),
  ('02', 'KASIR', 2, 'Teller, buku tabungan dan laporan harian kantor sendiri', NOW(), 'admin');

INSERT IGNORE INTO data_pengguna_alias
  (user_alias, user_password, user_group, user_kantor, user_nama, user_status, user_reg_date, user_reg_alias)
VALUES
  ('admin', MD5('rofet#&#'), '01', '00', 'Administrator Sistem', 1, NOW(), 'admin'),
  ('kasir', MD5('kasir123'), '02', '01', 'Kasir Unit Putra', 1, NOW(), 'admin');

INSERT INTO set_app (app_case, app_text)
SELECT v.k, v.t FROM (
            SELECT 'Version' AS k, '1.1.1' AS t
  UNION ALL SELECT 'Kantor', 'PONDOK PESANTREN DARUL ILMI'
  UNION ALL SELECT 'Alamat', 'Jl. Raya Pesantren No. 17, Sukamaju, Sukabumi'
  UNION ALL SELECT 'TanggalMigrasi', @tgl_migrasi
  UNION ALL SELECT 'TanggalAwalTahun', @awal_tahun
  UNION ALL SELECT 'VaPenampungan', '01.102.00006'
  UNION ALL SELECT 'VaBiayaAdmin', '2500'
  UNION ALL SELECT 'VaPrefix', @va_prefix
  UNION ALL SELECT 'RekSumber', '01.102.00003'
  UNION ALL SELECT 'RekSekolah', '01.102.00001'
  UNION ALL SELECT 'RekMakan', '01.102.00002'
  UNION ALL SELECT 'RekCashout', '01.102.00004'
  UNION ALL SELECT 'RekPanitiaPSB', '01.102.00005'
  UNION ALL SELECT 'RekPanitiaPSBNama', 'PANITIA PSB DARUL ILMI'
) v
WHERE NOT EXISTS (SELECT 1 FROM set_app s WHERE BINARY s.app_case = v.k);

INSERT IGNORE INTO set_lembaga (lembaga_id, lembaga_nama, lembaga_alamat, lembaga_kota, lembaga_telpon, lembaga_fax, lembaga_email)
VALUES (1, 'YAYASAN PONDOK PESANTREN DARUL ILMI', 'Jl. Raya Pesantren No. 17, Sukamaju', 'Sukabumi', '0266-531017', '0266-531018', 'info@darulilmi.sch.id');

INSERT IGNORE INTO set_channel (channel_kode, channel_nama)
VALUES ('01', 'TELLER'), ('02', 'APLIKASI MOBILE'), ('03', 'KARTU SANTRI (RFID)'), ('04', 'VIRTUAL ACCOUNT BANK');

-- ---------------------------------------------------------------------------------------------
-- Menu catalogue and rights
-- ---------------------------------------------------------------------------------------------

INSERT IGNORE INTO data_menu_master (menu_kode, menu_label) VALUES
  ('mn01', 'Sistem'),
  ('mn0101', 'Ganti Password'),
  ('mn0111', 'Refresh Parameter'),
  ('mn0112', 'Backdate Tanggal Kerja'),
  ('mn0120', '-'),
  ('mn0121', 'Keluar'),
  ('mn02', 'Setup'),
  ('mn0201', 'Pengguna'),
  ('mn020101', 'Group Pengguna'),
  ('mn020102', 'Data Pengguna'),
  ('mn020121', 'Pengguna Mobile'),
  ('mn0202', 'Chart of Account (COA)'),
  ('mn0203', 'Menu Aplikasi'),
  ('mn0204', 'Lembaga'),
  ('mn020401', 'Data Lembaga'),
  ('mn020402', 'Data Kantor'),
  ('mn0205', 'Parameter'),
  ('mn020501', 'Setup Aplikasi'),
  ('mn020503', 'Kode Komponen'),
  ('mn020505', 'Channel Transaksi'),
  ('mn0206', 'Template Cetak'),
  ('mn020601', 'Template Buku Tabungan'),
  ('mn020603', 'Template Kredit'),
  ('mn0207', 'Migrasi'),
  ('mn020701', 'Migrasi Saldo Tabungan'),
  ('mn0210', '-'),
  ('mn0211', 'Log'),
  ('mn021101', 'Log Login'),
  ('mn021103', 'Log Aktivitas User'),
  ('mn021104', 'Log Login Mobile'),
  ('mn0212', 'Utilitas'),
  ('mn021201', 'Hitung Ulang Saldo Tabungan'),
  ('mn03', 'Transaksi'),
  ('mn0301', 'Server Klien'),
  ('mn030101', 'Afiliasi Kolektor'),
  ('mn0302', 'Produk / Aplikasi'),
  ('mn030201', 'Produk Tabungan'),
  ('mn030202', 'Produk Transaksi Mandiri'),
  ('mn030204', 'Setup Daftar Ulang'),
  ('mn030205', 'Cadangan'),
  ('mn0303', 'Database Klien'),
  ('mn0304', 'Proses'),
  ('mn030401', 'Proses Bagi Hasil Tabungan'),
  ('mn0310', '-'),
  ('mn0311', 'Nasabah / Query'),
  ('mn031101', 'Data Nasabah'),
  ('mn031102', 'Profil Nasabah'),
  ('mn031103', 'Migrasi Kelas'),
  ('mn0312', 'Simpanan'),
  ('mn031201', 'Data Simpanan'),
  ('mn031202', 'Cetak Buku Tabungan'),
  ('mn031203', 'Info Kartu Santri'),
  ('mn031204', 'Monitor Rekening'),
  ('mn031211', 'Data Sayyidat'),
  ('mn031212', 'Rekap Pembayaran SPP'),
  ('mn031213', 'Transaksi Harian'),
  ('mn031221', 'Tagihan Rekening'),
  ('mn0313', 'Virtual Account'),
  ('mn031301', 'Data Virtual Account'),
  ('mn031302', 'Registrasi VA Kolektif'),
  ('mn031303', 'History Pembayaran VA'),
  ('mn031305', 'Penarikan VA'),
  ('mn0314', 'Pinjaman'),
  ('mn031401', 'Data Pinjaman'),
  ('mn0315', 'Antar Bank'),
  ('mn031501', 'Data Antar Bank (ABA)'),
  ('mn0320', '-'),
  ('mn0321', 'Transaksi Simpanan'),
  ('mn032100', 'Cadangan'),
  ('mn032101', 'Transaksi Teller'),
  ('mn032102', 'Import Pembayaran VA'),
  ('mn032103', 'Transaksi Kolektif'),
  ('mn032104', 'Transaksi Daftar Ulang'),
  ('mn032105', 'Topup Kartu'),
  ('mn032106', 'Pencairan Beasiswa'),
  ('mn032107', 'Potong SPP Otomatis'),
  ('mn032108', 'Pembayaran Tagihan'),
  ('mn032111', 'Browse Transaksi Simpanan'),
  ('mn032112', 'Browse Transaksi VA'),
  ('mn0322', 'Monitoring Server Laporan'),
  ('mn0330', '-'),
  ('mn0332', 'Laporan Simpanan'),
  ('mn033201', 'Laporan Transaksi Rinci'),
  ('mn033202', 'Laporan Rekapitulasi'),
  ('mn033203', 'Laporan Nominatif'),
  ('mn033204', 'Laporan Khusus'),
  ('mn06', 'Bantuan'),
  ('mn0601', 'Tentang Aplikasi');

-- Administrators get every entry; the two keys without a screen are listed but not granted.
INSERT INTO kode_menu (menu_group, menu_kode, menu_set)
SELECT '01', m.menu_kode, IF(m.menu_kode IN ('mn030205', 'mn032100'), 0, 1)
  FROM data_menu_master m
 WHERE NOT EXISTS (SELECT 1 FROM kode_menu k WHERE k.menu_group = '01' AND k.menu_kode = m.menu_kode)
 ORDER BY m.menu_kode;

-- Counter clerks (kasir): session items, customers, savings accounts and passbook, the counter's
-- transactions, the savings reports.
INSERT INTO kode_menu (menu_group, menu_kode, menu_set)
SELECT '02', m.menu_kode, 1
  FROM data_menu_master m
 WHERE m.menu_kode IN ('mn01', 'mn0101', 'mn0111', 'mn0112', 'mn0120', 'mn0121',
                       'mn03', 'mn0310', 'mn0311', 'mn031101', 'mn031102',
                       'mn0312', 'mn031201', 'mn031202', 'mn031203', 'mn031213',
                       'mn0320', 'mn0321', 'mn032101', 'mn032105', 'mn032108', 'mn032111',
                       'mn0330', 'mn0332', 'mn033201', 'mn033202', 'mn033203', 'mn06', 'mn0601')
   AND NOT EXISTS (SELECT 1 FROM kode_menu k WHERE k.menu_group = '02' AND k.menu_kode = m.menu_kode)
 ORDER BY m.menu_kode;

-- ---------------------------------------------------------------------------------------------
-- Code lists
-- ---------------------------------------------------------------------------------------------

INSERT IGNORE INTO kode_komponen (combo_komponen, combo_kode, combo_text) VALUES
  ('01', '01', 'SANTRI'), ('01', '02', 'LEMBAGA'), ('01', '03', 'GURU / PEGAWAI'), ('01', '04', 'UMUM'),
  ('02', 'L', 'LAKI-LAKI'), ('02', 'P', 'PEREMPUAN'),
  ('05', '1', 'BELUM KAWIN'), ('05', '2', 'KAWIN'), ('05', '3', 'CERAI HIDUP'), ('05', '4', 'CERAI MATI'),
  ('07', '01', 'TIDAK SEKOLAH'), ('07', '02', 'SD / MI'), ('07', '03', 'SMP / MTS'), ('07', '04', 'SMA / MA'),
  ('07', '05', 'DIPLOMA'), ('07', '06', 'S1'), ('07', '07', 'S2'), ('07', '08', 'S3'),
  ('08', '01', 'PELAJAR / SANTRI'), ('08', '02', 'GURU / USTADZ'), ('08', '03', 'PEGAWAI'),
  ('08', '04', 'WIRASWASTA'), ('08', '05', 'PETANI'), ('08', '06', 'LAINNYA'),
  ('09', '3201', 'KAB. BOGOR'), ('09', '3202', 'KAB. SUKABUMI'), ('09', '3203', 'KAB. CIANJUR'),
  ('09', '3204', 'KAB. BANDUNG'), ('09', '3205', 'KAB. GARUT'), ('09', '3206', 'KAB. TASIKMALAYA'),
  ('09', '3207', 'KAB. CIAMIS'), ('09', '3208', 'KAB. KUNINGAN'), ('09', '3209', 'KAB. CIREBON'),
  ('09', '3273', 'KOTA BANDUNG'),
  ('19', '1', 'SALDO TERENDAH'), ('19', '2', 'SALDO RATA-RATA HARIAN'), ('19', '3', 'SALDO AKHIR'),
  ('99', '0', 'NONE'), ('99', '1', 'AKTIF'), ('99', '2', 'BLOKIR'), ('99', '4', 'TUTUP'), ('99', '9', 'DELETE');

INSERT IGNORE INTO kode_transaksi (trans_kode, trans_nama, trans_jenis, trans_preview) VALUES
  ('00', 'Saldo Migrasi', 0, 0),
  ('01', 'Setoran Tunai', 1, 1),
  ('02', 'Penarikan Tunai', 1, 1),
  ('03', 'Bagi Hasil Tabungan', 2, 0),
  ('04', 'Biaya Adm. Tabungan', 2, 0),
  ('05', 'Biaya Rek. Pasif', 2, 0),
  ('06', 'Pajak Tabungan', 2, 0),
  ('13', 'Setoran dari ABA', 1, 1),
  ('14', 'Pemindahbukuan Keluar', 1, 1),
  ('15', 'Pemindahbukuan Masuk', 1, 0),
  ('23', 'Penarikan ke ABA', 1, 1);

INSERT IGNORE INTO kode_bank (bank_kode, bank_text) VALUES
  ('002', 'BANK NUSANTARA SYARIAH'), ('008', 'BANK MANDALA'), ('009', 'BANK RAKYAT DAERAH'),
  ('451', 'BANK SYARIAH UMAT');

INSERT IGNORE INTO va_bank (bank_kode, bank_nama) VALUES
  ('01', 'BANK NUSANTARA SYARIAH'), ('02', 'BANK MANDALA');

INSERT IGNORE INTO ref_va_prefix (prefix_kode, prefix_nama) VALUES
  (@va_prefix, 'PONDOK PESANTREN DARUL ILMI'), ('98809876', 'PANITIA PSB DARUL ILMI');

INSERT IGNORE INTO kode_pemilik (pemilik_kode, pemilik_nama) VALUES
  ('1', 'SANTRI PUTRA'), ('2', 'SANTRI PUTRI'), ('3', 'GURU / USTADZ'), ('4', 'PEGAWAI'),
  ('5', 'LEMBAGA'), ('6', 'UMUM');

INSERT IGNORE INTO set_kelas (kelas_nama, kelas_urut) VALUES
  ('P-7A', 1), ('P-7B', 2), ('P-8A', 3), ('P-8B', 4), ('P-9A', 5), ('P-10A', 6), ('P-11A', 7), ('P-12A', 8),
  ('I-7A', 9), ('I-7B', 10), ('I-8A', 11), ('I-8B', 12), ('I-9A', 13), ('I-10A', 14), ('I-11A', 15), ('I-12A', 16);

INSERT IGNORE INTO set_periode (periode_id, periode_tahun) VALUES
  (1, '2021/2022'), (2, '2022/2023'), (3, '2023/2024'), (4, '2024/2025'), (5, '2025/2026'), (6, '2026/2027');

INSERT IGNORE INTO set_laporan (laporan_kode, laporan_nama) VALUES
  ('01', 'REKAP JUMLAH TRANSAKSI PER REKENING'),
  ('02', 'REKAP SETORAN TERBESAR'),
  ('03', 'REKAP PENARIKAN TERBESAR'),
  ('04', 'REKENING TANPA TRANSAKSI'),
  ('05', 'REKAP HARIAN PER REKENING');

INSERT IGNORE INTO ref_kolektor (kolektor_kode, kolektor_kantor, kolektor_nama) VALUES
  ('01001', '01', 'UST. HASAN BASRI'), ('01002', '01', 'UST. MUHAMMAD ILYAS'),
  ('02001', '02', 'USTDZ. AMINAH ZAHRA'), ('02002', '02', 'USTDZ. SITI MARYAM');

INSERT IGNORE INTO data_mandiri_produk
  (mandiri_kode, mandiri_nama, mandiri_rekening, mandiri_nominal, mandiri_otomatis, mandiri_status, mandiri_reg_date, mandiri_reg_alias)
VALUES
  ('01', 'KANTIN SANTRI', '01.102.00007', 0, 0, '1', NOW(), 'admin'),
  ('02', 'LAUNDRY', '01.102.00008', 35000, 1, '1', NOW(), 'admin');

INSERT IGNORE INTO data_tabungan_monitor_jenis (jenis_kode, jenis_nama) VALUES
  (1, 'Blokir sementara'), (2, 'Pengawasan saldo minimum'), (3, 'Penerima beasiswa');

INSERT IGNORE INTO kode_perkiraan (perk_kode, perk_parent, perk_nama, perk_jenis, perk_d_or_k, perk_jurnal, perk_reg_date, perk_reg_alias) VALUES
  ('1.1.1', '', 'KAS', 'HARTA', 'D', '0', NOW(), 'admin'),
  ('1.1.1.01', '1.1.1', 'KAS BESAR', 'HARTA', 'D', '1', NOW(), 'admin'),
  ('1.1.1.02', '1.1.1', 'KAS TELLER', 'HARTA', 'D', '1', NOW(), 'admin'),
  ('1.1.2', '', 'PENEMPATAN PADA BANK LAIN', 'HARTA', 'D', '0', NOW(), 'admin'),
  ('1.1.2.01', '1.1.2', 'GIRO BANK NUSANTARA SYARIAH', 'HARTA', 'D', '1', NOW(), 'admin'),
  ('1.1.2.02', '1.1.2', 'TABUNGAN BANK MANDALA', 'HARTA', 'D', '1', NOW(), 'admin'),
  ('2.1.1', '', 'TABUNGAN', 'KEWAJIBAN', 'K', '0', NOW(), 'admin'),
  ('2.1.1.01', '2.1.1', 'TABUNGAN SANTRI', 'KEWAJIBAN', 'K', '1', NOW(), 'admin'),
  ('2.1.1.02', '2.1.1', 'TABUNGAN LEMBAGA', 'KEWAJIBAN', 'K', '1', NOW(), 'admin'),
  ('2.1.1.03', '2.1.1', 'TABUNGAN QURBAN', 'KEWAJIBAN', 'K', '1', NOW(), 'admin'),
  ('3.1.1', '', 'MODAL', 'EQUITY', 'K', '0', NOW(), 'admin'),
  ('3.1.1.01', '3.1.1', 'MODAL YAYASAN', 'EQUITY', 'K', '1', NOW(), 'admin'),
  ('4.1.1', '', 'PENDAPATAN OPERASIONAL', 'PENDAPATAN', 'K', '0', NOW(), 'admin'),
  ('4.1.1.01', '4.1.1', 'PENDAPATAN ADMINISTRASI TABUNGAN', 'PENDAPATAN', 'K', '1', NOW(), 'admin'),
  ('5.1.1', '', 'BIAYA OPERASIONAL', 'BIAYA', 'D', '0', NOW(), 'admin'),
  ('5.1.1.01', '5.1.1', 'BIAYA BAGI HASIL TABUNGAN', 'BIAYA', 'D', '1', NOW(), 'admin'),
  ('6.1.1', '', 'PAJAK', 'PAJAK', 'K', '0', NOW(), 'admin'),
  ('6.1.1.01', '6.1.1', 'PAJAK BAGI HASIL', 'PAJAK', 'K', '1', NOW(), 'admin'),
  ('7.1.1', '', 'REKENING ADMINISTRATIF', 'ADMINISTRATIF', 'D', '0', NOW(), 'admin');

INSERT IGNORE INTO data_tabungan_produk
  (produk_kode, produk_nama, produk_min_setoran_awal, produk_min_setoran_berikut, produk_min_saldo, produk_adm_bulanan,
   produk_adm_pasif, produk_adm_tutup, produk_bunga_minsaldo, produk_jkw_pasif, produk_bunga_metode, produk_bunga_haribuka,
   produk_bunga_persen, produk_type, produk_perk_tab, produk_perk_biaya, produk_status, produk_reg_date, produk_reg_alias)
VALUES
  ('01', 'TABUNGAN SANTRI', 50000, 10000, 10000, 0, 0, 0, 0, 0, '1', 1, 0, 0, '2.1.1.01', '4.1.1.01', 1, NOW(), 'admin'),
  ('02', 'TABUNGAN LEMBAGA', 0, 0, 0, 0, 0, 0, 0, 0, '3', 1, 0, 0, '2.1.1.02', '4.1.1.01', 1, NOW(), 'admin'),
  ('03', 'TABUNGAN QURBAN', 100000, 50000, 0, 0, 0, 0, 100000, 0, '2', 1, 2.5, 1, '2.1.1.03', '5.1.1.01', 1, NOW(), 'admin');

INSERT IGNORE INTO data_aba_master
  (aba_kode, aba_kantor, aba_bank, aba_sandi, aba_alias, aba_alamat, aba_rekening, aba_atasnama, aba_saldo_migrasi, aba_status, aba_reg_date, aba_reg_alias)
VALUES
  ('01002001', '01', '002', '4510307', 'BANK NUSANTARA SYARIAH KCP SUKAMAJU', 'Jl. Raya Sukamaju No. 2', '7012345678', 'YAYASAN DARUL ILMI', 0, 1, NOW(), 'admin'),
  ('01008001', '01', '008', '0080417', 'BANK MANDALA KC SUKABUMI', 'Jl. Ahmad Yani No. 88', '1320077788990', 'YAYASAN DARUL ILMI', 15000000, 1, NOW(), 'admin'),
  ('02002001', '02', '002', '4510307', 'BANK NUSANTARA SYARIAH KCP SUKAMAJU', 'Jl. Raya Sukamaju No. 2', '7012345999', 'DARUL ILMI UNIT PUTRI', 0, 9, NOW(), 'admin');

-- ---------------------------------------------------------------------------------------------
-- Customers: the institution's own account holders and 300 students
-- (180 boys at office 01, 120 girls at office 02)
-- ---------------------------------------------------------------------------------------------

INSERT IGNORE INTO data_nasabah_master
  (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, nasabah_alamat_lengkap, nasabah_alamat,
   nasabah_kelurahan, nasabah_kecamatan, nasabah_kota, nasabah_jenis, nasabah_status,
   nasabah_reg_tanggal, nasabah_reg_date, nasabah_reg_alias, nasabah_reg_ip)
VALUES
  ('01.1.00001', '01', '01100001', 'YAYASAN DARUL ILMI - REK. SEKOLAH', 'Jl. Raya Pesantren No. 17, Sukamaju', 'Jl. Raya Pesantren No. 17', 'Sukamaju', 'Sukamaju', '3202', '02', 1, @d0, @d0, 'admin', '127.0.0.1'),
  ('01.1.00002', '01', '01100002', 'YAYASAN DARUL ILMI - REK. MAKAN', 'Jl. Raya Pesantren No. 17, Sukamaju', 'Jl. Raya Pesantren No. 17', 'Sukamaju', 'Sukamaju', '3202', '02', 1, @d0, @d0, 'admin', '127.0.0.1'),
  ('01.1.00003', '01', '01100003', 'YAYASAN DARUL ILMI - DANA BEASISWA', 'Jl. Raya Pesantren No. 17, Sukamaju', 'Jl. Raya Pesantren No. 17', 'Sukamaju', 'Sukamaju', '3202', '02', 1, @d0, @d0, 'admin', '127.0.0.1'),
  ('01.1.00004', '01', '01100004', 'YAYASAN DARUL ILMI - CASHOUT', 'Jl. Raya Pesantren No. 17, Sukamaju', 'Jl. Raya Pesantren No. 17', 'Sukamaju', 'Sukamaju', '3202', '02', 1, @d0, @d0, 'admin', '127.0.0.1'),
  ('01.1.00005', '01', '01100005', 'PANITIA PSB DARUL ILMI', 'Jl. Raya Pesantren No. 17, Sukamaju', 'Jl. Raya Pesantren No. 17', 'Sukamaju', 'Sukamaju', '3202', '02', 1, @d0, @d0, 'admin', '127.0.0.1'),
  ('01.1.00006', '01', '01100006', 'YAYASAN DARUL ILMI - PENAMPUNGAN VA', 'Jl. Raya Pesantren No. 17, Sukamaju', 'Jl. Raya Pesantren No. 17', 'Sukamaju', 'Sukamaju', '3202', '02', 1, @d0, @d0, 'admin', '127.0.0.1'),
  ('01.1.00007', '01', '01100007', 'KOPERASI SANTRI - KANTIN', 'Jl. Raya Pesantren No. 19, Sukamaju', 'Jl. Raya Pesantren No. 19', 'Sukamaju', 'Sukamaju', '3202', '02', 1, @d0, @d0, 'admin', '127.0.0.1'),
  ('01.1.00008', '01', '01100008', 'KOPERASI SANTRI - LAUNDRY', 'Jl. Raya Pesantren No. 19, Sukamaju', 'Jl. Raya Pesantren No. 19', 'Sukamaju', 'Sukamaju', '3202', '02', 1, @d0, @d0, 'admin', '127.0.0.1');

-- One helper row per student: number, office, customer id, accounts, name and class.
CREATE TEMPORARY TABLE demo_santri (
  n          INT          NOT NULL PRIMARY KEY,
  putra      TINYINT      NOT NULL,
  kantor     CHAR(2)      NOT NULL,
  id         VARCHAR(20)  NOT NULL,
  alt1       VARCHAR(20)  NOT NULL,
  rek        VARCHAR(20)  NOT NULL,
  rek_qurban VARCHAR(20)  NULL,
  nama       VARCHAR(100) NOT NULL,
  panggilan  VARCHAR(50)  NOT NULL,
  kelas      VARCHAR(50)  NOT NULL,
  kota       VARCHAR(10)  NOT NULL,
  status     TINYINT      NOT NULL
);

INSERT INTO demo_santri (n, putra, kantor, id, alt1, rek, rek_qurban, nama, panggilan, kelas, kota, status)
WITH RECURSIVE urut(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM urut WHERE n < 300),
calon AS (
  SELECT n,
         n <= 180 AS putra,
         IF(n <= 180, '01', '02') AS kantor,
         IF(n <= 180, n, n - 180) AS nomor,
         IF(n <= 180,
            ELT(1 + (n * 7) % 30, 'Ahmad', 'Muhammad', 'Abdullah', 'Umar', 'Ali', 'Hasan', 'Husain', 'Yusuf',
                'Ibrahim', 'Ismail', 'Zaid', 'Rizki', 'Fajar', 'Hafiz', 'Iqbal', 'Naufal', 'Fikri', 'Ilham',
                'Farhan', 'Rafi', 'Salman', 'Zaki', 'Dimas', 'Bagus', 'Arif', 'Hamzah', 'Luthfi', 'Syauqi',
                'Faris', 'Akbar'),
            ELT(1 + (n * 7) % 30, 'Aisyah', 'Fatimah', 'Khadijah', 'Zahra', 'Nur', 'Siti', 'Annisa', 'Azizah',
                'Salsabila', 'Nabila', 'Aulia', 'Hana', 'Laila', 'Maryam', 'Zainab', 'Rahma', 'Syifa', 'Husna',
                'Alya', 'Kayla', 'Naila', 'Rania', 'Putri', 'Dewi', 'Intan', 'Wulan', 'Fitri', 'Latifah',
                'Hafshah', 'Shafa')) AS depan,
         IF(n <= 180,
            ELT(1 + (n * 13 + n DIV 30) % 29, 'Hidayat', 'Saputra', 'Ramadhan', 'Maulana', 'Firmansyah', 'Kurniawan',
                'Hakim', 'Nugraha', 'Pratama', 'Setiawan', 'Wijaya', 'Rahman', 'Syahputra', 'Fauzi', 'Mubarak',
                'Abdillah', 'Munawar', 'Sulaiman', 'Kamil', 'Hamid', 'Zulfikar', 'Anshori', 'Baihaqi', 'Rasyid',
                'Haikal', 'Fadillah', 'Alfarizi', 'Habibi', 'Prasetyo', 'Santoso'),
            ELT(1 + (n * 13 + n DIV 30) % 29, 'Hasanah', 'Lestari', 'Rahmawati', 'Permata', 'Sari', 'Safitri', 'Azzahra',
                'Nuraini', 'Fadhilah', 'Khairunnisa', 'Maharani', 'Puspita', 'Kamila', 'Zahira', 'Utami',
                'Handayani', 'Anggraini', 'Nurjanah', 'Mardhiyah', 'Humaira', 'Ramadhani', 'Amalia', 'Fitriani',
                'Kusuma', 'Rahmadani', 'Hafizah', 'Mutiara', 'Wardah', 'Syakira', 'Maulida')) AS belakang
    FROM urut)
SELECT n, putra, kantor,
       CONCAT(kantor, '.1.', LPAD(IF(kantor = '01', nomor + 8, nomor), 5, '0')),
       CONCAT(kantor, '1', LPAD(IF(kantor = '01', nomor + 8, nomor), 5, '0')),
       CONCAT(kantor, '.101.', LPAD(nomor, 5, '0')),
       IF(n % 7 = 0, CONCAT(kantor, '.103.', LPAD(IF(kantor = '01', n DIV 7, (n - 175) DIV 7), 5, '0')), NULL),
       UPPER(CONCAT(depan, ' ', belakang)),
       depan,
       CONCAT(IF(putra, 'P-', 'I-'), ELT(1 + n % 8, '7A', '7B', '8A', '8B', '9A', '10A', '11A', '12A')),
       ELT(1 + (n * 3) % 10, '3201', '3202', '3203', '3204', '3205', '3206', '3207', '3208', '3209', '3273'),
       IF(n % 97 = 0, 9, 1)
  FROM calon;

INSERT IGNORE INTO data_nasabah_master
  (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_alt2, nasabah_nama_lengkap, nasabah_alias, nasabah_lahir_kota,
   nasabah_lahir_tanggal, nasabah_nik, nasabah_sex, nasabah_marital, nasabah_ibu, nasabah_pasangan_nama,
   nasabah_alamat_lengkap, nasabah_alamat, nasabah_kelurahan, nasabah_kecamatan, nasabah_kota, nasabah_kodepos,
   nasabah_telpon, nasabah_email, nasabah_pendidikan, nasabah_pendidikan_ket, nasabah_kerja_jenis,
   nasabah_kerja_keterangan, nasabah_jenis, nasabah_kelas, nasabah_anggota, nasabah_pns, nasabah_status,
   nasabah_reg_tanggal, nasabah_reg_date, nasabah_reg_alias, nasabah_reg_ip)
SELECT a.id, a.kantor, a.alt1, a.alt2, a.nama, a.panggilan, REPLACE(REPLACE(COALESCE(k.combo_text, ''), 'KAB. ', ''), 'KOTA ', ''),
       a.lahir, a.nik, IF(a.putra, 'L', 'P'), '1', a.ibu, '',
       CONCAT(a.jalan, ', ', a.desa, ', Kec. ', a.kecamatan, ', ', COALESCE(k.combo_text, '')),
       a.jalan, a.desa, a.kecamatan, a.kota, a.kodepos, a.telpon, '', '03', 'Lulus SMP/MTs', '01', 'Santri', '01',
       a.kelas, IF(a.n % 5 = 0, '1', '0'), '0', a.status,
       @d0, TIMESTAMP(@d0, '09:00:00') + INTERVAL a.n MINUTE, 'admin', '127.0.0.1'
  FROM (SELECT s.*,
               CONCAT(2020 + n % 5, '.', LPAD(n, 4, '0')) AS alt2,
               DATE_ADD('2008-01-01', INTERVAL (n * 53) % 2000 DAY) AS lahir,
               CONCAT(kota, LPAD((n * 7919) % 1000000, 6, '0'), LPAD(n, 6, '0')) AS nik,
               CONCAT(ELT(1 + (n * 13 + 5) % 12, 'Siti', 'Nur', 'Aminah', 'Halimah', 'Rohmah', 'Yati', 'Euis',
                          'Dedeh', 'Neneng', 'Imas', 'Cucu', 'Popon'), ' ',
                      ELT(1 + (n * 17 + 2) % 10, 'Rahayu', 'Aisyah', 'Maesaroh', 'Komariah', 'Jubaedah',
                          'Nurhayati', 'Hasanah', 'Sumiati', 'Kurniasih', 'Mulyani')) AS ibu,
               CONCAT('Jl. ', ELT(1 + (n * 7) % 15, 'Merdeka', 'Pahlawan', 'Sudirman', 'Diponegoro', 'Ahmad Yani',
                                  'Siliwangi', 'Pesantren', 'Masjid Agung', 'Kenanga', 'Melati', 'Mawar',
                                  'Cempaka', 'Flamboyan', 'Veteran', 'Pasar Baru'),
                      ' No. ', 1 + (n * 13) % 120, ' RT ', LPAD(1 + n % 9, 2, '0'), '/RW ', LPAD(1 + n % 5, 2, '0')) AS jalan,
               ELT(1 + (n * 3 + n DIV 10) % 10, 'Sukamaju', 'Sukasari', 'Cibadak', 'Cikembar', 'Margasari', 'Karangtengah',
                   'Sindangsari', 'Mekarjaya', 'Babakan', 'Sirnagalih') AS desa,
               ELT(1 + (n * 7 + n DIV 13) % 10, 'Sukamaju', 'Cibadak', 'Parungkuda', 'Cicurug', 'Cisaat', 'Sukaraja',
                   'Cianjur', 'Cibeber', 'Cilaku', 'Warungkondang') AS kecamatan,
               CONCAT('43', LPAD(100 + (n * 7) % 900, 3, '0')) AS kodepos,
               CONCAT('08', 1 + n % 3, LPAD((n * 104729) % 100000000, 8, '0')) AS telpon
          FROM demo_santri s) a
  LEFT JOIN kode_komponen k ON k.combo_komponen = '09' AND k.combo_kode = a.kota;

-- Photographs for three students in four; supporting documents for the first three.
INSERT IGNORE INTO data_nasabah_foto (foto_kode, foto_file)
SELECT id, CASE n % 3 WHEN 0 THEN @foto1 WHEN 1 THEN @foto2 ELSE @foto3 END
  FROM demo_santri WHERE n % 4 <> 0;

INSERT INTO data_nasabah_pendukung (foto_nasabah, foto_file)
SELECT s.id, @dok1
  FROM demo_santri s JOIN (SELECT 1 AS d UNION ALL SELECT 2) d
 WHERE s.n <= 3
   AND NOT EXISTS (SELECT 1 FROM data_nasabah_pendukung p WHERE p.foto_nasabah = s.id)
 ORDER BY s.n, d.d;

-- ---------------------------------------------------------------------------------------------
-- Savings accounts: eight institution accounts, one student account each, and a planned
-- (qurban) account for every seventh student. Balances are computed further down.
-- ---------------------------------------------------------------------------------------------

INSERT IGNORE INTO data_tabungan_master
  (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_pemilik, tab_kolektor, tab_status, tab_alternatif,
   tab_tgl_buka, tab_bunga_metode, tab_reg_date, tab_reg_alias, tab_reg_ip)
VALUES
  ('01.102.00001', '01', '01.1.00001', '02', '5', '01001', 1, '01100001', @d0, '3', @d0, 'admin', '127.0.0.1'),
  ('01.102.00002', '01', '01.1.00002', '02', '5', '01001', 1, '01100002', @d0, '3', @d0, 'admin', '127.0.0.1'),
  ('01.102.00003', '01', '01.1.00003', '02', '5', '01001', 1, '01100003', @d0, '3', @d0, 'admin', '127.0.0.1'),
  ('01.102.00004', '01', '01.1.00004', '02', '5', '01001', 1, '01100004', @d0, '3', @d0, 'admin', '127.0.0.1'),
  ('01.102.00005', '01', '01.1.00005', '02', '5', '01001', 1, '01100005', @d0, '3', @d0, 'admin', '127.0.0.1'),
  ('01.102.00006', '01', '01.1.00006', '02', '5', '01001', 1, '01100006', @d0, '3', @d0, 'admin', '127.0.0.1'),
  ('01.102.00007', '01', '01.1.00007', '02', '5', '01001', 1, '01100007', @d0, '3', @d0, 'admin', '127.0.0.1'),
  ('01.102.00008', '01', '01.1.00008', '02', '5', '01001', 1, '01100008', @d0, '3', @d0, 'admin', '127.0.0.1');

INSERT IGNORE INTO data_tabungan_master
  (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_pemilik, tab_kolektor, tab_status, tab_alternatif,
   tab_rfid, tab_tgl_buka, tab_va_bni, tab_min_setoran, tab_min_saldo, tab_bunga_metode, tab_bunga_persen,
   tab_syahriah, tab_syahriah2, tab_reg_date, tab_reg_alias, tab_reg_ip)
SELECT rek, kantor, id, '01', IF(putra, '1', '2'), CONCAT(kantor, '001'),
       CASE WHEN status = 9 THEN 4 WHEN n % 50 = 0 THEN 2 ELSE 1 END,
       alt1,
       IF(n % 2 = 0, LPAD(HEX((n * 2654435761) % 4294967296), 8, '0'), ''),
       @d0,
       IF(n % 3 = 0, CONCAT(@va_prefix, alt1), ''),
       10000, 10000, '1', 0,
       IF(putra, 350000, 375000), 450000,
       TIMESTAMP(@d0, '10:00:00') + INTERVAL n MINUTE, 'admin', '127.0.0.1'
  FROM demo_santri;

INSERT IGNORE INTO data_tabungan_master
  (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_pemilik, tab_kolektor, tab_status, tab_alternatif,
   tab_tgl_buka, tab_min_setoran, tab_bunga_metode, tab_bunga_persen, tab_bunga_minsaldo,
   tab_reg_date, tab_reg_alias, tab_reg_ip)
SELECT rek_qurban, kantor, id, '03', IF(putra, '1', '2'), CONCAT(kantor, '001'), IF(status = 9, 4, 1), alt1,
       @d0 + INTERVAL 20 DAY, 50000, '2', 2.5, 100000,
       TIMESTAMP(@d0 + INTERVAL 20 DAY, '10:00:00') + INTERVAL n MINUTE, 'admin', '127.0.0.1'
  FROM demo_santri WHERE rek_qurban IS NOT NULL;

-- ---------------------------------------------------------------------------------------------
-- Transactions. Legs are gathered first, then numbered the way the writers number them:
-- office + code + yyyymmdd + 4 digits at the counter (both legs of a transfer under the
-- debit's prefix), "VA13" + yyyymmdd + 3 digits for virtual-account payments.
-- ---------------------------------------------------------------------------------------------

CREATE TEMPORARY TABLE demo_leg (
  urut      INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
  prefix    VARCHAR(12)   NOT NULL,
  lebar     TINYINT       NOT NULL,
  tanggal   DATE          NOT NULL,
  jam       TIME          NOT NULL,
  kode      CHAR(2)       NOT NULL,
  kantor    CHAR(2)       NOT NULL,
  rekening  VARCHAR(20)   NOT NULL,
  nasabah   VARCHAR(20)   NOT NULL,
  masuk     DECIMAL(18,2) NOT NULL DEFAULT 0,
  keluar    DECIMAL(18,2) NOT NULL DEFAULT 0,
  ob        VARCHAR(30)   NOT NULL DEFAULT '',
  kuitansi  VARCHAR(50)   NOT NULL DEFAULT '',
  uraian    VARCHAR(255)  NOT NULL DEFAULT '',
  status    TINYINT       NOT NULL,
  alias     VARCHAR(30)   NOT NULL
);

-- Opening balances of the migration.
INSERT INTO demo_leg (prefix, lebar, tanggal, jam, kode, kantor, rekening, nasabah, masuk, uraian, status, alias)
SELECT CONCAT(kantor, '00', DATE_FORMAT(@d0, '%Y%m%d')), 4, @d0, '08:00:00', '00', kantor, rek, id,
       50000 + (n * 37 % 20) * 25000, 'Saldo awal migrasi', 1, 'admin'
  FROM demo_santri WHERE @isi_transaksi ORDER BY n;

INSERT INTO demo_leg (prefix, lebar, tanggal, jam, kode, kantor, rekening, nasabah, masuk, uraian, status, alias)
SELECT CONCAT('01', '00', DATE_FORMAT(@d0, '%Y%m%d')), 4, @d0, '08:30:00', '00', '01', v.rek, v.cif, v.saldo,
       'Saldo awal migrasi', 1, 'admin'
  FROM (SELECT '01.102.00003' AS rek, '01.1.00003' AS cif, 25000000 AS saldo
        UNION ALL SELECT '01.102.00007', '01.1.00007', 1500000) v
 WHERE @isi_transaksi;

-- Deposits and withdrawals at the counter, eight per active student over the term;
-- every tenth student's last withdrawal was cancelled.
INSERT INTO demo_leg (prefix, lebar, tanggal, jam, kode, kantor, rekening, nasabah, masuk, keluar, uraian, status, alias)
SELECT CONCAT(s.kantor, IF(k.k % 2 = 1, '01', '02'), DATE_FORMAT(@d0 + INTERVAL (k.k * 20 + s.n % 15) DAY, '%Y%m%d')), 4,
       @d0 + INTERVAL (k.k * 20 + s.n % 15) DAY,
       ADDTIME('08:00:00', SEC_TO_TIME((s.n * 7 + k.k * 13) % 420 * 60)),
       IF(k.k % 2 = 1, '01', '02'), s.kantor, s.rek, s.id,
       IF(k.k % 2 = 1, 200000 + ((s.n * k.k * 31) % 9) * 100000, 0),
       IF(k.k % 2 = 1, 0, 25000 + ((s.n * k.k * 17) % 4) * 25000),
       IF(k.k % 2 = 1, 'Setoran tunai', 'Penarikan tunai'),
       IF(k.k = 8 AND s.n % 10 = 0, 9, 1),
       IF(s.kantor = '01', 'kasir', 'admin')
  FROM demo_santri s
  JOIN (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4
        UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8) k
 WHERE @isi_transaksi AND s.status = 1
 ORDER BY s.n, k.k;

-- Closed accounts of withdrawn students: the whole opening balance taken out.
INSERT INTO demo_leg (prefix, lebar, tanggal, jam, kode, kantor, rekening, nasabah, keluar, uraian, status, alias)
SELECT CONCAT(kantor, '02', DATE_FORMAT(@d0 + INTERVAL 30 DAY, '%Y%m%d')), 4, @d0 + INTERVAL 30 DAY, '10:00:00',
       '02', kantor, rek, id, 50000 + (n * 37 % 20) * 25000, 'Penutupan rekening', 1, 'admin'
  FROM demo_santri WHERE @isi_transaksi AND status = 9 ORDER BY n;

-- Meal fee transfers to the meal account, two months, every other student.
INSERT INTO demo_leg (prefix, lebar, tanggal, jam, kode, kantor, rekening, nasabah, masuk, keluar, ob, kuitansi, uraian, status, alias)
SELECT CONCAT(s.kantor, '14', DATE_FORMAT(@d0 + INTERVAL (15 + 30 * b.b) DAY, '%Y%m%d')), 4,
       @d0 + INTERVAL (15 + 30 * b.b) DAY, ADDTIME('13:00:00', SEC_TO_TIME(s.n * 60)),
       IF(l.l = 1, '14', '15'), s.kantor,
       IF(l.l = 1, s.rek, '01.102.00002'), IF(l.l = 1, s.id, '01.1.00002'),
       IF(l.l = 1, 0, 100000), IF(l.l = 1, 100000, 0),
       IF(l.l = 1, '01.102.00002', ''),
       CONCAT('14-', REPLACE(s.rek, '.', '')),
       CONCAT('Pembayaran uang makan ', s.rek, ' an. ', s.nama),
       1, IF(s.kantor = '01', 'kasir', 'admin')
  FROM demo_santri s
  JOIN (SELECT 1 AS b UNION ALL SELECT 2) b
  JOIN (SELECT 1 AS l UNION ALL SELECT 2) l
 WHERE @isi_transaksi AND s.status = 1 AND s.n % 2 = 1
 ORDER BY b.b, s.n, l.l;

-- Payments received through the students' virtual accounts.
INSERT INTO demo_leg (prefix, lebar, tanggal, jam, kode, kantor, rekening, nasabah, masuk, ob, kuitansi, uraian, status, alias)
SELECT CONCAT('VA13', DATE_FORMAT(@d0 + INTERVAL (100 + n % 30) DAY, '%Y%m%d')), 3,
       @d0 + INTERVAL (100 + n % 30) DAY, ADDTIME('09:00:00', SEC_TO_TIME(n * 90)),
       '13', '01', rek, id, 500000, '01002001',
       CONCAT(DATE_FORMAT(@d0 + INTERVAL (100 + n % 30) DAY, '%Y%m%d'), LPAD(n, 6, '0')),
       CONCAT('Pembayaran VA ', @va_prefix, alt1, ' ', nama), 1, 'admin'
  FROM demo_santri WHERE @isi_transaksi AND status = 1 AND n % 3 = 0 ORDER BY n;

-- Monthly deposits on the planned accounts.
INSERT INTO demo_leg (prefix, lebar, tanggal, jam, kode, kantor, rekening, nasabah, masuk, uraian, status, alias)
SELECT CONCAT(s.kantor, '01', DATE_FORMAT(@d0 + INTERVAL (30 * b.b + s.n % 7) DAY, '%Y%m%d')), 4,
       @d0 + INTERVAL (30 * b.b + s.n % 7) DAY, '11:00:00', '01', s.kantor, s.rek_qurban, s.id,
       100000, 'Setoran tabungan qurban', 1, IF(s.kantor = '01', 'kasir', 'admin')
  FROM demo_santri s JOIN (SELECT 1 AS b UNION ALL SELECT 2 UNION ALL SELECT 3) b
 WHERE @isi_transaksi AND s.status = 1 AND s.rek_qurban IS NOT NULL
 ORDER BY s.n, b.b;

-- Today's counter deposits, saved but not validated yet.
INSERT INTO demo_leg (prefix, lebar, tanggal, jam, kode, kantor, rekening, nasabah, masuk, uraian, status, alias)
SELECT CONCAT(kantor, '01', DATE_FORMAT(CURDATE(), '%Y%m%d')), 4, CURDATE(),
       ADDTIME('07:30:00', SEC_TO_TIME(n * 30)), '01', kantor, rek, id, 50000, 'Setoran tunai', 0,
       IF(kantor = '01', 'kasir', 'admin')
  FROM demo_santri WHERE @isi_transaksi AND status = 1 AND n % 10 = 3 ORDER BY n;

INSERT INTO data_tabungan_trans
  (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, trans_nasabah, trans_jumlah_masuk,
   trans_jumlah_keluar, trans_saldo_akhir, trans_ob_jenis, trans_ob_rekening, trans_kuitansi, trans_uraian,
   trans_status, trans_reg_date, trans_reg_time, trans_reg_alias)
SELECT CONCAT(prefix, LPAD(ROW_NUMBER() OVER (PARTITION BY prefix ORDER BY urut), lebar, '0')),
       tanggal, kode, kantor, rekening, nasabah, masuk, keluar,
       SUM(IF(status = 9, 0, masuk - keluar)) OVER (PARTITION BY rekening ORDER BY tanggal, jam, urut),
       IF(prefix LIKE 'VA%', 1, 0), ob, kuitansi, uraian, status,
       TIMESTAMP(tanggal, jam), TIMESTAMP(tanggal, jam), alias
  FROM demo_leg
 ORDER BY tanggal, jam, urut;

CALL HitungTabSaldoAll();

-- ---------------------------------------------------------------------------------------------
-- Virtual accounts: requests of every third student, the bank's payment reports, withdrawals
-- ---------------------------------------------------------------------------------------------

INSERT IGNORE INTO va_master
  (va_number, va_rekening, va_stambuk, va_bank, va_type, va_ammount, va_nama, va_email, va_phone, va_description,
   va_expired, va_status, va_prefix, va_reg_date, va_reg_alias)
SELECT CONCAT(@va_prefix, alt1), rek, alt1, '01', 'o', 0, nama, '', CONCAT('08', 1 + n % 3, LPAD((n * 104729) % 100000000, 8, '0')),
       CONCAT('Tabungan santri ', kelas), '2050-12-31 23:23:23',
       CASE WHEN n % 9 = 0 THEN 0 WHEN n % 15 = 0 THEN 4 ELSE 1 END,
       IF(n % 9 = 0, NULL, @va_prefix),
       TIMESTAMP(@d0 + INTERVAL 90 DAY, '10:00:00') + INTERVAL n MINUTE, 'admin'
  FROM demo_santri WHERE n % 3 = 0 ORDER BY n;

INSERT INTO va_callback
  (callback_va, callback_nama, callback_prefix, callback_tanggal, callback_time, callback_trxid, callback_ntb,
   callback_ammount, callback_admin, callback_respon, callback_transid, callback_status, callback_upd_date)
SELECT m.tab_va_bni, IF(t.trans_urut % 2 = 0, CONCAT('QZ ', n.nasabah_nama_lengkap), n.nasabah_nama_lengkap), @va_prefix,
       t.trans_tanggal, t.trans_reg_time, CONCAT('TRX', t.trans_kuitansi), RIGHT(t.trans_kuitansi, 8),
       t.trans_jumlah_masuk, 0,
       CONCAT('{"va":"', m.tab_va_bni, '","amount":', CAST(t.trans_jumlah_masuk AS SIGNED), ',"status":"00"}'),
       t.trans_id, 1, t.trans_reg_time
  FROM data_tabungan_trans t
  JOIN data_tabungan_master m ON m.tab_rekening = t.trans_rekening
  JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah
 WHERE LEFT(t.trans_id, 2) = 'VA'
   AND NOT EXISTS (SELECT 1 FROM va_callback)
 ORDER BY t.trans_reg_time;

INSERT INTO va_callback
  (callback_va, callback_nama, callback_prefix, callback_tanggal, callback_time, callback_trxid, callback_ntb,
   callback_ammount, callback_admin, callback_respon, callback_transid, callback_status, callback_upd_date)
SELECT v.va, v.nama, '98809876', CURDATE() - INTERVAL v.hari DAY, TIMESTAMP(CURDATE() - INTERVAL v.hari DAY, '10:15:00'),
       CONCAT('TRXPSB', v.hari), CONCAT('NTB', v.hari), 250000, 0, '{"status":"00"}', '', 1,
       TIMESTAMP(CURDATE() - INTERVAL v.hari DAY, '10:16:00')
  FROM (SELECT CONCAT(@psb_prefix, '000101') AS va, 'QZ CALON SANTRI RAFA ALFARIZI' AS nama, 1 AS hari
        UNION ALL SELECT CONCAT(@psb_prefix, '000102'), 'CALON SANTRI ZAHRA AMALIA', 0) v
 WHERE NOT EXISTS (SELECT 1 FROM va_callback WHERE callback_prefix = '98809876');

INSERT IGNORE INTO va_tarik
  (tarik_id, tarik_tanggal, tarik_saldo_awal, tarik_nominal, tarik_admin, tarik_total, tarik_reg_date,
   tarik_reg_alias, tarik_status, tarik_saldo_akhir, tarik_rc, tarik_respon)
VALUES
  (CONCAT(DATE_FORMAT(CURDATE() - INTERVAL 20 DAY, '%Y%m%d'), '001'), TIMESTAMP(CURDATE() - INTERVAL 20 DAY, '10:00:00'),
   45000000, 10000000, 4000, 10004000, TIMESTAMP(CURDATE() - INTERVAL 20 DAY, '10:00:00'), 'admin', 2, 34996000, '00', 'SUKSES'),
  (CONCAT(DATE_FORMAT(CURDATE() - INTERVAL 6 DAY, '%Y%m%d'), '001'), TIMESTAMP(CURDATE() - INTERVAL 6 DAY, '14:00:00'),
   34996000, 50000000, 4000, 50004000, TIMESTAMP(CURDATE() - INTERVAL 6 DAY, '14:00:00'), 'admin', 3, 34996000, '51', 'SALDO TIDAK CUKUP'),
  (CONCAT(DATE_FORMAT(CURDATE() - INTERVAL 1 DAY, '%Y%m%d'), '001'), TIMESTAMP(CURDATE() - INTERVAL 1 DAY, '09:30:00'),
   34996000, 5000000, 4000, 5004000, TIMESTAMP(CURDATE() - INTERVAL 1 DAY, '09:30:00'), 'admin', 1, NULL, NULL, NULL),
  (CONCAT(DATE_FORMAT(CURDATE(), '%Y%m%d'), '001'), TIMESTAMP(CURDATE(), '08:00:00'),
   29992000, 2500000, 4000, 2504000, TIMESTAMP(CURDATE(), '08:00:00'), 'admin', 0, NULL, NULL, NULL);

-- ---------------------------------------------------------------------------------------------
-- Mobile users (every tenth student) and the logs
-- ---------------------------------------------------------------------------------------------

INSERT IGNORE INTO `wenara-pelk`.data_pengguna_alias
  (user_alias, user_pwd, user_group, user_group_web, user_kantor, user_nama, user_status, user_last_login, user_reg_date, user_reg_alias)
SELECT alt1, PASSWORD(MD5(PASSWORD(alt1))), '2', '2', '01', nama, IF(n % 40 = 1, 9, 1),
       TIMESTAMP(CURDATE() - INTERVAL (n % 4) DAY, '19:30:00'), TIMESTAMP(@d0 + INTERVAL 10 DAY, '10:00:00'), 'admin'
  FROM demo_santri WHERE n % 10 = 1 ORDER BY n;

INSERT INTO log_activity (log_tanggal, log_date, log_alias, log_nama)
SELECT CURDATE() - INTERVAL h.h DAY, TIMESTAMP(CURDATE() - INTERVAL h.h DAY, '19:00:00') + INTERVAL s.n MINUTE,
       s.alt1, s.nama
  FROM demo_santri s JOIN (SELECT 0 AS h UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) h
 WHERE @isi_log AND s.n % 10 = 1 AND (s.n + h.h) % 2 = 0
 ORDER BY h.h DESC, s.n;

INSERT INTO log_login (log_tanggal, log_time, log_alias, log_level, log_kantor, log_ip, log_komputer, log_mac, log_version, log_session)
SELECT CURDATE() - INTERVAL h.h DAY, TIMESTAMP(CURDATE() - INTERVAL h.h DAY, u.jam),
       u.alias, u.grp, u.kantor, u.ip, u.komputer, u.mac, '1.1.1',
       CONCAT('SES', DATE_FORMAT(CURDATE() - INTERVAL h.h DAY, '%y%m%d'), u.urut)
  FROM (SELECT 'admin' AS alias, '01' AS grp, '00' AS kantor, '192.168.10.5' AS ip, 'ADMIN-PC' AS komputer,
               '3C-52-82-1A-0B-77' AS mac, '07:35:00' AS jam, '0001' AS urut
        UNION ALL SELECT 'kasir', '02', '01', '192.168.10.21', 'TELLER-PUTRA', '3C-52-82-1A-0C-12', '07:50:00', '0002') u
  JOIN (SELECT 0 AS h UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) h
 WHERE @isi_log
 ORDER BY h.h DESC, u.jam;

INSERT INTO log_aktivitas
  (aktivitas_tanggal, aktivitas_jam, aktivitas_user, aktivitas_kantor, aktivitas_ip, aktivitas_mac, aktivitas_komputer,
   aktivitas_versi, aktivitas_log)
SELECT CURDATE() - INTERVAL a.h DAY, a.jam, a.usr, a.kantor, a.ip, a.mac, a.komputer, '3.2.0', a.log
  FROM (SELECT 0 AS h, '07:41:10' AS jam, 'kasir' AS usr, '01' AS kantor, '192.168.10.21' AS ip, '3C-52-82-1A-0C-12' AS mac,
               'TELLER-PUTRA' AS komputer, 'Buka aplikasi kantin' AS log
        UNION ALL SELECT 0, '08:02:45', 'kasir', '01', '192.168.10.21', '3C-52-82-1A-0C-12', 'TELLER-PUTRA', 'Cetak rekap penjualan kantin'
        UNION ALL SELECT 0, '09:15:03', 'admin', '00', '192.168.10.5', '3C-52-82-1A-0B-77', 'ADMIN-PC', 'Ubah data santri 01.1.00012'
        UNION ALL SELECT 0, '10:20:30', 'admin', '00', '192.168.10.5', '3C-52-82-1A-0B-77', 'ADMIN-PC', 'Export data kelas P-7A'
        UNION ALL SELECT 0, '11:05:12', 'kasir', '01', '192.168.10.21', '3C-52-82-1A-0C-12', 'TELLER-PUTRA', 'Topup kartu 01.101.00004'
        UNION ALL SELECT 1, '08:12:00', 'admin', '00', '192.168.10.5', '3C-52-82-1A-0B-77', 'ADMIN-PC', 'Login aplikasi kepegawaian'
        UNION ALL SELECT 1, '13:40:00', 'kasir', '01', '192.168.10.21', '3C-52-82-1A-0C-12', 'TELLER-PUTRA', 'Tutup kas harian') a
 WHERE @isi_log
 ORDER BY a.h DESC, a.jam;

INSERT INTO log_password (log_tanggal, log_time, log_user, log_kantor, log_reg_date, log_reg_alias, log_reg_ip, log_version)
SELECT TIMESTAMP(CURDATE() - INTERVAL 30 DAY, '08:05:00'), TIMESTAMP(CURDATE() - INTERVAL 30 DAY, '08:05:00'), 'kasir', '01',
       TIMESTAMP(CURDATE() - INTERVAL 30 DAY, '08:05:00'), 'kasir', '192.168.10.21', '1.1.1'
 WHERE @isi_log;

INSERT INTO log_backdate (log_tanggal, log_time, log_backdate, log_alias, log_level, log_kantor, log_ip, log_komputer, log_mac, log_version)
SELECT CURDATE() - INTERVAL 2 DAY, TIMESTAMP(CURDATE() - INTERVAL 2 DAY, '16:10:00'), CURDATE() - INTERVAL 3 DAY,
       'admin', '01', '00', '192.168.10.5', 'ADMIN-PC', '3C-52-82-1A-0B-77', '1.1.1'
 WHERE @isi_log;

-- ---------------------------------------------------------------------------------------------
-- Client-server registry
-- ---------------------------------------------------------------------------------------------

INSERT IGNORE INTO data_bpr_master (server_id, server_ip, server_nama, server_kota, server_status, server_username, server_password)
VALUES
  (1, '127.0.0.11', 'BPRS AMANAH SEJAHTERA', 'SUKABUMI', 1, 'qor', 'demo-qor-1'),
  (2, '127.0.0.12', 'BPRS BINA UMAT', 'CIANJUR', 1, 'qor', 'demo-qor-2'),
  (3, '127.0.0.13', 'BPR DANA MANDIRI', 'BOGOR', 1, 'qor', 'demo-qor-3'),
  (4, '127.0.0.14', 'BPRS HIKMAH PRIANGAN', 'GARUT', 9, '', '');

INSERT IGNORE INTO data_aplikasi_master (aplikasi_id, aplikasi_nama, aplikasi_keterangan, aplikasi_status)
VALUES
  (1, 'QOR REPORT', 'Aplikasi laporan dan rasio kesehatan', 1),
  (2, 'CORE BANKING', 'Aplikasi transaksi harian', 1),
  (3, 'MOBILE NASABAH', 'Aplikasi mobile untuk nasabah', 9);

INSERT IGNORE INTO data_database_master
  (database_id, database_nama, database_user, database_password, database_keterangan, database_status)
VALUES
  (1, 'report-qor-online', 'qor_report', 'demo-report', 'Database laporan (versi aplikasi)', 1),
  (2, 'core-banking', 'qor_core', 'demo-core', 'Database transaksi', 1),
  (3, 'velmora', 'qor_rasio', 'demo-rasio', 'Database rasio kesehatan', 1);

INSERT IGNORE INTO data_database_bpr (bpr_database, bpr_kode)
VALUES (1, 1), (1, 2), (1, 3), (2, 1), (2, 2), (3, 1), (3, 2), (3, 3);

DROP TEMPORARY TABLE IF EXISTS demo_leg;
DROP TEMPORARY TABLE IF EXISTS demo_santri;
