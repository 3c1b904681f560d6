-- The entries' keys (set_entri) are the program's own: the login holds no right on the table, and
-- reaches it only through these routines, each by one exact key, with their definer's rights. A
-- key is 32 hexadecimal digits drawn at random by the workstation (a run's part adds "-n"), so a
-- session that did not write a key cannot name it, and no session of the login can list the
-- table, read it at any isolation level, plant a key with text of its own under another's, or
-- set when a key was written: the server's clock (olvenix_now) stamps every row.
DELIMITER //

-- The key is well formed: 32 lowercase hexadecimal digits, a part's number after a dash, and
-- nothing else (the pattern's end takes a line's end too: no character outside the key's own).
CREATE OR REPLACE FUNCTION olvenix_entri_sah(p_kunci VARCHAR(48)) RETURNS TINYINT
  DETERMINISTIC NO SQL SQL SECURITY DEFINER
BEGIN
  RETURN p_kunci IS NOT NULL AND p_kunci REGEXP BINARY '^[0-9a-f]{32}(-[0-9]{1,9})?$'
         AND p_kunci NOT REGEXP BINARY '[^-0-9a-f]';
END//

-- Written in the posting's own transaction, right before its commit, with what the entry stands
-- under. A key on file already fails with the duplicate key (1062): the caller reads it
-- (olvenix_entri) and tells an earlier posting from a key a look-up closed.
CREATE OR REPLACE PROCEDURE olvenix_entri_tulis(IN p_kunci VARCHAR(48), IN p_jenis VARCHAR(30),
                                                IN p_hasil VARCHAR(500))
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  IF NOT olvenix_entri_sah(p_kunci) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Kunci entri tidak sah';
  END IF;
  INSERT INTO set_entri (entri_kunci, entri_jenis, entri_hasil, entri_waktu)
  VALUES (p_kunci, COALESCE(p_jenis, ''), COALESCE(p_hasil, ''), olvenix_now());
END//

-- A look-up that found no posting under the key closes it (an empty result), so that a posting
-- still on its way cannot stand after "not there" was said. Fails with 1062 when the key is on
-- file (the posting stood meanwhile, or another look closed it).
CREATE OR REPLACE PROCEDURE olvenix_entri_tutup(IN p_kunci VARCHAR(48), IN p_jenis VARCHAR(30))
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  IF NOT olvenix_entri_sah(p_kunci) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Kunci entri tidak sah';
  END IF;
  INSERT INTO set_entri (entri_kunci, entri_jenis, entri_hasil, entri_waktu)
  VALUES (p_kunci, COALESCE(p_jenis, ''), NULL, olvenix_now());
END//

-- What the key stands under: NULL when no row holds it, '-' when a look-up closed it (nothing
-- stood), '+' and the result when a posting stands under it. Committed rows only, whatever the
-- caller's isolation level: a posting still under way is not read as standing.
CREATE OR REPLACE FUNCTION olvenix_entri(p_kunci VARCHAR(48)) RETURNS VARCHAR(501)
  NOT DETERMINISTIC READS SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE v_ada TINYINT DEFAULT 0;
  DECLARE v_hasil VARCHAR(500);
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_ada = 0;
  IF NOT olvenix_entri_sah(p_kunci) THEN
    RETURN NULL;
  END IF;
  SELECT 1, entri_hasil INTO v_ada, v_hasil FROM set_entri WHERE entri_kunci = p_kunci;
  IF v_ada = 0 THEN
    RETURN NULL;
  END IF;
  RETURN IF(v_hasil IS NULL, '-', CONCAT('+', v_hasil));
END//

-- The upkeep's removal of keys older than 400 days: longer than a clerk's book keeps looking an
-- entry up (390 days by the workstation's clock, EntryBook::kConfirmDays), so a key is never gone
-- while a book could still be told "not saved" for it (a clerk away over the school's holidays).
-- Read committed, so no gap is locked that a posting's key needs, a row another session holds is
-- passed over (SKIP LOCKED), at most 1000 a round. Never fails the round.
CREATE OR REPLACE PROCEDURE olvenix_entri_bersih()
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE v_batas DATETIME(6) DEFAULT olvenix_now() - INTERVAL 400 DAY;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION ROLLBACK;
  SET TRANSACTION ISOLATION LEVEL READ COMMITTED;
  START TRANSACTION;
  FOR r IN (SELECT entri_kunci FROM set_entri WHERE entri_waktu < v_batas
             ORDER BY entri_waktu LIMIT 1000 FOR UPDATE SKIP LOCKED) DO
    DELETE FROM set_entri WHERE entri_kunci = r.entri_kunci;
  END FOR;
  COMMIT;
END//

-- The database's identity (set_identitas): the same through every route and on every node. NULL
-- while the database has none (db/ not applied yet).
CREATE OR REPLACE FUNCTION olvenix_identitas() RETURNS CHAR(36)
  NOT DETERMINISTIC READS SQL DATA SQL SECURITY DEFINER
BEGIN
  RETURN (SELECT identitas_kode FROM set_identitas WHERE identitas_no = 1);
END//
DELIMITER ;
