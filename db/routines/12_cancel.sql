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
-- The login has no right on the table, only EXECUTE on the two procedures.

CREATE TABLE IF NOT EXISTS set_batal_sesi (
  sesi      BIGINT UNSIGNED NOT NULL PRIMARY KEY,
  pengguna  VARCHAR(128)    NOT NULL
) ENGINE=MEMORY;

DELIMITER //

-- The calling session's user name (USER() without its last "@host"; a name may hold an "@").
CREATE OR REPLACE FUNCTION olvenix_batal_pengguna() RETURNS VARCHAR(128)
  NOT DETERMINISTIC NO SQL SQL SECURITY INVOKER
  RETURN LEFT(USER(), CHAR_LENGTH(USER()) - CHAR_LENGTH(SUBSTRING_INDEX(USER(), '@', -1)) - 1)//

-- The calling connection may have its statements cancelled by other connections of its user.
-- Connections that ended are forgotten on the way.
CREATE OR REPLACE PROCEDURE olvenix_batal_daftar()
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DELETE FROM set_batal_sesi WHERE sesi NOT IN (SELECT ID FROM information_schema.PROCESSLIST);
  REPLACE INTO set_batal_sesi (sesi, pengguna) VALUES (CONNECTION_ID(), olvenix_batal_pengguna());
END//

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
