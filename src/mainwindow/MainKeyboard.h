#pragma once
// The main window's keyboard routing. Installed on the application, it
//  - gives a key pressed in the main window to the window's key map before the focused control
//    (text entries keep their keys), and a key that a tool window forwarded to the main window;
//  - keeps F1..F12 held or released as the program's windows receive their presses and releases
//    (no global key state is read), and forgets them when another program comes to the front;
//  - hands the keys of the playback and timeline windows to the key map, released keys to the
//    key-up routine, and wheel messages over the main window to its wheel routine;
//  - holds back the hints of the main window while "Show hints" is off.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class TfrmMain;
class QKeyEvent;
class QWheelEvent;

class TMainKeyboard : public QObject {
public:
  explicit TMainKeyboard(TfrmMain &main);
  ~TMainKeyboard() override;
  bool ShowHints = true;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  bool isTextEntry(const QWidget *w) const;
  bool routeKeyDown(const QKeyEvent *key);
  static QWidget *firstReceiver(QWidget *window);
  bool toolWindowKeyDown(QWidget *w, QKeyEvent *key);
  bool keyUp(QWidget *w, QKeyEvent *key);
  bool wheel(QObject *watched, QWheelEvent *event);
  // The wheel message last routed, to know it again on its way up to the parents.
  struct TLastWheel {
    QPointer<QWidget> widget;
    quint64 timestamp = 0;
    QPoint at;
    QPoint delta;
  } FLastWheel;
  // The key last offered at a control of the main window and left unused (compared only, never
  // read: the same event reaching the window is not run twice).
  struct TPending {
    const void *event = nullptr;
    quint64 timestamp = 0;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
  } FPending, FReleased;
  QPointer<QWidget> FReleasedAt;
  TfrmMain &FMain;
};
