#pragma once
// The pad view: the freely sized surface on which the operator sees and edits a pad.
//
// Normal mode shows the active pad of an attached pad list (points, path and current position
// of a point pad, the curve of a one-axis pattern pad, the colour picture behind an LED-colour
// pad) and edits it with the mouse; without a pad list it is a plain X/Y picker of one point
// (padx, pady). Positioning mode shows named fixtures at their own positions, optionally kept on
// the line from the first to the last, and drags one fixture or all of them.
//
// Positions are 16-bit (0..65535 on each axis) spread over the whole client area, X to the
// right and Y downwards. Each paint draws the whole picture into one work image of the view's
// size and copies it to the screen in one go; the LED-colour picture is scaled (Qt's smooth
// scaling) into the background only on resize and RefreshBackground.
//
// User-interface thread only. The pad list it shows is also stepped by the output cycle: point
// additions and removals and writes of DMX run inside the pad list's guard (an engine pause);
// drags of a point or of the position write plain values.

#include "platform/WinColor.h"

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QMenu;
class TPads;

enum TPadViewMode : int32_t { pvmNormalPad = 0, pvmPositioningPad = 1 };

class TPadView : public QWidget {
  Q_OBJECT
public:
  using TNotifyEvent = std::function<void(TPadView *sender)>;

  // CreateWithParameters: grid on with size 12, drag origin 32767, no locks; pads may be null.
  TPadView(QWidget *owner, TPads *pads);
  ~TPadView() override;

  // ---- Conversions between pixels and 16-bit values over a size of `size` pixels. The pixel is
  // clamped to 0..size first; a size of 0 or less gives 0 (nothing to map onto).
  static uint16_t PixelToValue(int pixel, int size);
  static int ValueToPixel(uint16_t value, int size);
  // The grid's 8-bit levels (0..255) that get a line, ascending, for a grid size (0 and less
  // count as 12). The centre lines at 127 are drawn apart from these.
  static std::vector<int> GridLevels(int gridSize);

  // ---- Properties
  TPads *Pads() const { return FPads; }
  // The pad list shown (null: the single-point picker). The owner detaches it before freeing it.
  void SetPads(TPads *pads);
  bool DrawGrid() const { return FDrawGrid; }
  void SetDrawGrid(bool on);
  int GridSize() const { return FGridSize; }
  void SetGridSize(int n);
  void SetImage1(const QImage *image) { FImage1 = image; }
  void SetImage2(const QImage *image) { FImage2 = image; }
  const QImage *Image1() const { return FImage1; }
  const QImage *Image2() const { return FImage2; }
  void SetMenu(QMenu *menu) { FMenu = menu; }
  QMenu *Menu() const { return FMenu; }
  TColor Color() const { return FColor; }
  TColor ForeColor() const { return FForeColor; }
  TColor HighlightColor() const { return FHighlightColor; }
  TColor GridColor() const { return FGridColor; }
  TColor PointColor() const { return FPointColor; }
  void SetColor(TColor c) { FColor = c; }
  void SetForeColor(TColor c) { FForeColor = c; }
  void SetHighlightColor(TColor c) { FHighlightColor = c; }
  void SetGridColor(TColor c) { FGridColor = c; }
  void SetPointColor(TColor c) { FPointColor = c; }
  TPadViewMode PadMode() const { return FPadMode; }
  void SetPadMode(TPadViewMode mode) { FPadMode = mode; }
  bool LockPan() const { return FLockPan; }
  bool LockTilt() const { return FLockTilt; }
  void SetLockPan(bool on) { FLockPan = on; }
  void SetLockTilt(bool on) { FLockTilt = on; }
  void SetOnChangePosition(TNotifyEvent event) { FOnChangePosition = std::move(event); }
  void SetOnChangeSelection(TNotifyEvent event) { FOnChangeSelection = std::move(event); }
  // Key presses of the view go here first; true consumes the key.
  std::function<bool(QKeyEvent *)> OnKeyDown;

  // ---- The LED-colour background: resized to the view, the active LED-colour pad's picture
  // scaled into it.
  void RefreshBackground();
  const QImage &Background() const { return FbmpBk; }

  // ---- Positioning mode
  int PositioningFixturesCount() const { return static_cast<int>(PositioningValuesX.size()); }
  void SetPositioningFixturesCount(int n);
  void AddPositioningFixture(int index, const QString &name, uint16_t x, uint16_t y);
  bool PositioningModeLineBetweenFixtures() const { return FPositioningModeLineBetweenFixtures; }
  void SetPositioningModeLineBetweenFixtures(bool on);
  void RecalculateAllPointInLine();
  const std::vector<int> &PositioningMovingFixtureIndexes() const { return FPositioningMovingFixtureIndexes; }
  // The fixtures the mouse and the keys move (an editor's list selection); repaints.
  void SetPositioningMovingFixtureIndexes(std::vector<int> indexes) {
    FPositioningMovingFixtureIndexes = std::move(indexes);
    update();
  }

  // ---- Step operations (no repaint, no event: the caller invalidates and reports)
  void AddPan() { stepUp(padx, 256); }
  void DecPan() { stepDown(padx, 256); }
  void AddTilt() { stepUp(pady, 256); }
  void DecTilt() { stepDown(pady, 256); }
  void AddFinePan() { stepUp(padx, 1); }
  void DecFinePan() { stepDown(padx, 1); }
  void AddFineTilt() { stepUp(pady, 1); }
  void DecFineTilt() { stepDown(pady, 1); }
  void PositioningAddPan(int i) { positioningStep(PositioningValuesX, i, 256, true); }
  void PositioningDecPan(int i) { positioningStep(PositioningValuesX, i, 256, false); }
  void PositioningAddTilt(int i) { positioningStep(PositioningValuesY, i, 256, true); }
  void PositioningDecTilt(int i) { positioningStep(PositioningValuesY, i, 256, false); }
  void PositioningAddFinePan(int i) { positioningStep(PositioningValuesX, i, 1, true); }
  void PositioningDecFinePan(int i) { positioningStep(PositioningValuesX, i, 1, false); }
  void PositioningAddFineTilt(int i) { positioningStep(PositioningValuesY, i, 1, true); }
  void PositioningDecFineTilt(int i) { positioningStep(PositioningValuesY, i, 1, false); }

  // ---- Drawing and the mouse (the widget's events come here)
  // Draws the whole picture into target, which is resized to the view.
  void PaintTo(QImage &target);
  void pOnMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
  void pOnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
  void pOnResize();

  // ---- Data
  int32_t startx = 32767;
  int32_t starty = 32767;
  uint16_t padx = 0;
  uint16_t pady = 0;
  std::vector<uint16_t> PositioningValuesX;
  std::vector<uint16_t> PositioningValuesY;
  QStringList PositioningFixtureName;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  static void stepUp(uint16_t &v, int step);
  static void stepDown(uint16_t &v, int step);
  void positioningStep(std::vector<uint16_t> &values, int i, int step, bool up);
  bool hasArea() const { return width() > 0 && height() > 0; }
  int activeLEDKind() const;
  void fire(const TNotifyEvent &event) { if (event) event(this); }
  void mouseMoveNormal(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
  void mouseMovePositioning(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
  void popupMenu();

  std::vector<int> FPositioningMovingFixtureIndexes;
  bool FDrawGrid = true;
  int32_t FGridSize = 12;
  TPads *FPads = nullptr;
  QImage FbmpBk;
  QImage FbmpTemp;
  const QImage *FImage1 = nullptr;
  const QImage *FImage2 = nullptr;
  QMenu *FMenu = nullptr;
  TColor FHighlightColor = 0x0000FF;
  TColor FColor = 0x000000;
  TColor FForeColor = 0xFFFFFF;
  TColor FGridColor = 0x808080;
  TNotifyEvent FOnChangePosition;
  TPadViewMode FPadMode = pvmNormalPad;
  bool FPositioningModeLineBetweenFixtures = false;
  TColor FPointColor = 0xFFFFFF;
  bool FLockPan = false;
  bool FLockTilt = false;
  TNotifyEvent FOnChangeSelection;
  bool FRightPressed = false;
};
