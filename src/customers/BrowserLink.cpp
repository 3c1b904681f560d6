/*
 * Reaches the open master-data browser through frmData::instance(); with no browser or list, both
 * calls do nothing or answer empty.
 */
#include "customers/BrowserLink.h"

#include "browser/frmData.h"
#include "core/ui/ListView.h"

namespace BrowserLink {

QString selectedKey() {
  frmData* b = frmData::instance();
  if (!b || !b->ListView1) return {};
  const int row = b->ListView1->currentRow();
  return row < 0 ? QString() : b->ListView1->cell(row, 1);
}

void reloadCustomers() {
  if (frmData* b = frmData::instance()) b->DataNasabah();
}

}  // namespace BrowserLink
