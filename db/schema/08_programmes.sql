-- Student programmes: school periods and classes (configuration rows; no screen writes them).

CREATE TABLE IF NOT EXISTS set_periode (
  periode_id     INT         NOT NULL PRIMARY KEY,
  periode_tahun  VARCHAR(20) NOT NULL DEFAULT ''
) ENGINE=InnoDB;

-- Class names look like "P-7A" / "I-7A": characters 3 on are the class shared by both units.
CREATE TABLE IF NOT EXISTS set_kelas (
  kelas_nama  VARCHAR(50) NOT NULL PRIMARY KEY,
  kelas_urut  INT         NOT NULL DEFAULT 0,
  KEY ix_kelas_urut (kelas_urut)
) ENGINE=InnoDB;
