-- The work schema: the client's own tables, apart from the program's databases, where no code of
-- the server reads. The program's login makes no table (temporary or not) here or anywhere; the
-- grants give it on these tables what the client sends them, and nothing on the schema itself.
CREATE DATABASE IF NOT EXISTS `dizurizo-kerja` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;

-- The marks of guarded transactions (DbConnection::beginTransaction): a connection that guards its
-- transactions puts a row of a key of its own when it begins one and takes it out at commit, in
-- the same transaction. A transaction the server rolled back behind the client's back (a cluster's
-- abort) takes its mark with it, so the delete finds no row and the client rolls back what ran
-- after. The client draws a key at random (16 bytes) for every transaction: two transactions never
-- write the same row, so they never wait for each other here, nor clash on a cluster, and a key
-- seen once is worth nothing. The program's login holds no right on the table: the marks are put
-- and taken only by olvenix_tx_begin and olvenix_tx_commit (db/routines/04_transactions.sql), so
-- no session reads, plants or locks another's mark. The table holds a row only while a
-- transaction is open; InnoDB, so that a rollback takes it back.
CREATE TABLE IF NOT EXISTS `dizurizo-kerja`.olvenix_tx_mark (
  mark_key  BINARY(16)  NOT NULL PRIMARY KEY
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
