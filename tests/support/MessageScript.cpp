/*
 * Records each message shown while the script lives, runs the onShow hook, then answers with the
 * next queued answer.
 */
#include "support/MessageScript.h"

MessageScript::MessageScript() {
  Messages::setHandler([this](const MessageRecord& r) {
    records_.append(r);
    if (onShow_) onShow_(r);
    // An empty script answers yes.
    if (answers_.empty()) return true;
    bool a = answers_.front();
    answers_.pop_front();
    return a;
  });
}

MessageScript::~MessageScript() { Messages::clearHandler(); }

QStringList MessageScript::texts() const {
  QStringList out;
  for (const auto& r : records_) out << r.text;
  return out;
}
