#pragma once
// Small lookups of the screens: the chart-of-accounts name of a code, the query tools' hook.
// The code lists of the pickers are core/KodeKode.h.

#include <QString>
#include <QVariant>

class QLineEdit;
class QWidget;

// Shows in the name box the `perk_nama` of the chart-of-accounts code in the code box; the name box
// stays empty when the code is not in `kode_perkiraan`. Returns false when the lookup failed (it
// is logged; the name box then stays empty).
bool TampilNamaPerkiraan(QLineEdit* codeBox, QLineEdit* nameBox);

// Hook the query tools call after running SQL (kind "1" statements, "2" a procedure). Keeps nothing.
QVariant CatatQuery(const QString& kind, QWidget* queryBox, const QString& servers);
