-- Administration lookups.

DELIMITER //

-- Number of menu entries granted to an access group.
CREATE OR REPLACE FUNCTION GetGroupJumlah(p_group VARCHAR(255)) RETURNS INT
  READS SQL DATA
  RETURN (SELECT COUNT(*) FROM kode_menu WHERE menu_group = p_group AND menu_set = 1)//

-- Name of a chart-of-accounts code; empty for an unknown code.
CREATE OR REPLACE FUNCTION GetPerkNama(p_kode VARCHAR(255)) RETURNS VARCHAR(100)
  READS SQL DATA
  RETURN COALESCE((SELECT perk_nama FROM kode_perkiraan WHERE perk_kode = p_kode LIMIT 1), '')//

DELIMITER ;
