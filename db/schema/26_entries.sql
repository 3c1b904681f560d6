-- The entries' keys: every entry a clerk posts (a deposit, a payment, a run's chunk, a customer's
-- record) carries a key its window drew at random and keeps until it knows the outcome. The key is
-- written here in the posting's own transaction, with what the entry stands under, so that when the
-- answer to the commit is lost, a fresh connection can tell whether it stands, and a second press of
-- the same entry meets the first at the primary key instead of posting again. A look-up that finds
-- no row writes the key itself with an empty result: a posting still on its way then cannot stand
-- after the look-up said "not there". The login holds no right on the table: it writes, reads and
-- closes a key only through the routines of db/routines/26_entries.sql, one exact key at a time;
-- the server's upkeep (olvenix_kerja_bersih, olvenix_entri_bersih) removes keys older than 30 days.
CREATE TABLE IF NOT EXISTS set_entri (
  entri_kunci  VARCHAR(48)  COLLATE utf8mb4_bin NOT NULL PRIMARY KEY,
  entri_jenis  VARCHAR(30)  NOT NULL DEFAULT '',
  entri_hasil  VARCHAR(500) NULL,
  entri_waktu  DATETIME     NOT NULL DEFAULT CURRENT_TIMESTAMP,
  KEY set_entri_waktu (entri_waktu)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
