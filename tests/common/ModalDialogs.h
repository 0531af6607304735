#pragma once
// Runs `act` on the modal window of type TDialog as soon as it shows, while the modal loop keeps
// running. It keeps looking for ten seconds at least: a loaded machine may be slow to show it.
//
// The search is a timer owned by the application that deletes itself when it has acted or given
// up, so nothing outlives it (a callback that kept a reference to itself would never be freed). A
// search still running when its test ends is dropped then (tests/common/test_main.cpp): its
// callback holds references into that test, and a dialog of the next test must not reach it.

#include <QApplication>
#include <QTimer>
#include <functional>

inline constexpr char kWhenShownSearchName[] = "whenShownSearch";

template <class TDialog>
void whenShown(std::function<void(TDialog *)> act) {
  auto *timer = new QTimer(QCoreApplication::instance());
  timer->setObjectName(QLatin1String(kWhenShownSearchName));
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act), tries = 0]() mutable {
    auto *d = qobject_cast<TDialog *>(QApplication::activeModalWidget());
    const bool shown = d && d->isVisible();
    if (shown || ++tries >= 2000) {
      timer->stop();
      timer->deleteLater();
    }
    if (shown)
      act(d);
  });
  timer->start();
}
