#pragma once
// The message boxes the program really shows (no scripted handler): each one is recorded as it
// appears and answered with its Yes or OK (or No / Cancel) at the next turn of its own loop.

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "core/ui/Messages.h"

class ShownBoxes : public QObject {
public:
  struct Box {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool hadParent = false;
  };

  ShownBoxes() {
    Messages::clearHandler();
    qApp->installEventFilter(this);
  }
  ~ShownBoxes() override { qApp->removeEventFilter(this); }

  void answerYes(bool yes) { yes_ = yes; }
  const QList<Box>& all() const { return boxes_; }
  int count() const { return boxes_.size(); }
  QString last() const { return boxes_.isEmpty() ? QString() : boxes_.last().text; }

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* box = qobject_cast<QMessageBox*>(o);
    if (!box || e->type() != QEvent::Show) return false;
    boxes_.append({box->windowTitle(), box->text(), box->icon(), box->parentWidget() != nullptr});
    QPointer<QMessageBox> open = box;
    const bool yes = yes_;
    QTimer::singleShot(0, this, [open, yes] {
      if (!open) return;
      const QList<QMessageBox::StandardButton> order =
          yes ? QList{QMessageBox::Yes, QMessageBox::Ok} : QList{QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok};
      QAbstractButton* b = nullptr;
      for (QMessageBox::StandardButton which : order)
        if (!b) b = open->button(which);
      if (b) b->click();
    });
    return false;
  }

private:
  QList<Box> boxes_;
  bool yes_ = true;
};
