#pragma once
// Turns a release of the mouse on a watched widget (a label has no click signal) into a call.
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>

class TLabelClick final : public QObject {
public:
  TLabelClick(QObject *parent, std::function<void(QWidget *)> onClick) : QObject(parent), FOnClick(std::move(onClick)) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonRelease)
      if (auto *w = qobject_cast<QWidget *>(watched))
        FOnClick(w);
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void(QWidget *)> FOnClick;
};
