-- Administration demo: the catalogue's branch codes and a password reset in the log.

UPDATE data_menu_master SET menu_parent = LEFT(menu_kode, 4) WHERE menu_parent = '';

INSERT INTO log_reset (log_tanggal, log_time, log_user, log_kantor, log_reg_date, log_reg_alias, log_reg_ip, log_version)
SELECT NOW() - INTERVAL 3 DAY, NOW() - INTERVAL 3 DAY, 'kasir', '01', NOW() - INTERVAL 3 DAY, 'admin', '127.0.0.1', '1.1.1'
  FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM log_reset);
