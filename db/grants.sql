-- The program's own database login: only what the client sends. Its password sits in every
-- workstation's settings file, so a right it holds is a right anyone at a workstation holds:
-- each table gets the statements the program sends to it, and no more.
-- MariaDB cannot take one table out of a database-wide grant, so row rights are granted table
-- by table: each table gets the verbs of the kept list in the table loop below, which is what the
-- program sends to it, measured (scripts/measure-rights: every statement the test suite sends as
-- this login, the SQL of the program's sources, and what the routines it calls with its own rights
-- send), with UPDATE of only the columns the program sets. A table nothing is sent to gets no
-- right; a view the client reads gets SELECT. What the server's routines alone write (the fees per
-- student, data_spp_detail; the journal, data_akuntansi_jurnal) the login only reads; the VA
-- pool's withdrawal requests (va_tarik) it reads and adds to, never changes or deletes. Whatever a
-- measurement says, the list keeps these:
--   log_*                  SELECT, INSERT.
--   data_tabungan_trans    the posted savings legs: SELECT, INSERT and UPDATE of the status, the
--                          two amounts and the alias trail (the fee history's correction of a
--                          transfer pair); never DELETE. The triggers at the end hold, for this
--                          login, what may change: the status only moves forward (0 -> 1 or 9,
--                          1 -> 9; a cancelled leg stays cancelled), and an amount changes only
--                          on the debit side of a transfer's debit leg (code 14) or the credit
--                          side of its credit leg (15), above zero, while the leg is not
--                          cancelled. Accounts, dates and codes never change.
--   data_tagihan_trans     the bill payments: SELECT, INSERT, UPDATE of the status; no DELETE.
--   data_tagihan_bayar     the register bills' payments: SELECT, INSERT, UPDATE of the status
--                          (forward only, 0 -> 1 or 9, 1 -> 9: a cancelled payment stays
--                          cancelled); no DELETE.
--   data_tagihan_master    the master bills: SELECT, INSERT; never changed or deleted.
--   data_aba_trans         the import's placement rows: SELECT, INSERT, UPDATE of the status
--                          (0 or 1 -> 9, voided with its payment); no DELETE.
--   va_callback            the payments the bank's connector reported (the connector's own
--                          login writes them): SELECT and UPDATE of the status, only to 0 (a
--                          re-post asked of the connector), and only where the history's
--                          "Re-Post" asks it: a payment of the server's today, on a row the
--                          connector has neither withdrawn (-1) nor found not valid (3), whose
--                          posting does not stand and that the workbook import does not hold
--                          (VaImportHolds). Never added or deleted, never changed in amount or
--                          posting key.
--   data_trans_beasiswa    the scholarship recipients: SELECT, INSERT, DELETE and UPDATE of the
--                          columns the editor and the run write. A row is added new (status 0)
--                          and moves 0 -> 1 (posted) or 0 -> 9 (deleted), or 1 -> 9 once no leg
--                          of its chain counts (every leg cancelled); a posted or deleted row is
--                          never set back and its period, account and amounts never change; a
--                          posted row, or one whose chain still counts, is never deleted.
--   data_tabungan_master   accounts are closed by their status, never deleted: no DELETE, and
--                          UPDATE of the columns the editors and the postings set.
--   seq_trans_prefix       the shared prefixes' key counters: no right at all (PostingKeyShared
--                          makes a prefix's rows from the keys on file and the triggers raise
--                          them, both with their definer's rights).
--   seq_trans_tabungan, seq_tagihan  the running numbers of the keys the server's functions make
--                          (CreateIDTransTabungan, PostingSppBlok, the bill keys): no right at all;
--                          only those functions, with their definer's rights, write them.
--   `wenara-pelk`          the mobile application's users: SELECT, INSERT, UPDATE of the columns
--                          the mobile users' screen sets; no DELETE.
--   kerja_*                the server routines' own work tables: no right at all (the views of
--                          their rows the reports read, temp_spp and the like: SELECT).
--   set_program_login      the login this file was applied for, and the logins losing the
--                          program's rights while a run takes them (below): no right at all.
--   set_trigger_reopen     when this server last reopened its tables with triggers
--                          (olvenix_reopen_trigger_tables): no right at all.
--   set_kerja_pantau, set_kerja_hidup, set_kerja_rawat  the work rows' upkeep's notes of the
--                          connections it watches (olvenix_kerja_bersih): no right at all.
--   set_kerja_giliran      whose turn it is on this node, the upkeep's or the reopen's
--                          (olvenix_giliran_ambil): no right at all, so no session of the login
--                          can take or keep a turn.
--   set_entri              the entries' keys (a posting whose answer was lost is looked up by its
--                          key): no right at all; written, read and closed by one exact key through
--                          olvenix_entri_tulis, olvenix_entri and olvenix_entri_tutup, stamped by the
--                          server's clock (the upkeep removes old keys).
--   set_identitas          the database's identity (the clerk's entries not known yet are kept
--                          under it on the workstation): no right at all; read through
--                          olvenix_identitas.
--   set_batal_sesi         the connections whose statements their user may cancel
--                          (olvenix_batal_daftar, olvenix_batal_tanda, olvenix_batal,
--                          olvenix_sesi_bekerja, olvenix_batal_putus): no right at all.
-- Beside the tables: SELECT on `switch-qor`.data_kantor_master (the soundness reports read the
-- switching system's office register), nothing in the work schema `dizurizo-kerja` (the login makes
-- no table, temporary or not, anywhere; a temporary table it could rename would rename the real
-- table of that name on a cluster's other nodes; the marks of guarded transactions there it reaches
-- only through olvenix_tx_begin and olvenix_tx_commit, so that no session of it reads, plants or
-- locks another's mark), and EXECUTE on each server routine the program calls, and
-- on each routine that a routine it calls running with its caller's rights (SQL SECURITY
-- INVOKER) calls in turn; the lists below name them. No EXECUTE on the whole database (the
-- connector's VaCallbackPost, the grants' and the triggers' own routines stay out of reach),
-- no LOCK TABLES.
-- The login ends with exactly these: a right it holds beyond them in these two databases (the
-- database-wide rights and the LOCK TABLES of earlier versions of this file, an EXECUTE on a
-- routine the program no longer calls) is revoked, and only what it holds is revoked or granted,
-- so that no statement of this file fails: a table, routine or database whose rights are already
-- right is left as it is.
-- Run after the schema and the routines (db_load does).
--
-- The login is named in one place, the line below: its name and host, and the password it is
-- created with. A site that runs the program under a login of its own creates that login first,
-- with a password of its own, then applies this file with @olvenix_login and @olvenix_host set
-- (README, "What the system does not do"); the shipped login, whose password stands here and in
-- every workstation's settings, is then dropped. The login applied is kept in set_program_login,
-- which olvenix_bound() reads for the triggers below and for the server's routines
-- (VaCallbackPost): a later run of this file without the two variables (db_load after an update)
-- keeps that login and never brings the shipped one back.
-- The login applied may be neither the database's root nor a login that serves the bank's
-- connector (one that may add payments to va_callback or call VaCallbackPost, by a grant on the
-- table or routine, on the database, on every database, or through a role), nor one that may make
-- temporary tables in the program's databases by a grant this file does not take back (on every
-- database, a database pattern, a role): such a run stops before it changes anything, with a
-- short statement of its own saying why, as it does for a login that does not exist.
-- Moving the program to another login binds the outgoing one first (a row of set_program_login
-- beyond the first) and lets it go only once its rights are gone; a run stopped part way leaves
-- it bound, and the next run strips it.
--
-- Everything below is run by the client that reads this file, with its own rights: the work is
-- a few blocks of statements, not a routine kept on the server, so nothing of it is left for
-- another login to call, whether a run ends or stops part way.
SET @olvenix_shipped_user = 'oru-dizurizo', @olvenix_shipped_host = 'localhost', @olvenix_shipped_password = 'ranumkec3158$$';

-- One run at a time: a run holds the server's lock 'olvenix_grants' from here until its session
-- ends. A run whose client died goes on at the server until the block it is in ends (about a
-- second), and its session then lets the lock go: a run started meanwhile waits for it (up to
-- @olvenix_grants_wait seconds, 60 unless the caller sets it), and one that still finds the lock
-- held says so and changes nothing. The lock is the node's own: on a cluster, apply on one node.
DELIMITER //
BEGIN NOT ATOMIC
  DECLARE v_why TEXT;
  DECLARE v_holder BIGINT;
  IF COALESCE(IS_USED_LOCK('olvenix_grants') = CONNECTION_ID(), FALSE) = FALSE
     AND COALESCE(GET_LOCK('olvenix_grants', COALESCE(@olvenix_grants_wait, 60)), 0) <> 1 THEN
    -- Any session may take a named lock, the program's login's too: the line names the connection
    -- that holds it and its user, so that an administrator can see whose it is and end it.
    SET v_holder = IS_USED_LOCK('olvenix_grants');
    SET v_why = CONCAT('Another run of the grants is still running on this server (connection ',
                       COALESCE(v_holder, '?'), ' of ',
                       COALESCE((SELECT CONCAT(USER, '@', HOST) FROM information_schema.PROCESSLIST
                                  WHERE ID = v_holder), '?'),
                       ' holds the lock olvenix_grants): ',
                       'wait for it to end, then apply them again; nothing was changed');
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_why;
  END IF;
END //
DELIMITER ;

-- The run's own waits. A statement of this file that changes a table's triggers or a routine the
-- program's sessions use waits for every transaction that has the table or routine open, and
-- while it waits, every new statement of the clerks on that table waits behind it: by default a
-- day, with every clerk's deposit ending after its own wait meanwhile. Each such statement waits
-- at most @olvenix_grants_table_wait seconds (2 unless the caller sets it); before anything is
-- changed, the run looks whether what it will change is free (below), up to
-- @olvenix_grants_tries times (5) with a pause between, so that the clerks' statements queued
-- behind it go on, and gives up saying what is held and, where the server's list of metadata
-- locks tells it, by whom; it takes the tables of the triggers the same way before it replaces
-- them. The session's wait is set back at the end.
SET @olvenix_grants_saved_wait = @@SESSION.lock_wait_timeout;
SET SESSION lock_wait_timeout = CAST(GREATEST(1, LEAST(COALESCE(@olvenix_grants_table_wait, 2), 60)) AS UNSIGNED);
-- The tables that carry the guards' triggers (below): what the run takes before it changes them.
SET @olvenix_guarded_tables =
  'data_tabungan_trans,data_tagihan_trans,data_tagihan_bayar,data_aba_trans,va_callback,data_trans_beasiswa';

-- The helpers of earlier versions of this file, kept on the server (and left behind by a run
-- that stopped part way): they ran the statements they were given with root's rights.
DROP PROCEDURE IF EXISTS olvenix_exec;
DROP PROCEDURE IF EXISTS olvenix_grant_tables;
DROP PROCEDURE IF EXISTS olvenix_apply_login;

-- One row for the login applied (login_id 1), and one for each login that is losing the program's
-- rights while a run of this file takes them (bound by the guards until then). No login but
-- root's reads or writes it.
CREATE TABLE IF NOT EXISTS set_program_login (
  login_id    TINYINT       NOT NULL DEFAULT 1 PRIMARY KEY,
  login_user  VARCHAR(80)   NOT NULL,
  login_host  VARCHAR(255)  NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

DELIMITER //
-- What is to be applied, and whether it may be: this block changes nothing. It leaves the login
-- to apply, the one applied before and the reason for a refusal in session variables for the
-- statements below.
BEGIN NOT ATOMIC
  DECLARE v_user, v_prev_user VARCHAR(80);
  DECLARE v_host, v_prev_host VARCHAR(255);
  DECLARE v_account, v_why TEXT;
  DECLARE v_keep TEXT DEFAULT '';
  DECLARE v_is_shipped, v_same, v_serves, v_connector, v_tmp BOOLEAN DEFAULT FALSE;
  DECLARE v_db VARCHAR(64) DEFAULT DATABASE();
  -- A client that went on past the lock's refusal (--force) changes nothing either.
  DECLARE v_locked BOOLEAN DEFAULT COALESCE(IS_USED_LOCK('olvenix_grants') = CONNECTION_ID(), FALSE);

  SET @olvenix_refused = NULL, @olvenix_apply_user = NULL, @olvenix_apply_host = NULL,
      @olvenix_prev_user = NULL, @olvenix_prev_host = NULL, @olvenix_keep = '';

  SELECT login_user, login_host INTO v_prev_user, v_prev_host FROM set_program_login WHERE login_id = 1;
  IF v_prev_user IS NULL THEN
    -- A server an earlier version of this file was applied to, perhaps in a copy with a site's
    -- login written in: that login is the one its olvenix_program_login() returned, on the host
    -- its savings legs were granted to.
    SET v_prev_user = (SELECT SUBSTRING_INDEX(SUBSTRING_INDEX(routine_definition, '''', 2), '''', -1)
                         FROM information_schema.routines
                        WHERE routine_schema = v_db AND routine_name = 'olvenix_program_login'
                          AND routine_definition REGEXP '^[[:space:]]*RETURN[[:space:]]+''[^'']+''[[:space:]]*$');
    SET v_prev_host = (SELECT MIN(Host) FROM mysql.tables_priv
                        WHERE User = v_prev_user AND Db = v_db AND Table_name = 'data_tabungan_trans');
    IF v_prev_host IS NULL THEN
      SET v_prev_user = NULL;
    END IF;
  END IF;
  -- The login to apply: the one the caller names (@olvenix_login, and @olvenix_host or
  -- localhost), else the one applied last, else the shipped one.
  IF COALESCE(@olvenix_login, '') <> '' THEN
    SET v_user = @olvenix_login, v_host = COALESCE(NULLIF(@olvenix_host, ''), 'localhost');
  ELSEIF v_prev_user IS NOT NULL THEN
    SET v_user = v_prev_user, v_host = v_prev_host;
  ELSE
    SET v_user = @olvenix_shipped_user, v_host = @olvenix_shipped_host;
  END IF;
  SET v_account = CONCAT(QUOTE(v_user), '@', QUOTE(v_host));
  SET v_is_shipped = (v_user = @olvenix_shipped_user AND v_host = @olvenix_shipped_host);
  SET v_same = (v_user <=> v_prev_user AND v_host <=> v_prev_host);

  -- Does the login (or the one applied before) serve the bank's connector: may it add a
  -- payment to va_callback or call VaCallbackPost, by a grant of its own or of a role it holds?
  -- What earlier versions of this file gave the program's login (INSERT and EXECUTE on the whole
  -- database, INSERT on va_callback) does not count for the login they gave it to; they never
  -- gave EXECUTE on VaCallbackPost alone, the connector's own right.
  -- The same question for every login that is to lose the program's rights (the one applied
  -- before, and those a run stopped part way left bound): such a login keeps its rights.
  FOR w IN (SELECT 1 AS k, v_user AS u, v_host AS h, (v_is_shipped OR v_same) AS ours
            UNION ALL SELECT 2, v_prev_user, v_prev_host, TRUE FROM DUAL WHERE v_prev_user IS NOT NULL
            UNION ALL SELECT 3, login_user, login_host, TRUE FROM set_program_login WHERE login_id > 1) DO
    WITH RECURSIVE who (u, h) AS (
      SELECT w.u, w.h
      UNION SELECT 'PUBLIC', ''
      UNION SELECT m.Role, '' FROM mysql.roles_mapping m JOIN who ON m.User = who.u AND m.Host = who.h)
    SELECT EXISTS (SELECT 1 FROM mysql.user g JOIN who ON g.User = who.u AND g.Host = who.h
                    WHERE g.Insert_priv = 'Y' OR g.Execute_priv = 'Y')
        OR EXISTS (SELECT 1 FROM mysql.db d JOIN who ON d.User = who.u AND d.Host = who.h
                    WHERE v_db LIKE d.Db AND (d.Insert_priv = 'Y' OR d.Execute_priv = 'Y')
                      AND NOT (w.ours AND d.User = w.u AND d.Host = w.h AND d.Db = v_db))
        OR EXISTS (SELECT 1 FROM mysql.tables_priv t JOIN who ON t.User = who.u AND t.Host = who.h
                    WHERE t.Db = v_db AND t.Table_name = 'va_callback'
                      AND (FIND_IN_SET('Insert', t.Table_priv) OR FIND_IN_SET('Insert', t.Column_priv))
                      AND NOT (w.ours AND t.User = w.u AND t.Host = w.h))
        OR EXISTS (SELECT 1 FROM mysql.procs_priv p JOIN who ON p.User = who.u AND p.Host = who.h
                    WHERE p.Db = v_db AND p.Routine_type = 'PROCEDURE' AND p.Routine_name = 'VaCallbackPost'
                      AND FIND_IN_SET('Execute', p.Proc_priv))
      INTO v_serves;
    IF w.k = 1 THEN
      SET v_connector = v_serves;
    ELSEIF v_serves OR w.u = 'root' THEN
      SET v_keep = CONCAT(v_keep, ',', QUOTE(w.u), '@', QUOTE(w.h));
    END IF;
  END FOR;


  -- May the login make temporary tables anywhere, by a grant this file does not take back (on
  -- every database, on a database or a pattern, through a role or PUBLIC)? A session may RENAME
  -- any temporary table it holds, into any database and over any name, and a cluster replays
  -- that RENAME on its other nodes against the real table: the program's login makes none. Its
  -- own grants on the program's databases and the work schema are taken back below.
  WITH RECURSIVE who (u, h) AS (
    SELECT v_user, v_host
    UNION SELECT 'PUBLIC', ''
    UNION SELECT m.Role, '' FROM mysql.roles_mapping m JOIN who ON m.User = who.u AND m.Host = who.h)
  SELECT EXISTS (SELECT 1 FROM mysql.user g JOIN who ON g.User = who.u AND g.Host = who.h
                  WHERE g.Create_tmp_table_priv = 'Y')
      OR EXISTS (SELECT 1 FROM mysql.db d JOIN who ON d.User = who.u AND d.Host = who.h
                  WHERE d.Create_tmp_table_priv = 'Y'
                    AND NOT (d.User = v_user AND d.Host = v_host AND d.Db IN (v_db, 'wenara-pelk', 'dizurizo-kerja')))
    INTO v_tmp;

  -- Refused before anything changes.
  SET v_why = CASE
    WHEN NOT v_locked THEN
      'Another run of the grants is still running on this server: wait for it to end, then apply them again; nothing was changed'
    WHEN v_user = 'root' THEN
      CONCAT('The login ', v_account, ' is the database''s root: the program needs a login of its own ',
             '(CREATE USER ... IDENTIFIED BY ...); nothing was changed')
    WHEN NOT v_is_shipped AND NOT EXISTS (SELECT 1 FROM mysql.user WHERE User = v_user AND Host = v_host AND is_role = 'N') THEN
      CONCAT('The login ', v_account, ' does not exist: create it first with a password of its own ',
             '(CREATE USER ', v_account, ' IDENTIFIED BY ...), then apply the grants again; nothing was changed')
    WHEN v_connector THEN
      CONCAT('The login ', v_account, ' serves the bank''s connector (it may add payments to va_callback or ',
             'call VaCallbackPost): the program needs a login of its own; nothing was changed')
    WHEN v_tmp THEN
      CONCAT('The login ', v_account, ' may make temporary tables by a grant on every database, on a database ',
             'or a pattern, through a role or PUBLIC: take that grant back first (the program''s login makes ',
             'no temporary table); nothing was changed')
  END;
  SET @olvenix_refused = v_why, @olvenix_keep = v_keep;
  IF v_why IS NULL THEN
    SET @olvenix_apply_user = v_user, @olvenix_apply_host = v_host,
        @olvenix_prev_user = v_prev_user, @olvenix_prev_host = v_prev_host;
  END IF;
END //
-- A refusal says why in a statement of its own, so that its line stands alone.
BEGIN NOT ATOMIC
  IF @olvenix_refused IS NOT NULL THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = @olvenix_refused; END IF;
END //
-- What the run will change must be free before anything changes: the tables that carry the
-- triggers below and the guards' function olvenix_bound(). A session with one of them in an open
-- transaction (a clerk's workstation halfway through a posting, a client of the login left
-- open) would make the triggers' statements wait. Each is taken for a moment, changing nothing
-- (its open copies closed, the function altered to what it is), waiting the run's short wait;
-- when one is held, the run pauses a second (the clerks' statements that queued behind it go on)
-- and tries again. After the last try nothing is changed: the run goes on to its end without a
-- change, where it says what is held and by whom (below).
BEGIN NOT ATOMIC
  DECLARE v_db VARCHAR(64) DEFAULT DATABASE();
  DECLARE v_tries INT DEFAULT GREATEST(1, LEAST(COALESCE(@olvenix_grants_tries, 5), 100));
  DECLARE v_try INT DEFAULT 0;
  DECLARE v_busy, v_kind VARCHAR(64);
  SET @olvenix_held = NULL, @olvenix_held_kind = NULL, @olvenix_held_after = NULL;
  IF @olvenix_refused IS NULL AND @olvenix_apply_user IS NOT NULL THEN
    tries: LOOP
      SET v_try = v_try + 1, v_busy = NULL;
      probe: FOR t IN (SELECT table_name AS tbl FROM information_schema.tables
                        WHERE table_schema = v_db AND FIND_IN_SET(table_name, @olvenix_guarded_tables)
                        ORDER BY table_name) DO
        BEGIN
          DECLARE CONTINUE HANDLER FOR 1205 SET v_busy = t.tbl, v_kind = 'table';
          EXECUTE IMMEDIATE CONCAT('FLUSH LOCAL TABLES `', REPLACE(v_db, '`', '``'), '`.`',
                                   REPLACE(t.tbl, '`', '``'), '`');
        END;
        IF v_busy IS NOT NULL THEN
          LEAVE probe;
        END IF;
      END FOR;
      IF v_busy IS NULL AND EXISTS (SELECT 1 FROM information_schema.routines WHERE routine_schema = v_db
                                       AND routine_type = 'FUNCTION' AND routine_name = 'olvenix_bound') THEN
        BEGIN
          DECLARE CONTINUE HANDLER FOR 1205 SET v_busy = 'olvenix_bound', v_kind = 'function';
          EXECUTE IMMEDIATE 'ALTER FUNCTION olvenix_bound SQL SECURITY DEFINER';
        END;
      END IF;
      IF v_busy IS NULL OR v_try >= v_tries THEN
        LEAVE tries;
      END IF;
      DO SLEEP(1);
    END LOOP;
    IF v_busy IS NOT NULL THEN
      SET @olvenix_held = v_busy, @olvenix_held_kind = v_kind, @olvenix_held_after = 'nothing was changed',
          @olvenix_refused = CONCAT('The ', v_kind, ' ', v_busy, ' is held by another session');
    END IF;
  END IF;
END //
-- The work, for the login chosen above. Every login that is to lose the program's rights is bound
-- by the guards before anything else changes, and stays bound until its rights are gone: at no
-- moment, and after no run stopped part way, does a login hold the program's rights unbound. A run
-- stopped part way leaves those logins in set_program_login, and the next run strips them.
BEGIN NOT ATOMIC
  -- The routines the program calls (src/), with those that PostingLeg, PostingBegin,
  -- PostingCommit, PostingCommitEntri and PostingRollback (SQL SECURITY INVOKER) call. A routine named here that the
  -- database does not hold (yet) is skipped.
  DECLARE v_functions TEXT DEFAULT CONCAT_WS(',',
    'CetakValidasiTabungan', 'CreateIDTagihan', 'CreateIDTagihanTrans', 'CreateIDTransTabungan',
    'GetAppAngka', 'GetAppInfo', 'GetJajanKuotaMinggu', 'GetJajanKuotaSisa', 'GetJajanKuotaTerpakai',
    'GetMenuLabel', 'GetNasabahAnggota', 'GetNasabahKecamatan', 'GetNasabahKelas',
    'GetNasabahLahirTanggal', 'GetNasabahPns', 'GetSppMakanTunggakan', 'GetSppTunggakan',
    'GetStatusTrans', 'GetTabAdmBulanan', 'GetTabAdmPasif', 'GetTabBungaPosting', 'GetTabJajanLimit',
    'GetTabNasabahID', 'GetTabNasabahNama', 'GetTabSaldoAktif', 'GetTabTransferLimit',
    'GetTagihanBayar', 'GetTagihanDibayar', 'GetTagihanSisa', 'GetVaStatus', 'GetVaTotalMasuk',
    'GetVaTotalTarik', 'HitungNilaiKredit', 'HitungRasioBOPO', 'HitungRasioHTI', 'HitungRasioLCR',
    'HitungRasioLDR', 'HitungRasioNIM', 'HitungRasioROA', 'HitungRasioROE', 'HitungTabBunga',
    'HitungTabPajak', 'HitungTabPajakPersen', 'HitungTKS', 'HitungTksManajemen', 'PostingKeyShared',
    'PostingLeg', 'VaImportHolds', 'olvenix_now', 'olvenix_sesi_bekerja', 'olvenix_batal_tanda',
    -- the entries' keys (the login holds no right on set_entri), the database's identity
    'olvenix_entri', 'olvenix_identitas');
  DECLARE v_procedures TEXT DEFAULT CONCAT_WS(',',
    'CreateJadwalSpp', 'CreateTksAll', 'DoNasabahProfil', 'HitungSppMakan', 'HitungStatusTagihan',
    'HitungTabSaldoAll', 'HitungTabSaldoNasabah', 'HitungTagihanBayar', 'LaporanMakanLajur',
    'LaporanSppLajur', 'LaporanTabRekapBulanan', 'olvenix_kerja_jaga', 'olvenix_kerja_kosong', 'olvenix_kerja_tutup',
    'olvenix_reopen_trigger_tables', 'olvenix_batal', 'olvenix_batal_daftar', 'olvenix_batal_putus',
    'PostingBegin',
    'PostingCommit', 'PostingCommitEntri', 'PostingKeyLargest', 'PostingRelease', 'PostingRollback', 'PostingSppBlok',
    'TarikTagihanSPP',
    -- the marks of guarded transactions (the login holds no right on their table)
    'olvenix_tx_begin', 'olvenix_tx_commit',
    'olvenix_entri_tulis', 'olvenix_entri_tutup');
  DECLARE v_user VARCHAR(80) DEFAULT @olvenix_apply_user;
  DECLARE v_host VARCHAR(255) DEFAULT @olvenix_apply_host;
  DECLARE v_prev_user VARCHAR(80) DEFAULT @olvenix_prev_user;
  DECLARE v_prev_host VARCHAR(255) DEFAULT @olvenix_prev_host;
  DECLARE v_account, v_shipped, v_old, v_revoke, v_target, v_cols, v_refusal TEXT;
  DECLARE v_is_shipped, v_held_right BOOLEAN DEFAULT FALSE;
  DECLARE v_db VARCHAR(64) DEFAULT DATABASE();

  apply: BEGIN
  -- A client that goes on past the refusal (--force) changes nothing here either.
  IF @olvenix_refused IS NOT NULL OR v_user IS NULL THEN
    LEAVE apply;
  END IF;
  SET v_account = CONCAT(QUOTE(v_user), '@', QUOTE(v_host));
  SET v_shipped = CONCAT(QUOTE(@olvenix_shipped_user), '@', QUOTE(@olvenix_shipped_host));
  SET v_is_shipped = (v_user = @olvenix_shipped_user AND v_host = @olvenix_shipped_host);

  -- Earlier versions kept one row; now the first row is the login applied, and every further row
  -- a login that is losing the program's rights, bound meanwhile.
  IF EXISTS (SELECT 1 FROM information_schema.table_constraints
              WHERE constraint_schema = v_db AND table_name = 'set_program_login'
                AND constraint_name = 'set_program_login_one') THEN
    ALTER TABLE set_program_login DROP CONSTRAINT set_program_login_one;
  END IF;
  -- Bound first: the login applied before, and the shipped login once another is applied.
  -- These rows must stand before row 1 names the new login: from the moment row 1 changes, the
  -- guards bind only the logins the table names, and an outgoing login that still holds the
  -- program's rights must be among them. The gap is one statement wide; no test can stop a run
  -- inside it, so keep this order.
  FOR o IN (SELECT v_prev_user AS u, v_prev_host AS h FROM DUAL WHERE v_prev_user IS NOT NULL
            UNION SELECT @olvenix_shipped_user, @olvenix_shipped_host FROM DUAL
             WHERE NOT v_is_shipped AND EXISTS (SELECT 1 FROM mysql.user
                                                 WHERE User = @olvenix_shipped_user AND Host = @olvenix_shipped_host)) DO
    IF NOT (o.u = v_user AND o.h = v_host)
       AND NOT EXISTS (SELECT 1 FROM set_program_login WHERE login_id > 1 AND login_user = o.u AND login_host = o.h) THEN
      INSERT INTO set_program_login (login_id, login_user, login_host)
        SELECT GREATEST(COALESCE(MAX(login_id), 1), 1) + 1, o.u, o.h FROM set_program_login;
    END IF;
  END FOR;
  IF v_is_shipped AND NOT EXISTS (SELECT 1 FROM mysql.user WHERE User = v_user AND Host = v_host) THEN
    EXECUTE IMMEDIATE CONCAT('CREATE USER ', v_shipped, ' IDENTIFIED BY ', QUOTE(@olvenix_shipped_password));
  END IF;
  INSERT INTO set_program_login (login_id, login_user, login_host) VALUES (1, v_user, v_host)
    ON DUPLICATE KEY UPDATE login_user = VALUES(login_user), login_host = VALUES(login_host);

  -- Database-wide: nothing in the program's databases (what earlier versions gave goes, the
  -- temporary tables included: a temporary table there would hide a table of the same name from
  -- the guards); the work tables are made in the work schema, which holds no table of its own.
  FOR d IN (SELECT Db AS db, Select_priv, Insert_priv, Update_priv, Delete_priv, Execute_priv, Lock_tables_priv,
                   Create_tmp_table_priv
              FROM mysql.db WHERE User = v_user AND Host = v_host AND Db IN (v_db, 'wenara-pelk')) DO
    SET v_revoke = CONCAT_WS(', ', IF(d.Select_priv = 'Y', 'SELECT', NULL), IF(d.Insert_priv = 'Y', 'INSERT', NULL),
                             IF(d.Update_priv = 'Y', 'UPDATE', NULL), IF(d.Delete_priv = 'Y', 'DELETE', NULL),
                             IF(d.Execute_priv = 'Y', 'EXECUTE', NULL), IF(d.Lock_tables_priv = 'Y', 'LOCK TABLES', NULL),
                             IF(d.Create_tmp_table_priv = 'Y', 'CREATE TEMPORARY TABLES', NULL));
    IF v_revoke <> '' THEN
      EXECUTE IMMEDIATE CONCAT('REVOKE ', v_revoke, ' ON `', REPLACE(d.db, '`', '``'), '`.* FROM ', v_account);
    END IF;
  END FOR;
  -- The work schema (db/schema/25_work.sql makes it and its table): nothing on the schema itself.
  -- Earlier versions gave CREATE TEMPORARY TABLES there; a session holding any temporary table may
  -- rename it (the server checks no right for that), and a cluster replays that RENAME on the
  -- other nodes onto the real table of that name. Nothing on its tables either: earlier versions
  -- gave SELECT, INSERT, DELETE on the table of transaction marks, with which a session could read
  -- another's open mark (READ UNCOMMITTED) and plant its key, or lock the table; the marks are put
  -- and taken by olvenix_tx_begin and olvenix_tx_commit now.
  IF EXISTS (SELECT 1 FROM mysql.db WHERE User = v_user AND Host = v_host AND Db = 'dizurizo-kerja') THEN
    EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES ON `dizurizo-kerja`.* FROM ', v_account);
  END IF;
  FOR t IN (SELECT Table_name AS tbl FROM mysql.tables_priv
             WHERE User = v_user AND Host = v_host AND Db = 'dizurizo-kerja') DO
    EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES ON `dizurizo-kerja`.`', REPLACE(t.tbl, '`', '``'), '` FROM ',
                             v_account);
  END FOR;

  -- Table by table: every table of both databases (and the office register of the switching
  -- system), and every table the login holds a right on there that is gone since. Each gets the
  -- verbs the list below gives it, and a table the list does not name gets no right at all.
  -- The list is what the program sends to each table, measured: every statement the test suite
  -- sends as the program's login, the SQL of the program's sources, and what the routines it calls
  -- with the caller's rights send (scripts/measure-rights measures it again and says what differs).
  -- A row: [database ('' for the program's), table, verbs, the columns the login may UPDATE where
  -- it may not update every column (UPDATE among the verbs: every column)]. The verbs stand in
  -- the server's order: SELECT, INSERT, UPDATE, DELETE. Whatever the list says, the guards' own
  -- tables, the key counters and the server routines' work tables get nothing. An audit table
  -- (log_*) takes SELECT and INSERT at most: a row that gives one more stops the run with a line
  -- saying so before any table's rights change (its row comes first), rather than leave the table
  -- without the rights the program needs.
  FOR t IN (SELECT x.db, x.tbl,
                   CASE
                     WHEN NOT EXISTS (SELECT 1 FROM information_schema.tables i
                                       WHERE i.table_schema = x.db AND i.table_name = x.tbl) THEN NULL
                     WHEN x.db = v_db AND (x.tbl IN ('set_program_login', 'set_trigger_reopen', 'set_kerja_pantau', 'set_kerja_hidup',
                                                      'set_kerja_rawat', 'set_kerja_giliran', 'set_batal_sesi')
                                           OR x.tbl LIKE 'seq\_%' OR x.tbl LIKE 'kerja\_%') THEN NULL
                     ELSE k.verbs
                   END AS t_rights,
                   COALESCE(k.cols, '') AS t_cols,
                   COALESCE(x.tbl LIKE 'log\_%' AND (k.cols <> '' OR FIND_IN_SET('UPDATE', REPLACE(k.verbs, ' ', ''))
                                                    OR FIND_IN_SET('DELETE', REPLACE(k.verbs, ' ', ''))), FALSE)
                     AS t_refused,
                   CONCAT(k.verbs, IF(k.cols <> '', CONCAT(' and UPDATE (', k.cols, ')'), '')) AS t_asked
              FROM (SELECT CONVERT(table_schema USING utf8mb4) COLLATE utf8mb4_bin AS db,
                           CONVERT(table_name USING utf8mb4) COLLATE utf8mb4_bin AS tbl
                      FROM information_schema.tables
                     WHERE table_schema IN (v_db, 'wenara-pelk')
                        OR (table_schema = 'switch-qor' AND table_name = 'data_kantor_master')
                    UNION
                    SELECT CONVERT(Db USING utf8mb4) COLLATE utf8mb4_bin, CONVERT(Table_name USING utf8mb4) COLLATE utf8mb4_bin
                      FROM mysql.tables_priv
                     WHERE User = v_user AND Host = v_host
                       AND (Db IN (v_db, 'wenara-pelk') OR (Db = 'switch-qor' AND Table_name = 'data_kantor_master'))) x
              LEFT JOIN
                   (SELECT IF(j.db = '', CONVERT(v_db USING utf8mb4) COLLATE utf8mb4_bin, j.db) AS db, j.tbl, j.verbs,
                           COALESCE(GROUP_CONCAT(j.col ORDER BY j.col SEPARATOR ','), '') AS cols
                      FROM JSON_TABLE('
      [["", "admin_rights_lock", "SELECT, INSERT", ["lock_count", "lock_id"]],
       ["", "data_aba_master", "SELECT, INSERT", ["aba_alamat", "aba_alias", "aba_atasnama", "aba_bank",
                                                  "aba_kantor", "aba_rekening", "aba_saldo_migrasi",
                                                  "aba_sandi", "aba_status", "aba_upd_alias", "aba_upd_date"]],
       ["", "data_aba_trans", "SELECT, INSERT", ["trans_status"]],
       ["", "data_akuntansi_jurnal", "SELECT", []],
       ["", "data_aplikasi_master", "SELECT, INSERT", ["aplikasi_keterangan", "aplikasi_nama", "aplikasi_status"]],
       ["", "data_bpr_master", "SELECT, INSERT", ["server_ip", "server_kota", "server_nama", "server_password",
                                                  "server_status", "server_username"]],
       ["", "data_database", "SELECT", []],
       ["", "data_database_bpr", "SELECT, INSERT, DELETE", []],
       ["", "data_database_master", "SELECT, INSERT", ["database_keterangan", "database_nama",
                                                       "database_password", "database_status", "database_user"]],
       ["", "data_kantor_master", "SELECT, INSERT", ["kantor_alamat", "kantor_email", "kantor_fax",
                                                     "kantor_kota", "kantor_nama", "kantor_telpon"]],
       ["", "data_kelas", "SELECT, INSERT, DELETE", []],
       ["", "data_madamat_master", "SELECT, INSERT", ["madamat_nama", "madamat_rekening", "madamat_status",
                                                      "madamat_upd_alias", "madamat_upd_date"]],
       ["", "data_mandiri_produk", "SELECT, INSERT", ["mandiri_nama", "mandiri_nominal", "mandiri_otomatis",
                                                      "mandiri_rekening", "mandiri_status", "mandiri_upd_alias",
                                                      "mandiri_upd_date"]],
       ["", "data_menu_master", "SELECT, INSERT, DELETE", ["menu_kode", "menu_label", "menu_parent",
                                                           "menu_status"]],
       ["", "data_nasabah_foto", "SELECT, INSERT, DELETE", []],
       ["", "data_nasabah_master", "SELECT, INSERT", ["nasabah_alamat", "nasabah_alamat_lengkap",
                                                      "nasabah_alias", "nasabah_alt1", "nasabah_alt2",
                                                      "nasabah_anggota", "nasabah_email", "nasabah_ibu",
                                                      "nasabah_jenis", "nasabah_kantor", "nasabah_kecamatan",
                                                      "nasabah_kelas", "nasabah_kelurahan",
                                                      "nasabah_kerja_jenis", "nasabah_kerja_keterangan",
                                                      "nasabah_kodepos", "nasabah_kota", "nasabah_lahir_kota",
                                                      "nasabah_lahir_tanggal", "nasabah_marital",
                                                      "nasabah_nama_lengkap", "nasabah_nik",
                                                      "nasabah_pasangan_nama", "nasabah_pendidikan",
                                                      "nasabah_pendidikan_ket", "nasabah_pns", "nasabah_sex",
                                                      "nasabah_status", "nasabah_telpon", "nasabah_upd_alias",
                                                      "nasabah_upd_date", "nasabah_upd_ip"]],
       ["", "data_nasabah_pendukung", "SELECT, INSERT, DELETE", []],
       ["", "data_pengguna_alias", "SELECT, INSERT", ["user_group", "user_kantor", "user_last_login",
                                                      "user_nama", "user_password", "user_session",
                                                      "user_status", "user_upd_alias", "user_upd_date",
                                                      "user_upd_ip"]],
       ["", "data_pengguna_group", "SELECT, INSERT", ["group_akses", "group_keterangan", "group_nama",
                                                      "group_upd_alias", "group_upd_date", "group_upd_ip"]],
       ["", "data_server", "SELECT", []],
       ["", "data_spp_detail", "SELECT", []],
       ["", "data_tabungan_finger", "SELECT, INSERT, DELETE", []],
       ["", "data_tabungan_finger_versi", "SELECT", []],
       ["", "data_tabungan_kolektif", "SELECT, INSERT", ["kolektif_status"]],
       ["", "data_tabungan_kolektif_unit", "SELECT, INSERT", ["kolektif_id", "unit_rekening", "unit_status",
                                                              "unit_trans_id"]],
       ["", "data_tabungan_master", "SELECT, INSERT", ["tab_adm_bulanan", "tab_alternatif", "tab_bunga_metode",
                                                       "tab_bunga_minsaldo", "tab_bunga_persen", "tab_kantor",
                                                       "tab_kolektor", "tab_min_saldo", "tab_min_setoran",
                                                       "tab_nasabah", "tab_pemilik", "tab_pin", "tab_produk",
                                                       "tab_rfid", "tab_saldo_efektif", "tab_status",
                                                       "tab_syahriah", "tab_syahriah2", "tab_tgl_buka",
                                                       "tab_upd_alias", "tab_upd_date", "tab_upd_ip",
                                                       "tab_va_admin", "tab_va_bni"]],
       ["", "data_tabungan_monitor", "SELECT, INSERT, DELETE", ["monitor_jenis", "monitor_rekening"]],
       ["", "data_tabungan_monitor_jenis", "SELECT, INSERT", ["jenis_nama"]],
       ["", "data_tabungan_produk", "SELECT, INSERT", ["produk_adm_bulanan", "produk_adm_pasif",
                                                       "produk_adm_tutup", "produk_bonus_jkw",
                                                       "produk_bonus_persen", "produk_bunga_haribuka",
                                                       "produk_bunga_metode", "produk_bunga_minsaldo",
                                                       "produk_bunga_persen", "produk_jkw_pasif",
                                                       "produk_min_saldo", "produk_min_setoran_awal",
                                                       "produk_min_setoran_berikut", "produk_nama",
                                                       "produk_perk_biaya", "produk_perk_tab",
                                                       "produk_premi_persen", "produk_status", "produk_type",
                                                       "produk_upd_alias", "produk_upd_date"]],
       ["", "data_tabungan_topup", "SELECT, INSERT, DELETE", ["topup_status"]],
       ["", "data_tabungan_trans", "SELECT, INSERT", ["trans_jumlah_keluar", "trans_jumlah_masuk",
                                                      "trans_reg_alias", "trans_status"]],
       ["", "data_tabungan_trans_bunga", "SELECT, INSERT", ["trans_adm_bulanan", "trans_adm_pasif",
                                                            "trans_bunga", "trans_bunga_persen", "trans_kantor",
                                                            "trans_pajak", "trans_periode", "trans_reg_alias",
                                                            "trans_reg_date", "trans_reg_time",
                                                            "trans_rekening", "trans_saldo_akhir",
                                                            "trans_saldo_awal", "trans_status", "trans_tanggal"]],
       ["", "data_tagihan", "SELECT, INSERT", ["tagihan_keterangan", "tagihan_nominal", "tagihan_status",
                                               "tagihan_upd_alias", "tagihan_upd_date"]],
       ["", "data_tagihan_bayar", "SELECT, INSERT", ["bayar_status"]],
       ["", "data_tagihan_master", "SELECT, INSERT", []],
       ["", "data_tagihan_trans", "SELECT, INSERT", ["trans_status"]],
       ["", "data_trans_beasiswa", "SELECT, INSERT, DELETE", ["beasiswa_bayar_cashout", "beasiswa_bayar_makan",
                                                              "beasiswa_bayar_sekolah", "beasiswa_bayar_sumber",
                                                              "beasiswa_kelas", "beasiswa_nama",
                                                              "beasiswa_periode", "beasiswa_rek_cashout",
                                                              "beasiswa_rek_makan", "beasiswa_rek_sekolah",
                                                              "beasiswa_rek_sumber", "beasiswa_rekening",
                                                              "beasiswa_status", "beasiswa_upd_alias",
                                                              "beasiswa_upd_date"]],
       ["", "kode_bank", "SELECT", []],
       ["", "kode_komponen", "SELECT, INSERT, DELETE", ["combo_kode", "combo_komponen", "combo_text"]],
       ["", "kode_menu", "SELECT, INSERT, DELETE", []],
       ["", "kode_pemilik", "SELECT", []],
       ["", "kode_perkiraan", "SELECT, INSERT, DELETE", []],
       ["", "kode_transaksi", "SELECT", []],
       ["", "log_activity", "SELECT", []],
       ["", "log_aktivitas", "SELECT", []],
       ["", "log_backdate", "SELECT, INSERT", []],
       ["", "log_login", "SELECT, INSERT", []],
       ["", "log_password", "SELECT, INSERT", []],
       ["", "log_pin", "SELECT, INSERT", []],
       ["", "log_reset", "SELECT, INSERT", []],
       ["", "log_trans_du", "SELECT, INSERT", []],
       ["", "ref_kolektor", "SELECT, INSERT, DELETE", ["kolektor_kantor", "kolektor_nama"]],
       ["", "ref_va_prefix", "SELECT", []],
       ["", "set_app", "SELECT, INSERT, DELETE", []],
       ["", "set_channel", "SELECT, INSERT", ["channel_nama"]],
       ["", "set_daftar_ulang", "SELECT, INSERT", ["du_nama", "du_nominal", "du_reg_alias", "du_reg_date",
                                                   "du_rekening", "du_status"]],
       ["", "set_kelas", "SELECT", []],
       ["", "set_laporan", "SELECT", []],
       ["", "set_lembaga", "SELECT, INSERT", ["lembaga_alamat", "lembaga_email", "lembaga_fax", "lembaga_kota",
                                              "lembaga_nama", "lembaga_telpon"]],
       ["", "set_periode", "SELECT", []],
       ["", "set_template", "SELECT, INSERT, DELETE", []],
       ["", "temp_makan_lajur", "SELECT", []],
       ["", "temp_nasabah_profil", "SELECT", []],
       ["", "temp_spp", "SELECT", []],
       ["", "temp_spp_cetak", "SELECT, INSERT, DELETE", []],
       ["", "temp_spp_lajur", "SELECT", []],
       ["", "temp_spp_tagihan", "SELECT", []],
       ["", "temp_tab_lap_bulanan", "SELECT", []],
       ["", "temp_tab_mutasi", "SELECT, INSERT", []],
       ["", "temp_tabungan_mutasi", "SELECT, INSERT", []],
       ["", "temp_tagihan", "SELECT", []],
       ["", "temp_va_kolektif", "SELECT, INSERT, DELETE", []],
       ["", "tks_temp_jadi", "SELECT", []],
       ["", "tmp_spp_santri", "SELECT", []],
       ["", "v_spp_periode", "SELECT", []],
       ["", "va_bank", "SELECT", []],
       ["", "va_callback", "SELECT", ["callback_status"]],
       ["", "va_master", "SELECT, INSERT", ["va_description", "va_email", "va_expired", "va_inq_status",
                                            "va_nama", "va_phone", "va_status", "va_upd_alias", "va_upd_date"]],
       ["", "va_tarik", "SELECT, INSERT", []],
       ["", "va_tarik_lock", "SELECT, INSERT", ["lock_count", "lock_id"]],
       ["switch-qor", "data_kantor_master", "SELECT", []],
       ["wenara-pelk", "data_pengguna_alias", "SELECT, INSERT", ["user_group", "user_group_web", "user_kantor",
                                                                 "user_nama", "user_pwd", "user_status",
                                                                 "user_upd_alias", "user_upd_date"]]]', '$[*]' COLUMNS (
                             db VARCHAR(64) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin PATH '$[0]',
                             tbl VARCHAR(64) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin PATH '$[1]',
                             verbs VARCHAR(40) PATH '$[2]',
                             NESTED PATH '$[3][*]' COLUMNS (col VARCHAR(64) PATH '$'))) j
                     GROUP BY j.db, j.tbl, j.verbs) k
                ON k.db = x.db AND k.tbl = x.tbl
             ORDER BY t_refused DESC, x.db, x.tbl) DO
    IF t.t_refused THEN
      SET v_refusal = CONCAT('The kept list gives the audit table ', t.db, '.', t.tbl, ' ', t.t_asked,
                             ': an audit table is read and added to, never changed or emptied (SELECT, INSERT ',
                             'at most); correct its row in db/grants.sql; no table''s rights were changed');
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_refusal;
    END IF;
    SET v_cols = IF(t.t_rights IS NULL, '', t.t_cols);
    -- What the login holds on the table now, the same as what it is to hold?
    SET v_held_right = t.t_rights IS NOT NULL AND EXISTS (
          SELECT 1 FROM mysql.tables_priv p
           WHERE p.User = v_user AND p.Host = v_host AND p.Db = t.db AND p.Table_name = t.tbl
             AND UPPER(REPLACE(CONCAT(p.Table_priv), ',', ', ')) = t.t_rights
             AND CONCAT(p.Column_priv) = IF(v_cols = '', '', 'Update'))
        AND (SELECT COUNT(*) FROM mysql.columns_priv c
              WHERE c.User = v_user AND c.Host = v_host AND c.Db = t.db AND c.Table_name = t.tbl
                AND CONCAT(c.Column_priv) = 'Update' AND FIND_IN_SET(c.Column_name, v_cols))
            = IF(v_cols = '', 0, LENGTH(v_cols) - LENGTH(REPLACE(v_cols, ',', '')) + 1)
        AND NOT EXISTS (SELECT 1 FROM mysql.columns_priv c
                         WHERE c.User = v_user AND c.Host = v_host AND c.Db = t.db AND c.Table_name = t.tbl
                           AND (CONCAT(c.Column_priv) <> 'Update' OR NOT FIND_IN_SET(c.Column_name, v_cols)));
    IF NOT v_held_right THEN
      SET v_target = CONCAT('`', REPLACE(t.db, '`', '``'), '`.`', REPLACE(t.tbl, '`', '``'), '`');
      IF EXISTS (SELECT 1 FROM mysql.tables_priv p
                  WHERE p.User = v_user AND p.Host = v_host AND p.Db = t.db AND p.Table_name = t.tbl) THEN
        EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES ON ', v_target, ' FROM ', v_account);
      END IF;
      IF t.t_rights IS NOT NULL AND (t.t_rights <> '' OR v_cols <> '') THEN
        EXECUTE IMMEDIATE CONCAT('GRANT ', CONCAT_WS(', ', NULLIF(t.t_rights, ''),
                                                     IF(v_cols = '', NULL, CONCAT('UPDATE (', v_cols, ')'))),
                                 ' ON ', v_target, ' TO ', v_account);
      END IF;
    END IF;
  END FOR;

  -- Routine by routine: EXECUTE on those listed above that the database holds, nothing else.
  FOR r IN (SELECT Routine_type AS kind, Routine_name AS name FROM mysql.procs_priv p
             WHERE User = v_user AND Host = v_host AND Db = v_db AND Routine_type IN ('FUNCTION', 'PROCEDURE')
               AND NOT (CONCAT(Proc_priv) = 'Execute'
                        AND FIND_IN_SET(Routine_name, IF(Routine_type = 'FUNCTION', v_functions, v_procedures))
                        AND EXISTS (SELECT 1 FROM information_schema.routines i
                                     WHERE i.routine_schema = v_db AND i.routine_type = p.Routine_type
                                       AND i.routine_name = p.Routine_name))) DO
    EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES ON ', r.kind, ' `', REPLACE(v_db, '`', '``'), '`.`',
                             REPLACE(r.name, '`', '``'), '` FROM ', v_account);
  END FOR;
  FOR r IN (SELECT routine_type AS kind, routine_name AS name FROM information_schema.routines i
             WHERE routine_schema = v_db
               AND FIND_IN_SET(routine_name, IF(routine_type = 'FUNCTION', v_functions, v_procedures))
               AND NOT EXISTS (SELECT 1 FROM mysql.procs_priv p
                                WHERE p.User = v_user AND p.Host = v_host AND p.Db = v_db
                                  AND p.Routine_type = i.routine_type AND p.Routine_name = i.routine_name)) DO
    EXECUTE IMMEDIATE CONCAT('GRANT EXECUTE ON ', r.kind, ' `', REPLACE(v_db, '`', '``'), '`.`',
                             REPLACE(r.name, '`', '``'), '` TO ', v_account);
  END FOR;

  -- The logins losing the program's rights, this run's and those a stopped run left: each loses
  -- every right this file gave it (the shipped login is dropped), then is let go by the guards. The
  -- database's root and the connector's login (an earlier version of this file took either) keep
  -- theirs.
  FOR o IN (SELECT login_id AS id, login_user AS u, login_host AS h FROM set_program_login
             WHERE login_id > 1 ORDER BY login_id) DO
    SET v_old = CONCAT(QUOTE(o.u), '@', QUOTE(o.h));
    IF o.u = v_user AND o.h = v_host THEN
      DO 0;
    ELSEIF o.u = @olvenix_shipped_user AND o.h = @olvenix_shipped_host THEN
      IF EXISTS (SELECT 1 FROM mysql.user WHERE User = o.u AND Host = o.h) THEN
        EXECUTE IMMEDIATE CONCAT('DROP USER ', v_shipped);
        SELECT CONCAT('The shipped login ', v_shipped, ' was dropped: the program''s login is ', v_account, '.')
            AS olvenix_grants;
      END IF;
    ELSEIF NOT EXISTS (SELECT 1 FROM mysql.user WHERE User = o.u AND Host = o.h) THEN
      DO 0;
    ELSEIF FIND_IN_SET(v_old, @olvenix_keep) THEN
      SELECT CONCAT('The login applied before, ', v_old, ', keeps its rights (it is ',
                    IF(o.u = 'root', 'the database''s root', 'the bank connector''s login'),
                    '): the program''s login is ', v_account, '.') AS olvenix_grants;
    ELSE
      FOR d IN (SELECT Db AS db, Select_priv, Insert_priv, Update_priv, Delete_priv, Execute_priv, Lock_tables_priv,
                       Create_tmp_table_priv
                  FROM mysql.db WHERE User = o.u AND Host = o.h AND Db IN (v_db, 'wenara-pelk', 'dizurizo-kerja')) DO
        SET v_revoke = CONCAT_WS(', ', IF(d.Select_priv = 'Y', 'SELECT', NULL), IF(d.Insert_priv = 'Y', 'INSERT', NULL),
                                 IF(d.Update_priv = 'Y', 'UPDATE', NULL), IF(d.Delete_priv = 'Y', 'DELETE', NULL),
                                 IF(d.Execute_priv = 'Y', 'EXECUTE', NULL), IF(d.Lock_tables_priv = 'Y', 'LOCK TABLES', NULL),
                                 IF(d.Create_tmp_table_priv = 'Y', 'CREATE TEMPORARY TABLES', NULL));
        IF v_revoke <> '' THEN
          EXECUTE IMMEDIATE CONCAT('REVOKE ', v_revoke, ' ON `', REPLACE(d.db, '`', '``'), '`.* FROM ', v_old);
        END IF;
      END FOR;
      FOR t IN (SELECT Db AS db, Table_name AS tbl FROM mysql.tables_priv
                 WHERE User = o.u AND Host = o.h
                   AND (Db IN (v_db, 'wenara-pelk', 'dizurizo-kerja')
                        OR (Db = 'switch-qor' AND Table_name = 'data_kantor_master'))) DO
        EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES ON `', REPLACE(t.db, '`', '``'), '`.`',
                                 REPLACE(t.tbl, '`', '``'), '` FROM ', v_old);
      END FOR;
      FOR r IN (SELECT Routine_type AS kind, Routine_name AS name FROM mysql.procs_priv
                 WHERE User = o.u AND Host = o.h AND Db = v_db AND Routine_type IN ('FUNCTION', 'PROCEDURE')
                   AND FIND_IN_SET(Routine_name, IF(Routine_type = 'FUNCTION', v_functions, v_procedures))) DO
        EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES ON ', r.kind, ' `', REPLACE(v_db, '`', '``'), '`.`',
                                 REPLACE(r.name, '`', '``'), '` FROM ', v_old);
      END FOR;
      SELECT CONCAT('The login applied before, ', v_old, ', lost the program''s rights: the program''s login is ',
                    v_account, '.') AS olvenix_grants;
    END IF;
    DELETE FROM set_program_login WHERE login_id = o.id;
  END FOR;
  END apply;
END //
-- The guards: the function olvenix_bound() and the triggers below, which are replaced all
-- together or not at all. A trigger statement waits for every transaction that has its table
-- open, so a session that began to hold one of the tables after the look above would stop the run
-- between two trigger statements, some triggers new and the rest old. The run therefore takes
-- every table that carries them at once (LOCK TABLES ... WRITE, one statement that gets all of
-- them or none, waiting the run's short wait, up to the run's tries with a pause between, as
-- above) and keeps them from the first trigger statement to the last: meanwhile the clerks'
-- statements on those tables wait, for the few milliseconds the statements take, and no session
-- can begin to hold one. The tables their triggers (these and the others on those tables) read or
-- write are taken with them as a statement of a clerk would use them, which waits only for a
-- session that locks or alters one (LOCK TABLES, a change of its definition), never for a clerk's.
-- The function comes first (no routine can be changed while tables are taken); it is the same
-- unless this file changed it. When the tables cannot be had, the run changes no trigger and says
-- so below: the login's rights are applied by then.
BEGIN NOT ATOMIC
  DECLARE v_db VARCHAR(64) DEFAULT DATABASE();
  DECLARE v_tries INT DEFAULT GREATEST(1, LEAST(COALESCE(@olvenix_grants_tries, 5), 100));
  DECLARE v_try INT DEFAULT 0;
  DECLARE v_kind VARCHAR(64);
  DECLARE v_busy, v_lock TEXT;
  SET @olvenix_guards_taken = FALSE;
  IF @olvenix_refused IS NULL AND @olvenix_apply_user IS NOT NULL THEN
    SELECT CONCAT('LOCK TABLES ', GROUP_CONCAT(CONCAT('`', REPLACE(table_name, '`', '``'), '` WRITE')
                                              ORDER BY table_name SEPARATOR ', '))
      INTO v_lock FROM information_schema.tables
     WHERE table_schema = v_db AND FIND_IN_SET(table_name, @olvenix_guarded_tables);
    tries: LOOP
      SET v_try = v_try + 1, v_busy = NULL;
      -- Is this session held to the program's rules, for the triggers below and for the server's
      -- routines that must refuse the program (VaCallbackPost)? Its login is the one applied, or
      -- one losing the program's rights while the grants run. Should the rows ever be lost, every
      -- session is held until the grants are applied again: a guard never lapses silently.
      BEGIN
        DECLARE CONTINUE HANDLER FOR 1205, 1213 SET v_busy = 'olvenix_bound', v_kind = 'function';
        EXECUTE IMMEDIATE 'CREATE OR REPLACE FUNCTION olvenix_bound() RETURNS TINYINT
          NOT DETERMINISTIC READS SQL DATA SQL SECURITY DEFINER
          RETURN NOT EXISTS (SELECT 1 FROM set_program_login WHERE login_id = 1)
              OR EXISTS (SELECT 1 FROM set_program_login WHERE login_user = SUBSTRING_INDEX(USER(), ''@'', 1))';
      END;
      IF v_busy IS NULL AND v_lock IS NOT NULL THEN
        BEGIN
          DECLARE CONTINUE HANDLER FOR 1205, 1213 SET v_busy = @olvenix_guarded_tables, v_kind = 'tables';
          EXECUTE IMMEDIATE v_lock;
        END;
      END IF;
      IF v_busy IS NULL OR v_try >= v_tries THEN
        LEAVE tries;
      END IF;
      DO SLEEP(1);
    END LOOP;
    IF v_busy IS NULL THEN
      SET @olvenix_guards_taken = TRUE;
    ELSE
      SET @olvenix_held = v_busy, @olvenix_held_kind = v_kind,
          @olvenix_held_after = 'the login''s rights were applied and the guards'' triggers all left as they were',
          @olvenix_refused = 'The guards'' tables are held by another session';
    END IF;
  END IF;
END //
-- A run that found what it changes held says so here, and stops. Only the server's own list of
-- metadata locks (the plugin metadata_lock_info) tells which session holds a table or a routine:
-- an open transaction or a running statement says nothing of which tables it has open, so the run
-- names a session only from that list. When the plugin is not loaded, the run loads it for the
-- moment it reads the list (INSTALL SONAME, on a cluster's node for that node only: the node's
-- own sessions are the ones that hold its tables) and removes it again; a site that wants no
-- plugin loaded sets @olvenix_grants_load_plugin = 0. Without the list the run names no session:
-- it says it cannot tell, and lists every other session with a transaction open or a statement
-- running, with what it has open, for the administrator to judge.
-- A client that goes on past a refusal (--force) changes no trigger either: every table but
-- set_program_login is then out of this session's reach (LOCK TABLES), and the trigger statements
-- below fail at once.
BEGIN NOT ATOMIC
  DECLARE v_db VARCHAR(64) DEFAULT DATABASE();
  DECLARE v_cluster BOOLEAN DEFAULT EXISTS (SELECT 1 FROM information_schema.GLOBAL_VARIABLES
                                            WHERE VARIABLE_NAME = 'WSREP_ON' AND VARIABLE_VALUE = 'ON');
  DECLARE v_listed, v_loaded, v_removed, v_plugins_held BOOLEAN DEFAULT FALSE;
  DECLARE v_what, v_why, v_wait, v_unlisted TEXT;
  DECLARE v_count INT DEFAULT 0;
  IF @olvenix_held IS NOT NULL THEN
    SET v_wait = CONCAT(' and was not free within ', GREATEST(1, LEAST(COALESCE(@olvenix_grants_tries, 5), 100)),
                        ' tries of ', @@SESSION.lock_wait_timeout, ' s');
    IF NOT EXISTS (SELECT 1 FROM information_schema.plugins WHERE plugin_name = 'METADATA_LOCK_INFO')
       AND COALESCE(@olvenix_grants_load_plugin, 1) <> 0 THEN
      -- Loading and removing a plugin wait for the server's table of plugins (mysql.plugin)
      -- without heeding lock_wait_timeout, and a statement inside a compound statement takes no
      -- max_statement_time of its own: an administrator's session holding that table would hold
      -- the run for as long as it held it. So the run first asks for the same lock with a
      -- statement that waits at most its table wait (a locking read of the table, which changes
      -- nothing): held, the plugin is not loaded (or not removed), and the run goes on without
      -- the list, saying why.
      BEGIN
        DECLARE EXIT HANDLER FOR 1205 SET v_plugins_held = TRUE;
        DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN END;
        EXECUTE IMMEDIATE 'SELECT COUNT(*) INTO @olvenix_grants_plugins FROM mysql.plugin FOR UPDATE';
        IF v_cluster THEN
          EXECUTE IMMEDIATE 'SET STATEMENT wsrep_on = OFF FOR INSTALL SONAME ''metadata_lock_info''';
        ELSE
          EXECUTE IMMEDIATE 'INSTALL SONAME ''metadata_lock_info''';
        END IF;
        SET v_loaded = TRUE;
      END;
      SET @olvenix_grants_plugins = NULL;
    END IF;
    SET @olvenix_holders = NULL;
    IF EXISTS (SELECT 1 FROM information_schema.plugins
                WHERE plugin_name = 'METADATA_LOCK_INFO' AND plugin_status = 'ACTIVE') THEN
      SET v_listed = TRUE;
      -- The locks that keep the run out: on the function, any; on a table, any but a mere look at
      -- its definition (MDL_SHARED, MDL_SHARED_HIGH_PRIO: a moment's, and no hindrance to taking
      -- it). When the run waited for the guards' tables together, the tables their triggers use
      -- were asked for too (for reading or writing, which clerks' statements do not hinder); a
      -- hold there is not looked for, and the run then says it cannot tell (below).
      EXECUTE IMMEDIATE
        'SELECT JSON_ARRAYAGG(JSON_OBJECT(''id'', h.id, ''names'', h.names)) INTO @olvenix_holders
           FROM (SELECT m.THREAD_ID AS id,
                        GROUP_CONCAT(DISTINCT m.TABLE_NAME ORDER BY m.TABLE_NAME SEPARATOR '', '') AS names
                   FROM information_schema.METADATA_LOCK_INFO m
                  WHERE m.THREAD_ID <> CONNECTION_ID() AND m.TABLE_SCHEMA = ? AND FIND_IN_SET(m.TABLE_NAME, ?)
                    AND IF(? = ''function'', m.LOCK_TYPE = ''Stored function metadata lock'',
                           m.LOCK_TYPE = ''Table metadata lock''
                           AND m.LOCK_MODE NOT IN (''MDL_SHARED'', ''MDL_SHARED_HIGH_PRIO''))
                  GROUP BY m.THREAD_ID) h'
        USING v_db, @olvenix_held, @olvenix_held_kind;
    END IF;
    IF v_loaded THEN
      BEGIN
        DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN END;
        EXECUTE IMMEDIATE 'SELECT COUNT(*) INTO @olvenix_grants_plugins FROM mysql.plugin FOR UPDATE';
        IF v_cluster THEN
          EXECUTE IMMEDIATE 'SET STATEMENT wsrep_on = OFF FOR UNINSTALL SONAME ''metadata_lock_info''';
        ELSE
          EXECUTE IMMEDIATE 'UNINSTALL SONAME ''metadata_lock_info''';
        END IF;
        SET v_removed = TRUE;
      END;
      SET @olvenix_grants_plugins = NULL;
      SELECT CONCAT('The plugin metadata_lock_info was loaded to read the server''s list of metadata locks',
                    IF(v_removed, ' and removed again.',
                       ', and stays loaded (UNINSTALL SONAME ''metadata_lock_info'' removes it).')) AS olvenix_grants;
    END IF;
    SET @olvenix_holders = COALESCE(@olvenix_holders, '[]');
    IF v_listed AND JSON_LENGTH(@olvenix_holders) = 0 AND @olvenix_held_kind = 'tables' THEN
      -- None of the guards' tables is held now: what kept the run out was a table their triggers
      -- use, which the list is not searched for; the run cannot tell.
      SET v_listed = FALSE, v_unlisted = 'none of the guards'' tables is held now; a table their triggers use may be';
    END IF;
    IF NOT v_listed THEN
      -- No list: every other session that may hold it, oldest transaction first.
      SELECT JSON_ARRAYAGG(JSON_OBJECT('id', c.id) ORDER BY c.since IS NULL, c.since, c.id)
        INTO @olvenix_holders
        FROM (SELECT p.ID AS id, MIN(x.trx_started) AS since
                FROM information_schema.PROCESSLIST p
                LEFT JOIN information_schema.INNODB_TRX x ON x.trx_mysql_thread_id = p.ID
               WHERE p.ID <> CONNECTION_ID() AND p.USER NOT IN ('event_scheduler', 'system user')
                 AND (x.trx_id IS NOT NULL OR (p.COMMAND = 'Query' AND p.STATE NOT LIKE 'Waiting for%metadata lock'))
               GROUP BY p.ID) c;
      SET @olvenix_holders = COALESCE(@olvenix_holders, '[]');
    END IF;
    SET v_count = JSON_LENGTH(@olvenix_holders);
    -- Each session named, with what it has open and what it does now.
    SELECT CONCAT('Connection ', h.id, COALESCE(CONCAT(' of ', p.USER, '@', p.HOST), ''),
                  IF(v_listed, CONCAT(' holds ', h.names), ' may hold it'), ': ',
                  COALESCE(CONCAT('a transaction open ', TIMESTAMPDIFF(SECOND, x.trx_started, NOW()), ' s'),
                           'no transaction open'),
                  '; now ', CASE WHEN p.ID IS NULL THEN 'ended'
                                 WHEN p.COMMAND = 'Sleep' THEN CONCAT('idle ', p.TIME, ' s')
                                 ELSE CONCAT(COALESCE(NULLIF(p.STATE, ''), p.COMMAND), ' ', p.TIME, ' s: ',
                                             LEFT(COALESCE(p.INFO, ''), 100)) END) AS olvenix_grants
      FROM JSON_TABLE(@olvenix_holders, '$[*]' COLUMNS (n FOR ORDINALITY, id BIGINT PATH '$.id',
                                                        names TEXT PATH '$.names')) h
      LEFT JOIN information_schema.PROCESSLIST p ON p.ID = h.id
      LEFT JOIN information_schema.INNODB_TRX x ON x.trx_mysql_thread_id = h.id
     ORDER BY h.n;
    SET v_what = CASE
                   WHEN @olvenix_held_kind <> 'tables' THEN CONCAT('The ', @olvenix_held_kind, ' ', @olvenix_held)
                   WHEN v_listed THEN
                     CONCAT('The guards'' table ',
                            (SELECT GROUP_CONCAT(DISTINCT h.names SEPARATOR ', ')
                               FROM JSON_TABLE(@olvenix_holders, '$[*]' COLUMNS (names TEXT PATH '$.names')) h))
                   ELSE 'A table of the guards or one their triggers use' END;
    SET v_why = CASE
      WHEN v_listed AND v_count > 0 THEN
        CONCAT(v_what, ' is held by ',
               (SELECT GROUP_CONCAT(CONCAT('connection ', h.id, COALESCE(CONCAT(' of ', p.USER, '@', p.HOST), ''))
                                    ORDER BY h.n SEPARATOR ', ')
                  FROM JSON_TABLE(@olvenix_holders, '$[*]' COLUMNS (n FOR ORDINALITY, id BIGINT PATH '$.id')) h
                  LEFT JOIN information_schema.PROCESSLIST p ON p.ID = h.id),
               v_wait, ': let it end or end it (',
               (SELECT GROUP_CONCAT(CONCAT('KILL ', h.id) ORDER BY h.n SEPARATOR '; ')
                  FROM JSON_TABLE(@olvenix_holders, '$[*]' COLUMNS (n FOR ORDINALITY, id BIGINT PATH '$.id')) h),
               '), then apply the grants again; ', @olvenix_held_after)
      WHEN v_listed THEN
        CONCAT(v_what, ' was held', v_wait, '; the server''s list of metadata locks shows no session holding it now: ',
               'apply the grants again; ', @olvenix_held_after)
      ELSE
        CONCAT(v_what, ' is held by another session', v_wait, '. Which one this run cannot tell (',
               COALESCE(v_unlisted,
                        CONCAT('only the server''s list of metadata locks says who holds a table, and the plugin ',
                               'metadata_lock_info ',
                               IF(COALESCE(@olvenix_grants_load_plugin, 1) <> 0,
                                  IF(v_plugins_held,
                                     CONCAT('could not be loaded: mysql.plugin was held for ',
                                            @@SESSION.lock_wait_timeout, ' s'),
                                     'could not be loaded'),
                                  'was not to be loaded'))),
               '). ',
               IF(v_count = 0, 'No other session has a transaction open or a statement running now',
                  CONCAT('The ', v_count, ' other sessions with a transaction open or a statement running ',
                         'are listed above')),
               '; let the one that holds it end, then apply the grants again; ', @olvenix_held_after)
    END;
  END IF;
  IF NOT COALESCE(@olvenix_guards_taken, FALSE) THEN
    BEGIN
      DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN END;
      EXECUTE IMMEDIATE 'LOCK TABLES set_program_login READ';
    END;
  END IF;
  IF v_why IS NOT NULL THEN
    SET v_why = LEFT(v_why, 500);
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = v_why;
  END IF;
END //
DELIMITER ;

-- The triggers hold, for the program's login, what may change; the server's own routines run for
-- it are bound too (they run in its session); an administrator's session and the peers' logins
-- are not. Each asks first whether the change is one the program makes, and only then whose
-- session it is. A change is refused unless it is plainly allowed: a NULL new value never passes
-- (a session without strict mode would store the column's 0). Nothing the session sets moves
-- what they decide on: "today" is the server's (olvenix_today(), never the session's SET
-- timestamp or time_zone), and the other rows a guard reads are read with locks (LOCK IN SHARE
-- MODE): a change another session has not committed is waited for, whatever isolation level this
-- session chose, and the guard decides on what stands committed then.
DELIMITER //
-- What this login may change on a posted leg (see the head of this file).
CREATE OR REPLACE TRIGGER data_tabungan_trans_status BEFORE UPDATE ON data_tabungan_trans FOR EACH ROW
BEGIN
  IF (NEW.trans_status <=> OLD.trans_status
      OR (OLD.trans_status = 0 AND NEW.trans_status IN (1, 9))
      OR (OLD.trans_status = 1 AND NEW.trans_status = 9)) IS NOT TRUE
     AND olvenix_bound() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Status transaksi tidak dapat diubah';
  END IF;
  IF ((NEW.trans_jumlah_masuk <=> OLD.trans_jumlah_masuk AND NEW.trans_jumlah_keluar <=> OLD.trans_jumlah_keluar)
      OR (OLD.trans_status <> 9 AND NEW.trans_status <=> OLD.trans_status
          AND ((OLD.trans_kode = '14' AND NEW.trans_jumlah_masuk <=> OLD.trans_jumlah_masuk
                AND NEW.trans_jumlah_keluar > 0)
               OR (OLD.trans_kode = '15' AND NEW.trans_jumlah_keluar <=> OLD.trans_jumlah_keluar
                   AND NEW.trans_jumlah_masuk > 0)))) IS NOT TRUE
     AND olvenix_bound() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Jumlah transaksi tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER data_tagihan_trans_status BEFORE UPDATE ON data_tagihan_trans FOR EACH ROW
BEGIN
  IF (NEW.trans_status <=> OLD.trans_status
      OR (OLD.trans_status = 0 AND NEW.trans_status IN (1, 9))
      OR (OLD.trans_status = 1 AND NEW.trans_status = 9)) IS NOT TRUE
     AND olvenix_bound() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Status transaksi tidak dapat diubah';
  END IF;
END //
-- The register bills' payments: a payment is cancelled, never revived.
CREATE OR REPLACE TRIGGER data_tagihan_bayar_status BEFORE UPDATE ON data_tagihan_bayar FOR EACH ROW
BEGIN
  IF (NEW.bayar_status <=> OLD.bayar_status
      OR (OLD.bayar_status = 0 AND NEW.bayar_status IN (1, 9))
      OR (OLD.bayar_status = 1 AND NEW.bayar_status = 9)) IS NOT TRUE
     AND olvenix_bound() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Status pembayaran tagihan tidak dapat diubah';
  END IF;
END //
-- The import's placement rows: voided with their payment, never revived.
CREATE OR REPLACE TRIGGER data_aba_trans_status BEFORE UPDATE ON data_aba_trans FOR EACH ROW
BEGIN
  IF (NEW.trans_status <=> OLD.trans_status OR (OLD.trans_status IN (0, 1) AND NEW.trans_status = 9)) IS NOT TRUE
     AND olvenix_bound() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Status penempatan tidak dapat diubah';
  END IF;
END //
-- The bank's payments: the program only asks the connector to post one (again), as the
-- history's "Re-Post" asks it (VaHistoryService::repost): never one the connector withdrew or
-- found not valid (3), one of another day, one whose posting stands, nor one the workbook
-- import posted.
CREATE OR REPLACE TRIGGER va_callback_status BEFORE UPDATE ON va_callback FOR EACH ROW
BEGIN
  IF NOT (NEW.callback_status <=> OLD.callback_status)
     AND olvenix_bound()
     AND (NEW.callback_status = 0 AND OLD.callback_status >= 0
          AND OLD.callback_status <> 3
          AND OLD.callback_tanggal <=> olvenix_today()
          AND NOT EXISTS (SELECT 1 FROM data_tabungan_trans t WHERE OLD.callback_transid <> ''
                          AND t.trans_id = OLD.callback_transid AND t.trans_status <> 9
                          LOCK IN SHARE MODE)
          AND VaImportHolds(OLD.callback_id, OLD.callback_va, OLD.callback_time, OLD.callback_ammount) <= 0)
         IS NOT TRUE THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Status callback tidak dapat diubah';
  END IF;
END //
-- Scholarship recipients: a row is posted or deleted once; a posted or deleted row keeps its
-- period, account and amounts, and a paid one (posted, or its chain still counting) stays. A
-- posted row is closed (9) once the last counted leg of its chain is cancelled.
CREATE OR REPLACE TRIGGER data_trans_beasiswa_status BEFORE UPDATE ON data_trans_beasiswa FOR EACH ROW
BEGIN
  IF (NEW.beasiswa_status <=> OLD.beasiswa_status
      OR (OLD.beasiswa_status = 0 AND NEW.beasiswa_status IN (1, 9))
      OR (OLD.beasiswa_status = 1 AND NEW.beasiswa_status = 9
          AND NOT EXISTS (SELECT 1 FROM data_tabungan_trans t
                          WHERE t.trans_kuitansi = CONCAT('BEASISWA-', OLD.beasiswa_id)
                            AND t.trans_status IN (0, 1)
                          LOCK IN SHARE MODE))) IS NOT TRUE
     AND olvenix_bound() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Status beasiswa tidak dapat diubah';
  END IF;
  IF (OLD.beasiswa_status = 0
      OR (NEW.beasiswa_periode <=> OLD.beasiswa_periode AND NEW.beasiswa_rekening <=> OLD.beasiswa_rekening
          AND NEW.beasiswa_rek_sumber <=> OLD.beasiswa_rek_sumber
          AND NEW.beasiswa_rek_sekolah <=> OLD.beasiswa_rek_sekolah
          AND NEW.beasiswa_rek_makan <=> OLD.beasiswa_rek_makan
          AND NEW.beasiswa_rek_cashout <=> OLD.beasiswa_rek_cashout
          AND NEW.beasiswa_bayar_sumber <=> OLD.beasiswa_bayar_sumber
          AND NEW.beasiswa_bayar_sekolah <=> OLD.beasiswa_bayar_sekolah
          AND NEW.beasiswa_bayar_makan <=> OLD.beasiswa_bayar_makan
          AND NEW.beasiswa_bayar_cashout <=> OLD.beasiswa_bayar_cashout)) IS NOT TRUE
     AND olvenix_bound() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Data beasiswa yang sudah divalidasi tidak dapat diubah';
  END IF;
END //
CREATE OR REPLACE TRIGGER data_trans_beasiswa_hapus BEFORE DELETE ON data_trans_beasiswa FOR EACH ROW
BEGIN
  IF olvenix_bound()
     AND (OLD.beasiswa_status = 1
          OR EXISTS (SELECT 1 FROM data_tabungan_trans t WHERE t.trans_kuitansi = CONCAT('BEASISWA-', OLD.beasiswa_id)
                     AND t.trans_status IN (0, 1) LOCK IN SHARE MODE)) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Data beasiswa yang sudah divalidasi tidak dapat dihapus';
  END IF;
END //
-- A new recipient is unposted: only the run marks a row posted, with its chain.
CREATE OR REPLACE TRIGGER data_trans_beasiswa_baru BEFORE INSERT ON data_trans_beasiswa FOR EACH ROW
BEGIN
  IF (NEW.beasiswa_status <=> 0) IS NOT TRUE
     AND olvenix_bound() THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Data beasiswa baru harus berstatus 0';
  END IF;
END //
DELIMITER ;

-- The triggers are in place: the tables go back to the clerks.
UNLOCK TABLES;

-- Earlier versions named the program's login through a function; set_program_login's first row
-- names it now, and no code of the server asks the function any more. A run that finds it in use
-- leaves it for the next.
DELIMITER //
BEGIN NOT ATOMIC
  DECLARE CONTINUE HANDLER FOR 1205, 1213 BEGIN END;
  IF COALESCE(@olvenix_guards_taken, FALSE) THEN
    EXECUTE IMMEDIATE 'DROP FUNCTION IF EXISTS olvenix_program_login';
  END IF;
END //
DELIMITER ;

-- The run is over: the next may start; the session waits as before.
SET SESSION lock_wait_timeout = CAST(COALESCE(@olvenix_grants_saved_wait, @@SESSION.lock_wait_timeout) AS UNSIGNED);
DO RELEASE_LOCK('olvenix_grants');
