-- Savings account lookups used inside list statements.
-- A lookup answers '' for an unknown or NULL key: never NULL and never an error.

DELIMITER //

-- Customer number of the account's holder.
CREATE OR REPLACE FUNCTION GetTabNasabahCif(p_rekening VARCHAR(255)) RETURNS VARCHAR(20)
  READS SQL DATA
  RETURN COALESCE((SELECT tab_nasabah FROM data_tabungan_master
                   WHERE tab_rekening = p_rekening LIMIT 1), '')//

CREATE OR REPLACE FUNCTION GetTabNasabahID(p_rekening VARCHAR(255)) RETURNS VARCHAR(20)
  READS SQL DATA
  RETURN COALESCE((SELECT tab_nasabah FROM data_tabungan_master
                   WHERE tab_rekening = p_rekening LIMIT 1), '')//

CREATE OR REPLACE FUNCTION GetTabNasabahNama(p_rekening VARCHAR(255)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE((SELECT n.nasabah_nama_lengkap
                     FROM data_tabungan_master m
                     JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah
                    WHERE m.tab_rekening = p_rekening LIMIT 1), '')//

CREATE OR REPLACE FUNCTION GetTabNasabahKelas(p_rekening VARCHAR(255)) RETURNS VARCHAR(50)
  READS SQL DATA
  RETURN COALESCE((SELECT n.nasabah_kelas
                     FROM data_tabungan_master m
                     JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah
                    WHERE m.tab_rekening = p_rekening LIMIT 1), '')//

CREATE OR REPLACE FUNCTION GetTabProdukNama(p_produk VARCHAR(255)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE((SELECT produk_nama FROM data_tabungan_produk
                   WHERE produk_kode = p_produk LIMIT 1), '')//

-- Name of an account owner kind.
CREATE OR REPLACE FUNCTION GetTabPemilik(p_pemilik VARCHAR(255)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE((SELECT pemilik_nama FROM kode_pemilik
                   WHERE pemilik_kode = p_pemilik LIMIT 1), '')//

-- Name of a bank of the inter-bank accounts.
CREATE OR REPLACE FUNCTION GetBankNama(p_bank VARCHAR(255)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE((SELECT bank_text FROM kode_bank
                   WHERE bank_kode = p_bank LIMIT 1), '')//

-- The savings account of the student whose alternative number 1 (the mobile login) is
-- given: an active account first, then the lowest product code and account number. An
-- empty login is no student's, even where a customer was stored without that number.
CREATE OR REPLACE FUNCTION GetTabRekening(p_alt1 VARCHAR(255)) RETURNS VARCHAR(20)
  READS SQL DATA
  RETURN COALESCE((SELECT m.tab_rekening
                     FROM data_nasabah_master n
                     JOIN data_tabungan_master m ON m.tab_nasabah = n.nasabah_id
                    WHERE n.nasabah_alt1 = p_alt1 AND p_alt1 <> ''
                    ORDER BY (m.tab_status = 1) DESC, m.tab_produk, m.tab_rekening
                    LIMIT 1), '')//


-- Balances. The legs of status 0 (saved) and 1 (validated) count, 9 (cancelled) does not; a leg
-- adds trans_jumlah_masuk and takes off trans_jumlah_keluar and trans_jumlah_bea. The procedures
-- never commit, so a posting can call them inside its own transaction. Every sum reads one
-- account's range of the (account, status, date) index.

-- Balance of an account at the end of a day (that day's legs included). 0 for an empty or
-- unknown account and for a date that does not read as one.
CREATE OR REPLACE FUNCTION GetTabSaldoAktif(p_rekening VARCHAR(255), p_tanggal VARCHAR(64))
  RETURNS DECIMAL(18,2)
  READS SQL DATA
BEGIN
  DECLARE v_tanggal DATE DEFAULT NULL;
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION, SQLWARNING SET v_tanggal = NULL;
    SET v_tanggal = DATE(p_tanggal);
  END;
  IF v_tanggal IS NULL THEN
    RETURN 0;
  END IF;
  RETURN (SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea), 0)
            FROM data_tabungan_trans
           WHERE trans_rekening = p_rekening
             AND trans_status IN (0, 1)
             AND trans_tanggal <= v_tanggal);
END//

-- Stored balance of one account := all its counted legs.
CREATE OR REPLACE PROCEDURE HitungTabSaldoNasabah(IN p_rekening VARCHAR(255))
  MODIFIES SQL DATA
BEGIN
  UPDATE data_tabungan_master
     SET tab_saldo_efektif =
         (SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea), 0)
            FROM data_tabungan_trans
           WHERE trans_rekening = p_rekening AND trans_status IN (0, 1))
   WHERE tab_rekening = p_rekening;
END//

-- Stored balance of every account, in one statement; an account without legs gets 0.
CREATE OR REPLACE PROCEDURE HitungTabSaldoAll()
  MODIFIES SQL DATA
BEGIN
  UPDATE data_tabungan_master m
    LEFT JOIN (SELECT trans_rekening,
                      SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea) AS saldo
                 FROM data_tabungan_trans
                WHERE trans_status IN (0, 1)
                GROUP BY trans_rekening) s ON s.trans_rekening = m.tab_rekening
     SET m.tab_saldo_efektif = COALESCE(s.saldo, 0);
END//


-- Customer facts the account editor shows and the alternative card layout prints.
CREATE OR REPLACE FUNCTION GetNasabahLahirTanggal(p_nasabah VARCHAR(255)) RETURNS DATE
  READS SQL DATA
  RETURN (SELECT nasabah_lahir_tanggal FROM data_nasabah_master
           WHERE nasabah_id = p_nasabah LIMIT 1)//

CREATE OR REPLACE FUNCTION GetNasabahKecamatan(p_nasabah VARCHAR(255)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE((SELECT nasabah_kecamatan FROM data_nasabah_master
                   WHERE nasabah_id = p_nasabah LIMIT 1), '')//

-- A number kept in set_app (0 when the key is missing or holds no number).
CREATE OR REPLACE FUNCTION GetTabAppAngka(p_key VARCHAR(255)) RETURNS DECIMAL(18,2)
  READS SQL DATA
BEGIN
  DECLARE v TEXT DEFAULT NULL;
  SET v = (SELECT app_text FROM set_app WHERE app_case = p_key LIMIT 1);
  IF v IS NULL OR v NOT REGEXP '^[[:space:]]*-?[0-9]+([.][0-9]+)?[[:space:]]*$' THEN
    RETURN 0;
  END IF;
  RETURN CAST(TRIM(v) AS DECIMAL(18,2));
END//

-- The card's spending limit of the account: the active limit row, 0 when there is none.
CREATE OR REPLACE FUNCTION GetTabJajanLimit(p_rekening VARCHAR(255), p_tanggal VARCHAR(64))
  RETURNS DECIMAL(18,2)
  READS SQL DATA
  RETURN COALESCE((SELECT topup_nilai FROM data_tabungan_topup
                    WHERE topup_rekening = p_rekening AND topup_status = 1
                    ORDER BY topup_kode DESC LIMIT 1), 0)//

-- The day's transfer quota: set_app "TransferLimitHarian" less the day's transfers out (code
-- 14, status 0 and 1) of the account, never below 0.
CREATE OR REPLACE FUNCTION GetTabTransferLimit(p_rekening VARCHAR(255), p_tanggal VARCHAR(64))
  RETURNS DECIMAL(18,2)
  READS SQL DATA
BEGIN
  DECLARE v_tanggal DATE DEFAULT NULL;
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION, SQLWARNING SET v_tanggal = NULL;
    SET v_tanggal = DATE(p_tanggal);
  END;
  IF v_tanggal IS NULL THEN
    SET v_tanggal = olvenix_today();
  END IF;
  RETURN GREATEST(GetTabAppAngka('TransferLimitHarian') -
         (SELECT COALESCE(SUM(trans_jumlah_keluar), 0) FROM data_tabungan_trans
           WHERE trans_rekening = p_rekening AND trans_status IN (0, 1)
             AND trans_tanggal = v_tanggal AND trans_kode = '14'), 0);
END//

-- One weekly spending quota for every card: set_app "JajanKuotaMinggu".
CREATE OR REPLACE FUNCTION GetJajanKuotaMinggu() RETURNS DECIMAL(18,2)
  READS SQL DATA
  RETURN GetTabAppAngka('JajanKuotaMinggu')//

-- What the account's card spent this week (Monday to the server's today): card legs of status 0
-- and 1.
CREATE OR REPLACE FUNCTION GetJajanKuotaTerpakai(p_rekening VARCHAR(255)) RETURNS DECIMAL(18,2)
  READS SQL DATA
BEGIN
  DECLARE v_hari DATE DEFAULT olvenix_today();
  RETURN (SELECT COALESCE(SUM(trans_jumlah_keluar), 0) FROM data_tabungan_trans
           WHERE trans_rekening = p_rekening AND trans_status IN (0, 1)
             AND trans_tanggal BETWEEN v_hari - INTERVAL WEEKDAY(v_hari) DAY AND v_hari
             AND COALESCE(trans_rfid, '') <> '');
END//

CREATE OR REPLACE FUNCTION GetJajanKuotaSisa(p_rekening VARCHAR(255)) RETURNS DECIMAL(18,2)
  READS SQL DATA
  RETURN GREATEST(GetJajanKuotaMinggu() - GetJajanKuotaTerpakai(p_rekening), 0)//

-- Status label of an account.
CREATE OR REPLACE FUNCTION GetTabStatus(p_status INT) RETURNS VARCHAR(10)
  DETERMINISTIC NO SQL
  RETURN CASE p_status WHEN 0 THEN 'NONE' WHEN 1 THEN 'AKTIF' WHEN 2 THEN 'BLOKIR'
                       WHEN 4 THEN 'TUTUP' ELSE 'DELETE' END//

DELIMITER ;
