-- Indexes the account side's balance functions rely on, on tables other subsystems own. Each
-- statement skips a table that is not there and an index that exists.

-- A balance at a date sums one account's counted legs up to the date from the index alone.
ALTER TABLE IF EXISTS data_tabungan_trans
  ADD INDEX IF NOT EXISTS ix_trans_saldo
      (trans_rekening, trans_status, trans_tanggal, trans_jumlah_masuk, trans_jumlah_keluar, trans_jumlah_bea);
