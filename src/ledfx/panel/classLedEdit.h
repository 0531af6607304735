#pragma once
// The LED layout editor: the LED canvas drawn zoomed, every LED frame as an outlined rectangle
// the operator drags into place, and for direct-mapped fixtures (fill mode 5) a cell cursor, a
// rubber-band selection of pixels, moving, deleting and giving cells a channel. The RGB test
// pattern it shows is a TLedEditPattern owned by the window that hosts the editor; the output
// cycle maps that pattern, never this widget. The control is as large as the canvas at its zoom
// and lives in a scroll box; it paints only the part the box shows.
//
// Threads: user-interface thread only. Frame moves write PosX/PosY, plain values the output
// cycle reads as they come. The picked frames are raw pointers into the frame list: the host
// calls ClearSelections() whenever the list is rebuilt, and every move first checks that the
// frame is still in the list.

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QMenu;
class TDevice;
class TLedEditPattern;
class TLedFrame;
class TLedFrames;

class TLedEdit : public QWidget {
  Q_OBJECT

public:
  using TLedEditMouseScrollBarsEvent = std::function<void(QPoint)>;
  using TLedEditNotifyEvent = std::function<void(QObject *sender)>;

  static constexpr int MIN_ZOOM = 2;
  static constexpr int MAX_ZOOM = 24;

  TLedEdit(QWidget *owner, int32_t w, int32_t h);
  ~TLedEdit() override;

  // Outline thickness at a zoom: zoom - 3 within 2..6.
  static int OutlineThickness(int zoom);

  int Zoom() const { return FZoom; }
  void SetZoom(int value);
  void ResizeWithParameters(int32_t w, int32_t h);
  int32_t LedMaxWidth() const { return FLedMaxWidth; }
  int32_t LedMaxHeight() const { return FLedMaxHeight; }

  // The pattern shown in the cells and sent by the output cycle (not owned; null for none).
  void SetPattern(TLedEditPattern *pattern);
  TLedEditPattern *Pattern() const { return FPattern; }
  bool DrawPattern() const;

  void ClearWizards();
  // Index g + 1 for wizard group g; index 0 for fixtures without a wizard group.
  bool WizardActive(int group) const;
  void SetWizardActive(int group, bool on);

  int32_t CursorX() const { return FCursorX; }
  int32_t CursorY() const { return FCursorY; }
  void SetCursorX(int32_t value);
  void SetCursorY(int32_t value);
  int32_t SelectionX() const { return FSelectionX; }
  int32_t SelectionY() const { return FSelectionY; }
  void SetSelectionX(int32_t value);
  void SetSelectionY(int32_t value);
  int32_t EditDirectMapIndex() const { return FEditDirectMapIndex; }
  void SetEditDirectMapIndex(int32_t value);
  int32_t PixelEditChannel() const { return FPixelEditChannel; }
  void SetPixelEditChannel(int32_t value) { FPixelEditChannel = value; }

  // The cursor cell gets PixelEditChannel (a new pixel when none lies there).
  void SetPixelChannelToCursor();
  void SelectDirectMapPixels();
  void SearchFixturesInCursor();
  void RebuildDirectEditPopUpMenu();
  // Forgets every picked frame and fixture; the host calls it whenever the frames are rebuilt.
  void ClearSelections();

  // The canvas at the current zoom, in the control's pixels.
  QSize CanvasSize() const { return QSize(FLedMaxWidth * FZoom, FLedMaxHeight * FZoom); }
  // Paints the whole canvas into img (resized to the canvas's size); no screen needed.
  void PaintBuffer(QImage &img) const;
  // Paints the part `part` of the canvas (in the control's pixels) into img, resized to that
  // part's size: the same pixels as the whole canvas has there.
  void PaintBuffer(QImage &img, const QRect &part) const;

  QMenu *PopupMenuDirectEdit() const { return FPopupMenuDirectEdit; }
  const std::vector<TLedFrame *> &SelectedLedFrameList() const { return FSelectedLedFrameList; }
  TLedFrame *LatestSelectedLedFrame() const { return FLatestSelectedLedFrame; }
  const std::vector<TDevice *> &FixtureListInCursor() const { return FFixtureListInCursor; }

  TLedFrames *LedFrames = nullptr; // not owned
  uint32_t ColorText = 0xFFFFFFFFu, ColorSelected = 0xFFFF0000u, Color = 0xFF000000u,
           ColorInnerLine = 0xFF0000FFu, ColorDraw = 0xFFBFBFBFu;

  // A double click on a frame outside direct editing: the frame picked last.
  std::function<void(TLedFrame *)> OnLedFrameSetup;
  // OnSelectLedFrame: a left press in frame mode picked a frame or, on no frame, emptied the
  // selection. OnZoomScrollBars: the wheel changed the zoom; the point is (old zoom, new zoom).
  TLedEditNotifyEvent OnSelectLedFrame, OnIncrementChannelNumer, OnChangeCursor, OnUpdateInternalDirectMapIndex;
  TLedEditMouseScrollBarsEvent OnMouseDownScrollBars, OnMouseMoveScrollBars, OnZoomScrollBars;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  bool isShown(const TLedFrame &frame) const;
  bool isPickable(const TLedFrame &frame) const;
  bool holdsFrame(const TLedFrame *frame) const;
  TLedFrame *editedFrame() const;
  bool onCanvas(int32_t x, int32_t y) const;
  bool inSelectionRect(int32_t x, int32_t y) const;
  void framePress(int32_t cx, int32_t cy);
  void frameMove(int32_t cx, int32_t cy, bool shift);
  void directPress(int32_t cx, int32_t cy);
  void directMove(int32_t cx, int32_t cy);
  void setCursorAxis(int32_t &axis, int32_t value, int32_t limit);
  // The frame at that index when it is a direct-mapped fixture's, else null.
  TLedFrame *directMapFrameAt(int32_t frameIndex) const;
  void selectFromMenu(int32_t frameIndex);
  void deleteFromMenu(int32_t frameIndex);

  int FZoom = 8;
  int32_t FPosX = 0, FPosY = 0;
  int32_t FLedMaxWidth = 0, FLedMaxHeight = 0;
  int32_t FCursorX = 0, FCursorY = 0;
  int32_t FSelectionX = 0, FSelectionY = 0;
  bool FIsMovingSelection = false;
  int32_t FStartMovingX = 0, FStartMovingY = 0;
  int32_t FEditDirectMapIndex = -1;
  int32_t FPixelEditChannel = 1;
  bool FMovedWithRightMouse = false;
  QPoint FRightPressPoint;
  std::array<bool, 21> FWizardActive{};
  std::vector<TLedFrame *> FSelectedLedFrameList; // not owned
  TLedFrame *FLatestSelectedLedFrame = nullptr;
  std::vector<TDevice *> FFixtureListInCursor; // not owned
  TLedEditPattern *FPattern = nullptr;         // not owned
  QMenu *FPopupMenuDirectEdit = nullptr;
  // Paints the canvas part whose top left is `origin` into target, which has that part's size.
  void paintPart(QImage &target, QPoint origin) const;
  // The back buffer of the part a paint event exposes: the scroll box clips that part to what it
  // shows, so the buffer grows to the visible part at most, never to the canvas (the largest
  // canvas, of 1500 x 1500 cells, would take 550 MB at zoom 8).
  QImage FBuffer;
  // The channel numbers drawn on pixels, rendered once per zoom: a large map paints in one pass.
  const QImage &numberImage(int32_t n) const;
  mutable std::vector<QImage> FNumberImages;
  mutable int FNumberImagesZoom = 0;
};
