#pragma once
// The drawing surface of the graphical pan/tilt pattern editor: the points of one position's path
// through the pattern steps as a closed figure on the pattern plane (pan and tilt -15000..15000,
// the fixture's configured range being the inner -10000..10000 box). The operator picks a point
// with the left button and drags it; the owner hears both and owns adding and removing points.
// Painted into an off-screen picture the size of the control, then copied to the screen.

#include <QFont>
#include <QImage>
#include <QStaticText>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "model/classIntList.h"
#include "platform/WinColor.h"

// One slot of the resampled step table.
struct TStepRec {
  double x = 0;
  double y = 0;
  bool set = false;
};

class TPanTiltEdit : public QWidget {
public:
  // The pick tolerance in pattern units (strict on both axes).
  static constexpr int PT_FIND_FACTOR = 300;

  explicit TPanTiltEdit(QWidget *parent = nullptr);

  void SetColor(TColor value) { FColor = value; }
  void SetForeColor(TColor value) { FForeColor = value; }
  void SetHighlightColor(TColor value) { FHighlightColor = value; }
  void SetGridColor(TColor value) { FGridColor = value; }
  void SetPointColor(TColor value) { FPointColor = value; }
  TColor ForeColor() const { return FForeColor; }
  TColor GridColor() const { return FGridColor; }
  TColor PointColor() const { return FPointColor; }

  // The points as a flat list: point k is pan = item 2k, tilt = item 2k + 1.
  TIntList &PanTiltList() { return FPanTiltList; }
  const TIntList &PanTiltList() const { return FPanTiltList; }

  void SetOnChangePanTiltIndex(std::function<void(TPanTiltEdit *)> handler) { FOnChangePanTiltIndex = std::move(handler); }
  void SetOnUpdatePanTilt(std::function<void(TPanTiltEdit *)> handler) { FOnUpdatePanTilt = std::move(handler); }

  // The figure resampled to stepCount slots, as "((X:0.00000000; Y:0.00000000)\r, ...)", with "."
  // as decimal separator whatever the locale. A figure without points gives "()".
  QString GetStepTableAsString(int stepCount) const;

  // The picture the control shows (re-drawn by every paint; the size of the control).
  const QImage &Picture() const { return FbmpTemp; }
  // Draws the figure into the off-screen picture (what a paint does before copying it).
  void PaintPicture();

  // Pattern units of a point to picture pixels, and a mouse position to pattern units (clamped).
  QPoint PatternToPixel(int pan, int tilt) const;
  QPoint PixelToPattern(int x, int y) const;

  int startx = 0;
  int starty = 0;
  // The selected point; -1 for none. A new control starts at 0 (the first point shows selected).
  int PanTiltIndex = 0;
  int Pan = 0;
  int Tilt = 0;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void pOnMouseMove(int x, int y, bool leftDown);
  // The point numbers, laid out once and kept for the next paints.
  const QStaticText &numberText(int number, const QFont &font);

  TColor FHighlightColor = clYellow;
  TColor FColor = clBlack;
  TColor FForeColor = clWhite;
  TColor FGridColor = clGray;
  TColor FPointColor = clWhite;
  QImage FbmpTemp;
  TIntList FPanTiltList;
  std::function<void(TPanTiltEdit *)> FOnChangePanTiltIndex;
  std::function<void(TPanTiltEdit *)> FOnUpdatePanTilt;
  std::vector<QStaticText> FNumberTexts;
  QFont FNumberFont;
};
