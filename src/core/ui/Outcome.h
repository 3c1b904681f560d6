#pragma once
// Shows a service's outcome on its form.

#include "core/ServiceOutcome.h"

class QWidget;

// A refusal: its warning, then the focus to its control; a missing row: "Data tidak ditemukan!";
// a failed statement: the database error. Returns whether the service succeeded.
bool showOutcome(const ServiceOutcome& r, QWidget* form);

// The end of a run told in one box: `end` (Done: its text as information) and, when the list the
// window read again after the run could not be read (`listAgain`), that word in the same box.
void showRunEnd(ServiceOutcome end, const ServiceOutcome& listAgain, QWidget* form);
