-- Virtual-account lookups of the request list, the payment history and the withdrawals.

DELIMITER //

-- Institution behind a bank prefix: the prefix table, else the institution itself when the
-- prefix is its own ("VaPrefix" parameter); '' for an unknown prefix.
CREATE OR REPLACE FUNCTION GetVaPrefix(p_prefix VARCHAR(255)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE(
    (SELECT prefix_nama FROM ref_va_prefix WHERE prefix_kode = p_prefix LIMIT 1),
    (SELECT k.app_text FROM set_app k
      WHERE BINARY k.app_case = 'Kantor'
        AND p_prefix <> ''
        AND p_prefix = (SELECT v.app_text FROM set_app v
                         WHERE BINARY v.app_case = 'VaPrefix' ORDER BY v.app_id DESC LIMIT 1)
      ORDER BY k.app_id DESC LIMIT 1),
    '')//

-- Text of a request status: 0 and 4 are the client's requests, 1..3 the connector's answers.
CREATE OR REPLACE FUNCTION GetVaStatus(p_status INT) RETURNS VARCHAR(30)
  DETERMINISTIC NO SQL
  RETURN CASE p_status
           WHEN 0 THEN 'REQUEST CREATE'
           WHEN 1 THEN 'AKTIF'
           WHEN 2 THEN 'GAGAL CREATE'
           WHEN 3 THEN 'GAGAL UPDATE'
           WHEN 4 THEN 'REQUEST UPDATE'
           ELSE '' END//

-- The savings account that carries a virtual-account number: an active account first; ''
-- when no account carries it.
CREATE OR REPLACE FUNCTION GetVaRekening(p_va VARCHAR(255)) RETURNS VARCHAR(20)
  READS SQL DATA
  RETURN COALESCE((SELECT tab_rekening FROM data_tabungan_master
                    WHERE tab_va_bni = p_va AND p_va <> ''
                    ORDER BY (tab_status = 1) DESC, tab_rekening LIMIT 1), '')//

-- The state of the savings leg the connector posted from a callback: 'BELUM POSTING' before it
-- posted, the leg's status text ("Simpan", "Validasi", "Delete") after, 'TIDAK ADA' for a key
-- that finds no leg.
CREATE OR REPLACE FUNCTION GetVaTransPostingStatus(p_transid VARCHAR(255)) RETURNS VARCHAR(30)
  READS SQL DATA
  RETURN IF(COALESCE(p_transid, '') = '', 'BELUM POSTING',
            COALESCE((SELECT GetStatusTrans(trans_status) FROM data_tabungan_trans
                       WHERE trans_id = p_transid LIMIT 1), 'TIDAK ADA'))//

-- All money the bank received through virtual accounts: every reported payment that was not
-- withdrawn by the connector (callback_status below 0) nor refused for its amount (3: no money).
CREATE OR REPLACE FUNCTION GetVaTotalMasuk() RETURNS DECIMAL(18,2)
  READS SQL DATA
  RETURN (SELECT COALESCE(SUM(callback_ammount), 0) FROM va_callback
           WHERE callback_status >= 0 AND callback_status <> 3)//

-- All money withdrawn from it, fees included: requests waiting (0), being posted (1) and
-- done (2); a failed request (3) took nothing.
CREATE OR REPLACE FUNCTION GetVaTotalTarik() RETURNS DECIMAL(18,2)
  READS SQL DATA
  RETURN (SELECT COALESCE(SUM(tarik_total), 0) FROM va_tarik WHERE tarik_status IN (0, 1, 2))//

-- How many more of a bank payment's postings (its number, time to the second and amount) the
-- workbook import holds than the connector's reports of it that were left to the import (status
-- 5), the report p_callback itself not counted: above 0, the import holds the payment that
-- report is of. The import's posting is its deposit, saved or validated, found by the payment's
-- own marks on whichever account it went into (the number may have moved to another account
-- since): code 13, a key "VA...", the payment time as receipt key, the amount, and the number as
-- the description's fourth word ("Setor VA dari <number> <name>": a number is never found inside
-- a longer one). Read on the receipt key's index. The connector's posting (VaCallbackPost), the
-- history's "Re-Post" and the program login's guard on va_callback all ask this. Both counts are
-- locking reads: whatever isolation the calling session chose, a change another session has not
-- committed is waited for, and the answer is what stands committed then.
CREATE OR REPLACE FUNCTION VaImportHolds(p_callback BIGINT, p_va VARCHAR(20), p_time DATETIME,
                                         p_amount DECIMAL(18,2)) RETURNS INT
  READS SQL DATA
  RETURN (SELECT COUNT(*) FROM data_tabungan_trans t FORCE INDEX (ix_trans_kuitansi)
           WHERE t.trans_kuitansi = DATE_FORMAT(p_time, '%Y%m%d%H%i%s') AND p_va <> ''
             AND t.trans_id LIKE 'VA%' AND t.trans_kode = '13' AND t.trans_status IN (0, 1)
             AND t.trans_jumlah_masuk = p_amount
             AND SUBSTRING_INDEX(t.trans_uraian, ' ', 4) = CONCAT('Setor VA dari ', p_va)
           LOCK IN SHARE MODE)
       - (SELECT COUNT(*) FROM va_callback c
           WHERE c.callback_va = p_va AND c.callback_time = p_time AND c.callback_ammount = p_amount
             AND c.callback_status = 5 AND c.callback_id <> p_callback
           LOCK IN SHARE MODE)//

-- The bank connector's posting of one reported payment: the va_callback row p_id, when it asks a
-- posting (status 0), is decided and marked, and a payment to post is posted into the savings
-- account that carries its number, all in one transaction of its own (the call refuses to run
-- inside an open one). The row gets:
--   -1  a report the bank repeated: another report of the number and bank transaction id is the
--       payment (below);
--    1  its earlier posting still stands (callback_transid), or posted now: one deposit leg
--       (code 13, key "VC13" + yyyymmdd + number) and the account's stored balance, with
--       callback_transid the leg's key;
--    2  no account carries the number;
--    3  its amount refused, nothing posted: not whole rupiah above zero (the amount is checked
--       before anything else), or the account's stored balance would no longer fit its column
--       (DECIMAL(18,2)) once the leg were added (checked where it would post). A report with no
--       money in it: not counted as received (GetVaTotalMasuk), not held by the connector for the
--       import, never re-posted;
--    5  the workbook import posted the payment (VaImportHolds): left to the import;
--    4  a re-post of another day's payment refused (a payment dated other than the server's today).
-- Of the reports of one number and bank transaction id the payment is the first by id that is
-- money: decided as money (status 0 or more, 3 not), or still waiting (0) with an amount of whole
-- rupiah above zero that the account has room for. A report refused for its amount is no
-- payment, whichever order the connector calls the reports in, so it never makes another a
-- repeat. A report about to post is a repeat too when a later report of the payment was posted
-- or left to the import meanwhile (called out of order): a payment is posted once.
-- The accounts that carry the number are locked before anything of them or of the import's
-- postings is read, as the import locks them before it looks for the connector's reports:
-- whichever of the two comes second sees what the first committed. A failure rolls the whole
-- back; the caller runs it again on a deadlock, a lock wait or a duplicate key (two connectors
-- drawing the day's first key at once). Runs with its definer's rights: a connector's login
-- needs EXECUTE on it and no right on the savings tables. The program's own login may not call
-- it.
CREATE OR REPLACE PROCEDURE VaCallbackPost(IN p_id BIGINT)
  SQL SECURITY DEFINER NOT DETERMINISTIC MODIFIES SQL DATA
BEGIN
  -- the program's login is named in db/grants.sql alone (olvenix_bound), with its grants
  IF olvenix_bound() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Posting callback VA hanya oleh konektor bank';
  END IF;
  IF @@in_transaction THEN
    SIGNAL SQLSTATE '25000' SET MESSAGE_TEXT = 'VaCallbackPost runs in a transaction of its own';
  END IF;
  -- every read below sees what was committed before it, whatever the caller's session uses
  SET TRANSACTION ISOLATION LEVEL READ COMMITTED;
  posting: BEGIN
    DECLARE v_status INT;
    DECLARE v_va VARCHAR(20);
    DECLARE v_nama VARCHAR(100);
    DECLARE v_tanggal DATE;
    DECLARE v_time DATETIME;
    DECLARE v_trxid VARCHAR(50);
    DECLARE v_amount DECIMAL(18,2);
    DECLARE v_transid VARCHAR(30);
    DECLARE v_rekening VARCHAR(20);
    DECLARE v_n INT;
    DECLARE v_room DECIMAL(20,2);
    -- the day a payment is posted on: the server's (01_core.sql), whatever clock the connector's
    -- session keeps
    DECLARE v_hari DATE DEFAULT olvenix_today();
    DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
      ROLLBACK;
      RESIGNAL;
    END;
    START TRANSACTION;
    SELECT callback_status, callback_va, callback_nama, callback_tanggal, callback_time, callback_trxid,
           callback_ammount, callback_transid
      INTO v_status, v_va, v_nama, v_tanggal, v_time, v_trxid, v_amount, v_transid
      FROM va_callback WHERE callback_id = p_id FOR UPDATE;
    IF v_status IS NULL OR v_status <> 0 THEN
      COMMIT;
      LEAVE posting;
    END IF;
    IF v_amount IS NULL OR v_amount <= 0 OR v_amount <> FLOOR(v_amount) THEN
      SET v_status = 3;
    ELSE
      SELECT COUNT(*) INTO v_n FROM data_tabungan_master WHERE tab_va_bni = v_va AND v_va <> '' FOR UPDATE;
      SET v_rekening = GetVaRekening(v_va);
      -- what the account's balance column still holds; NULL when no account carries the number
      SET v_room = (SELECT 9999999999999999.99 - COALESCE(tab_saldo_efektif, 0) FROM data_tabungan_master
                     WHERE tab_rekening = v_rekening AND v_rekening <> '');
      IF EXISTS (SELECT 1 FROM va_callback c
                  WHERE c.callback_va = v_va AND c.callback_trxid = v_trxid AND c.callback_id < p_id
                    AND c.callback_status >= 0 AND c.callback_status <> 3
                    AND (c.callback_status <> 0
                         OR (c.callback_ammount > 0 AND c.callback_ammount = FLOOR(c.callback_ammount)
                             AND NOT c.callback_ammount > COALESCE(v_room, c.callback_ammount)))) THEN
        SET v_status = -1;
      ELSEIF v_transid <> '' AND EXISTS (SELECT 1 FROM data_tabungan_trans
                                          WHERE trans_id = v_transid AND trans_status <> 9
                                          LOCK IN SHARE MODE) THEN
        SET v_status = 1;
      ELSEIF v_n = 0 OR v_rekening = '' THEN
        SET v_status = 2;
      ELSEIF VaImportHolds(p_id, v_va, v_time, v_amount) > 0 THEN
        SET v_status = 5;
      ELSEIF v_tanggal IS NULL OR v_tanggal <> v_hari THEN
        SET v_status = 4;
      ELSEIF v_amount > v_room THEN
        SET v_status = 3;
      ELSEIF EXISTS (SELECT 1 FROM va_callback c
                      WHERE c.callback_va = v_va AND c.callback_trxid = v_trxid AND c.callback_id > p_id
                        AND c.callback_status IN (1, 5)) THEN
        SET v_status = -1;
      ELSE
        SET v_transid = PostingLeg(CONCAT('VC13', DATE_FORMAT(v_hari, '%Y%m%d')), 4, 1, v_hari, '13', '01',
                                   v_rekening, '', v_amount, 0, 0, 0, 0, '', v_trxid,
                                   CONCAT('Setoran VA ', v_va, ' ', v_nama), 'VA-CONNECTOR', 0);
        SET v_status = 1;
      END IF;
    END IF;
    UPDATE va_callback SET callback_status = v_status, callback_transid = v_transid, callback_upd_date = olvenix_now()
     WHERE callback_id = p_id;
    COMMIT;
  END posting;
END//

-- A reported payment starts as a request to post it (status 0) with no posting key: whatever
-- the connector's posting decides it writes itself (VaCallbackPost), so a report written at
-- another status, or carrying another payment's leg as its posting key, never passes round its
-- checks. A NULL is refused too (a session that cleared sql_mode would store the column's 0 or
-- ''). Binds every login but the server's administrator (root loads demo data and fixtures);
-- the program's own login has no INSERT on the table at all.
CREATE OR REPLACE TRIGGER va_callback_new BEFORE INSERT ON va_callback FOR EACH ROW
BEGIN
  IF SUBSTRING_INDEX(USER(), '@', 1) <> 'root'
     AND NOT (NEW.callback_status <=> 0 AND NEW.callback_transid <=> '') THEN
    SIGNAL SQLSTATE '45000'
      SET MESSAGE_TEXT = 'Callback VA baru harus berstatus 0 tanpa kunci posting (callback_transid kosong)';
  END IF;
END//

DELIMITER ;
