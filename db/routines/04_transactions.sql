-- Savings transactions: status texts. The balance functions and their recomputation live with
-- the account record (03_accounts.sql).

DELIMITER //

-- The validation line printed on a slip: key, booking date, code, amount and the poster.
-- '' for a key that finds no row.
CREATE OR REPLACE FUNCTION CetakValidasiTabungan(p_id VARCHAR(255)) RETURNS VARCHAR(255)
  READS SQL DATA
  RETURN COALESCE((SELECT CONCAT(trans_id, ' ', DATE_FORMAT(trans_tanggal, '%d-%m-%y'), ' ', trans_kode, ' ',
                                 FORMAT(trans_jumlah_masuk + trans_jumlah_keluar, 0, 'id_ID'), ' ',
                                 trans_reg_alias)
                     FROM data_tabungan_trans WHERE trans_id = p_id LIMIT 1), '')//

-- A new key for a server-written leg: office, code, then "S", the server's today (yymmdd) and a
-- running number.
-- The "S" keeps these keys out of every client-drawn prefix. A '15' key asked right after a
-- '14' key on the same connection shares that key's rest, so the credit leg of a deduction is
-- found as "0115" followed by its debit leg's key from the fifth character on. The rest to share
-- is kept in the connection's row of kerja_trans_rest, which only this function writes (with
-- its definer's rights); nothing the session sets is read. The work table is locked for the
-- statement that draws, which may wait for the running number's row: a transaction draws all
-- its keys in one statement (the program does), or it may wait on a connection drawing at the
-- same time until the server's lock wait ends.
CREATE OR REPLACE FUNCTION CreateIDTransTabungan(p_kantor VARCHAR(2), p_kode VARCHAR(2)) RETURNS VARCHAR(30)
  NOT DETERMINISTIC MODIFIES SQL DATA
BEGIN
  DECLARE v_no BIGINT;
  DECLARE v_rest VARCHAR(26) DEFAULT NULL;
  IF p_kode = '15' THEN
    -- a rest of another form is no '14' key's: drawn afresh
    SET v_rest = (SELECT rest FROM kerja_trans_rest WHERE sesi = CONNECTION_ID() AND rest REGEXP '^S[0-9]{14}$');
  END IF;
  IF v_rest IS NULL THEN
    INSERT INTO seq_trans_tabungan (seq_id, seq_no) VALUES (1, 1)
      ON DUPLICATE KEY UPDATE seq_no = seq_no + 1;
    SELECT seq_no INTO v_no FROM seq_trans_tabungan WHERE seq_id = 1;
    -- a key never leaves its form, whatever the running number holds
    IF v_no IS NULL OR v_no < 1 OR v_no > 99999999 THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nomor urut transaksi sudah penuh!';
    END IF;
    SET v_rest = CONCAT('S', DATE_FORMAT(olvenix_today(), '%y%m%d'), LPAD(v_no, 8, '0'));
  END IF;
  -- a '14' leaves its rest for the next key; any other key takes it away
  IF p_kode = '14' THEN
    INSERT INTO kerja_trans_rest (sesi, rest) VALUES (CONNECTION_ID(), v_rest)
      ON DUPLICATE KEY UPDATE rest = VALUES(rest);
  ELSE
    DELETE FROM kerja_trans_rest WHERE sesi = CONNECTION_ID();
  END IF;
  RETURN CONCAT(p_kantor, p_kode, v_rest);
END//

CREATE OR REPLACE FUNCTION GetStatusTrans(p_status INT) RETURNS VARCHAR(10)
  DETERMINISTIC NO SQL
  RETURN CASE p_status WHEN 0 THEN 'Simpan' WHEN 1 THEN 'Validasi' WHEN 9 THEN 'Delete' ELSE '' END//

-- The posting engine's trips (src/ledger/TransPosting.cpp). Each runs with the rights of the
-- login that calls it (SQL SECURITY INVOKER): it does nothing that login may not do by itself.

-- Begins a posting's transaction. p_locks names the named locks of the prefixes the posting draws
-- on, in the order every posting takes them: a JSON array of lock names, or an object
-- {"locks": [...], "rows": [...]} that names the accounts the posting moves too (in key order).
-- The transaction begins, the accounts' rows are locked, and only then are the prefixes' locks
-- taken: a posting that waits for an account row another session holds holds no prefix lock
-- meanwhile, so the other clerks of its office post on. Each wait lasts at most the session's
-- innodb_lock_wait_timeout (the program's connection sets it): then the transaction is rolled
-- back, the locks taken are let go and the call fails with the lock-wait error (1205).
CREATE OR REPLACE PROCEDURE PostingBegin(IN p_locks TEXT)
  SQL SECURITY INVOKER NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE v_names TEXT DEFAULT IF(JSON_TYPE(p_locks) = 'OBJECT', JSON_EXTRACT(p_locks, '$.locks'), p_locks);
  DECLARE v_rows TEXT DEFAULT IF(JSON_TYPE(p_locks) = 'OBJECT', JSON_EXTRACT(p_locks, '$.rows'), NULL);
  DECLARE v_wait INT DEFAULT @@SESSION.innodb_lock_wait_timeout;
  DECLARE v_i INT DEFAULT 0;
  DECLARE v_n INT DEFAULT COALESCE(JSON_LENGTH(v_rows), 0);
  DECLARE v_found VARCHAR(30);
  DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
  -- a wait that ran out, or any other failure, leaves no transaction open and no lock held
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    CALL PostingRelease(p_locks);
    RESIGNAL;
  END;
  START TRANSACTION;
  WHILE v_i < v_n DO
    SELECT tab_rekening INTO v_found FROM data_tabungan_master
     WHERE tab_rekening = JSON_UNQUOTE(JSON_EXTRACT(v_rows, CONCAT('$[', v_i, ']'))) FOR UPDATE;
    SET v_i = v_i + 1;
  END WHILE;
  SET v_i = 0, v_n = COALESCE(JSON_LENGTH(v_names), 0);
  WHILE v_i < v_n DO
    IF COALESCE(GET_LOCK(JSON_UNQUOTE(JSON_EXTRACT(v_names, CONCAT('$[', v_i, ']'))), v_wait), 0) <> 1 THEN
      SIGNAL SQLSTATE 'HY000' SET MYSQL_ERRNO = 1205,
        MESSAGE_TEXT = 'Lock wait timeout exceeded; try restarting transaction';
    END IF;
    SET v_i = v_i + 1;
  END WHILE;
END//

-- Lets go the named locks of p_locks (as PostingBegin takes it; a lock this session does not hold
-- stays as it is).
CREATE OR REPLACE PROCEDURE PostingRelease(IN p_locks TEXT)
  SQL SECURITY INVOKER NOT DETERMINISTIC NO SQL
BEGIN
  DECLARE v_names TEXT DEFAULT IF(JSON_TYPE(p_locks) = 'OBJECT', JSON_EXTRACT(p_locks, '$.locks'), p_locks);
  DECLARE v_i INT DEFAULT 0;
  DECLARE v_n INT DEFAULT COALESCE(JSON_LENGTH(v_names), 0);
  WHILE v_i < v_n DO
    DO RELEASE_LOCK(JSON_UNQUOTE(JSON_EXTRACT(v_names, CONCAT('$[', v_i, ']'))));
    SET v_i = v_i + 1;
  END WHILE;
END//

-- Commits a posting's transaction, then lets its named locks go. When the commit fails the
-- locks stay held with the transaction: the caller rolls back by PostingRollback. An error from
-- the call always means that nothing committed: once the COMMIT is done, a release that fails
-- (p_locks in no form PostingRelease reads) is passed over; a lock it could not let go goes with
-- the session.
CREATE OR REPLACE PROCEDURE PostingCommit(IN p_locks TEXT)
  SQL SECURITY INVOKER NOT DETERMINISTIC NO SQL
BEGIN
  COMMIT;
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
    CALL PostingRelease(p_locks);
  END;
END//

-- Commits a posting's transaction with its entry's key (olvenix_entri_tulis) written in the same
-- trip, right before the COMMIT, then lets its named locks go. A key on file already fails with the
-- duplicate key (1062) before anything is committed, the locks held with the transaction: the
-- caller rolls back by PostingRollback and reads the key (olvenix_entri). Once the COMMIT is done,
-- a release that fails is passed over, as PostingCommit passes it.
CREATE OR REPLACE PROCEDURE PostingCommitEntri(IN p_locks TEXT, IN p_kunci VARCHAR(48), IN p_jenis VARCHAR(30),
                                               IN p_hasil VARCHAR(500))
  SQL SECURITY INVOKER NOT DETERMINISTIC MODIFIES SQL DATA
BEGIN
  CALL olvenix_entri_tulis(p_kunci, p_jenis, p_hasil);
  COMMIT;
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
    CALL PostingRelease(p_locks);
  END;
END//

-- Rolls a posting's transaction back, then lets its named locks go.
CREATE OR REPLACE PROCEDURE PostingRollback(IN p_locks TEXT)
  SQL SECURITY INVOKER NOT DETERMINISTIC NO SQL
BEGIN
  ROLLBACK;
  CALL PostingRelease(p_locks);
END//

-- The marks of guarded transactions (DbConnection::beginTransaction, commit): the client's login
-- holds no right on `dizurizo-kerja`.olvenix_tx_mark, so no session of it reads, plants or locks
-- another's mark; these two, with their definer's rights, are the only way to it. The client
-- draws a new random key of 16 bytes for every transaction.
-- Turns autocommit off (statements after a rollback the server made behind the client's back
-- stay uncommitted), begins a transaction reading committed rows (no gap locks) and puts its
-- mark, in one trip.
CREATE OR REPLACE PROCEDURE olvenix_tx_begin(IN p_key BINARY(16))
  SQL SECURITY DEFINER NOT DETERMINISTIC MODIFIES SQL DATA
BEGIN
  IF p_key IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Kunci transaksi kosong';
  END IF;
  SET autocommit = 0;
  SET TRANSACTION ISOLATION LEVEL READ COMMITTED;
  START TRANSACTION;
  INSERT INTO `dizurizo-kerja`.olvenix_tx_mark (mark_key) VALUES (p_key);
END//

-- Takes the mark out and commits, then turns autocommit on again, in one trip. When the mark is
-- gone (the server rolled the transaction back; what ran after it is a transaction of its own)
-- that is rolled back and the call fails with a deadlock (1213), so that the client runs the whole
-- work again. The call never leaves a transaction open: whatever the session's isolation level,
-- it holds nothing on the table of marks once it returns.
CREATE OR REPLACE PROCEDURE olvenix_tx_commit(IN p_key BINARY(16))
  SQL SECURITY DEFINER NOT DETERMINISTIC MODIFIES SQL DATA
BEGIN
  DELETE FROM `dizurizo-kerja`.olvenix_tx_mark WHERE mark_key = p_key;
  IF ROW_COUNT() <> 1 THEN
    ROLLBACK;
    SET autocommit = 1;
    SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213,
      MESSAGE_TEXT = 'Deadlock found when trying to get lock; try restarting transaction';
  END IF;
  COMMIT;
  SET autocommit = 1;
END//

-- The largest number of exactly p_width digits after p_prefix among the savings keys, read
-- backwards on the key's index and locked, as the client's key draw reads it (KeyDraw.cpp,
-- largestOfWidth): a clerk who waited for the largest key's lock reads again while it holds it,
-- when the next number of the width is on file, until the largest key stays the same.
CREATE OR REPLACE PROCEDURE PostingKeyLargest(IN p_prefix VARCHAR(30), IN p_width INT,
                                              OUT p_number BIGINT, OUT p_found TINYINT)
  SQL SECURITY INVOKER NOT DETERMINISTIC READS SQL DATA
BEGIN
  DECLARE v_like VARCHAR(120) DEFAULT
    CONCAT(REPLACE(REPLACE(REPLACE(p_prefix, '\\', '\\\\'), '%', '\\%'), '_', '\\_'), REPEAT('_', p_width));
  DECLARE v_digits VARCHAR(20) DEFAULT CONCAT('^[0-9]{', p_width, '}$');
  DECLARE v_from INT DEFAULT CHAR_LENGTH(p_prefix) + 1;
  DECLARE v_read INT DEFAULT 0;
  DECLARE v_had TINYINT;
  DECLARE v_before BIGINT;
  DECLARE v_key VARCHAR(30);
  DECLARE v_next VARCHAR(30);
  DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
  SET p_found = 0, p_number = 0;
  reading: LOOP
    SET v_had = p_found, v_before = p_number, v_key = NULL;
    SELECT trans_id INTO v_key FROM data_tabungan_trans
     WHERE trans_id LIKE v_like AND SUBSTRING(trans_id, v_from) REGEXP v_digits
     ORDER BY trans_id DESC LIMIT 1 FOR UPDATE;
    SET p_found = v_key IS NOT NULL;
    SET p_number = IF(p_found, CAST(SUBSTRING(v_key, v_from) AS UNSIGNED), 0);
    IF NOT p_found OR (v_read > 0 AND v_had AND p_number = v_before) THEN
      LEAVE reading;
    END IF;
    IF v_read = 0 THEN
      IF p_number >= CAST(REPEAT('9', p_width) AS UNSIGNED) THEN
        LEAVE reading;
      END IF;
      SET v_next = NULL;
      SELECT trans_id INTO v_next FROM data_tabungan_trans
       WHERE trans_id = CONCAT(p_prefix, LPAD(p_number + 1, p_width, '0')) FOR UPDATE;
      IF v_next IS NULL THEN
        LEAVE reading;
      END IF;
    END IF;
    SET v_read = v_read + 1;
  END LOOP;
END//

-- The number a key of p_width digits under p_prefix continues from, where writers of other widths
-- share the prefix: the largest value of the last p_width characters, where they are digits,
-- among all savings keys under p_prefix whatever their length; 0 when there is none. A prefix of
-- the shared keys' form (office, code 01 or 14, date yyyymmdd) keeps it in seq_trans_prefix for
-- the widths those keys have (the teller's 4, the counter top-up's and the re-registration's 3),
-- a counter row per width beside the prefix's own row (width 0). Every row of the prefix is read
-- and locked until the transaction ends, so the prefix's writers of every width queue there as
-- they queued on the keys, and a draw reads those few rows however many keys the day holds; the
-- triggers below raise the counters with every key written under the prefix, by any writer. The
-- first draw of a width makes its counter (and the prefix's row) from the keys on file, read under
-- lock, and reads them once more after the rows are in: a key another writer committed in between
-- raised no counter. A counter found behind the keys (the key after it already on file) is passed
-- by the same read of the keys; the caller's key, inserted, raises it past them. Other prefixes
-- and widths read their keys each time and make no row.
-- The counters are this function's alone: it runs with its definer's rights, and the program's
-- login may neither write seq_trans_prefix nor read it (db/grants.sql). Whatever prefix and width
-- a login calls it with, a row it makes holds what the keys on file hold, so no call can make a
-- later draw refuse, skip numbers or leave the key's form.
CREATE OR REPLACE FUNCTION PostingKeyShared(p_prefix VARCHAR(30), p_width INT) RETURNS BIGINT
  SQL SECURITY DEFINER NOT DETERMINISTIC MODIFIES SQL DATA
BEGIN
  DECLARE v_counted TINYINT DEFAULT p_width IN (3, 4) AND p_prefix REGEXP '^[0-9A-Za-z]{2}(01|14)[0-9]{8}$';
  DECLARE v_counter BIGINT DEFAULT NULL;
  DECLARE v_keys BIGINT DEFAULT NULL;
  DECLARE v_next VARCHAR(30) DEFAULT NULL;
  DECLARE v_made TINYINT DEFAULT 0;
  DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
  IF v_counted THEN
    SELECT MAX(IF(width = p_width, largest, NULL)) INTO v_counter
      FROM seq_trans_prefix WHERE prefix = p_prefix FOR UPDATE;
    IF v_counter IS NOT NULL THEN
      IF v_counter < CAST(REPEAT('9', p_width) AS UNSIGNED) THEN
        SELECT trans_id INTO v_next FROM data_tabungan_trans
         WHERE trans_id = CONCAT(p_prefix, LPAD(v_counter + 1, p_width, '0')) FOR UPDATE;
      END IF;
      IF v_next IS NULL THEN
        RETURN v_counter;
      END IF;
    END IF;
  END IF;
  reading: LOOP
    SELECT MAX(CAST(RIGHT(trans_id, p_width) AS UNSIGNED)) INTO v_keys FROM data_tabungan_trans
     WHERE trans_id LIKE CONCAT(REPLACE(REPLACE(REPLACE(p_prefix, '\\', '\\\\'), '%', '\\%'), '_', '\\_'), '%')
       AND RIGHT(trans_id, p_width) REGEXP CONCAT('^[0-9]{', p_width, '}$') FOR UPDATE;
    IF NOT v_counted OR v_counter IS NOT NULL OR v_made THEN
      LEAVE reading;
    END IF;
    -- A draw of another width making the prefix's row at the same moment: the later waits here
    -- for the earlier's end, and its second read of the keys sees the earlier's key. A row
    -- another draw made stays, and is read and locked as it is.
    INSERT IGNORE INTO seq_trans_prefix (prefix, width, largest)
      VALUES (p_prefix, 0, 0), (p_prefix, p_width, COALESCE(v_keys, 0));
    SELECT MAX(IF(width = p_width, largest, NULL)) INTO v_counter
      FROM seq_trans_prefix WHERE prefix = p_prefix FOR UPDATE;
    SET v_made = 1;
  END LOOP;
  RETURN GREATEST(COALESCE(v_counter, 0), COALESCE(v_keys, 0));
END//

-- The counters of the shared prefixes (seq_trans_prefix, see PostingKeyShared) follow every key
-- written, whoever writes it (the program, the server's routines, a peer, an administrator): a
-- new key raises each counter of its first 12 characters whose width its last characters fill
-- with digits (the prefix's own row, width 0, is no counter); a prefix without counters costs
-- one look in that table's primary key. A key taken
-- away or renamed (the program never does either) drops the counters of its prefix, and the next
-- draw makes them again from the keys on file.
CREATE OR REPLACE TRIGGER data_tabungan_trans_prefix_new AFTER INSERT ON data_tabungan_trans FOR EACH ROW
  UPDATE seq_trans_prefix SET largest = GREATEST(largest, CAST(RIGHT(NEW.trans_id, width) AS UNSIGNED))
   WHERE prefix = LEFT(NEW.trans_id, 12) AND width > 0
     AND RIGHT(NEW.trans_id, width) REGEXP CONCAT('^[0-9]{', width, '}$')//

CREATE OR REPLACE TRIGGER data_tabungan_trans_prefix_gone AFTER DELETE ON data_tabungan_trans FOR EACH ROW
  DELETE FROM seq_trans_prefix WHERE prefix = LEFT(OLD.trans_id, 12)//

CREATE OR REPLACE TRIGGER data_tabungan_trans_prefix_moved AFTER UPDATE ON data_tabungan_trans FOR EACH ROW
BEGIN
  IF CAST(NEW.trans_id AS BINARY) <> CAST(OLD.trans_id AS BINARY) THEN
    DELETE FROM seq_trans_prefix WHERE prefix IN (LEFT(OLD.trans_id, 12), LEFT(NEW.trans_id, 12));
  END IF;
END//

-- One leg of a posting in one trip, inside the caller's transaction: its key drawn by the key
-- draw's rules (KeyDraw.h: p_prefix followed by the next number of p_width digits; p_widen = 0
-- for a prefix shared with writers of other widths, whose number counts the last p_width
-- characters of every key under it, kept by PostingKeyShared, and which refuses when full), the
-- leg inserted with status 0, then the account's stored balance moved by the leg's amounts under
-- the row lock the update holds to the commit. p_nasabah '' takes the holder from the account. With p_check = 1 the
-- account's row is locked and its balance read first: the leg is refused when the balance at the
-- end of its date, or for a debit the current balance (every counted leg, later dates included),
-- would go below zero, and otherwise carries the balance at the end of its date after it as
-- trans_saldo_akhir (p_saldo_akhir is not used). Returns the key; NULL when the sequence is
-- full, '' when the balance refused the leg (nothing written either way).
CREATE OR REPLACE FUNCTION PostingLeg(p_prefix VARCHAR(30), p_width INT, p_widen TINYINT, p_tanggal DATE,
                                      p_kode CHAR(2), p_kantor CHAR(2), p_rekening VARCHAR(20),
                                      p_nasabah VARCHAR(20), p_masuk DECIMAL(18,2), p_keluar DECIMAL(18,2),
                                      p_bea DECIMAL(18,2), p_saldo_akhir DECIMAL(18,2), p_ob_jenis TINYINT,
                                      p_ob_rekening VARCHAR(30), p_kuitansi VARCHAR(50), p_uraian VARCHAR(500),
                                      p_alias VARCHAR(255), p_check TINYINT) RETURNS VARCHAR(30)
  SQL SECURITY INVOKER NOT DETERMINISTIC MODIFIES SQL DATA
BEGIN
  DECLARE v_largest BIGINT DEFAULT 0;
  DECLARE v_found TINYINT DEFAULT 0;
  DECLARE v_width INT DEFAULT p_width;
  DECLARE v_w INT;
  DECLARE v_n BIGINT;
  DECLARE v_f TINYINT;
  DECLARE v_next BIGINT;
  DECLARE v_key VARCHAR(30);
  DECLARE v_change DECIMAL(18,2) DEFAULT p_masuk - p_keluar - p_bea;
  DECLARE v_current DECIMAL(18,2) DEFAULT 0;
  DECLARE v_after DECIMAL(18,2) DEFAULT 0;
  DECLARE v_akhir DECIMAL(18,2) DEFAULT p_saldo_akhir;
  -- the leg's stamp on the server's clock (01_core.sql)
  DECLARE v_stamp DATETIME DEFAULT olvenix_now();
  DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
  IF p_check THEN
    -- the stored balance (kept equal to the counted legs) and the legs dated after the leg's
    -- day, under the account's row lock; an account that does not exist has 0 and 0
    SELECT COALESCE(m.tab_saldo_efektif, 0),
           (SELECT COALESCE(SUM(t.trans_jumlah_masuk - t.trans_jumlah_keluar - t.trans_jumlah_bea), 0)
              FROM data_tabungan_trans t
             WHERE t.trans_rekening = m.tab_rekening AND t.trans_status IN (0, 1) AND t.trans_tanggal > p_tanggal)
      INTO v_current, v_after
      FROM data_tabungan_master m WHERE m.tab_rekening = p_rekening FOR UPDATE;
    SET v_akhir = v_current - v_after + v_change;
    IF v_akhir < 0 OR (v_change < 0 AND v_current + v_change < 0) THEN
      RETURN '';
    END IF;
  END IF;
  IF p_widen THEN
    CALL PostingKeyLargest(p_prefix, p_width, v_largest, v_found);
    -- past the width's end the wider widths are read, each once the one before it is full
    IF v_found AND v_largest >= CAST(REPEAT('9', p_width) AS UNSIGNED) THEN
      SET v_w = p_width + 1;
      widening: WHILE v_w <= 18 DO
        CALL PostingKeyLargest(p_prefix, v_w, v_n, v_f);
        IF NOT v_f THEN
          LEAVE widening;
        END IF;
        SET v_largest = v_n, v_width = v_w;
        IF v_n < CAST(REPEAT('9', v_w) AS UNSIGNED) THEN
          LEAVE widening;
        END IF;
        SET v_w = v_w + 1;
      END WHILE;
    END IF;
  ELSE
    SET v_largest = PostingKeyShared(p_prefix, p_width);
  END IF;
  SET v_next = v_largest + 1;
  IF v_next > CAST(REPEAT('9', v_width) AS UNSIGNED) THEN
    IF NOT p_widen THEN
      RETURN NULL;
    END IF;
    SET v_width = v_width + 1;
  END IF;
  SET v_key = CONCAT(p_prefix, LPAD(v_next, v_width, '0'));
  INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, trans_nasabah,
                                   trans_jumlah_masuk, trans_jumlah_keluar, trans_jumlah_bea, trans_saldo_akhir,
                                   trans_ob_jenis, trans_ob_rekening, trans_kuitansi, trans_uraian, trans_status,
                                   trans_reg_date, trans_reg_time, trans_reg_alias)
  VALUES (v_key, p_tanggal, p_kode, p_kantor, p_rekening, IF(p_nasabah = '', GetTabNasabahID(p_rekening), p_nasabah),
          p_masuk, p_keluar, p_bea, v_akhir, p_ob_jenis, p_ob_rekening, p_kuitansi, p_uraian, 0,
          v_stamp, v_stamp, p_alias);
  IF p_rekening <> '' AND v_change <> 0 THEN
    UPDATE data_tabungan_master SET tab_saldo_efektif = COALESCE(tab_saldo_efektif, 0) + v_change
     WHERE tab_rekening = p_rekening;
  END IF;
  RETURN v_key;
END//

DELIMITER ;
