-- Written by scripts/running_numbers from the tables of db/schema and db/routines: run it again
-- after adding a table with an AUTO_INCREMENT column (a test fails while one lacks its guards).
--
-- Only the server sets a running number. A session that gives an AUTO_INCREMENT column its value
-- (explicitly, or through SET insert_id before its insert), that sets its own
-- auto_increment_increment or auto_increment_offset, or that changes the column of a row, moves the
-- table's counter: pushed to the column's top, every later insert into the table fails ("Out of
-- range value", 167), so one statement of any login that may insert into a table could stop every
-- posting, every sign-in or every report of the bank. For every login but the database's root
-- (the program's, the bank connector's, any other a site makes) each table refuses, before the
-- row is written and so before the counter moves:
--   on INSERT  a value of the column other than none (0, or NULL: the server's next number), a
--              session's insert_id (set before the insert, it is taken by the next insert that
--              succeeds), and a session increment or offset other than the server's own (on a
--              Galera cluster wsrep_auto_increment_control sets the server's per node, and the
--              node gives them to every session);
--   on UPDATE  any change of the column.
-- The program, the bank connector and the server's routines never give the column a value. An
-- ordinary insert pays only the test of its own values; whose session it is, is asked only when
-- that test fails, and only of the session itself (no table is read). The database's root is never
-- held: db/ itself, demo data, fixtures and a restore give their rows their numbers.
DELIMITER //
CREATE OR REPLACE TRIGGER `data_akuntansi_jurnal_urut_baru` BEFORE INSERT ON `data_akuntansi_jurnal` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`jurnal_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_akuntansi_jurnal_urut_tetap` BEFORE UPDATE ON `data_akuntansi_jurnal` FOR EACH ROW
BEGIN
  IF NOT (NEW.`jurnal_id` <=> OLD.`jurnal_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_aplikasi_master_urut_baru` BEFORE INSERT ON `data_aplikasi_master` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`aplikasi_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_aplikasi_master_urut_tetap` BEFORE UPDATE ON `data_aplikasi_master` FOR EACH ROW
BEGIN
  IF NOT (NEW.`aplikasi_id` <=> OLD.`aplikasi_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_bpr_master_urut_baru` BEFORE INSERT ON `data_bpr_master` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`server_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_bpr_master_urut_tetap` BEFORE UPDATE ON `data_bpr_master` FOR EACH ROW
BEGIN
  IF NOT (NEW.`server_id` <=> OLD.`server_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_database_urut_baru` BEFORE INSERT ON `data_database` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`database_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_database_urut_tetap` BEFORE UPDATE ON `data_database` FOR EACH ROW
BEGIN
  IF NOT (NEW.`database_id` <=> OLD.`database_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_database_master_urut_baru` BEFORE INSERT ON `data_database_master` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`database_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_database_master_urut_tetap` BEFORE UPDATE ON `data_database_master` FOR EACH ROW
BEGIN
  IF NOT (NEW.`database_id` <=> OLD.`database_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_menu_master_urut_baru` BEFORE INSERT ON `data_menu_master` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`menu_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_menu_master_urut_tetap` BEFORE UPDATE ON `data_menu_master` FOR EACH ROW
BEGIN
  IF NOT (NEW.`menu_id` <=> OLD.`menu_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_nasabah_pendukung_urut_baru` BEFORE INSERT ON `data_nasabah_pendukung` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`foto_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_nasabah_pendukung_urut_tetap` BEFORE UPDATE ON `data_nasabah_pendukung` FOR EACH ROW
BEGIN
  IF NOT (NEW.`foto_id` <=> OLD.`foto_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_server_urut_baru` BEFORE INSERT ON `data_server` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`server_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_server_urut_tetap` BEFORE UPDATE ON `data_server` FOR EACH ROW
BEGIN
  IF NOT (NEW.`server_id` <=> OLD.`server_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_tabungan_kolektif_urut_baru` BEFORE INSERT ON `data_tabungan_kolektif` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`kolektif_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_tabungan_kolektif_urut_tetap` BEFORE UPDATE ON `data_tabungan_kolektif` FOR EACH ROW
BEGIN
  IF NOT (NEW.`kolektif_id` <=> OLD.`kolektif_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_tabungan_monitor_urut_baru` BEFORE INSERT ON `data_tabungan_monitor` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`monitor_kode`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_tabungan_monitor_urut_tetap` BEFORE UPDATE ON `data_tabungan_monitor` FOR EACH ROW
BEGIN
  IF NOT (NEW.`monitor_kode` <=> OLD.`monitor_kode`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_tabungan_monitor_jenis_urut_baru` BEFORE INSERT ON `data_tabungan_monitor_jenis` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`jenis_kode`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_tabungan_monitor_jenis_urut_tetap` BEFORE UPDATE ON `data_tabungan_monitor_jenis` FOR EACH ROW
BEGIN
  IF NOT (NEW.`jenis_kode` <=> OLD.`jenis_kode`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_tabungan_trans_urut_baru` BEFORE INSERT ON `data_tabungan_trans` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`trans_urut`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_tabungan_trans_urut_tetap` BEFORE UPDATE ON `data_tabungan_trans` FOR EACH ROW
BEGIN
  IF NOT (NEW.`trans_urut` <=> OLD.`trans_urut`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_tagihan_urut_baru` BEFORE INSERT ON `data_tagihan` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`tagihan_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_tagihan_urut_tetap` BEFORE UPDATE ON `data_tagihan` FOR EACH ROW
BEGIN
  IF NOT (NEW.`tagihan_id` <=> OLD.`tagihan_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_trans_beasiswa_urut_baru` BEFORE INSERT ON `data_trans_beasiswa` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`beasiswa_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `data_trans_beasiswa_urut_tetap` BEFORE UPDATE ON `data_trans_beasiswa` FOR EACH ROW
BEGIN
  IF NOT (NEW.`beasiswa_id` <=> OLD.`beasiswa_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `kode_komponen_urut_baru` BEFORE INSERT ON `kode_komponen` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`combo_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `kode_komponen_urut_tetap` BEFORE UPDATE ON `kode_komponen` FOR EACH ROW
BEGIN
  IF NOT (NEW.`combo_id` <=> OLD.`combo_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `kode_menu_urut_baru` BEFORE INSERT ON `kode_menu` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`menu_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `kode_menu_urut_tetap` BEFORE UPDATE ON `kode_menu` FOR EACH ROW
BEGIN
  IF NOT (NEW.`menu_id` <=> OLD.`menu_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `log_activity_urut_baru` BEFORE INSERT ON `log_activity` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`log_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `log_activity_urut_tetap` BEFORE UPDATE ON `log_activity` FOR EACH ROW
BEGIN
  IF NOT (NEW.`log_id` <=> OLD.`log_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `log_aktivitas_urut_baru` BEFORE INSERT ON `log_aktivitas` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`aktivitas_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `log_aktivitas_urut_tetap` BEFORE UPDATE ON `log_aktivitas` FOR EACH ROW
BEGIN
  IF NOT (NEW.`aktivitas_id` <=> OLD.`aktivitas_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `log_backdate_urut_baru` BEFORE INSERT ON `log_backdate` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`log_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `log_backdate_urut_tetap` BEFORE UPDATE ON `log_backdate` FOR EACH ROW
BEGIN
  IF NOT (NEW.`log_id` <=> OLD.`log_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `log_login_urut_baru` BEFORE INSERT ON `log_login` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`log_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `log_login_urut_tetap` BEFORE UPDATE ON `log_login` FOR EACH ROW
BEGIN
  IF NOT (NEW.`log_id` <=> OLD.`log_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `log_password_urut_baru` BEFORE INSERT ON `log_password` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`log_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `log_password_urut_tetap` BEFORE UPDATE ON `log_password` FOR EACH ROW
BEGIN
  IF NOT (NEW.`log_id` <=> OLD.`log_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `log_pin_urut_baru` BEFORE INSERT ON `log_pin` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`log_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `log_pin_urut_tetap` BEFORE UPDATE ON `log_pin` FOR EACH ROW
BEGIN
  IF NOT (NEW.`log_id` <=> OLD.`log_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `log_reset_urut_baru` BEFORE INSERT ON `log_reset` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`log_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `log_reset_urut_tetap` BEFORE UPDATE ON `log_reset` FOR EACH ROW
BEGIN
  IF NOT (NEW.`log_id` <=> OLD.`log_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `log_trans_du_urut_baru` BEFORE INSERT ON `log_trans_du` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`log_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `log_trans_du_urut_tetap` BEFORE UPDATE ON `log_trans_du` FOR EACH ROW
BEGIN
  IF NOT (NEW.`log_id` <=> OLD.`log_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `set_app_urut_baru` BEFORE INSERT ON `set_app` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`app_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `set_app_urut_tetap` BEFORE UPDATE ON `set_app` FOR EACH ROW
BEGIN
  IF NOT (NEW.`app_id` <=> OLD.`app_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `temp_spp_cetak_urut_baru` BEFORE INSERT ON `temp_spp_cetak` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`temp_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `temp_spp_cetak_urut_tetap` BEFORE UPDATE ON `temp_spp_cetak` FOR EACH ROW
BEGIN
  IF NOT (NEW.`temp_id` <=> OLD.`temp_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `temp_va_kolektif_urut_baru` BEFORE INSERT ON `temp_va_kolektif` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`va_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `temp_va_kolektif_urut_tetap` BEFORE UPDATE ON `temp_va_kolektif` FOR EACH ROW
BEGIN
  IF NOT (NEW.`va_id` <=> OLD.`va_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `tks_fixture_jadi_urut_baru` BEFORE INSERT ON `tks_fixture_jadi` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`urut`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `tks_fixture_jadi_urut_tetap` BEFORE UPDATE ON `tks_fixture_jadi` FOR EACH ROW
BEGIN
  IF NOT (NEW.`urut` <=> OLD.`urut`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `tks_temp_jadi_urut_baru` BEFORE INSERT ON `tks_temp_jadi` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`jadi_urut`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `tks_temp_jadi_urut_tetap` BEFORE UPDATE ON `tks_temp_jadi` FOR EACH ROW
BEGIN
  IF NOT (NEW.`jadi_urut` <=> OLD.`jadi_urut`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `va_callback_urut_baru` BEFORE INSERT ON `va_callback` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`callback_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `va_callback_urut_tetap` BEFORE UPDATE ON `va_callback` FOR EACH ROW
BEGIN
  IF NOT (NEW.`callback_id` <=> OLD.`callback_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `va_master_urut_baru` BEFORE INSERT ON `va_master` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`va_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `va_master_urut_tetap` BEFORE UPDATE ON `va_master` FOR EACH ROW
BEGIN
  IF NOT (NEW.`va_id` <=> OLD.`va_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER `wenara-pelk`.`data_pengguna_alias_urut_baru` BEFORE INSERT ON `wenara-pelk`.`data_pengguna_alias` FOR EACH ROW
BEGIN
  IF (COALESCE(NEW.`user_id`, 0) = 0 AND @@insert_id = 0
      AND @@session.auto_increment_increment = @@global.auto_increment_increment
      AND @@session.auto_increment_offset = @@global.auto_increment_offset) IS NOT TRUE
     AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut hanya diberikan oleh server';
  END IF;
END //
CREATE OR REPLACE TRIGGER `wenara-pelk`.`data_pengguna_alias_urut_tetap` BEFORE UPDATE ON `wenara-pelk`.`data_pengguna_alias` FOR EACH ROW
BEGIN
  IF NOT (NEW.`user_id` <=> OLD.`user_id`) AND SUBSTRING_INDEX(USER(), '@', 1) <> 'root' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut tidak dapat diubah';
  END IF;
END //
DELIMITER ;
