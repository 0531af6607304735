#pragma once
// Screen pictures for the screen-capture effects. The screen may be read only on the
// user-interface thread, never in the output cycle: every live capture effect registers here,
// and a user-interface timer (TScreenCapturePump, 40 ms, running only while an effect is
// registered) grabs each effect's area and hands the picture over; the effect publishes it to
// the output cycle without a lock.
//
// Registration and the grabs run on the user-interface thread (effects are made and destroyed
// there, inside an engine pause); the output cycle never touches this list.

#include <QImage>
#include <QObject>
#include <QRect>

class QTimer;

class IScreenCaptureTarget {
public:
  virtual ~IScreenCaptureTarget() = default;
  // The screen area to grab, normalised and at least 1 x 1 (it may lie off the screen).
  virtual QRect CaptureArea() const = 0;
  // The picture of the part of the area on the screen, whose top left corner is at `at` in screen
  // pixels (null when nothing of the area could be read): the rest of the area is black.
  virtual void DeliverCapture(const QImage &picture, const QPoint &at) = 0;
};

void RegisterScreenCapture(IScreenCaptureTarget *target);
void UnregisterScreenCapture(IScreenCaptureTarget *target);
int ScreenCaptureCount();
// Grabs the area of every registered effect now (user-interface thread).
void CaptureScreenAreasNow();

// The timer of the main window.
class TScreenCapturePump : public QObject {
  Q_OBJECT
public:
  explicit TScreenCapturePump(QObject *parent = nullptr);
  ~TScreenCapturePump() override;
  static constexpr int INTERVAL_MS = 40;
  bool Running() const;

private slots:
  void setActive(bool active);

private:
  QTimer *FTimer;
};
