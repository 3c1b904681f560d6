-- Cancelling a read the program abandoned (a list's search overtaken by a newer text, a report
-- window closed). The program cancels a statement of its own background connection from the
-- window's connection. A plain KILL QUERY fails ("You are not owner of thread") whenever the
-- statement is inside a routine running with its definer's rights (most list functions are):
-- the server then counts the thread as the definer's, and the read would run on unseen.
-- So each connection that may be cancelled makes itself known once (olvenix_batal_daftar: its own
-- number and its login's user name, nothing the caller gives), and olvenix_batal(id) cancels the
-- statement of a known connection of the calling user only. A node numbers its connections
-- upwards and never gives a number twice while it runs; the table is the node's own (MEMORY: not
-- replicated, empty after a restart), so a number in it is the connection that put it there.
-- A connection known here carries a mark drawn at random when it made itself known (tanda): a
-- question about a connection, or its stop, names the number and the mark, so that neither reaches
-- another connection of that number, the one a server started again gave it, nor one of that
-- number on another node of a cluster (each node numbers its own and has its own table).
-- The login has no right on the table, only EXECUTE on the routines.

CREATE TABLE IF NOT EXISTS set_batal_sesi (
  sesi      BIGINT UNSIGNED NOT NULL PRIMARY KEY,
  pengguna  VARCHAR(128)    NOT NULL,
  tanda     BIGINT UNSIGNED NOT NULL DEFAULT 0
) ENGINE=MEMORY;
ALTER TABLE set_batal_sesi ADD COLUMN IF NOT EXISTS tanda BIGINT UNSIGNED NOT NULL DEFAULT 0;

DELIMITER //

-- The calling session's user name (USER() without its last "@host"; a name may hold an "@").
CREATE OR REPLACE FUNCTION olvenix_batal_pengguna() RETURNS VARCHAR(128)
  NOT DETERMINISTIC NO SQL SQL SECURITY INVOKER
  RETURN LEFT(USER(), CHAR_LENGTH(USER()) - CHAR_LENGTH(SUBSTRING_INDEX(USER(), '@', -1)) - 1)//

-- The calling connection may have its statements cancelled by other connections of its user.
-- Connections that ended are forgotten on the way. A connection made known again keeps its mark.
CREATE OR REPLACE PROCEDURE olvenix_batal_daftar()
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DELETE FROM set_batal_sesi WHERE sesi NOT IN (SELECT ID FROM information_schema.PROCESSLIST);
  INSERT INTO set_batal_sesi (sesi, pengguna, tanda)
  VALUES (CONNECTION_ID(), olvenix_batal_pengguna(), CAST(CONV(HEX(RANDOM_BYTES(8)), 16, 10) AS UNSIGNED) >> 1)
  ON DUPLICATE KEY UPDATE pengguna = VALUES(pengguna);
END//

-- The calling connection's mark (0 when it is not known): the program keeps it with the number.
CREATE OR REPLACE FUNCTION olvenix_batal_tanda() RETURNS BIGINT UNSIGNED
  NOT DETERMINISTIC READS SQL DATA SQL SECURITY DEFINER
  RETURN COALESCE((SELECT tanda FROM set_batal_sesi WHERE sesi = CONNECTION_ID()), 0)//

-- Cancels the statement running on connection p_sesi (KILL QUERY), when that connection made
-- itself known under the calling user's name; otherwise refuses. The connection stays.
CREATE OR REPLACE PROCEDURE olvenix_batal(IN p_sesi BIGINT UNSIGNED)
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  IF p_sesi IS NULL OR NOT EXISTS (SELECT 1 FROM set_batal_sesi
                                    WHERE sesi = p_sesi AND pengguna = olvenix_batal_pengguna()) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Koneksi itu bukan milik pengguna ini';
  END IF;
  IF EXISTS (SELECT 1 FROM information_schema.PROCESSLIST WHERE ID = p_sesi) THEN
    KILL QUERY p_sesi;
  END IF;
END//

DELIMITER ;

-- Asking a server that keeps a statement long whether it still works on it. A statement of the
-- program that has not been answered within its bound is taken for one of a silent server only
-- when the server does not answer this either: the program asks on another connection, and while
-- the answer is 1 the statement is waited for, up to its work's own bound. Only a connection known
-- under the calling user's name is told of (olvenix_batal_daftar); 0 for any other, for one that
-- is idle (its answer went out and was lost on the way), for one that is gone and for a number
-- that carries another mark than p_tanda.
DELIMITER //

CREATE OR REPLACE FUNCTION olvenix_sesi_bekerja(p_sesi BIGINT UNSIGNED, p_tanda BIGINT UNSIGNED) RETURNS TINYINT
  NOT DETERMINISTIC READS SQL DATA SQL SECURITY DEFINER
  RETURN EXISTS (SELECT 1 FROM set_batal_sesi s JOIN information_schema.PROCESSLIST p ON p.ID = s.sesi
                  WHERE s.sesi = p_sesi AND s.tanda = p_tanda AND s.pengguna = olvenix_batal_pengguna()
                    AND p.COMMAND IN ('Query', 'Execute'))//

-- Ends a connection the program gave up (its statement cut for no answer, its network lost while
-- it worked, a work the clerk stopped, a program killed part way), so that no statement of it works
-- on, and no row, lock or run's marker it holds stays, once the clerk was told it ended. Only a
-- connection known under the calling user's name with the mark p_tanda: the number given again
-- after a restart, or another node's of that number, is left. Answers 1 when no connection of that
-- number and mark works on here any more (ended now, or gone already: it ended, or a restart
-- emptied the table and ended it), 0 when it is left as another login's: the program counts a
-- given-up session as stopped only on 1. A procedure whose answer is an OUT value (the caller reads
-- it with a second statement on the same connection, `SELECT @…`): a cluster node commits before a
-- KILL, which no stored function may do, and a procedure's rows do not reach a prepared call through
-- every driver.
DROP FUNCTION IF EXISTS olvenix_batal_putus//
CREATE OR REPLACE PROCEDURE olvenix_batal_putus(IN p_sesi BIGINT UNSIGNED, IN p_tanda BIGINT UNSIGNED,
                                                OUT p_berhenti TINYINT)
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE v_pengguna VARCHAR(128);
  SET v_pengguna = (SELECT pengguna FROM set_batal_sesi WHERE sesi = p_sesi AND tanda = p_tanda);
  IF v_pengguna = olvenix_batal_pengguna() AND EXISTS (SELECT 1 FROM information_schema.PROCESSLIST WHERE ID = p_sesi) THEN
    KILL CONNECTION p_sesi;
  END IF;
  SET p_berhenti = IF(v_pengguna IS NULL OR v_pengguna = olvenix_batal_pengguna(), 1, 0);
END//

DELIMITER ;
