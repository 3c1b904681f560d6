/*
 * Applies two banded row colours to a list, each converted from &H00BBGGRR through colorFromBgr;
 * the window argument is ignored.
 */
#include "core/ui/ListColours.h"

#include "core/ui/ListView.h"
#include "core/ui/PanelText.h"

void WarnaBarisListview(QWidget* /*window*/, ListView* list, quint32 colour1Bgr, quint32 colour2Bgr) {
  if (!list || list->columns().isEmpty() || list->rowCount() < 1) return;
  list->setBands(colorFromBgr(colour1Bgr), colorFromBgr(colour2Bgr));
}
