#pragma once
// Runs `act` on the modal window of type TDialog as soon as it shows, while the modal loop keeps
// running. It keeps looking for ten seconds at least: a loaded machine may be slow to show it.

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

template <class TDialog>
void whenShown(std::function<void(TDialog *)> act) {
  auto tries = std::make_shared<int>(0);
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [act, tries, poll] {
    if (auto *d = qobject_cast<TDialog *>(QApplication::activeModalWidget()); d && d->isVisible()) {
      act(d);
      return;
    }
    if (++*tries < 2000)
      QTimer::singleShot(5, *poll);
  };
  QTimer::singleShot(0, *poll);
}
