-- The entries' keys: every entry a clerk posts (a deposit, a payment, a run's chunk, a customer's
-- record) carries a key its window drew at random and keeps until it knows the outcome. The key is
-- written here in the posting's own transaction, with what the entry stands under, so that when the
-- answer to the commit is lost, a fresh connection can tell whether it stands, and a second press of
-- the same entry meets the first at the primary key instead of posting again. A look-up that finds
-- no row writes the key itself with an empty result: a posting still on its way then cannot stand
-- after the look-up said "not there". The login holds no right on the table: it writes, reads and
-- closes a key only through the routines of db/routines/26_entries.sql, one exact key at a time;
-- the server's upkeep (olvenix_kerja_bersih, olvenix_entri_bersih) removes keys older than 400 days.
CREATE TABLE IF NOT EXISTS set_entri (
  entri_kunci  VARCHAR(48)  COLLATE utf8mb4_bin NOT NULL PRIMARY KEY,
  entri_jenis  VARCHAR(30)  NOT NULL DEFAULT '',
  entri_hasil  VARCHAR(500) NULL,
  entri_waktu  DATETIME     NOT NULL DEFAULT CURRENT_TIMESTAMP,
  KEY set_entri_waktu (entri_waktu)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The database's identity: one row, made once when the database is first loaded (a UUID drawn by
-- the server) and never changed by applying db/ again. It replicates as a row, so every node of a
-- cluster and every route to the database (a socket, a host and port, another node) give the same
-- value. Each workstation keeps a clerk's entries not known yet under it (EntryBook), not under the
-- route it happened to take. The login holds no right on the table: it reads the identity only
-- through olvenix_identitas (db/routines/26_entries.sql). A copy of the database restored for
-- another use (training, a test) is given an identity of its own by its administrator:
--   UPDATE set_identitas SET identitas_kode = UUID();
CREATE TABLE IF NOT EXISTS set_identitas (
  identitas_no    TINYINT  NOT NULL PRIMARY KEY,
  identitas_kode  CHAR(36) NOT NULL,
  CONSTRAINT set_identitas_satu CHECK (identitas_no = 1)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
INSERT IGNORE INTO set_identitas (identitas_no, identitas_kode) VALUES (1, UUID());
