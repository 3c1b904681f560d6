/*
 * Replaces a list's rows with lazily built ones, then makes row 0 current if any.
 */
#include "core/ui/ListFill.h"

#include "core/ui/ListView.h"

namespace ListFill {

void show(ListView* list, Rows rows) {
  list->setLazyRows(rows.count, std::move(rows.row));
  if (list->rowCount() > 0) list->setCurrentRow(0);
}

}  // namespace ListFill
