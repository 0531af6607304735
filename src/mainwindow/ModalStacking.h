#pragma once
// Keeps every modal window of the program above its floating windows. The scene list, playback,
// cues, DMX signal and panel windows stay on top of the desk; a modal dialog that did not would
// open under them, and a click meant for it would move a fader of a window it cannot be seen
// through. Each modal window joins the top layer as it is shown, and the floating windows it
// blocks leave that layer until it closes.

#include <QObject>
#include <functional>

class TModalAboveFloating : public QObject {
public:
  explicit TModalAboveFloating(QObject *parent = nullptr) : QObject(parent) {}
  bool eventFilter(QObject *watched, QEvent *event) override;
};

// A close asked for from outside (a signal, a window message) while a modal window or a menu runs
// its own event loop must not free what that window, and the routine that opened it (a key, a
// button), still use. True when the close must wait: the window is closed and `retry` runs 10 ms
// later, once its loop has ended. A window that refuses to close holds the close up for `limit`
// retries at most; outside every event loop nothing runs beneath the close, which goes on at once.
bool CloseWaitsForModalLoop(QObject *context, int &retries, int limit, const std::function<void()> &retry);
