-- The login of the bank connector stand-in (tests/support/va_connector_standin): the request
-- tables it answers, the payments it reports, the totals its withdrawal answers read, and the
-- server's posting of a reported payment (VaCallbackPost), its only way to the savings tables.
-- The stand-in's connection is the program's own connection code: it makes its session known as
-- the program's do (olvenix_batal_daftar and its mark), so that a statement of it the server keeps
-- long is asked about past its bound and stopped on the server once given up.
-- Whatever an earlier version of this file granted goes first.
CREATE USER IF NOT EXISTS 'olvenix-bank'@'localhost' IDENTIFIED BY 'bank-standin';
REVOKE ALL PRIVILEGES, GRANT OPTION FROM 'olvenix-bank'@'localhost';
GRANT SELECT, UPDATE ON `dizurizo-adm`.va_master TO 'olvenix-bank'@'localhost';
GRANT SELECT, INSERT ON `dizurizo-adm`.va_callback TO 'olvenix-bank'@'localhost';
GRANT SELECT, UPDATE ON `dizurizo-adm`.va_tarik TO 'olvenix-bank'@'localhost';
GRANT EXECUTE ON PROCEDURE `dizurizo-adm`.VaCallbackPost TO 'olvenix-bank'@'localhost';
GRANT EXECUTE ON FUNCTION `dizurizo-adm`.GetVaTotalMasuk TO 'olvenix-bank'@'localhost';
GRANT EXECUTE ON FUNCTION `dizurizo-adm`.GetVaTotalTarik TO 'olvenix-bank'@'localhost';
GRANT EXECUTE ON PROCEDURE `dizurizo-adm`.olvenix_batal_daftar TO 'olvenix-bank'@'localhost';
GRANT EXECUTE ON FUNCTION `dizurizo-adm`.olvenix_batal_tanda TO 'olvenix-bank'@'localhost';
GRANT EXECUTE ON FUNCTION `dizurizo-adm`.olvenix_sesi_bekerja TO 'olvenix-bank'@'localhost';
GRANT EXECUTE ON PROCEDURE `dizurizo-adm`.olvenix_batal_putus TO 'olvenix-bank'@'localhost';
