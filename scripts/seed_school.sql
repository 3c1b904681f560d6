-- A school-scale database for the benchmarks, made set-based from the sequence engine in
-- seconds: office '07', 2,000 savings accounts (1,997 students and three receiving accounts:
-- canteen, shop, laundry) and 2,000,000 legs over the 24 months 2023-01-01 .. 2024-12-31:
-- 200,000 cash deposits, 1,650,000 small card payments by the students and 150,000 credits
-- (50,000 per receiving account). Almost every leg is validated; the last month holds saved
-- legs and a few cancelled ones. Statements end with ";" at the line end (the bench reads it).
-- Loaded again it adds nothing twice: the people part is INSERT IGNORE; the legs part is run
-- only on a database without them (see bench/teller_bench.cpp).

INSERT IGNORE INTO data_kantor_master (kantor_kode, kantor_nama, kantor_alamat) VALUES ('07', 'PONDOK BENCH', 'Jl. Bench 7');
INSERT IGNORE INTO data_tabungan_produk (produk_kode, produk_nama) VALUES ('71', 'TABUNGAN SANTRI BENCH'), ('72', 'REKENING PENAMPUNG BENCH');
INSERT IGNORE INTO kode_transaksi (trans_kode, trans_nama, trans_jenis, trans_preview) VALUES ('01', 'Setor Tunai', 1, 1), ('02', 'Tarik Tunai', 1, 1), ('13', 'Setor Antar Bank', 1, 1), ('14', 'Pindah Buku', 1, 1), ('15', 'Pindah Buku Masuk', 1, 0), ('23', 'Tarik Antar Bank', 1, 1);
INSERT IGNORE INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_alamat_lengkap, nasabah_kelas) SELECT CONCAT('07.1.', LPAD(seq, 5, '0')), '07', CONCAT('Santri Bench ', seq), CONCAT('Jl. Asrama ', seq MOD 40), CONCAT('P-', 7 + seq MOD 6, CHAR(65 + seq MOD 4)) FROM seq_1_to_1997;
INSERT IGNORE INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, nasabah_alamat_lengkap, nasabah_kelas) VALUES ('07.1.01998', '07', 'Kantin Bench', 'Jl. Bench 7', ''), ('07.1.01999', '07', 'Koperasi Bench', 'Jl. Bench 7', ''), ('07.1.02000', '07', 'Laundry Bench', 'Jl. Bench 7', '');
INSERT IGNORE INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status, tab_tgl_buka) SELECT CONCAT('07.171.', LPAD(seq, 5, '0')), '07', CONCAT('07.1.', LPAD(seq, 5, '0')), '71', 1, '2023-01-01' FROM seq_1_to_1997;
INSERT IGNORE INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, tab_status, tab_tgl_buka) VALUES ('07.172.00001', '07', '07.1.01998', '72', 1, '2023-01-01'), ('07.172.00002', '07', '07.1.01999', '72', 1, '2023-01-01'), ('07.172.00003', '07', '07.1.02000', '72', 1, '2023-01-01');
-- @legs
-- The secondary indexes are dropped for the load and built again after it from sorted runs
-- (a quarter of the time); keep their definitions in step with db/schema/04_transactions.sql.
ALTER TABLE data_tabungan_trans DROP INDEX IF EXISTS ix_trans_rekening, DROP INDEX IF EXISTS ix_trans_saldo, DROP INDEX IF EXISTS ix_trans_kode, DROP INDEX IF EXISTS ix_trans_tanggal, DROP INDEX IF EXISTS ix_trans_kuitansi, DROP INDEX IF EXISTS ix_trans_ob_rekening, DROP INDEX IF EXISTS ix_trans_status_alias, DROP INDEX IF EXISTS ix_trans_reg_time;
SET SESSION unique_checks = 0;
-- rows go in in key order (the table is clustered on it)
-- deposits: day = seq MOD 730, number within the day = seq DIV 730 + 1 (at most 274)
INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_status, trans_reg_date, trans_reg_time, trans_reg_alias, trans_uraian) SELECT CONCAT('0701', DATE_FORMAT(d, '%Y%m%d'), LPAD(seq DIV 730 + 1, 4, '0')), d, '01', '07', CONCAT('07.171.', LPAD(1 + seq MOD 1997, 5, '0')), CONCAT('07.1.', LPAD(1 + seq MOD 1997, 5, '0')), 50000 + (seq MOD 10) * 50000, IF(d >= '2024-12-01', IF(seq MOD 50 = 0, 9, 0), 1), t, t, 'kasir', 'Setor tunai' FROM (SELECT seq, DATE_ADD('2023-01-01', INTERVAL seq MOD 730 DAY) AS d, DATE_ADD(DATE_ADD('2023-01-01', INTERVAL seq MOD 730 DAY), INTERVAL 25200 + seq DIV 730 * 60 SECOND) AS t FROM seq_1_to_200000) s ORDER BY d, seq;
-- card payments by the students, from the card side (keys of their own, the card code kept)
INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, trans_nasabah, trans_jumlah_keluar, trans_ob_rekening, trans_status, trans_reg_date, trans_reg_time, trans_reg_alias, trans_uraian, trans_rfid) SELECT CONCAT('RF', LPAD(seq, 10, '0')), d, '14', '07', CONCAT('07.171.', LPAD(1 + seq MOD 1997, 5, '0')), CONCAT('07.1.', LPAD(1 + seq MOD 1997, 5, '0')), 2000 + (seq MOD 9) * 1000, CONCAT('07.172.0000', 1 + seq MOD 3), IF(d >= '2024-12-01', IF(seq MOD 97 = 0, 9, 0), 1), t, t, 'KARTU', 'Belanja kartu', CONCAT('CARD', LPAD(1 + seq MOD 1997, 6, '0')) FROM (SELECT seq, DATE_ADD('2023-01-01', INTERVAL seq MOD 730 DAY) AS d, DATE_ADD(DATE_ADD('2023-01-01', INTERVAL seq MOD 730 DAY), INTERVAL 21600 + seq DIV 730 * 20 SECOND) AS t FROM seq_1_to_1650000) s;
-- the receiving accounts' credits, 50,000 each
INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_status, trans_reg_date, trans_reg_time, trans_reg_alias, trans_uraian) SELECT CONCAT('RC', LPAD(seq, 10, '0')), d, '15', '07', CONCAT('07.172.0000', 1 + seq MOD 3), CONCAT('07.1.0', 1998 + seq MOD 3), 20000 + (seq MOD 7) * 1000, IF(d >= '2024-12-01', 0, 1), t, t, 'KARTU', 'Rekap kartu' FROM (SELECT seq, DATE_ADD('2023-01-01', INTERVAL seq MOD 730 DAY) AS d, DATE_ADD(DATE_ADD('2023-01-01', INTERVAL seq MOD 730 DAY), INTERVAL 64800 + seq DIV 730 * 30 SECOND) AS t FROM seq_1_to_150000) s;
SET SESSION unique_checks = 1;
ALTER TABLE data_tabungan_trans ADD INDEX IF NOT EXISTS ix_trans_saldo (trans_rekening, trans_status, trans_tanggal, trans_jumlah_masuk, trans_jumlah_keluar, trans_jumlah_bea), ADD INDEX IF NOT EXISTS ix_trans_kode (trans_kode, trans_tanggal), ADD INDEX IF NOT EXISTS ix_trans_tanggal (trans_tanggal, trans_reg_alias), ADD INDEX IF NOT EXISTS ix_trans_kuitansi (trans_kuitansi), ADD INDEX IF NOT EXISTS ix_trans_ob_rekening (trans_ob_rekening, trans_tanggal), ADD INDEX IF NOT EXISTS ix_trans_status_alias (trans_status, trans_reg_alias), ADD INDEX IF NOT EXISTS ix_trans_reg_time (trans_reg_time);
CALL HitungTabSaldoAll();
