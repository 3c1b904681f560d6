#pragma once
// What a screen's service returns: done, a refusal of the input (a warning and the control to
// focus), a row that is no longer there, or a failed statement (the server's message).

#include <QString>

struct ServiceOutcome {
  enum Kind { Done, Refused, NotFound, ServerError };
  Kind kind = Done;
  QString message;  // the warning of a refusal, or the server's text
  QString focus;    // objectName of the control to focus after a refusal ("" = none)

  bool ok() const { return kind == Done; }
  static ServiceOutcome refuse(const QString& text, const QString& focusOn = {}) { return {Refused, text, focusOn}; }
  static ServiceOutcome serverError(const QString& text) { return {ServerError, text, {}}; }
  static ServiceOutcome notFound() { return {NotFound, QStringLiteral("Data tidak ditemukan!"), {}}; }
};
