/*
 * Shows a line across the window's foot while a rights save waits on the server, and removes it
 * together with the busy pointer.
 */
#include "admin/RightsSaveWait.h"

#include <QLabel>
#include <QWidget>

RightsSaveWait::RightsSaveWait(QWidget* window) : window_(window) {}

RightsSaveWait::~RightsSaveWait() { end(); }

QString RightsSaveWait::text() {
  return QStringLiteral("Menunggu data hak akses yang sedang disimpan pengguna lain...");
}

std::function<void()> RightsSaveWait::notice() {
  return [this] {
    // The label is built on the first call and reused afterwards; each call stretches it across
    // the window's bottom at its preferred height.
    if (!label_) {
      label_ = new QLabel(text(), window_);
      label_->setObjectName(QStringLiteral("lblTunggu"));
      label_->setAlignment(Qt::AlignCenter);
      label_->setAutoFillBackground(true);
      label_->setFrameShape(QFrame::Box);
      label_->setMargin(6);
    }
    const int h = label_->sizeHint().height();
    label_->setGeometry(0, window_->height() - h, window_->width(), h);
    label_->show();
    label_->raise();
    // painted now: the save waits on the server next, with no turn of the event loop
    label_->repaint();
  };
}

void RightsSaveWait::end() {
  // The QPointer turns null once the label is gone, whether deleted here or along with the window,
  // so a second end() or the destructor deletes nothing.
  delete label_.data();
  busy_.end();
}
