#pragma once
// TsTrackBar: the program's fader, drawn by itself in the skin colours. A vertical fader's
// position grows downwards and its level (Max + Min − Position) upwards. Faders of a master or
// sub-dimmer role are kept in step through ISubDimmer.

#include "ui/classSubDimmer.h"
#include "platform/WinColor.h"
#include "ui/TrackBarOrientation.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>


// A rectangle in client pixels; Right and Bottom are exclusive.
struct TTrackBarRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TTrackBarRect &) const = default;
};

class TsTrackBar : public QWidget, public ISubDimmer {
  Q_OBJECT
  Q_PROPERTY(bool UseBgColor READ UseBgColor WRITE SetUseBgColor)
  Q_PROPERTY(int Frequency READ Frequency WRITE SetFrequency)
  Q_PROPERTY(int Max READ Max WRITE SetMax)
  Q_PROPERTY(int Min READ Min WRITE SetMin)
  Q_PROPERTY(int Position READ Position WRITE SetPosition NOTIFY Changed)
public:
  explicit TsTrackBar(QWidget *parent = nullptr);

  const int TRACKBAR_BORDER_SMALL;
  const int TRACKBAR_BORDER_LARGE;
  const int TRACKBAR_THUMB_BORDER;
  const int TRACKBAR_POS_COUNT;

  bool UseBgColor() const { return FUseBgColor; }
  void SetUseBgColor(bool value) { FUseBgColor = value; }
  int Frequency() const { return FFrequency; }
  void SetFrequency(int value) { FFrequency = value; }
  int Max() const { return FMax; }
  void SetMax(int value) { FMax = value; }
  int Min() const { return FMin; }
  void SetMin(int value) { FMin = value; }
  int Position() const { return FPosition; }
  // Limits the value to [Min, Max], lays out, repaints and raises OnChange; a value equal to
  // the current position does nothing.
  void SetPosition(int value);
  TTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TTrackBarOrientation value) { FOrientation = value; }
  TColor BgColor() const { return FBgColor; }
  void SetBgColor(TColor value);
  void SetOnChange(std::function<void(TsTrackBar *)> handler) { FOnChange = std::move(handler); }
  // Raises the change event for the current position (a value set again is applied again).
  void Change() {
    if (FOnChange)
      FOnChange(this);
    emit Changed();
  }

  // ISubDimmer
  bool IsEnabled() const override { return isEnabled(); }
  int GetLevel() const override;
  void SetLevel(int value) override;

  // The layout (for owners that draw beside the fader, and for tests).
  const TTrackBarRect &RectThumb() const { return FRectThumb; }
  const TTrackBarRect &RectSlider() const { return FRectSlider; }
  const std::vector<TTrackBarRect> &RectPos() const { return FRectPos; }
  // The picture as last painted.
  const QImage &Buffer() const { return FBuffer; }
  // Paints the back buffer (what a repaint shows).
  void DoPaintBuffer();

signals:
  void Changed();

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void RecalcRects();
  void MoveThumbTo(int x, int y);

  bool FMoveThumb = false;
  TTrackBarRect FRectThumb;
  TTrackBarRect FRectSlider;
  std::vector<TTrackBarRect> FRectPos;
  int64_t FLastKey = 0; // milliseconds of the program clock
  int FLastKeyCounter = 0;
  int FFrequency = 0;
  int FMin = 0;
  int FMax = 0;
  TTrackBarOrientation FOrientation = trHorizontal;
  std::function<void(TsTrackBar *)> FOnChange;
  int FPosition = 0;
  TColor FBgColor = 0;
  bool FUseBgColor = false;
  QImage FBuffer;
};
