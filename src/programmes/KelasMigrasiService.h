#pragma once
// Class migration: the class of each student per period (data_kelas); students move one at a time
// from their class of one period into a class of a later period.

#include <QString>
#include <vector>

#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;

namespace KelasMigrasi {

struct Student {
  QString cif;      // customer number
  QString stambuk;  // registration number
  QString nama;     // full name ("" when the customer is unknown)
};

// The students of a class in a period, in the table's order.
Result<std::vector<Student>> students(DbConnection& conn, const QString& kelas, const QString& periode);

// The checks of a move, in order: both periods chosen, the old period before the new one, a new
// class chosen.
ServiceOutcome checkMove(const QString& periodeAwal, const QString& periodeAkhir, const QString& kelasAkhir);
// Checks, then puts the student into the class of the new period, replacing the student's rows of
// that period, in one transaction.
ServiceOutcome move(DbConnection& conn, const Student& s, const QString& periodeAwal, const QString& periodeAkhir,
                    const QString& kelasAkhir);
// Takes the student out of the period.
ServiceOutcome remove(DbConnection& conn, const QString& cif, const QString& periode);

}  // namespace KelasMigrasi
