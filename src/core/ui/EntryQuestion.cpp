/*
 * Gives PostingEntry its stood-again question: a Messages Yes/No box with No as default.
 */
#include "core/ui/EntryQuestion.h"

#include "core/db/PostingEntry.h"
#include "core/ui/Messages.h"

void EntryQuestion::install() {
  PostingEntry::setStoodAgainQuestion([](const QString& text) {
    return Messages::question(text, MsgButtons::YesNoDefaultNo);
  });
}
