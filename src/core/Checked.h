#pragma once
// What one check-and-clean step gives: the cleaned value, ready to write, or the refusal of the
// input (its message and the control to focus) with no value.

#include <optional>

#include "core/ServiceOutcome.h"

template <class T>
struct Checked {
  ServiceOutcome outcome;  // Done when `value` holds the cleaned value
  std::optional<T> value;

  bool ok() const { return outcome.ok(); }
  static Checked refuse(ServiceOutcome refusal) { return {std::move(refusal), std::nullopt}; }
  static Checked done(T cleaned) { return {ServiceOutcome{}, std::move(cleaned)}; }
};
