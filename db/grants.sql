-- The program's own database login: only what the client needs.
-- The audit tables (log_*) take new rows and are read; their rows are never changed or deleted
-- by the program. MariaDB cannot take one table out of a database-wide grant, so row rights are
-- granted table by table: every table of both databases gets SELECT, INSERT, UPDATE, DELETE,
-- except the log_* tables, which get SELECT and INSERT. Run after the schema (db_load does).
CREATE USER IF NOT EXISTS 'oru-dizurizo'@'localhost' IDENTIFIED BY 'ranumkec3158$$';
GRANT EXECUTE, CREATE TEMPORARY TABLES, LOCK TABLES ON `dizurizo-adm`.* TO 'oru-dizurizo'@'localhost';

DROP PROCEDURE IF EXISTS olvenix_grant_tables;
DELIMITER //
CREATE PROCEDURE olvenix_grant_tables()
BEGIN
  DECLARE done INT DEFAULT 0;
  DECLARE db VARCHAR(64);
  DECLARE tbl VARCHAR(64);
  DECLARE cur CURSOR FOR
    SELECT table_schema, table_name FROM information_schema.tables
     WHERE table_schema IN ('dizurizo-adm', 'wenara-pelk') ORDER BY table_schema, table_name;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;
  BEGIN
    -- Row rights granted database-wide by an earlier version of this file.
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
    REVOKE SELECT, INSERT, UPDATE, DELETE ON `dizurizo-adm`.* FROM 'oru-dizurizo'@'localhost';
  END;
  BEGIN
    DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
    REVOKE SELECT, INSERT, UPDATE, DELETE ON `wenara-pelk`.* FROM 'oru-dizurizo'@'localhost';
  END;
  OPEN cur;
  grant_loop: LOOP
    FETCH cur INTO db, tbl;
    IF done THEN LEAVE grant_loop; END IF;
    IF tbl LIKE 'log\_%' THEN
      BEGIN
        -- A table that was writable before loses its UPDATE and DELETE.
        DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
        SET @olvenix_sql = CONCAT('REVOKE UPDATE, DELETE ON `', REPLACE(db, '`', '``'), '`.`',
                                  REPLACE(tbl, '`', '``'), '` FROM ''oru-dizurizo''@''localhost''');
        PREPARE s FROM @olvenix_sql; EXECUTE s; DEALLOCATE PREPARE s;
      END;
      SET @olvenix_sql = CONCAT('GRANT SELECT, INSERT ON `', REPLACE(db, '`', '``'), '`.`',
                                REPLACE(tbl, '`', '``'), '` TO ''oru-dizurizo''@''localhost''');
    ELSE
      SET @olvenix_sql = CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON `', REPLACE(db, '`', '``'), '`.`',
                                REPLACE(tbl, '`', '``'), '` TO ''oru-dizurizo''@''localhost''');
    END IF;
    PREPARE s FROM @olvenix_sql; EXECUTE s; DEALLOCATE PREPARE s;
  END LOOP;
  CLOSE cur;
END //
DELIMITER ;
CALL olvenix_grant_tables();
DROP PROCEDURE olvenix_grant_tables;
FLUSH PRIVILEGES;
