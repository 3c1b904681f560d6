-- Menu caption of a key: the catalogue label, the key itself when the catalogue has none.
CREATE OR REPLACE FUNCTION GetMenuLabel(p_kode VARCHAR(22)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE((SELECT menu_label FROM data_menu_master WHERE menu_kode = p_kode LIMIT 1), p_kode);
