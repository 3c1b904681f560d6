#pragma once
// Runs a screen's loading step once, when the screen is first shown (after its opener has
// handed it everything, before it is painted). The screen registry uses it for every form with
// a Form_Load.

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>
#include <utility>

class FirstShow : public QObject {
public:
  static void install(QWidget* screen, std::function<void()> step) { new FirstShow(screen, std::move(step)); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Show && step_) {
      watched->removeEventFilter(this);
      const std::function<void()> step = std::move(step_);
      step_ = nullptr;
      deleteLater();
      step();
    }
    return false;
  }

private:
  FirstShow(QWidget* screen, std::function<void()> step) : QObject(screen), step_(std::move(step)) {
    screen->installEventFilter(this);
  }
  std::function<void()> step_;
};
