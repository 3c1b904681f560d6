#pragma once
// What a screen's service returns: done, a refusal of the input (a warning and the control to
// focus), a row that is no longer there, a failed statement (the server's message), or a posting
// whose outcome is not known yet (its commit's answer was lost and no look-up could tell: the
// message says so and where to see it; the entry's key stays, so pressing again posts nothing twice).

#include <QString>

struct ServiceOutcome {
  // Declined: the clerk answered that the same figures as an entry told "it stood" today are no new
  // entry (PostingEntry::enter): nothing was posted, and there is nothing more to say.
  enum Kind { Done, Refused, NotFound, ServerError, NotKnown, Declined };
  Kind kind = Done;
  QString message;  // the warning of a refusal, or the server's text
  QString focus;    // objectName of the control to focus after a refusal ("" = none)
  // Done: the entry stood already, posted by an earlier press or run whose answer was lost; `message`
  // is what it stands under (PostingEntry), and nothing was posted now.
  bool earlier = false;

  bool ok() const { return kind == Done; }
  static ServiceOutcome refuse(const QString& text, const QString& focusOn = {}) { return {Refused, text, focusOn}; }
  static ServiceOutcome serverError(const QString& text) { return {ServerError, text, {}}; }
  static ServiceOutcome notFound() { return {NotFound, QStringLiteral("Data tidak ditemukan!"), {}}; }
  static ServiceOutcome notKnown(const QString& text) { return {NotKnown, text, {}}; }
  static ServiceOutcome declined() { return {Declined, {}, {}}; }
};
