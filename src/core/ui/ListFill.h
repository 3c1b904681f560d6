#pragma once
// Filling a list from loaded rows: every row replaced, the first one current.

#include "core/Rows.h"

class ListView;

namespace ListFill {
void show(ListView* list, Rows rows);
}  // namespace ListFill
