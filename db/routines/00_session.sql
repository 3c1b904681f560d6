-- A temporary table hides the table of the same name from every statement of its session, trigger
-- bodies and definer's-rights routines included, and MariaDB lets a session move any temporary
-- table it holds into any database with RENAME TABLE, whatever rights it has there. So a session
-- could lay an empty or doctored twin over a table the server's guards read (set_program_login,
-- the posted legs, ...) and the guards would read the twin. The program's login creates its work
-- tables in a schema of its own (db/grants.sql) and never renames a table; whatever another
-- session does, the guards and the server's routines first ask whether the tables they read are
-- the real ones, here.
--
-- A table name is probed by creating a temporary table of that name: the server refuses (1050)
-- exactly when the session already holds one. The probe's own table is dropped at once; should a
-- session be stopped between the two, it is left holding a twin, which the next probe finds.

DELIMITER //
-- The table the triggers read first (the program's login): one probe.
CREATE OR REPLACE FUNCTION olvenix_login_shadowed() RETURNS TINYINT
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE CONTINUE HANDLER FOR 1050 RETURN 1;
  CREATE TEMPORARY TABLE set_program_login (probe INT) ENGINE=MEMORY;
  DROP TEMPORARY TABLE set_program_login;
  RETURN 0;
END//

-- Every table whose rows decide what the guards allow or what the server's own routines post:
-- 1 when this session holds a temporary table of any of their names.
CREATE OR REPLACE FUNCTION olvenix_session_shadowed() RETURNS TINYINT
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  DECLARE CONTINUE HANDLER FOR 1050 RETURN 1;
  IF olvenix_login_shadowed() THEN
    RETURN 1;
  END IF;
  CREATE TEMPORARY TABLE set_trigger_reopen (probe INT) ENGINE=MEMORY;
  DROP TEMPORARY TABLE set_trigger_reopen;
  CREATE TEMPORARY TABLE seq_trans_prefix (probe INT) ENGINE=MEMORY;
  DROP TEMPORARY TABLE seq_trans_prefix;
  CREATE TEMPORARY TABLE seq_trans_tabungan (probe INT) ENGINE=MEMORY;
  DROP TEMPORARY TABLE seq_trans_tabungan;
  CREATE TEMPORARY TABLE seq_tagihan (probe INT) ENGINE=MEMORY;
  DROP TEMPORARY TABLE seq_tagihan;
  CREATE TEMPORARY TABLE data_tabungan_trans (probe INT) ENGINE=MEMORY;
  DROP TEMPORARY TABLE data_tabungan_trans;
  CREATE TEMPORARY TABLE data_tabungan_master (probe INT) ENGINE=MEMORY;
  DROP TEMPORARY TABLE data_tabungan_master;
  CREATE TEMPORARY TABLE data_tagihan_trans (probe INT) ENGINE=MEMORY;
  DROP TEMPORARY TABLE data_tagihan_trans;
  CREATE TEMPORARY TABLE data_tagihan_bayar (probe INT) ENGINE=MEMORY;
  DROP TEMPORARY TABLE data_tagihan_bayar;
  CREATE TEMPORARY TABLE data_tagihan_master (probe INT) ENGINE=MEMORY;
  DROP TEMPORARY TABLE data_tagihan_master;
  CREATE TEMPORARY TABLE data_tagihan (probe INT) ENGINE=MEMORY;
  DROP TEMPORARY TABLE data_tagihan;
  CREATE TEMPORARY TABLE data_aba_trans (probe INT) ENGINE=MEMORY;
  DROP TEMPORARY TABLE data_aba_trans;
  CREATE TEMPORARY TABLE data_trans_beasiswa (probe INT) ENGINE=MEMORY;
  DROP TEMPORARY TABLE data_trans_beasiswa;
  CREATE TEMPORARY TABLE va_callback (probe INT) ENGINE=MEMORY;
  DROP TEMPORARY TABLE va_callback;
  CREATE TEMPORARY TABLE va_master (probe INT) ENGINE=MEMORY;
  DROP TEMPORARY TABLE va_master;
  RETURN 0;
END//

-- At the start of the server's routines that write with their definer's rights: refused in a
-- session that laid a twin over a table they read; nothing is done.
CREATE OR REPLACE PROCEDURE olvenix_session_check()
  NOT DETERMINISTIC MODIFIES SQL DATA SQL SECURITY DEFINER
BEGIN
  IF olvenix_session_shadowed() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT =
      'Sesi ini memegang tabel sementara bernama tabel program; sambung ulang lalu coba lagi';
  END IF;
END//
DELIMITER ;
