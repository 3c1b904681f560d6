#include "core/ui/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "core/db/DbRetry.h"
#include "core/ui/WindowHold.h"
#include "core/ui/WindowKeys.h"

namespace {
Messages::Handler g_handler;

// The windows a box stands over, nearest first: its owner's window and the windows that one sits in.
QList<QPointer<QWidget>> windowsBeneath(QWidget* owner) {
  QList<QPointer<QWidget>> out;
  for (QWidget* w = owner ? owner->window() : nullptr; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
    out.append(w);
  return out;
}

// After a box the keyboard is back in the window beneath it: the box's own window while it stands,
// else (it went after its box: a window that said what it keeps as it closed) the one it stood over.
// Not every platform gives the keyboard back to any window when a box goes.
void keyboardBack(const QList<QPointer<QWidget>>& beneath) {
  if (QApplication::focusWidget()) return;
  for (const QPointer<QWidget>& w : beneath) {
    if (!w || !w->isVisible()) continue;
    if (!w->isActiveWindow()) {
      w->activateWindow();
    } else {
      QWidget* f = w->focusWidget();
      (f && f->isVisible() && f->isEnabled() ? f : w.data())->setFocus(Qt::ActiveWindowFocusReason);
    }
    return;
  }
}
}  // namespace

QString Messages::appTitle() { return QStringLiteral("OLVENIX"); }

QString Messages::displayText(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

void Messages::setHandler(Handler h) { g_handler = std::move(h); }
void Messages::clearHandler() { g_handler = nullptr; }

bool Messages::show(MessageRecord rec, QWidget* parent) {
  if (rec.title.isNull()) rec.title = appTitle();
  if (g_handler) return g_handler(rec);
  WindowKeys::pressButtonsOnEnter();  // a held key never answers the box
  QWidget* owner = parent ? parent : QApplication::activeWindow();
  // A box with no window beneath it (no parent given and none active: an export's last word
  // after its picker closed, the sign-in's start-up warning) is shown on its own.
  const bool owned = owner != nullptr;
  // The box's window, and every window it sits in, stays while the box is open: a close beneath
  // the box waits until the call that opened the box has returned to the event loop, so that call
  // never goes on over a deleted window. A window already on its way shows no more boxes.
  WindowHold hold(owner);
  if (owned && hold.closing()) return false;
  // The box lives on the heap: a window deleted outright beneath it takes the box with it, and
  // the box is not deleted again.
  QPointer<QMessageBox> guard = new QMessageBox(owner);
  QMessageBox& box = *guard;
  box.setWindowTitle(rec.title);
  box.setText(displayText(rec.text));
  switch (rec.icon) {
    case MsgIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MsgIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MsgIcon::Warning:
    case MsgIcon::Exclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case MsgIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case MsgIcon::Critical:
      box.setIcon(QMessageBox::Critical);
      break;
  }
  switch (rec.buttons) {
    case MsgButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MsgButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      break;
    case MsgButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case MsgButtons::YesNoDefaultNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.button(QMessageBox::Yes)->setText(QStringLiteral("Ya"));
      box.button(QMessageBox::No)->setText(QStringLiteral("Tidak"));
      box.setDefaultButton(QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
      break;
  }
  const QList<QPointer<QWidget>> beneath = windowsBeneath(owner);
  const int r = box.exec();
  delete guard.data();
  keyboardBack(beneath);
  // and once the call that opened the box has gone on: a window that closes after its box has gone
  QTimer::singleShot(0, qApp, [beneath] { keyboardBack(beneath); });
  // An answer given to a box whose window went beneath it is no answer: the window's call stops.
  if (owned && hold.closing()) return false;
  return r == QMessageBox::Ok || r == QMessageBox::Yes;
}

void Messages::information(const QString& t, QWidget* p) { show({MsgIcon::Information, MsgButtons::Ok, {}, t}, p); }
void Messages::warning(const QString& t, QWidget* p) { show({MsgIcon::Warning, MsgButtons::Ok, {}, t}, p); }
void Messages::exclamation(const QString& t, QWidget* p) { show({MsgIcon::Exclamation, MsgButtons::Ok, {}, t}, p); }
void Messages::critical(const QString& t, QWidget* p, const QString& title) {
  show({MsgIcon::Critical, MsgButtons::Ok, title, t}, p);
}
void Messages::plain(const QString& t, QWidget* p) { show({MsgIcon::None, MsgButtons::Ok, {}, t}, p); }
bool Messages::question(const QString& t, MsgButtons b, QWidget* p, const QString& title) {
  return show({MsgIcon::Question, b, title, t}, p);
}
void Messages::dbError(const QString& serverText, QWidget* p) {
  // A busy record or a full work room is no fault of the database: the program's own words stand
  // alone, without the heading of a failed statement.
  if (isOwnServerText(serverText)) return warning(serverText, p);
  warning(QStringLiteral("Terjadi kesalahan database:\n") + serverText, p);
}
