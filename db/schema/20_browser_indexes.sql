-- Indexes the master-data browser's lists rely on: the lookups its statements make row by row
-- and the date windows of its log views. The tables' own files may already carry them under
-- these names; each statement skips a table that is not there and an index that exists.

-- an account's holder, and a student's alternative number (the mobile login): the login log of
-- the mobile application goes from the login to the customer and on to the account
ALTER TABLE IF EXISTS data_tabungan_master ADD INDEX IF NOT EXISTS ix_tab_nasabah (tab_nasabah);
ALTER TABLE IF EXISTS data_nasabah_master ADD INDEX IF NOT EXISTS ix_nasabah_alt1 (nasabah_alt1);

-- date windows of the log views
ALTER TABLE IF EXISTS log_login ADD INDEX IF NOT EXISTS ix_log_login_tanggal (log_tanggal);
ALTER TABLE IF EXISTS log_aktivitas ADD INDEX IF NOT EXISTS ix_aktivitas_tanggal (aktivitas_tanggal);
ALTER TABLE IF EXISTS log_activity ADD INDEX IF NOT EXISTS ix_activity_tanggal (log_tanggal);
