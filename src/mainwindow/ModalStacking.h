#pragma once
// Keeps every modal window of the program above its floating windows. The scene list, playback,
// cues, DMX signal and panel windows stay on top of the desk; a modal dialog that did not would
// open under them, and a click meant for it would move a fader of a window it cannot be seen
// through. Each modal window joins the top layer as it is shown, and the floating windows it
// blocks leave that layer until it closes.

#include <QObject>

class TModalAboveFloating : public QObject {
public:
  explicit TModalAboveFloating(QObject *parent = nullptr) : QObject(parent) {}
  bool eventFilter(QObject *watched, QEvent *event) override;
};
