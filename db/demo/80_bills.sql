-- Demo data of the bills, loaded after the accounts and their transactions: register bills,
-- additional bills and master bills on students with money on their savings, some paid in full,
-- some part-paid, some open. Payments are transfer pairs (validated) into a school account,
-- with their payment rows; the touched balances are brought to their legs. A second load adds
-- nothing.

SET NAMES utf8mb4;

DROP PROCEDURE IF EXISTS demo_tagihan;
DELIMITER //
CREATE PROCEDURE demo_tagihan()
BEGIN
  DECLARE v_selesai INT DEFAULT 0;
  DECLARE v_n INT DEFAULT 0;
  DECLARE v_rek VARCHAR(20);
  DECLARE v_nama VARCHAR(100);
  DECLARE v_tujuan VARCHAR(20) DEFAULT '01.102.00003';
  DECLARE v_kode VARCHAR(20);
  DECLARE v_id INT;
  DECLARE v_bayar DECIMAL(18,2);
  DECLARE v_tgl DATE DEFAULT CURDATE() - INTERVAL 2 DAY;
  DECLARE v_seq INT DEFAULT 0;
  DECLARE v_kuitansi VARCHAR(30);
  DECLARE v_kredit VARCHAR(30);
  DECLARE cur CURSOR FOR
    SELECT m.tab_rekening, GetTabNasabahNama(m.tab_rekening)
      FROM data_tabungan_master m
     WHERE m.tab_produk = '01' AND m.tab_status = 1 AND m.tab_saldo_efektif >= 1000000
     ORDER BY m.tab_rekening LIMIT 12;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_selesai = 1;

  IF EXISTS (SELECT 1 FROM data_tagihan) OR EXISTS (SELECT 1 FROM data_tagihan_master)
     OR NOT EXISTS (SELECT 1 FROM data_tabungan_master WHERE tab_rekening = v_tujuan) THEN
    SET v_selesai = 1;
  END IF;
  IF v_selesai = 0 THEN
    OPEN cur;
    baca: LOOP
      FETCH cur INTO v_rek, v_nama;
      IF v_selesai THEN LEAVE baca; END IF;
      SET v_n = v_n + 1;
      CASE v_n % 3
        -- register bill: paid in full, part-paid, or open
        WHEN 1 THEN
          INSERT INTO data_tagihan SET tagihan_tanggal = NOW() - INTERVAL 5 DAY, tagihan_rekening = v_rek,
                 tagihan_nominal = 150000, tagihan_keterangan = 'Buku pelajaran', tagihan_status = 1,
                 tagihan_reg_date = NOW() - INTERVAL 5 DAY, tagihan_reg_alias = 'admin';
          SET v_id = LAST_INSERT_ID();
          SET v_bayar = ELT(1 + (v_n DIV 3) % 3, 150000, 50000, 0);
          IF v_bayar > 0 THEN
            SET v_seq = v_seq + 2;
            SET v_kuitansi = CONCAT('KTGH', DATE_FORMAT(v_tgl, '%Y%m%d'), LPAD(80000 + v_n, 6, '0'));
            INSERT INTO data_tabungan_trans SET trans_id = CONCAT('TAG', DATE_FORMAT(v_tgl, '%Y%m%d'), LPAD(v_seq - 1, 4, '0')),
                   trans_tanggal = v_tgl, trans_kode = '14', trans_kantor = '01', trans_rekening = v_rek,
                   trans_nasabah = GetTabNasabahID(v_rek), trans_jumlah_keluar = v_bayar, trans_ob_rekening = v_tujuan,
                   trans_kuitansi = v_kuitansi,
                   trans_uraian = CONCAT('Bayar tagihan Buku pelajaran ', v_rek, ' an. ', v_nama),
                   trans_status = 1, trans_reg_date = NOW(), trans_reg_time = NOW(), trans_reg_alias = 'admin';
            INSERT INTO data_tabungan_trans SET trans_id = CONCAT('TAG', DATE_FORMAT(v_tgl, '%Y%m%d'), LPAD(v_seq, 4, '0')),
                   trans_tanggal = v_tgl, trans_kode = '15', trans_kantor = '01', trans_rekening = v_tujuan,
                   trans_nasabah = GetTabNasabahID(v_tujuan), trans_jumlah_masuk = v_bayar, trans_ob_rekening = v_rek,
                   trans_kuitansi = v_kuitansi,
                   trans_uraian = CONCAT('Bayar tagihan Buku pelajaran ', v_rek, ' an. ', v_nama),
                   trans_status = 1, trans_reg_date = NOW(), trans_reg_time = NOW(), trans_reg_alias = 'admin';
            INSERT INTO data_tagihan_bayar SET bayar_trans = v_kuitansi, bayar_tanggal = NOW(), bayar_tagihan = v_id,
                   bayar_nominal = v_bayar, bayar_uraian = CONCAT('Bayar tagihan Buku pelajaran ', v_rek, ' an. ', v_nama),
                   bayar_rek_sumber = v_rek, bayar_rek_tujuan = v_tujuan, bayar_reg_date = NOW(), bayar_reg_alias = 'admin';
          END IF;
        -- additional bill: paid through a payment row whose link is the credit leg
        WHEN 2 THEN
          INSERT INTO data_tagihan SET tagihan_kode = CreateIDTagihan(), tagihan_tanggal = NOW() - INTERVAL 4 DAY,
                 tagihan_rekening = v_rek, tagihan_rekening2 = v_tujuan, tagihan_nominal = 200000,
                 tagihan_keterangan = 'Seragam olahraga', tagihan_reg_date = NOW() - INTERVAL 4 DAY,
                 tagihan_reg_alias = 'admin';
          SET v_bayar = ELT(1 + (v_n DIV 3) % 3, 200000, 75000, 0);
          IF v_bayar > 0 THEN
            SET v_seq = v_seq + 2;
            SET v_kredit = CONCAT('TGH', DATE_FORMAT(v_tgl, '%Y%m%d'), LPAD(v_seq, 4, '0'));
            INSERT INTO data_tabungan_trans SET trans_id = CONCAT('TGH', DATE_FORMAT(v_tgl, '%Y%m%d'), LPAD(v_seq - 1, 4, '0')),
                   trans_tanggal = v_tgl, trans_kode = '14', trans_kantor = '01', trans_rekening = v_rek,
                   trans_nasabah = GetTabNasabahID(v_rek), trans_jumlah_keluar = v_bayar, trans_ob_jenis = 1,
                   trans_ob_rekening = v_tujuan, trans_uraian = 'Tagihan - Seragam olahraga',
                   trans_status = 1, trans_reg_date = NOW(), trans_reg_time = NOW(), trans_reg_alias = 'admin';
            INSERT INTO data_tabungan_trans SET trans_id = v_kredit,
                   trans_tanggal = v_tgl, trans_kode = '15', trans_kantor = '01', trans_rekening = v_tujuan,
                   trans_nasabah = GetTabNasabahID(v_tujuan), trans_jumlah_masuk = v_bayar,
                   trans_uraian = 'Tagihan - Seragam olahraga',
                   trans_status = 1, trans_reg_date = NOW(), trans_reg_time = NOW(), trans_reg_alias = 'admin';
            INSERT INTO data_tagihan_trans SET trans_kode = CreateIDTagihanTrans(), trans_tanggal = NOW(),
                   trans_reff = v_kredit, trans_rekening = v_rek, trans_rekening2 = v_tujuan, trans_jumlah = v_bayar,
                   trans_keterangan = 'Tagihan - Seragam olahraga', trans_reg_date = NOW(), trans_reg_alias = 'admin';
          END IF;
        -- master bill: its payment is its transfer pair, receipt = the bill's code
        ELSE
          SET v_kode = CreateIdTagihan();
          INSERT INTO data_tagihan_master SET tagihan_kode = v_kode, tagihan_tanggal = CURDATE() - INTERVAL 3 DAY,
                 tagihan_rek_sumber = v_rek, tagihan_rek_tujuan = v_tujuan, tagihan_nama = 'Ziarah wali santri',
                 tagihan_nominal = 300000, tagihan_reg_date = NOW(), tagihan_reg_alias = 'admin';
          SET v_bayar = ELT(1 + (v_n DIV 3) % 3, 300000, 100000, 0);
          IF v_bayar > 0 THEN
            INSERT INTO data_tabungan_trans SET trans_id = CreateIDTransTagihan(), trans_tanggal = v_tgl,
                   trans_kode = '14', trans_kantor = '01', trans_rekening = v_rek, trans_nasabah = GetTabNasabahID(v_rek),
                   trans_jumlah_keluar = v_bayar, trans_ob_rekening = v_tujuan, trans_kuitansi = v_kode,
                   trans_uraian = CONCAT('Bayar -> Ziarah wali santri an. ', v_nama),
                   trans_status = 1, trans_reg_date = NOW(), trans_reg_time = NOW(), trans_reg_alias = 'TGH|admin';
            INSERT INTO data_tabungan_trans SET trans_id = CreateIDTransTagihan(), trans_tanggal = v_tgl,
                   trans_kode = '15', trans_kantor = '01', trans_rekening = v_tujuan,
                   trans_nasabah = GetTabNasabahID(v_tujuan), trans_jumlah_masuk = v_bayar, trans_kuitansi = v_kode,
                   trans_uraian = CONCAT('Bayar -> Ziarah wali santri an. ', v_nama),
                   trans_status = 1, trans_reg_date = NOW(), trans_reg_time = NOW(), trans_reg_alias = 'TGH|admin';
          END IF;
      END CASE;
      CALL HitungTabSaldoNasabah(v_rek);
    END LOOP;
    CLOSE cur;
    CALL HitungTabSaldoNasabah(v_tujuan);
  END IF;
END//
DELIMITER ;
CALL demo_tagihan();
DROP PROCEDURE demo_tagihan;
