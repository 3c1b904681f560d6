-- Administration lookups.

DELIMITER //

-- Number of menu entries granted to an access group.
CREATE OR REPLACE FUNCTION GetGroupJumlah(p_group VARCHAR(255)) RETURNS INT
  READS SQL DATA
  RETURN (SELECT COUNT(*) FROM kode_menu WHERE menu_group = p_group AND menu_set = 1)//

DELIMITER ;
