/*
 * Draws a zoomed grid of LED cells and turns mouse and key input into edits of it. editedFrame()
 * chooses between two modes: without an edited frame the mouse picks and drags whole frames, with
 * one it selects, moves, assigns and deletes pixels in that device's channel map. Handlers divide
 * mouse positions by FZoom to get cells, and a press stores the offsets that the following moves
 * need. The cursor and the selection point are opposite corners of one rectangle. Painting reads
 * the same state, so a handler changes it first and then calls update().
 */
#include "ledfx/panel/classLedEdit.h"

#include "ledfx/engine/LedEditPattern.h"
#include "model/XYChannelList.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/classDevice.h"
#include "ui/language1.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr QRgb LED_EDIT_CELL_GREY = 0xFF3F3F3Fu;
constexpr QRgb LED_EDIT_FRAME_COLOUR = 0xFFBFBFBFu;
constexpr QRgb LED_EDIT_FRAME_INNER = 0xFF0000FFu;
constexpr QRgb LED_EDIT_FRAME_PICKED = 0xFFFF0000u;
constexpr QRgb LED_EDIT_RUBBER_BAND = 0xFF0000FFu;
constexpr QRgb LED_EDIT_OTHER_PIXEL = 0xFF7F7F7Fu;
constexpr QRgb LED_EDIT_PIXEL_SELECTED = 0xFFFF0000u;
constexpr QRgb LED_EDIT_PIXEL = 0xFFADD8E6u;
// GetLedFrameAtPos counts the frames hit under one cell; no show stacks more than this.
constexpr int32_t LED_EDIT_MAX_PICK_TRIES = 10001;
constexpr int LED_EDIT_WIZARD_GROUPS = 20;

// Groups run from -1 to 19 and are stored at group + 1, so -1 uses slot 0 and 19 uses slot 20.
// Test the range before indexing FWizardActive.
bool ledEditInWizardRange(int group) { return group >= -1 && group < LED_EDIT_WIZARD_GROUPS; }

// t rectangle outlines at distances 0 .. t - 1 outside the cell block (x, y, cols, rows); the one
// at distance t div 2 in the inner colour. Each outline is the one-pixel ring a one-pixel pen
// strokes around its rectangle (the right and bottom edges one pixel past it), filled edge by
// edge: a pen's stroke loses its closing corner where the painted part cuts the rectangle, and
// a part must show what the whole canvas shows there.
void ledEditOutline(QPainter &p, int zoom, int t, int32_t x, int32_t y, int32_t cols, int32_t rows, QRgb colour,
                    QRgb inner) {
  // With zoom 10, t 6, x 2 and cols 3, the ring at d = 0 has its left edge at 20 and its right
  // edge at 51; the inner-coloured ring at d = 3 runs from 17 to 54.
  for (int d = 0; d < t; ++d) {
    const QColor c = QColor::fromRgba(d == t / 2 ? inner : colour);
    const int left = x * zoom - d, top = y * zoom - d;
    const int right = (x + cols) * zoom + d + 1, bottom = (y + rows) * zoom + d + 1;
    p.fillRect(QRect(left, top, right - left + 1, 1), c);
    p.fillRect(QRect(left, bottom, right - left + 1, 1), c);
    p.fillRect(QRect(left, top, 1, bottom - top + 1), c);
    p.fillRect(QRect(right, top, 1, bottom - top + 1), c);
  }
}

} // namespace

TLedEdit::TLedEdit(QWidget *owner, int32_t w, int32_t h) : QWidget(owner) {
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent fills the whole exposed part itself, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  FPopupMenuDirectEdit = new QMenu(this);
  // Goes through the resize path so that the size limits, the cursor limits and the widget's fixed
  // size are set up together.
  ResizeWithParameters(w, h);
}

TLedEdit::~TLedEdit() = default;

// Thickness follows the zoom within limits: zoom 4 gives 2, zoom 7 gives 4, and zoom 9 or more
// gives 6.
int TLedEdit::OutlineThickness(int zoom) { return std::clamp(zoom - 3, 2, 6); }

void TLedEdit::SetZoom(int value) {
  FZoom = std::clamp(value, MIN_ZOOM, MAX_ZOOM);
  setFixedSize(CanvasSize());
  update();
}

// A canvas has at least one cell, which keeps the largest valid index at 0 or above. Cursor and
// selection are pulled inside directly, without calling OnChangeCursor. SetZoom comes last because
// the widget's pixel size depends on the cell counts as well as on the zoom.
void TLedEdit::ResizeWithParameters(int32_t w, int32_t h) {
  FLedMaxWidth = std::max(1, w);
  FLedMaxHeight = std::max(1, h);
  FCursorX = std::min(FCursorX, FLedMaxWidth - 1);
  FCursorY = std::min(FCursorY, FLedMaxHeight - 1);
  FSelectionX = std::min(FSelectionX, FLedMaxWidth - 1);
  FSelectionY = std::min(FSelectionY, FLedMaxHeight - 1);
  SetZoom(FZoom);
}

// The pointer is kept without copying the pattern, so the pattern must stay alive while it is set
// here. With null the cells are painted grey.
void TLedEdit::SetPattern(TLedEditPattern *pattern) {
  FPattern = pattern;
  update();
}

bool TLedEdit::DrawPattern() const { return FPattern && FPattern->DrawPattern(); }

void TLedEdit::ClearWizards() { FWizardActive.fill(false); }

bool TLedEdit::WizardActive(int group) const {
  return ledEditInWizardRange(group) && FWizardActive[static_cast<size_t>(group + 1)];
}

void TLedEdit::SetWizardActive(int group, bool on) {
  if (ledEditInWizardRange(group))
    FWizardActive[static_cast<size_t>(group + 1)] = on;
}

bool TLedEdit::onCanvas(int32_t x, int32_t y) const {
  return x >= 0 && y >= 0 && x < FLedMaxWidth && y < FLedMaxHeight;
}

// A value off the canvas leaves the axis as it was and notifies nobody. An accepted value notifies
// even when it is unchanged, and the search then refreshes the devices under the cursor. Setting X
// and then Y therefore notifies twice, the first time with the old Y.
void TLedEdit::setCursorAxis(int32_t &axis, int32_t value, int32_t limit) {
  if (value < 0 || value >= limit)
    return;
  axis = value;
  if (OnChangeCursor)
    OnChangeCursor(this);
  SearchFixturesInCursor();
}

void TLedEdit::SetCursorX(int32_t value) { setCursorAxis(FCursorX, value, FLedMaxWidth); }

void TLedEdit::SetCursorY(int32_t value) { setCursorAxis(FCursorY, value, FLedMaxHeight); }

void TLedEdit::SetSelectionX(int32_t value) {
  if (value >= 0 && value < FLedMaxWidth)
    FSelectionX = value;
}

void TLedEdit::SetSelectionY(int32_t value) {
  if (value >= 0 && value < FLedMaxHeight)
    FSelectionY = value;
}

// A frame with FillMode 5 needs a device to be shown, while another frame is shown without one.
// Where there is a device, it must be an LED panel or belong to a wizard group that is switched
// on.
bool TLedEdit::isShown(const TLedFrame &frame) const {
  const TDevice *d = frame.Device();
  if (frame.FillMode == 5)
    return d && (d->FixType == ftLEDPanel || WizardActive(d->WizardGroup));
  return !d || d->FixType == ftLEDPanel || WizardActive(d->WizardGroup);
}

// Not the same test as isShown: a device in group -1 can be picked whether or not that group is
// switched on, and a device whose group is outside -1 to 19 cannot be picked, even an LED panel.
bool TLedEdit::isPickable(const TLedFrame &frame) const {
  const TDevice *d = frame.Device();
  if (!d)
    return true;
  return ledEditInWizardRange(d->WizardGroup) &&
         (d->WizardGroup == -1 || WizardActive(d->WizardGroup) || d->FixType == ftLEDPanel);
}

// Compares addresses without dereferencing frame, so a pointer kept from before the frames were
// rebuilt can be passed in. Call this before using a remembered frame.
bool TLedEdit::holdsFrame(const TLedFrame *frame) const {
  if (!LedFrames || !frame)
    return false;
  return std::any_of(LedFrames->LedFrames.begin(), LedFrames->LedFrames.end(),
                     [frame](const std::unique_ptr<TLedFrame> &f) { return f.get() == frame; });
}

// Decides which mode the input handlers work in. The index is checked against the list on each
// call because the list can change while the index stays; a negative index, one past the end or a
// frame without a device gives null.
TLedFrame *TLedEdit::editedFrame() const {
  if (!LedFrames || FEditDirectMapIndex < 0 || FEditDirectMapIndex >= static_cast<int32_t>(LedFrames->LedFrames.size()))
    return nullptr;
  TLedFrame *f = LedFrames->LedFrames[static_cast<size_t>(FEditDirectMapIndex)].get();
  return f && f->Device() ? f : nullptr;
}

// The corners may lie in any order and both count as inside: cursor (5, 2) with selection point
// (3, 4) covers columns 3 to 5 and rows 2 to 4.
bool TLedEdit::inSelectionRect(int32_t x, int32_t y) const {
  return x >= std::min(FCursorX, FSelectionX) && x <= std::max(FCursorX, FSelectionX) &&
         y >= std::min(FCursorY, FSelectionY) && y <= std::max(FCursorY, FSelectionY);
}

// Drops the remembered frame and device pointers. The edited index, the cursor and the selected
// marks in the channel maps stay as they are.
void TLedEdit::ClearSelections() {
  FSelectedLedFrameList.clear();
  FLatestSelectedLedFrame = nullptr;
  FFixtureListInCursor.clear();
  FIsMovingSelection = false;
  if (FPopupMenuDirectEdit)
    FPopupMenuDirectEdit->clear();
}

void TLedEdit::SetEditDirectMapIndex(int32_t value) {
  if (value == FEditDirectMapIndex)
    return;
  // The index is stored first because editedFrame(), used by the selection and the search below,
  // reads it.
  FEditDirectMapIndex = value;
  FSelectedLedFrameList.clear();
  FLatestSelectedLedFrame = nullptr;
  FIsMovingSelection = false;
  if (LedFrames)
    for (const auto &f : LedFrames->LedFrames)
      if (f && f->Device())
        f->Device()->LedFrameXYChannelList->ResetSelected();
  // Shrinks the rectangle to the cursor cell before pixels are selected; otherwise the rectangle
  // drawn on the previous map would select pixels in the new one.
  FSelectionX = FCursorX;
  FSelectionY = FCursorY;
  SelectDirectMapPixels();
  update();
  SearchFixturesInCursor();
}

void TLedEdit::SelectDirectMapPixels() {
  if (TLedFrame *f = editedFrame())
    f->Device()->LedFrameXYChannelList->Select(FCursorX, FCursorY, FSelectionX, FSelectionY);
}

// Collects the devices whose map has an entry at the cursor, the edited one included, as the
// source of the popup menu. It covers frames with FillMode 5 and leaves the list empty when no
// frame is being edited.
void TLedEdit::SearchFixturesInCursor() {
  FFixtureListInCursor.clear();
  if (!editedFrame() || !LedFrames)
    return;
  for (const auto &f : LedFrames->LedFrames)
    if (f && f->FillMode == 5 && f->Device() &&
        f->Device()->LedFrameXYChannelList->HasXY(static_cast<uint16_t>(FCursorX), static_cast<uint16_t>(FCursorY)))
      FFixtureListInCursor.push_back(f->Device());
}

void TLedEdit::SetPixelChannelToCursor() {
  TLedFrame *f = editedFrame();
  if (!f)
    return;
  TXYChannelList &map = *f->Device()->LedFrameXYChannelList;
  const auto x = static_cast<uint16_t>(FCursorX), y = static_cast<uint16_t>(FCursorY);
  // An entry is added when the update reports that it changed none, so assigning again to a mapped
  // cell replaces its channel.
  if (!map.UpdateXYChannel(x, y, FPixelEditChannel))
    map.AddXYChannel(x, y, FPixelEditChannel);
  update();
  // Called after the write, so a listener that changes FPixelEditChannel affects the next
  // assignment and not this one.
  if (OnIncrementChannelNumer)
    OnIncrementChannelNumer(this);
}

void TLedEdit::RebuildDirectEditPopUpMenu() {
  FPopupMenuDirectEdit->clear();
  if (FFixtureListInCursor.empty() || !LedFrames)
    return;
  // Finds the first frame that uses the device. A result of -1 does no harm in the menu, since
  // directMapFrameAt turns it down.
  const auto frameIndexOf = [this](const TDevice *d) {
    for (size_t i = 0; i < LedFrames->LedFrames.size(); ++i)
      if (LedFrames->LedFrames[i] && LedFrames->LedFrames[i]->Device() == d)
        return static_cast<int32_t>(i);
    return int32_t{-1};
  };
  for (const TDevice *d : FFixtureListInCursor) {
    const int32_t index = frameIndexOf(d);
    QAction *a = FPopupMenuDirectEdit->addAction(lSelectDevice + u'\'' + d->DeviceName + u'\'');
    a->setData(index);
    a->setEnabled(index != FEditDirectMapIndex);
    // The action captures a frame index rather than a pointer: the list may change while the menu
    // is open, and the index is checked again when the action fires.
    connect(a, &QAction::triggered, this, [this, index] { selectFromMenu(index); });
  }
  FPopupMenuDirectEdit->addSeparator();
  for (const TDevice *d : FFixtureListInCursor) {
    const int32_t index = frameIndexOf(d);
    QAction *a = FPopupMenuDirectEdit->addAction(lDeleteDeviceMapping + u'\'' + d->DeviceName + u'\'');
    a->setData(index);
    connect(a, &QAction::triggered, this, [this, index] { deleteFromMenu(index); });
  }
}

// Stricter than editedFrame(): the frame must also have FillMode 5, as the frames behind the menu
// entries do.
TLedFrame *TLedEdit::directMapFrameAt(int32_t frameIndex) const {
  if (!LedFrames || frameIndex < 0 || frameIndex >= static_cast<int32_t>(LedFrames->LedFrames.size()))
    return nullptr;
  TLedFrame *f = LedFrames->LedFrames[static_cast<size_t>(frameIndex)].get();
  return f && f->FillMode == 5 && f->Device() ? f : nullptr;
}

void TLedEdit::selectFromMenu(int32_t frameIndex) {
  if (!directMapFrameAt(frameIndex))
    return;
  SetEditDirectMapIndex(frameIndex);
  if (OnUpdateInternalDirectMapIndex)
    OnUpdateInternalDirectMapIndex(this);
}

// Removes the cursor cell from the chosen device's map, which need not be the map being edited.
// The search runs again because the device list was built before the deletion.
void TLedEdit::deleteFromMenu(int32_t frameIndex) {
  const TLedFrame *f = directMapFrameAt(frameIndex);
  if (!f)
    return;
  f->Device()->LedFrameXYChannelList->DeleteXY(static_cast<uint16_t>(FCursorX), static_cast<uint16_t>(FCursorY));
  SearchFixturesInCursor();
  update();
}

// Each mapped pixel shows two numbers, so their images are rendered once per zoom and then reused.
// The returned reference points into the cache: draw it before asking for another number, because
// a zoom change or a number outside 0 to 1023 overwrites images.
const QImage &TLedEdit::numberImage(int32_t n) const {
  // Channels of the extended output divided by 512 stay below 1,024; a show may name more, which
  // are rendered in the last slot each time.
  constexpr int32_t cached = 1024;
  if (FNumberImagesZoom != FZoom) {
    FNumberImages.assign(cached + 1, QImage());
    FNumberImagesZoom = FZoom;
  }
  QImage &slot = FNumberImages[static_cast<size_t>(n >= 0 && n < cached ? n : cached)];
  if (slot.isNull() || n < 0 || n >= cached) {
    // Half a cell high, so two numbers fit one above the other: zoom 20 gives an image of 19 by 9
    // pixels with a 10 pixel font.
    const int w = std::max(1, FZoom - 1), h = std::max(1, (FZoom - 1) / 2);
    slot = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    slot.fill(Qt::transparent);
    QPainter p(&slot);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(std::max(1, FZoom / 2));
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, w, h), Qt::AlignLeft | Qt::AlignVCenter, QString::number(n));
  }
  return slot;
}

void TLedEdit::PaintBuffer(QImage &img) const { PaintBuffer(img, QRect(QPoint(0, 0), CanvasSize())); }

// img is reused when its size and format already fit and replaced otherwise. An empty part still
// gives an image of 1 by 1 pixel.
void TLedEdit::PaintBuffer(QImage &img, const QRect &part) const {
  const QSize size = part.size().expandedTo(QSize(1, 1));
  // Premultiplied, so that the painter fills outlines and cells on its direct paths; on plain ARGB
  // every outline goes through the generic blender, which hands its spans to a thread pool.
  if (img.size() != size || img.format() != QImage::Format_ARGB32_Premultiplied)
    img = QImage(size, QImage::Format_ARGB32_Premultiplied);
  paintPart(img, part.topLeft());
}

// origin is the canvas pixel that lands at the image's top left. Later layers cover earlier ones:
// cells, selection rectangle, frame outlines and names, cursor, the pixels of other maps, and last
// the pixels of the edited map.
void TLedEdit::paintPart(QImage &img, QPoint origin) const {
  img.fill(0xFF000000u);
  const int z = FZoom;
  const int t = OutlineThickness(z);
  const int ox = origin.x(), oy = origin.y();
  const int w = img.width(), h = img.height();
  const QRect part(origin, img.size());
  const bool pattern = DrawPattern();
  const TSuperFastImage *picture = pattern ? &FPattern->Image() : nullptr;
  // Cells: a (zoom - 1) square each, written straight into the scan lines; only the rows and
  // columns of cells that reach into the part.
  const int32_t firstX = std::max(0, ox / z), lastX = std::min(FLedMaxWidth - 1, (ox + w - 1) / z);
  // For zoom 10, oy 25 and h 30 the part covers pixel rows 25 to 54, so cell rows 2 to 5 are
  // painted.
  const int32_t firstY = std::max(0, oy / z), lastY = std::min(FLedMaxHeight - 1, (oy + h - 1) / z);
  for (int32_t y = firstY; y <= lastY; ++y) {
    // The pattern image may be smaller than the canvas. Rows below it get a null source and
    // columns to its right fail the width test, so both are painted grey.
    const TColor32 *src =
        picture && y < picture->Height() ? picture->Bits() + static_cast<size_t>(y) * static_cast<size_t>(picture->Width()) : nullptr;
    // The last pixel row and column of each cell keep the black fill and form the grid: at zoom
    // 10, cell 2 covers pixels 20 to 28 and 29 stays black.
    for (int py = std::max(y * z, oy); py < std::min(y * z + z - 1, oy + h); ++py) {
      // Shifted back by ox so that the line can be indexed with canvas columns; the limits in the
      // fill keep each write inside the image.
      auto *line = reinterpret_cast<QRgb *>(img.scanLine(py - oy)) - ox;
      for (int32_t x = firstX; x <= lastX; ++x) {
        // The alpha byte is forced to opaque, so transparency in the pattern does not reach the
        // canvas.
        const QRgb c = src && x < picture->Width() ? (src[x] | 0xFF000000u) : LED_EDIT_CELL_GREY;
        std::fill(line + std::max(x * z, ox), line + std::min(x * z + z - 1, ox + w), c);
      }
    }
  }
  // Depends on the index alone, so the direct-edit colours also apply when the index names no
  // usable frame and editedFrame() gives null.
  const bool direct = FEditDirectMapIndex >= 0;
  const QRgb frameColour = direct ? ColorDraw : LED_EDIT_FRAME_COLOUR;
  const QRgb inner = direct ? ColorInnerLine : LED_EDIT_FRAME_INNER;
  const QRgb picked = direct ? ColorSelected : LED_EDIT_FRAME_PICKED;
  const QRgb text = direct ? ColorText : 0xFFFFFFFFu;

  QPainter p(&img);
  // The canvas's own coordinates: what lies outside the part falls off the image.
  p.translate(-ox, -oy);
  if (direct) {
    const int x0 = std::min(FCursorX, FSelectionX), y0 = std::min(FCursorY, FSelectionY);
    const int x1 = std::max(FCursorX, FSelectionX), y1 = std::max(FCursorY, FSelectionY);
    p.fillRect(QRect(x0 * z, y0 * z, (x1 - x0 + 1) * z - 1, (y1 - y0 + 1) * z - 1), QColor::fromRgba(LED_EDIT_RUBBER_BAND));
  }
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(std::max(1, z / 2));
  p.setFont(font);
  const QFontMetrics metrics = p.fontMetrics();
  if (LedFrames)
    for (const auto &f : LedFrames->LedFrames) {
      if (!f || !isShown(*f))
        continue;
      // Outlines and name of frames that stay wholly outside the part are not drawn at all: a
      // large canvas holds many more frames than the view shows. The name may reach to the right
      // past its frame, so it is judged by its own line.
      const QRect outline(QPoint(f->PosX * z - t, f->PosY * z - t),
                          QPoint((f->PosX + f->Cols) * z + t, (f->PosY + f->Rows) * z + t));
      const int nameLeft = f->PosX * z - 4;
      // The name's width is not measured: it is taken to reach the part's right edge, which may
      // draw a name needlessly but does not leave out a visible one.
      const bool nameInPart = nameLeft <= part.right() &&
                              QRect(nameLeft, f->PosY * z - 4, part.right() + 1 - nameLeft, metrics.height() + 12).intersects(part);
      if (outline.intersects(part)) {
        const bool isPicked =
            std::find(FSelectedLedFrameList.begin(), FSelectedLedFrameList.end(), f.get()) != FSelectedLedFrameList.end();
        ledEditOutline(p, z, t, f->PosX, f->PosY, f->Cols, f->Rows, isPicked ? picked : frameColour, inner);
      }
      if (nameInPart) {
        p.setPen(QColor::fromRgba(text));
        // drawText places the baseline at y, so the ascent is added to put the top of the text 2
        // pixels below the frame's top.
        p.drawText(f->PosX * z + 2, f->PosY * z + 2 + metrics.ascent(), f->LedFrameName);
      }
    }
  if (direct)
    ledEditOutline(p, z, t, FCursorX, FCursorY, 1, 1, 0xFFFFFFFFu, 0xFFFFFFFFu);
  if (LedFrames) {
    const TLedFrame *edited = editedFrame();
    const auto drawMap = [&](const TXYChannelList &map, bool isEdited) {
      for (const auto &e : map.List) {
        // Pixels from a show may lie off the canvas: they are clipped, not drawn.
        if (!e || e->X >= FLedMaxWidth || e->Y >= FLedMaxHeight)
          continue;
        const QRect cell(e->X * z, e->Y * z, z - 1, z - 1);
        if (!cell.intersects(part))
          continue;
        const QRgb c = !isEdited ? LED_EDIT_OTHER_PIXEL : e->Selected ? LED_EDIT_PIXEL_SELECTED : LED_EDIT_PIXEL;
        p.fillRect(cell, QColor::fromRgba(c));
        // The channel is shown as a quotient above a remainder: channel 1030 shows 2 in the upper
        // half and 6 in the lower half.
        p.drawImage(cell.left(), cell.top(), numberImage(e->Channel / 512));
        p.drawImage(cell.left(), cell.top() + cell.height() / 2, numberImage(e->Channel % 512));
      }
    };
    for (const auto &f : LedFrames->LedFrames)
      if (f && f.get() != edited && f->Device())
        drawMap(*f->Device()->LedFrameXYChannelList, false);
    // Drawn after the other maps, so where two maps share a cell the edited one is seen.
    if (edited)
      drawMap(*edited->Device()->LedFrameXYChannelList, true);
  }
}

void TLedEdit::paintEvent(QPaintEvent *event) {
  // Only the exposed part, which the scroll box has already cut to what it shows.
  const QRect part = event->rect() & QRect(QPoint(0, 0), CanvasSize());
  if (part.isEmpty())
    return;
  // The buffer only grows, to the largest part painted so far; each paint uses its top left.
  if (FBuffer.width() < part.width() || FBuffer.height() < part.height() ||
      FBuffer.format() != QImage::Format_ARGB32_Premultiplied)
    FBuffer = QImage(part.size().expandedTo(FBuffer.size()), QImage::Format_ARGB32_Premultiplied);
  // Wraps the buffer's own memory without copying it, using the buffer's line length because the
  // buffer may be wider than the part. The view must not be used after FBuffer is replaced.
  QImage view(FBuffer.bits(), part.width(), part.height(), FBuffer.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
  paintPart(view, part.topLeft());
  QPainter p(this);
  p.drawImage(part.topLeft(), view);
}

void TLedEdit::framePress(int32_t cx, int32_t cy) {
  TLedFrame *found = nullptr;
  if (LedFrames)
    for (int32_t tryCount = 0; tryCount < LED_EDIT_MAX_PICK_TRIES; ++tryCount) {
      // tryCount steps through the frames stacked at this cell, so a frame that cannot be picked
      // does not hide one that can. Null ends the search.
      TLedFrame *f = LedFrames->GetLedFrameAtPos(cx + 1, cy + 1, tryCount);
      if (!f)
        break;
      if (isPickable(*f)) {
        found = f;
        break;
      }
    }
  if (!found) {
    // A press on no frame empties the selection, and whoever follows the selection hears it too.
    FLatestSelectedLedFrame = nullptr;
    FSelectedLedFrameList.clear();
    if (OnSelectLedFrame)
      OnSelectLedFrame(this);
    update();
    return;
  }
  FLatestSelectedLedFrame = found;
  if (std::find(FSelectedLedFrameList.begin(), FSelectedLedFrameList.end(), found) == FSelectedLedFrameList.end()) {
    // Remembers where inside the frame it was grabbed, so that it does not jump to the mouse: a
    // frame at column 10 pressed at column 12 stores 2.
    FPosX = cx - found->PosX;
    FPosY = cy - found->PosY;
    FSelectedLedFrameList.push_back(found);
  }
  if (OnSelectLedFrame)
    OnSelectLedFrame(this);
  update();
}

void TLedEdit::frameMove(int32_t cx, int32_t cy, bool shift) {
  // A patch edit may have rebuilt the frames since the press: only frames the list still holds move.
  if (!holdsFrame(FLatestSelectedLedFrame)) {
    ClearSelections();
    return;
  }
  // The step is measured on the frame pressed last and applied to the others too. With that frame
  // at column 10 and a grab offset of 2, a mouse at column 15 gives a step of 3.
  int32_t dx = cx - FPosX - FLatestSelectedLedFrame->PosX;
  int32_t dy = cy - FPosY - FLatestSelectedLedFrame->PosY;
  if (dx == 0 && dy == 0)
    return;
  // Each axis is handled alone: a result below 0 leaves the position unchanged, and one past the
  // far edge stops at it. On a canvas 100 wide, a frame of 20 columns at 75 moved by 10 ends at
  // 80. A frame larger than the canvas goes to 0.
  const auto moveClamped = [this](TLedFrame &f, int32_t mx, int32_t my) {
    const int32_t nx = f.PosX + mx, ny = f.PosY + my;
    if (nx >= 0)
      f.PosX = nx + f.Cols > FLedMaxWidth ? std::max(0, FLedMaxWidth - f.Cols) : nx;
    if (ny >= 0)
      f.PosY = ny + f.Rows > FLedMaxHeight ? std::max(0, FLedMaxHeight - f.Rows) : ny;
  };
  if (shift) {
    std::vector<TLedFrame *> moving;
    for (const auto &f : LedFrames->LedFrames) {
      const TDevice *d = f ? f->Device() : nullptr;
      if (f && (!d || d->FixType == ftLEDPanel || WizardActive(d->WizardGroup)))
        moving.push_back(f.get());
    }
    // With Shift the frames move as a block. If one of them would leave the canvas, the step on
    // that axis becomes 0 for all, which keeps their arrangement; this must be settled before the
    // first frame moves.
    for (const TLedFrame *f : moving) {
      if (f->PosX + dx < 0 || f->PosX + dx + f->Cols > FLedMaxWidth)
        dx = 0;
      if (f->PosY + dy < 0 || f->PosY + dy + f->Rows > FLedMaxHeight)
        dy = 0;
    }
    for (TLedFrame *f : moving)
      moveClamped(*f, dx, dy);
  } else {
    // Other selected frames may have been dropped from the list as well, so each one is checked
    // before it is touched.
    for (TLedFrame *f : FSelectedLedFrameList)
      if (holdsFrame(f))
        moveClamped(*f, dx, dy);
  }
  // The output cycle maps the pattern through the moved frames on its next tick.
  update();
}

// A press inside the rectangle starts moving its pixels and leaves the selection alone. A press
// elsewhere shrinks the rectangle to that cell, and both corners must be set before the pixels are
// selected.
void TLedEdit::directPress(int32_t cx, int32_t cy) {
  if (inSelectionRect(cx, cy)) {
    FIsMovingSelection = true;
    FStartMovingX = cx;
    FStartMovingY = cy;
    return;
  }
  FIsMovingSelection = false;
  FSelectionX = cx;
  FSelectionY = cy;
  SetCursorX(cx);
  SetCursorY(cy);
  SelectDirectMapPixels();
  update();
}

void TLedEdit::directMove(int32_t cx, int32_t cy) {
  if (FIsMovingSelection) {
    const int32_t dx = cx - FStartMovingX, dy = cy - FStartMovingY;
    TLedFrame *f = editedFrame();
    // MoveSelected stands last in the condition, so the map is not touched unless both corners
    // stay on the canvas. The rectangle follows only when the map reports that its pixels moved.
    if ((dx || dy) && f && onCanvas(FCursorX + dx, FCursorY + dy) && onCanvas(FSelectionX + dx, FSelectionY + dy) &&
        f->Device()->LedFrameXYChannelList->MoveSelected(dx, dy, FLedMaxWidth, FLedMaxHeight)) {
      FSelectionX += dx;
      FSelectionY += dy;
      SetCursorX(FCursorX + dx);
      SetCursorY(FCursorY + dy);
    }
    // The start advances even when the move was refused, so each event asks for the step since the
    // previous event and not for a sum of refused steps.
    FStartMovingX = cx;
    FStartMovingY = cy;
  } else if (onCanvas(cx, cy)) {
    // The selection point stays where the press put it while the cursor follows the mouse, which
    // stretches the rectangle between them.
    SetCursorX(cx);
    SetCursorY(cy);
    SelectDirectMapPixels();
  }
  update();
}

void TLedEdit::mousePressEvent(QMouseEvent *event) {
  // Taking the focus must not scroll the surrounding view.
  QAbstractScrollArea *area = nullptr;
  for (QWidget *w = parentWidget(); w && !area; w = w->parentWidget())
    area = qobject_cast<QAbstractScrollArea *>(w);
  const int h = area ? area->horizontalScrollBar()->value() : 0, v = area ? area->verticalScrollBar()->value() : 0;
  if (!hasFocus())
    setFocus(Qt::MouseFocusReason);
  if (area) {
    area->horizontalScrollBar()->setValue(h);
    area->verticalScrollBar()->setValue(v);
  }
  FMovedWithRightMouse = false;
  const QPoint pt = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    FRightPressPoint = pt;
    if (OnMouseDownScrollBars)
      OnMouseDownScrollBars(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton)
    return;
  const int32_t cx = pt.x() / FZoom, cy = pt.y() / FZoom;
  // A press off the grid is ignored, whereas a move is clamped to the grid, so a drag goes on
  // along the edge after the mouse has left it.
  if (!onCanvas(cx, cy))
    return;
  if (editedFrame())
    directPress(cx, cy);
  else
    framePress(cx, cy);
}

void TLedEdit::mouseMoveEvent(QMouseEvent *event) {
  const QPoint pt = event->position().toPoint();
  if (event->buttons() & Qt::RightButton) {
    // A drag only counts as scrolling once it leaves the press point, so a plain right click
    // still opens the menu.
    if ((pt - FRightPressPoint).manhattanLength() >= 3)
      FMovedWithRightMouse = true;
    if (OnMouseMoveScrollBars)
      OnMouseMoveScrollBars(event->globalPosition().toPoint());
    return;
  }
  // On a canvas 64 cells wide at zoom 10, a mouse at pixel 700 gives cell 70, which is clamped to
  // 63.
  const int32_t cx = std::clamp(pt.x() / FZoom, 0, FLedMaxWidth - 1);
  const int32_t cy = std::clamp(pt.y() / FZoom, 0, FLedMaxHeight - 1);
  const bool left = event->buttons() & Qt::LeftButton;
  if (editedFrame()) {
    if (left)
      directMove(cx, cy);
    return;
  }
  if (left) {
    if (!FSelectedLedFrameList.empty() && FLatestSelectedLedFrame)
      frameMove(cx, cy, event->modifiers() & Qt::ShiftModifier);
  } else if (!(event->modifiers() & Qt::ControlModifier) && !FSelectedLedFrameList.empty()) {
    // Moving without a button and without Ctrl drops the selected frames; holding Ctrl keeps them
    // so that further presses can add more. FLatestSelectedLedFrame is kept for the double click.
    FSelectedLedFrameList.clear();
    update();
  }
}

void TLedEdit::mouseReleaseEvent(QMouseEvent *event) {
  FIsMovingSelection = false;
  const QPoint pt = event->position().toPoint();
  if (editedFrame()) {
    if (event->button() == Qt::RightButton && !FMovedWithRightMouse) {
      const int32_t cx = pt.x() / FZoom, cy = pt.y() / FZoom;
      if (onCanvas(cx, cy)) {
        // The clicked cell becomes the whole selection first, and moving the cursor searches the
        // devices there, so the menu built afterwards belongs to this cell and not to the previous
        // one.
        FSelectionX = cx;
        FSelectionY = cy;
        SetCursorX(cx);
        SetCursorY(cy);
        SelectDirectMapPixels();
        update();
        RebuildDirectEditPopUpMenu();
        if (!FPopupMenuDirectEdit->isEmpty())
          FPopupMenuDirectEdit->popup(event->globalPosition().toPoint());
      }
    }
    return;
  }
  if (!(event->modifiers() & Qt::ControlModifier)) {
    FSelectedLedFrameList.clear();
    update();
  }
}

void TLedEdit::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton)
    return;
  if (editedFrame()) {
    const QPoint pt = event->position().toPoint();
    const int32_t cx = pt.x() / FZoom, cy = pt.y() / FZoom;
    if (onCanvas(cx, cy)) {
      SetCursorX(cx);
      SetCursorY(cy);
    }
    SetPixelChannelToCursor();
    return;
  }
  // The release of the first click has already emptied the selection list unless Ctrl was held, so
  // the double click relies on the frame pressed last, provided the list still holds it.
  if (FLatestSelectedLedFrame && holdsFrame(FLatestSelectedLedFrame) && OnLedFrameSetup)
    OnLedFrameSetup(FLatestSelectedLedFrame);
}

void TLedEdit::wheelEvent(QWheelEvent *event) {
  const int old = FZoom;
  // A usual wheel notch reports 120, and 120 / 100 gives one zoom step. Reports smaller than 100
  // in either direction give 0.
  SetZoom(FZoom + event->angleDelta().y() / 100);
  // The point carries the old and the new zoom, not a position. It is sent after the widget was
  // resized, so a listener can adjust scroll bars to the new canvas size.
  if (OnZoomScrollBars)
    OnZoomScrollBars(QPoint(old, FZoom));
  // Accepting the event keeps it from also scrolling a surrounding view.
  event->accept();
}

void TLedEdit::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Delete) {
    if (TLedFrame *f = editedFrame()) {
      f->Device()->LedFrameXYChannelList->DeleteSelected();
      // The entry under the cursor may be among those deleted, so the device list is built again.
      SearchFixturesInCursor();
      update();
    }
    return;
  }
  QWidget::keyPressEvent(event);
}
