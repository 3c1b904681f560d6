#pragma once
// Records every message box and answers questions from a script.

#include <QList>
#include <QString>
#include <deque>
#include <functional>

#include "core/ui/Messages.h"

class MessageScript {
public:
  MessageScript();                                    // installs itself as the Messages handler
  ~MessageScript();                                   // removes it
  void answer(bool yes) { answers_.push_back(yes); }  // next question's answer (default: yes)
  const QList<MessageRecord>& all() const { return records_; }
  QStringList texts() const;
  QString last() const { return records_.isEmpty() ? QString() : records_.last().text; }
  MsgIcon lastIcon() const { return records_.isEmpty() ? MsgIcon::None : records_.last().icon; }
  int count() const { return records_.size(); }
  void clear() { records_.clear(); }
  // Runs before each box is answered (what happens while the box is shown).
  void onShow(std::function<void(const MessageRecord&)> f) { onShow_ = std::move(f); }

private:
  QList<MessageRecord> records_;
  std::deque<bool> answers_;
  std::function<void(const MessageRecord&)> onShow_;
};
