-- Indexes for what the master-data browser's lists look up row by row and filter by date.
-- Each statement skips a table that is not there yet and an index that already exists.

-- holder of an account: the mobile login log goes from a student's alternative number to the
-- customer and on to the customer's account
ALTER TABLE IF EXISTS data_tabungan_master ADD INDEX IF NOT EXISTS ix_tab_nasabah (tab_nasabah);
ALTER TABLE IF EXISTS data_nasabah_master ADD INDEX IF NOT EXISTS ix_nasabah_alt1 (nasabah_alt1);

-- photograph flag of the customer list
ALTER TABLE IF EXISTS data_nasabah_foto ADD INDEX IF NOT EXISTS ix_foto_kode (foto_kode);

-- date windows of the log views
ALTER TABLE IF EXISTS log_aktivitas ADD INDEX IF NOT EXISTS ix_aktivitas_tanggal (aktivitas_tanggal);
ALTER TABLE IF EXISTS log_activity ADD INDEX IF NOT EXISTS ix_log_activity_tanggal (log_tanggal);
