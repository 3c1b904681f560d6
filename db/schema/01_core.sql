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
-- list, a bill's share), or keep rows between their own statements, write them to permanent
-- work tables kerja_<name>, one row set per connection: each row carries the connection's id
-- (sesi, first in every key), and a view of the former name (temp_spp, tmp_spp_santri, ...)
-- shows a connection its own rows, so the client and the routines read and write the view as
-- they did a table of their own. A routine empties its connection's rows where it starts; rows a
-- call stopped part way leaves are emptied by the connection's next call. No code of the server
-- makes a temporary table: a session that holds one may RENAME it onto any name, which a
-- cluster replicates onto the real table of that name on the other nodes.
-- The work tables are Aria: on a cluster their rows stay on the node that wrote them (only
-- InnoDB rows replicate; the tables themselves are made on every node), as a connection's id
-- belongs to its node. Aria locks a whole table for the length of a statement, out of sight of
-- InnoDB's deadlock detection: a statement that may wait for a row lock holds no work table
-- locked for writing that a transaction holding such a row could ask for next (PostingSppBlok
-- locks its accounts from a derived copy of its work rows, never by a FOR UPDATE over them). The
-- views run with their definer's rights; the program's login reads the views, never a work
-- table.
-- The connections that hold work rows, so that the rows of a connection that is gone are
-- emptied too (olvenix_kerja_sesi, db/routines/00_session.sql).
CREATE TABLE IF NOT EXISTS kerja_sesi (
  sesi  BIGINT UNSIGNED NOT NULL DEFAULT (CONNECTION_ID()) PRIMARY KEY
) ENGINE=Aria;
