-- Demo print template: a passbook page of 15 + 15 lines at a 5 mm pitch, the cover lines 7 mm
-- apart. Offices calibrate these to their own stationery in the template editor.
INSERT IGNORE INTO set_template (template_jenis, template_nama, template_nilai) VALUES
  ('Tabungan', 'CoverUkuran', '9'), ('Tabungan', 'CoverSpasi', '400'), ('Tabungan', 'CoverMarginAtas', '1440'),
  ('Tabungan', 'CoverMarginKiri', '1134'),
  ('Tabungan', 'MutasiUkuran', '8'), ('Tabungan', 'MutasiMarginNomor', '284'), ('Tabungan', 'MutasiTanggal', '709'),
  ('Tabungan', 'MutasiKode', '1985'), ('Tabungan', 'MutasiDebet', '2410'), ('Tabungan', 'MutasiKredit', '3686'),
  ('Tabungan', 'MutasiSaldo', '4961'), ('Tabungan', 'MutasiTeller', '6520'),
  ('Tabungan', 'MutasiJumlahBarisAtas', '15'), ('Tabungan', 'MutasiJumlahBarisBawah', '15'),
  ('Tabungan', 'MutasiMarginAtas', '851'), ('Tabungan', 'MutasiMarginBawah', '567'),
  ('Tabungan', 'MutasiSpasiTengah', '1134'), ('Tabungan', 'MutasiSpasiBaris', '284'),
  ('Tabungan', 'ValidasiUkuran', '8'), ('Tabungan', 'ValidasiMarginAtas', '567'),
  ('Tabungan', 'ValidasiMarginKiri', '567');
