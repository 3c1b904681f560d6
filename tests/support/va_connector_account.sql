-- The login of the bank connector stand-in (tests/support/va_connector_standin): the request
-- tables it answers, the payments it reports and the savings legs it posts from them.
CREATE USER IF NOT EXISTS 'olvenix-bank'@'localhost' IDENTIFIED BY 'bank-standin';
GRANT SELECT, INSERT, UPDATE ON `dizurizo-adm`.va_master TO 'olvenix-bank'@'localhost';
GRANT SELECT, INSERT, UPDATE ON `dizurizo-adm`.va_callback TO 'olvenix-bank'@'localhost';
GRANT SELECT, UPDATE ON `dizurizo-adm`.va_tarik TO 'olvenix-bank'@'localhost';
GRANT SELECT, INSERT ON `dizurizo-adm`.data_tabungan_trans TO 'olvenix-bank'@'localhost';
GRANT SELECT, UPDATE (tab_saldo_efektif) ON `dizurizo-adm`.data_tabungan_master TO 'olvenix-bank'@'localhost';
GRANT SELECT ON `dizurizo-adm`.data_nasabah_master TO 'olvenix-bank'@'localhost';
GRANT SELECT ON `dizurizo-adm`.set_app TO 'olvenix-bank'@'localhost';
GRANT EXECUTE ON `dizurizo-adm`.* TO 'olvenix-bank'@'localhost';
