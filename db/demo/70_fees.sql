-- Demo data of the fees, loaded after 01_demo.sql: the fee settings, and the school year's fee
-- payments so far as the automatic deduction posts them (validated), a number of months per
-- student that its balance carries, so that some students are paid up and others in arrears.
-- Then the fee schedule is built. A second load adds nothing.

SET NAMES utf8mb4;

INSERT INTO set_app (app_case, app_text)
SELECT v.k, v.t FROM (
            SELECT 'QueryPondok' AS k,
                   'AND trans_kode = ''14'' AND trans_ob_rekening = (SELECT app_text FROM set_app WHERE app_case = ''RekSekolah'' LIMIT 1) ORDER BY trans_tanggal, trans_reg_time' AS t
  UNION ALL SELECT 'QueryMakan',
                   'AND trans_kode = ''14'' AND trans_ob_rekening = (SELECT app_text FROM set_app WHERE app_case = ''RekMakan'' LIMIT 1) ORDER BY trans_tanggal, trans_reg_time'
) v
WHERE NOT EXISTS (SELECT 1 FROM set_app s WHERE BINARY s.app_case = v.k);

SET @awal = GetSppAwalTahun();
SET @rek_sekolah = (SELECT app_text FROM set_app WHERE app_case = 'RekSekolah' LIMIT 1);
SET @rek_makan = (SELECT app_text FROM set_app WHERE app_case = 'RekMakan' LIMIT 1);
SET @isi_spp = @awal IS NOT NULL AND @rek_sekolah IS NOT NULL AND @rek_makan IS NOT NULL
               AND NOT EXISTS (SELECT 1 FROM data_tabungan_trans WHERE trans_reg_alias = 'AutoSPP');
SET @seq0 = COALESCE((SELECT seq_no FROM seq_trans_tabungan WHERE seq_id = 1), 0);

-- Months paid per student: 0 to 3 of the months started before this one, as far as 70% of the
-- balance goes.
CREATE TEMPORARY TABLE demo_spp (
  urut      INT           NOT NULL AUTO_INCREMENT PRIMARY KEY,
  rekening  VARCHAR(20)   NOT NULL,
  nasabah   VARCHAR(20)   NOT NULL,
  nama      VARCHAR(100)  NOT NULL,
  tanggal   DATE          NOT NULL,
  jam       TIME          NOT NULL,
  tujuan    VARCHAR(20)   NOT NULL,
  jenis     VARCHAR(10)   NOT NULL,
  jumlah    DECIMAL(18,2) NOT NULL
);

INSERT INTO demo_spp (rekening, nasabah, nama, tanggal, jam, tujuan, jenis, jumlah)
SELECT a.tab_rekening, a.tab_nasabah, a.nama, a.bulan + INTERVAL 4 DAY, ADDTIME('07:00:00', SEC_TO_TIME(a.urut_rek * 20)),
       IF(f.f = 1, @rek_sekolah, @rek_makan), IF(f.f = 1, 'Pondok', 'Makan'), IF(f.f = 1, a.tab_syahriah, a.tab_syahriah2)
  FROM (SELECT m.tab_rekening, m.tab_nasabah, n.nasabah_nama_lengkap AS nama, m.tab_syahriah, m.tab_syahriah2,
               p.periode_awal AS bulan, p.periode_no,
               ROW_NUMBER() OVER (PARTITION BY p.periode_no ORDER BY m.tab_rekening) AS urut_rek,
               LEAST(CAST(RIGHT(m.tab_rekening, 5) AS UNSIGNED) % 4,
                     FLOOR(0.7 * m.tab_saldo_efektif / (m.tab_syahriah + m.tab_syahriah2))) AS bulan_bayar
          FROM data_tabungan_master m
          JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah
          JOIN v_spp_periode p ON p.periode_awal + INTERVAL 1 MONTH <= CURDATE()
         WHERE @isi_spp AND m.tab_status = 1 AND m.tab_syahriah > 0 AND m.tab_syahriah2 > 0
           AND m.tab_rekening NOT IN (@rek_sekolah, @rek_makan)) a
  JOIN (SELECT 1 AS f UNION ALL SELECT 2) f
 WHERE a.periode_no <= a.bulan_bayar
 ORDER BY a.bulan, a.tab_rekening, f.f;

-- A pair per payment: the debit leg on the student's account, the credit leg on the school or
-- meal account, the same rest after office and code ("0114…" / "0115…").
INSERT INTO data_tabungan_trans
  (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, trans_nasabah, trans_jumlah_masuk,
   trans_jumlah_keluar, trans_ob_jenis, trans_ob_rekening, trans_kuitansi, trans_uraian, trans_status,
   trans_reg_date, trans_reg_time, trans_reg_alias)
SELECT CONCAT('01', IF(l.l = 1, '14', '15'), 'S', DATE_FORMAT(s.tanggal, '%y%m%d'), LPAD(@seq0 + s.urut, 8, '0')),
       s.tanggal, IF(l.l = 1, '14', '15'), '01',
       IF(l.l = 1, s.rekening, s.tujuan),
       IF(l.l = 1, s.nasabah, (SELECT tab_nasabah FROM data_tabungan_master WHERE tab_rekening = s.tujuan)),
       IF(l.l = 1, 0, s.jumlah), IF(l.l = 1, s.jumlah, 0), 1, IF(l.l = 1, s.tujuan, ''),
       CONCAT('14', s.rekening),
       CONCAT('Auto Pembayaran Uang ', s.jenis, ' ', s.rekening, ' an. ', s.nama),
       1, TIMESTAMP(s.tanggal, s.jam), TIMESTAMP(s.tanggal, s.jam), 'AutoSPP'
  FROM demo_spp s JOIN (SELECT 1 AS l UNION ALL SELECT 2) l
 ORDER BY s.urut, l.l;

INSERT INTO seq_trans_tabungan (seq_id, seq_no)
SELECT 1, @seq0 + COUNT(*) FROM demo_spp HAVING COUNT(*) > 0
ON DUPLICATE KEY UPDATE seq_no = GREATEST(seq_no, VALUES(seq_no));

DROP TEMPORARY TABLE demo_spp;

CALL HitungTabSaldoAll();
CALL CreateJadwalSpp();
