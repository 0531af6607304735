#pragma once
// The drawn grid of push buttons that the main window (scene row, F1..F12 row), the cues, the
// cloud remote, the playback, the wizard panels and the scene pickers use. It paints Cols x Rows
// definitions into a 32-bit back buffer and reports mouse gestures by cell; what a button means is
// its owner's business. Registered with the blink clock while it lives.

#include "ui/ButtonContainerDefinition.h"
#include "ui/ControlsMath.h"
#include "ui/UIBlinker.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;
class QTimer;

enum TButtonContainerOrientation { bcoAuto = 0, bcoVertical = 1, bcoHorizontal = 2 };

// The mouse buttons held and the keys down at an event (the shift state of the events).
struct TButtonShiftState {
  Qt::MouseButtons Buttons;
  Qt::KeyboardModifiers Modifiers;
};

// Sizes of every grid at the screen's scale (set by each constructor).
extern int BC_NAVIGATION_BUTTON_WIDTH;
extern int BC_NAVIGATION_BUTTON_HEIGHT;
extern int BC_CAPTION_HEIGHT;

// A scene dragged from a scene grid (its page and index, the grid's Tag1 and Tag2).
inline constexpr const char *SCENE_DRAG_MIME_TYPE = "application/x-veltrano-scene";
std::unique_ptr<QMimeData> SceneDragMimeData(int page, int index);
// The page and index of a scene drag; nothing for other data.
std::optional<std::pair<int, int>> SceneDragFromMime(const QMimeData *data);
// The drag events of a drop target: an entering or moving drag is accepted when `accepts` takes
// its data, a drop is handed to `drop` (at the point in the target) and accepted when that says
// so. True for those three events (handled), false for any other.
bool HandleDropTargetEvent(QEvent *event, const std::function<bool(const QMimeData *)> &accepts,
                           const std::function<bool(const QMimeData *, const QPoint &)> &drop);

// The 32-bit back buffer of a drawn control at its size (and the screen's pixel ratio), cleared
// to opaque black.
void ClearBackBuffer(QImage &buffer, const QWidget &owner);

class TButtonContainer : public QWidget, public IBlinkTarget {
public:
  TButtonContainer(QWidget *owner, int cols, int rows);
  ~TButtonContainer() override;

  // The definition of cell (x, y); null outside the grid.
  TButtonContainerDefinition *GetButtons(int x, int y) const;
  int Cols() const { return FCols; }
  int Rows() const { return FRows; }
  // Values of 0 or less become 1; every definition is discarded and made anew.
  void SetCols(int n);
  void SetRows(int n);

  void SetOrientation(TButtonContainerOrientation v) { FOrientation = v; }
  void SetPadding(int v) { FPadding = v; }
  void SetButtonWidth(int v);
  void SetCaptionVisible(bool v);
  void SetHorizontalNavigation(bool v);
  void SetMoveWithMouse(bool v) { FMoveWithMouse = v; }
  void SetTransparentImages(bool v) { FTransparentImages = v; }
  void SetCanBlinkAttention(bool v) { FCanBlinkAttention = v; }
  void SetCursorVisible(bool v) { FCursorVisible = v; }
  void SetCursorX(int v) { FCursorX = std::clamp(v, 0, FCols - 1); }
  void SetCursorY(int v) { FCursorY = std::clamp(v, 0, FRows - 1); }
  // Moves the keyboard cursor by a step of the arrow keys (held inside the grid) and redraws.
  void StepCursor(int dx, int dy);
  int CursorX() const { return FCursorX; }
  int CursorY() const { return FCursorY; }
  void SetTag1(int v) { FTag1 = v; }
  void SetTag2(int v) { FTag2 = v; }
  int Tag1() const { return FTag1; }
  int Tag2() const { return FTag2; }

  int HorizontalPosition() const { return FHorizontalPosition; }
  void SetHorizontalPosition(int v);
  // Scroll so that column i starts at the left edge (no clamp, no repaint).
  void MoveHorizontal(int i);
  // The cell under a control point; false (and -1, -1) when none.
  bool GetIndexByPosition(int px, int py, int &x, int &y) const;
  // The screen point at the centre of a cell (pop-up menus opened from the keyboard).
  QPoint GetScreenCenterPosition(int x, int y) const;
  TButtonGridGeometry Geometry() const;

  // Starts a drag of the scene in Tag1 (page) and Tag2 (index); blocks until dropped.
  Qt::DropAction StartSceneDrag();

  // Events. Cells as (x, y); the down and move events also get the point and the shift state.
  std::function<void(int x, int y)> FOnButtonContainerLeftClick;
  std::function<void(int x, int y)> FOnButtonContainerRightClick;
  std::function<void(int x, int y)> FOnButtonContainerMouseUp;
  std::function<void(int x, int y, int mx, int my, TButtonShiftState shift)> FOnButtonContainerMouseDown;
  std::function<void(int x, int y, int mx, int my, TButtonShiftState shift)> FOnButtonContainerMouseMove;
  // Drag-to-scroll's vertical travel, which the owner may change (moving its parent panel).
  std::function<void(int &delta)> FOnButtonContainerMoveParentEvent;

  // The back buffer, painted whole on a repaint of the whole control.
  void DoPaintBuffer();
  // Schedules a repaint of one button alone (a running state or caption that changed): only its
  // cell is drawn again, so a refresh that changes a few buttons of a large grid stays cheap.
  void RepaintButton(int x, int y);
  const QImage &Buffer() const { return FBuffer; }
  void BlinkRepaint() override { update(); }
  // The auto-scroll's timer (tests run its ticks by hand).
  QTimer *ButtonTimer() const { return FButtonTimer; }
  void ButtonTimerTick();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  void resizeButtonList();
  void drawButton(QPainter &p, int x, int y, bool cursor);
  // Draws again the cells that meet `region` (none of the navigation zones); false when the
  // region needs the whole buffer painted instead.
  bool paintCells(const QRegion &region);
  bool inLeftZone(int px) const;
  bool inRightZone(int px) const;
  void reportPress(int cx, int cy, int mx, int my, TButtonShiftState shift);

  int FCols = 1, FRows = 1;
  std::vector<std::unique_ptr<TButtonContainerDefinition>> FButtonList;
  TButtonContainerOrientation FOrientation = bcoVertical;
  int FPadding = 1;
  int FButtonWidth = 0;
  bool FCaptionVisible = false;
  bool FHorizontalNavigation = false;
  int FHorizontalPosition = 0;
  TAutoScrollStepper FStepper;
  QTimer *FButtonTimer;
  bool FMoveWithMouse = false;
  int FMoveStartX = 0, FMoveStartY = 0, FStartHorizontalPosition = 0;
  TButtonShiftState FMouseDownShift{};
  bool FMovingButtons = false, FMovingParentPanel = false;
  bool FCursorVisible = false;
  int FCursorX = 0, FCursorY = 0;
  bool FTransparentImages = true;
  bool FCanBlinkAttention = false;
  int FTag1 = 0, FTag2 = 0;
  QImage FBuffer;
};
