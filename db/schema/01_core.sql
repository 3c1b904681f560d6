-- Application core: users, groups, menu rights, parameters, offices, logs of the session.

CREATE TABLE IF NOT EXISTS data_pengguna_group (
  group_kode        VARCHAR(5)   NOT NULL PRIMARY KEY,
  group_nama        VARCHAR(50)  NOT NULL DEFAULT '',
  group_akses       TINYINT      NOT NULL DEFAULT 1,
  group_keterangan  VARCHAR(255) NOT NULL DEFAULT '',
  group_reg_date    DATETIME     NULL,
  group_reg_alias   VARCHAR(30)  NULL,
  group_upd_date    DATETIME     NULL,
  group_upd_alias   VARCHAR(30)  NULL
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_pengguna_alias (
  user_id          INT          NOT NULL AUTO_INCREMENT PRIMARY KEY,
  user_alias       VARCHAR(30)  COLLATE utf8mb4_bin NOT NULL,
  user_password    CHAR(32)     NOT NULL DEFAULT '',
  user_group       VARCHAR(5)   NOT NULL DEFAULT '',
  user_kantor      CHAR(2)      NOT NULL DEFAULT '',
  user_nama        VARCHAR(100) NOT NULL DEFAULT '',
  user_status      TINYINT      NOT NULL DEFAULT 1,
  user_session     VARCHAR(20)  NULL,
  user_last_login  DATETIME     NULL,
  user_reg_date    DATETIME     NULL,
  user_reg_alias   VARCHAR(30)  NULL,
  user_upd_date    DATETIME     NULL,
  user_upd_alias   VARCHAR(30)  NULL,
  user_exp_date    DATE         NULL,
  UNIQUE KEY uq_user_alias (user_alias),
  KEY ix_user_session (user_session)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_menu_master (
  menu_kode   VARCHAR(22)  NOT NULL PRIMARY KEY,
  menu_label  VARCHAR(100) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS kode_menu (
  menu_id     INT         NOT NULL AUTO_INCREMENT PRIMARY KEY,
  menu_group  VARCHAR(5)  NOT NULL,
  menu_kode   VARCHAR(22) NOT NULL,
  menu_set    TINYINT     NOT NULL DEFAULT 0,
  UNIQUE KEY uq_menu_group_kode (menu_group, menu_kode)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS set_app (
  app_id    INT          NOT NULL AUTO_INCREMENT PRIMARY KEY,
  app_case  VARCHAR(50)  NOT NULL,
  app_text  TEXT         NULL,
  KEY ix_app_case (app_case)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS data_kantor_master (
  kantor_kode       CHAR(2)      NOT NULL PRIMARY KEY,
  kantor_nama       VARCHAR(100) NOT NULL DEFAULT '',
  kantor_alamat     VARCHAR(255) NOT NULL DEFAULT '',
  kantor_kecamatan  VARCHAR(50)  NOT NULL DEFAULT '',
  kantor_kota       VARCHAR(50)  NOT NULL DEFAULT '',
  kantor_telpon     VARCHAR(30)  NOT NULL DEFAULT '',
  kantor_fax        VARCHAR(30)  NOT NULL DEFAULT '',
  kantor_email      VARCHAR(100) NOT NULL DEFAULT '',
  kantor_tgl_buka   VARCHAR(20)  NOT NULL DEFAULT ''
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS kode_komponen (
  combo_komponen  CHAR(2)      NOT NULL,
  combo_kode      VARCHAR(10)  NOT NULL,
  combo_text      VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (combo_komponen, combo_kode)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS log_login (
  log_id        INT          NOT NULL AUTO_INCREMENT PRIMARY KEY,
  log_tanggal   DATE         NULL,
  log_time      DATETIME     NULL,
  log_jenis     VARCHAR(10)  NULL,
  log_alias     VARCHAR(30)  NOT NULL DEFAULT '',
  log_level     VARCHAR(5)   NOT NULL DEFAULT '',
  log_kantor    CHAR(2)      NOT NULL DEFAULT '',
  log_ip        VARCHAR(45)  NOT NULL DEFAULT '',
  log_komputer  VARCHAR(100) NOT NULL DEFAULT '',
  log_mac       VARCHAR(30)  NOT NULL DEFAULT '',
  log_version   VARCHAR(20)  NOT NULL DEFAULT '',
  log_session   VARCHAR(20)  NOT NULL DEFAULT '',
  KEY ix_log_login_tanggal (log_tanggal)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS log_password (
  log_id         INT          NOT NULL AUTO_INCREMENT PRIMARY KEY,
  log_tanggal    DATETIME     NULL,
  log_time       DATETIME     NULL,
  log_user       VARCHAR(30)  NOT NULL DEFAULT '',
  log_kantor     CHAR(2)      NOT NULL DEFAULT '',
  log_reg_date   DATETIME     NULL,
  log_reg_alias  VARCHAR(30)  NOT NULL DEFAULT '',
  log_reg_ip     VARCHAR(45)  NOT NULL DEFAULT '',
  log_version    VARCHAR(20)  NOT NULL DEFAULT ''
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS log_backdate (
  log_id        INT          NOT NULL AUTO_INCREMENT PRIMARY KEY,
  log_tanggal   DATE         NULL,
  log_time      DATETIME     NULL,
  log_backdate  DATE         NULL,
  log_alias     VARCHAR(30)  NOT NULL DEFAULT '',
  log_level     VARCHAR(5)   NOT NULL DEFAULT '',
  log_kantor    CHAR(2)      NOT NULL DEFAULT '',
  log_ip        VARCHAR(45)  NOT NULL DEFAULT '',
  log_komputer  VARCHAR(100) NOT NULL DEFAULT '',
  log_mac       VARCHAR(30)  NOT NULL DEFAULT '',
  log_version   VARCHAR(20)  NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- The mobile application's users (schema of the mobile side).
CREATE TABLE IF NOT EXISTS `wenara-pelk`.data_pengguna_alias (
  user_id          INT          NOT NULL AUTO_INCREMENT PRIMARY KEY,
  user_alias       VARCHAR(30)  COLLATE utf8mb4_bin NOT NULL,
  user_password    CHAR(32)     NOT NULL DEFAULT '',
  user_group       VARCHAR(5)   NOT NULL DEFAULT '',
  user_kantor      CHAR(2)      NOT NULL DEFAULT '',
  user_nama        VARCHAR(100) NOT NULL DEFAULT '',
  user_status      TINYINT      NOT NULL DEFAULT 1,
  user_session     VARCHAR(20)  NULL,
  user_last_login  DATETIME     NULL,
  user_reg_date    DATETIME     NULL,
  user_reg_alias   VARCHAR(30)  NULL,
  user_upd_date    DATETIME     NULL,
  user_upd_alias   VARCHAR(30)  NULL,
  user_exp_date    DATE         NULL,
  UNIQUE KEY uq_mobile_user_alias (user_alias)
) ENGINE=InnoDB;

-- Work rows. The server's routines that leave rows for the client to read (a profile, a fee
-- list, a bill's share), or keep rows between their own statements, and the printouts whose lines
-- the client writes (the passbook page, the account statement, the monthly recap), write them to
-- work tables kerja_<name>, one row set per connection: each row carries the connection's id
-- (sesi, first in every key), and a view of the former name (temp_spp, tmp_spp_santri,
-- temp_tabungan_mutasi, ...) shows a connection its own rows, so the client and the routines read
-- and write the view as they did a table of their own; no view shows or takes sesi, so no session
-- reads or writes another connection's rows. A routine empties its connection's rows where it
-- starts; the connection empties its own rows when it closes (olvenix_kerja_tutup); the rows of a
-- connection that ended without closing are emptied by the event olvenix_kerja_bersih
-- (db/routines/00_session.sql), never by a clerk's call. No code of the server makes a temporary
-- table: a session that holds one may RENAME it onto any name, which a cluster replicates onto
-- the real table of that name on the other nodes.
-- The work tables are MEMORY tables:
-- - their rows are never replicated (a cluster replicates InnoDB rows only; the tables themselves
--   are made on every node), as a connection's id belongs to its node, and every node numbers its
--   connections from 1;
-- - they are empty after the server starts, so a connection that is given the number of one gone
--   with a restart finds none of its rows;
-- - they write no log and sync nothing (the Aria tables they replace synced their log on every
--   statement, which doubled the fee run);
-- - their keys are HASH keys, never BTREE: MariaDB 10.11's MEMORY engine, changing rows while it
--   walks a BTREE key, was seen to pass some of them over once other connections' rows stood in
--   the table (a DELETE of a connection's 12 fee periods left 4, which its next call met as a
--   duplicate key; a fee run's chunk on a connection that came back after a kill posted one of a
--   student's four fee items), where the same rows read through the key were all there. Each
--   table has its unique key (sesi first), through which the routines join their rows, and a key
--   on sesi alone (ix_sesi), through which a view reads a connection's rows and a routine deletes
--   them, 1,000 rows a statement (olvenix_kerja_hapus_tabel, db/routines/00_session.sql; a
--   routine empties its own rows by CALL olvenix_kerja_kosongkan('kerja_x')): one statement
--   deleting many rows of one connection through
--   that key costs more per row the more rows it takes once other connections' rows stand in the
--   table (50,000 rows beside another connection's 100,000: 8.7 s in one statement, 0.4 s in steps
--   of 1,000, 8 ms a step), and each step holds the table only that long. A view names every
--   key of its table in FORCE INDEX: the server, which counts a MEMORY table's live rows only,
--   would otherwise scan a table of few rows, walking every slot it ever filled. A view's rows
--   come in no order: the client orders every read that needs one (ORDER BY temp_id, ...). The
--   client empties the lines it writes through olvenix_kerja_kosong, by the same key. A running
--   number (temp_id) counts for the whole table, which only orders a connection's rows.
-- A MEMORY table takes at most max_heap_table_size bytes (rows kept at their full width, about
-- 0.9 KB a row of a fee list): the room it was made with, and after the server starts, the room
-- of the session that opens it first, whoever that is (a backup, an administrator's catalogue
-- read, a cluster node's applier making the table from the replicated CREATE). The server's
-- 16 MB would not hold a school's fee run list (18,000 rows), so the server's own setting is
-- max_heap_table_size=1G on every node (README, "The database server"; the project's scripts
-- start their servers so), and the files that make the tables, every session of the program
-- (DbConnection) and the server's upkeep give it 1 GB too. A table found with less room than
-- that gives (made by a session that set a small room first) is made again at 1 GB by the
-- upkeep (olvenix_kerja_ruang, db/routines/00_session.sql), on its node only, rows kept.
-- A table takes its memory in blocks of about a tenth of its room as rows come (a 1 GB table
-- some 30 to 100 MB at its first row) and keeps them after its rows go, until the server
-- restarts.
-- A work table is locked whole for the length of a statement, out of sight of InnoDB's deadlock
-- detection: a statement that may wait for a row lock holds no work table locked for writing that
-- a transaction holding such a row could ask for next (PostingSppBlok locks its accounts from a
-- derived copy of its work rows, never by a FOR UPDATE over them), and a session waits for such a
-- lock no longer than for a row (the program sets the session's lock_wait_timeout). The views run
-- with their definer's rights; the program's login reads and writes the views, never a work table.
-- Work tables of an earlier form (Aria, kept across restarts; MEMORY with BTREE keys) are made
-- afresh in this form.
DELIMITER //
BEGIN NOT ATOMIC
  FOR t IN (SELECT table_name AS tbl FROM information_schema.tables i
             WHERE table_schema = DATABASE() AND table_name LIKE 'kerja\_%'
               AND (engine <> 'MEMORY' OR EXISTS (SELECT 1 FROM information_schema.statistics x
                                                   WHERE x.table_schema = i.table_schema
                                                     AND x.table_name = i.table_name AND x.index_type = 'BTREE'))) DO
    EXECUTE IMMEDIATE CONCAT('DROP TABLE `', REPLACE(t.tbl, '`', '``'), '`');
  END FOR;
END//
DELIMITER ;

-- The upkeep's own notes of the connections it watches, on each node (MEMORY: a node's own rows,
-- empty after a start, as the connection numbers they hold begin again at 1). The program's login
-- holds no right on them.
--   set_kerja_pantau  the connections that may hold work rows: every connection the upkeep saw
--                     begin, until it has ended and its rows are gone
--   set_kerja_hidup   the connections alive at the upkeep's last look (information_schema.PROCESSLIST)
--   set_kerja_rawat   the highest connection number the upkeep has taken into its watch
CREATE TABLE IF NOT EXISTS set_kerja_pantau (
  sesi  BIGINT UNSIGNED NOT NULL,
  ada   TINYINT         NOT NULL DEFAULT 0,  -- held rows at the upkeep's last look
  PRIMARY KEY USING HASH (sesi)
) ENGINE=MEMORY;
CREATE TABLE IF NOT EXISTS set_kerja_hidup (
  sesi  BIGINT UNSIGNED NOT NULL,
  PRIMARY KEY USING HASH (sesi)
) ENGINE=MEMORY;
CREATE TABLE IF NOT EXISTS set_kerja_rawat (
  rawat_id     TINYINT         NOT NULL PRIMARY KEY,
  rawat_akhir  BIGINT UNSIGNED NOT NULL
) ENGINE=MEMORY;

-- Whose turn it is on this node, for the server's own work that runs one at a time there (the work
-- rows' upkeep, olvenix_kerja_bersih; the reopen of the tables with triggers,
-- olvenix_reopen_trigger_tables): a row per work, holding the connection that runs it and since
-- when (olvenix_giliran_ambil, db/routines/00_session.sql). A turn whose connection has ended, or
-- that is older than its work can run, is taken over. A named lock (GET_LOCK) served before, but
-- any session of the program's login may take a named lock and keep it, and every round on that
-- node then did nothing; the login holds no right on this table (MEMORY: a node's own rows).
CREATE TABLE IF NOT EXISTS set_kerja_giliran (
  giliran_nama   VARCHAR(64)     NOT NULL,
  giliran_sesi   BIGINT UNSIGNED NOT NULL,
  giliran_sejak  DATETIME(6)     NOT NULL,
  PRIMARY KEY USING HASH (giliran_nama)
) ENGINE=MEMORY;
