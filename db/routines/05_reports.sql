-- Passbook and savings reports: the day-by-day recapitulation of one account.

DELIMITER //

-- Leaves in temp_tab_lap_bulanan, the calling connection's own rows, one row per day of the
-- period on which the account has validated legs: the day, the account, the holder's name, the
-- day's credits, debits and their difference (temp_jumlah). One grouped statement; the rows of
-- other connections stay untouched. The client reads them with
--   ... ORDER BY temp_tanggal
CREATE OR REPLACE PROCEDURE LaporanTabRekapBulanan(IN p_rekening VARCHAR(255), IN p_awal VARCHAR(64),
                                                   IN p_akhir VARCHAR(64))
  MODIFIES SQL DATA
BEGIN
  -- a work table found full part way (1114): the lines written so far go with the refusal
  DECLARE EXIT HANDLER FOR 1114
  BEGIN
    CALL olvenix_kerja_kosongkan('kerja_temp_tab_lap_bulanan');
    RESIGNAL;
  END;
  CALL olvenix_kerja_kosongkan('kerja_temp_tab_lap_bulanan');
  INSERT INTO temp_tab_lap_bulanan
         (temp_tanggal, temp_rekening, temp_nama, temp_masuk, temp_keluar, temp_jumlah)
  SELECT t.trans_tanggal, p_rekening,
         COALESCE((SELECT n.nasabah_nama_lengkap
                     FROM data_tabungan_master m
                     JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah
                    WHERE m.tab_rekening = p_rekening LIMIT 1), ''),
         SUM(t.trans_jumlah_masuk), SUM(t.trans_jumlah_keluar),
         SUM(t.trans_jumlah_masuk) - SUM(t.trans_jumlah_keluar)
    FROM data_tabungan_trans t
   WHERE t.trans_rekening = p_rekening
     AND t.trans_status = 1
     AND t.trans_tanggal BETWEEN p_awal AND p_akhir
   GROUP BY t.trans_tanggal
   ORDER BY t.trans_tanggal;
END//

DELIMITER ;
