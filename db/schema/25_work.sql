-- The work schema: the client's own tables, apart from the program's databases, where no code of
-- the server reads. The program's login makes no table (temporary or not) here or anywhere; the
-- grants give it on these tables what the client sends them, and nothing on the schema itself.
CREATE DATABASE IF NOT EXISTS `dizurizo-kerja` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;

-- The marks of guarded transactions (DbConnection::beginTransaction): a connection that guards its
-- transactions inserts a row of its own key when it begins one and deletes it at commit, in the
-- same transaction. A transaction the server rolled back behind the client's back (a cluster's
-- abort) takes its mark with it, so the delete finds no row and the client rolls back what ran
-- after. Each connection draws its key at random (16 bytes) once: two connections never write the
-- same row, so their transactions never wait for each other here, nor clash on a cluster. The
-- table holds a row only while a transaction is open; InnoDB, so that a rollback takes it back.
CREATE TABLE IF NOT EXISTS `dizurizo-kerja`.olvenix_tx_mark (
  mark_key  BINARY(16)  NOT NULL PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
