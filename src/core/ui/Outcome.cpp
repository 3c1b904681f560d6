#include "core/ui/Outcome.h"

#include <QWidget>

#include "core/ui/Messages.h"

bool showOutcome(const ServiceOutcome& r, QWidget* form) {
  switch (r.kind) {
    case ServiceOutcome::Done:
      return true;
    case ServiceOutcome::Refused:
    case ServiceOutcome::NotFound:
      Messages::warning(r.message, form);
      if (!r.focus.isEmpty() && form)
        if (auto* w = form->findChild<QWidget*>(r.focus)) w->setFocus();
      return false;
    case ServiceOutcome::ServerError:
      Messages::dbError(r.message, form);
      return false;
    case ServiceOutcome::Declined:
      return false;  // the clerk said so in the question; nothing posted
    case ServiceOutcome::NotKnown:
      // the program's own words: not known yet, where to see it, pressing again posts nothing twice
      Messages::warning(r.message, form);
      return false;
  }
  return false;
}

void showRunEnd(ServiceOutcome end, const ServiceOutcome& listAgain, QWidget* form) {
  if (!listAgain.ok()) {
    end.message += QStringLiteral("\n\n") + listAgain.message;
    if (end.ok()) end.kind = ServiceOutcome::Refused;
  }
  if (end.ok())
    Messages::information(end.message, form);
  else
    showOutcome(end, form);
}
