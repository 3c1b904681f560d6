-- The program's own database login: only what the client needs.
CREATE USER IF NOT EXISTS 'oru-dizurizo'@'localhost' IDENTIFIED BY 'ranumkec3158$$';
GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE, CREATE TEMPORARY TABLES, LOCK TABLES
  ON `dizurizo-adm`.* TO 'oru-dizurizo'@'localhost';
GRANT SELECT, INSERT, UPDATE, DELETE ON `wenara-pelk`.* TO 'oru-dizurizo'@'localhost';
FLUSH PRIVILEGES;
