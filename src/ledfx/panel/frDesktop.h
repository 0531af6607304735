#pragma once
// TfrmDesktop: the operator drags a rectangle over a still picture of the screen to choose the
// area the screen-capture effect shows. The picture comes from the program's screen grabber;
// where the screen cannot be read (Wayland, the offscreen platform) the picture is dark, with
// the same hint, and an area can still be chosen. Esc cancels.
//
// Screen-area text: "Left,Top,Right,Bottom" in screen pixels, Right and Bottom exclusive.

#include <QDialog>
#include <QImage>
#include <QWidget>
#include <cstdint>

class QRubberBand;
class TSuperFastEffectParameter;
class TfrmDesktop;

// The screen picture with the hint; it takes the mouse.
class TDesktopPicture : public QWidget {
public:
  TDesktopPicture(TfrmDesktop *form, QImage picture);
  QImage Picture;

protected:
  void paintEvent(QPaintEvent *) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *) override;

private:
  TfrmDesktop *FForm;
};

class TfrmDesktop : public QDialog {
  Q_OBJECT
public:
  explicit TfrmDesktop(QWidget *parent = nullptr);
  ~TfrmDesktop() override;

  // Shows the picker modally; after a chosen area writes its text into p's value and returns true;
  // after Esc leaves p and returns false.
  bool Choose(TSuperFastEffectParameter &p);
  // The area of the drag: corners in order, at least 5 pixels a side, never left of or above the
  // screen.
  QString AreaText() const;

  void bmpMouseDown(const QPoint &p);
  void bmpMouseMove(const QPoint &p, Qt::MouseButtons buttons);
  void bmpMouseUp();

  TDesktopPicture *bmp;
  QRubberBand *FBand;
  int32_t SelX = 0, SelY = 0, SelX1 = 0, SelY1 = 0;

protected:
  void keyPressEvent(QKeyEvent *event) override;
};
