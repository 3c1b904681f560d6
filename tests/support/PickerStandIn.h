#pragma once
// A picker opened by the screen under test that hands back one row at once, as if the clerk
// had taken it.

#include <QString>
#include <QStringList>

#include "core/main/ScreenArgs.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/PickerDialog.h"

// `form` opens as a picker that hands back `row`; `mode` receives the mode it was opened in.
// Every modal form of the test runs this way from now on.
inline void pickerHandsBack(const QString& form, const QStringList& row, QString* mode) {
  ScreenRegistry::instance().addModal(form,
                                      ScreenRegistry::Factory([mode](QWidget* p, const ScreenArgs& a) -> QDialog* {
                                        *mode = a.view;
                                        return new PickerDialog(p);
                                      }));
  ScreenRegistry::instance().setModalRunner([row](QDialog* d) { static_cast<PickerDialog*>(d)->take(row); });
}
