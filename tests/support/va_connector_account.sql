-- The login of the bank connector stand-in (tests/support/va_connector_standin): the request
-- tables it answers, the payments it reports, the totals its withdrawal answers read, and the
-- server's posting of a reported payment (VaCallbackPost), its only way to the savings tables.
-- Whatever an earlier version of this file granted goes first.
CREATE USER IF NOT EXISTS 'olvenix-bank'@'localhost' IDENTIFIED BY 'bank-standin';
REVOKE ALL PRIVILEGES, GRANT OPTION FROM 'olvenix-bank'@'localhost';
GRANT SELECT, UPDATE ON `dizurizo-adm`.va_master TO 'olvenix-bank'@'localhost';
GRANT SELECT, INSERT ON `dizurizo-adm`.va_callback TO 'olvenix-bank'@'localhost';
GRANT SELECT, UPDATE ON `dizurizo-adm`.va_tarik TO 'olvenix-bank'@'localhost';
GRANT EXECUTE ON PROCEDURE `dizurizo-adm`.VaCallbackPost TO 'olvenix-bank'@'localhost';
GRANT EXECUTE ON FUNCTION `dizurizo-adm`.GetVaTotalMasuk TO 'olvenix-bank'@'localhost';
GRANT EXECUTE ON FUNCTION `dizurizo-adm`.GetVaTotalTarik TO 'olvenix-bank'@'localhost';
