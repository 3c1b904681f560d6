/*
 * Maps each menu key to what choosing it does: open a modal form, open a browser on a view code,
 * open a child window, exit, or recompute balances. The table is built once, on the first call, as
 * a function-local static. Both lookups read that same table. A key the table lacks has no
 * command.
 */
#include "core/main/MenuDispatch.h"

#include <QHash>

namespace {

// C++ runs a function-local static's initialisation once, on the first call, and guards it across
// threads, so every caller shares one table.
const QHash<QString, MenuCommand>& commandTable() {
  using K = MenuCommand;
  // For Modal and Child the target is a form name. For Browser it is a view code, such as "04" or
  // "TabunganMaster". Exit and RecomputeBalances carry an empty target.
  static const QHash<QString, MenuCommand> table = {
      {"mn0101", {K::Modal, "frmGantiPassword"}},
      {"mn0111", {K::Modal, "frmRefresh"}},
      {"mn0112", {K::Modal, "frmBackDate"}},
      {"mn0121", {K::Exit, {}}},
      {"mn0202", {K::Modal, "frmSetupPerkiraan"}},
      {"mn0203", {K::Modal, "frmSetupMenu"}},
      {"mn020101", {K::Browser, "04"}},
      {"mn020102", {K::Browser, "07"}},
      {"mn020121", {K::Browser, "PenggunaMobile"}},
      {"mn020401", {K::Modal, "frmSetupLembaga"}},
      {"mn020402", {K::Browser, "Kantor"}},
      {"mn020501", {K::Modal, "frmSetupApp"}},
      {"mn020503", {K::Modal, "frmSetupKomponen"}},
      {"mn020505", {K::Modal, "frmSetupChannel"}},
      {"mn020601", {K::Modal, "frmTemplateTabungan"}},
      {"mn020603", {K::Modal, "frmTemplateKredit"}},
      {"mn020701", {K::Modal, "frmMigrasiTabungan"}},
      {"mn021101", {K::Browser, "LogLogin"}},
      {"mn021103", {K::Browser, "03"}},
      {"mn021104", {K::Browser, "LogLoginMobile"}},
      {"mn021201", {K::RecomputeBalances, {}}},
      {"mn0301", {K::Browser, "06"}},
      {"mn030101", {K::Modal, "frmAfiliasiKolektor"}},
      {"mn0302", {K::Browser, "08"}},
      {"mn030201", {K::Browser, "TabunganProduk"}},
      {"mn030202", {K::Modal, "frmTabMandiri"}},
      {"mn030204", {K::Modal, "frmSetupDaftarUlang"}},
      {"mn0303", {K::Browser, "09"}},
      {"mn030401", {K::Modal, "frmProsesTabBunga"}},
      {"mn0311", {K::Modal, "frmQuery"}},
      {"mn031101", {K::Browser, "NasabahMaster"}},
      {"mn031102", {K::Modal, "frmNasabahProfil"}},
      {"mn031103", {K::Modal, "frmKelasMigrasi"}},
      {"mn031201", {K::Browser, "TabunganMaster"}},
      {"mn031202", {K::Modal, "frmTabBukuCetak"}},
      {"mn031203", {K::Modal, "frmTabKartu"}},
      {"mn031204", {K::Modal, "frmTabMonitor"}},
      {"mn031211", {K::Modal, "frmTabMadamat"}},
      {"mn031212", {K::Modal, "frmSppRekap"}},
      {"mn031213", {K::Modal, "frmTabTransHarian"}},
      {"mn031221", {K::Modal, "frmTagihan"}},
      {"mn031301", {K::Browser, "VA"}},
      {"mn031302", {K::Modal, "frmVaKolektif"}},
      {"mn031303", {K::Modal, "frmVaHistory"}},
      {"mn031305", {K::Modal, "frmVaTarik"}},
      {"mn031401", {K::Browser, "KreditMaster"}},
      {"mn031501", {K::Browser, "AbaMaster"}},
      {"mn032101", {K::Modal, "frmTabTrans"}},
      {"mn032102", {K::Modal, "frmTabImportVA"}},
      {"mn032103", {K::Modal, "frmTabTransKolektif"}},
      {"mn032104", {K::Modal, "frmTabTransDU"}},
      {"mn032105", {K::Modal, "frmTabTransTopup"}},
      {"mn032106", {K::Modal, "frmTabTransBeasiswa"}},
      {"mn032107", {K::Modal, "frmSppAuto"}},
      {"mn032108", {K::Modal, "frmTagihanTrans"}},
      {"mn032111", {K::Child, "frmTabTransBrowse"}},
      {"mn032112", {K::Child, "frmTabTransBrowseVA"}},
      {"mn0322", {K::Modal, "frmQorReport"}},
      {"mn033201", {K::Modal, "frmTabLapRinci"}},
      {"mn033202", {K::Modal, "frmTabLapRekap"}},
      {"mn033203", {K::Modal, "frmTabLapNominatif"}},
      {"mn033204", {K::Modal, "frmTabLapKhusus"}},
      {"mn0601", {K::Modal, "frmAbout"}},
  };
  return table;
}

}  // namespace

// QHash::value returns a default-constructed MenuCommand for a missing key: kind None and an empty
// target. For example, "mn030205" gives None.
MenuCommand menuCommand(const QString& key) { return commandTable().value(key); }

QStringList menuKeys() {
  // QHash gives its keys in no set order, so they are sorted here. A plain string sort puts a
  // parent before its children and a child before the next parent: "mn0301" comes before
  // "mn030101", and "mn020101" before "mn0202".
  QStringList keys = commandTable().keys();
  keys.sort();
  return keys;
}
