#pragma once
// Shows a service's outcome on its form.

#include "core/ServiceOutcome.h"

class QWidget;

// A refusal: its warning, then the focus to its control; a missing row: "Data tidak ditemukan!";
// a failed statement: the database error. Returns whether the service succeeded.
bool showOutcome(const ServiceOutcome& r, QWidget* form);
