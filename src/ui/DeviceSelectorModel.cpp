/*
 * Holds the state behind a map of fixtures: which device sits on which cell, the selection, the
 * keyboard marker, zoom and scroll offset, the mouse gesture under way and the background picture.
 * It draws nothing; a change reaches the view through the callbacks OnRepaint, OnChange and
 * OnMustUpdateScrollBar, where they are set. UpdateGrid fills the cell table FGrid and the list
 * FDeviceGridList from the devices, and the other methods work on these two, so it has to run
 * after construction and again whenever devices are added or removed. The model keeps plain device
 * pointers. Pixel positions become cells through CellSize and the offsets FInitX and FInitY, and
 * UpdateBounds follows a change of zoom, offset, size or placement.
 */
#include "ui/DeviceSelectorModel.h"

#include "model/classDevices.h"
#include "platform/CommaText.h"
#include "platform/Rtl.h"
#include "ui/language.h"
#include "ui/language1.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcControls, "veltrano.controls")

namespace {
constexpr int ZOOM_MIN = 25;
constexpr int ZOOM_MAX = 400;
// The limit stands in the text as a number, so a change of BACKGROUND_MAX_SIZE needs a change here
// too.
const char *const kTooLarge = "Image too large, more than 5000 pixels.";

// Why the image reader refused a picture, for the log (its own text follows the language Qt's
// translation gives it).
const char *imageReaderError(QImageReader::ImageReaderError error) {
  switch (error) {
  case QImageReader::FileNotFoundError:
    return "file not found";
  case QImageReader::DeviceError:
    return "the data cannot be read";
  case QImageReader::UnsupportedFormatError:
    return "unsupported image format";
  case QImageReader::InvalidDataError:
    return "invalid image data";
  case QImageReader::UnknownError:
    break;
  }
  return "unknown error";
}
} // namespace

TDeviceSelectorModel::TDeviceSelectorModel(TDevices *devices) : FDevices(devices) {}

bool TDeviceSelectorModel::isPseudo(const TDevice *d) const { return d && d->IsForSuperColor; }

// ---- Grid

void TDeviceSelectorModel::clearGrid() {
  for (auto &column : FGrid)
    column.fill(nullptr);
}

// Drops the selection, the marker and the last popup device first, since they may point at devices
// that are gone. Neither OnChange nor OnRepaint is called; a caller that wants the selection back
// has to save its names before and set them again after.
void TDeviceSelectorModel::UpdateGrid() {
  FSelectedDevices.clear();
  FLastPopupDevice = nullptr;
  FMarkedDevice = nullptr;
  clearGrid();
  const auto onMap = [](const TDevice *d) {
    return d->gridx >= 0 && d->gridx < DEVICE_GRID_SIZE && d->gridy >= 0 && d->gridy < DEVICE_GRID_SIZE;
  };
  std::vector<TDevice *> aside, pseudo;
  if (FDevices)
    for (int i = 0; i < FDevices->Count(); ++i) {
      TDevice *d = FDevices->Get(i);
      if (d->OnlyFor3D || (d->IsForSuperColor && !FShowDevice0))
        continue;
      // The first device in list order keeps a contested cell; later ones with the same cell wait
      // in aside until all rightful owners are placed, so that a displaced fixture cannot take a
      // cell another one claims.
      if (d->IsForSuperColor)
        pseudo.push_back(d);
      else if (onMap(d) && !FGrid[d->gridx][d->gridy])
        FGrid[d->gridx][d->gridy] = d;
      else
        aside.push_back(d);
    }
  // Fixtures that need a cell take the free ones in reading order; one line tells the whole
  // placement, so that a show of a thousand such fixtures does not log a thousand lines.
  int placedCount = 0, unplacedCount = 0;
  QString firstPlaced, firstUnplaced;
  int freeAt = 0;  // cells before it are taken: the search goes on from there
  // report: the placement is one of the operator's fixtures, which the log line tells.
  const auto placeOnFreeCell = [&](TDevice *d, bool report) {
    // freeAt counts along the rows: its remainder is x and its quotient is y, so DEVICE_GRID_SIZE
    // + 2 is column 2 of row 1.
    while (freeAt < DEVICE_GRID_SIZE * DEVICE_GRID_SIZE && FGrid[freeAt % DEVICE_GRID_SIZE][freeAt / DEVICE_GRID_SIZE])
      ++freeAt;
    // On a full map the device keeps its old gridx and gridy but gets no cell.
    if (freeAt >= DEVICE_GRID_SIZE * DEVICE_GRID_SIZE) {
      if (report && unplacedCount++ == 0)
        firstUnplaced = d->DeviceName;
      return;
    }
    const int x = freeAt % DEVICE_GRID_SIZE, y = freeAt / DEVICE_GRID_SIZE;
    // The text needs the old cell, so it is built before gridx and gridy are overwritten below.
    if (report && placedCount++ == 0)
      firstPlaced = QStringLiteral("\"%1\" from cell %2 %3 to %4 %5").arg(d->DeviceName).arg(d->gridx).arg(d->gridy).arg(x).arg(y);
    FGrid[x][y] = d;
    d->gridx = x;
    d->gridy = y;
  };
  for (TDevice *d : aside)
    placeOnFreeCell(d, true);
  // The LED generator's pseudo-fixture comes and goes with the LED panel: it takes its cell only
  // after every fixture of the operator has its own, so that it never moves one of them, and it
  // gives way without a word.
  for (TDevice *d : pseudo) {
    if (onMap(d) && !FGrid[d->gridx][d->gridy])
      FGrid[d->gridx][d->gridy] = d;
    else
      placeOnFreeCell(d, false);
  }
  if (placedCount > 0 || unplacedCount > 0) {
    QString line;
    if (placedCount > 0)
      line = QStringLiteral("%1 fixture(s) outside the map or on a taken cell placed on free cells (the first: %2)")
                 .arg(placedCount)
                 .arg(firstPlaced);
    if (unplacedCount > 0)
      line += (line.isEmpty() ? QString() : QStringLiteral("; ")) +
              QStringLiteral("%1 fixture(s) find no free cell on the map (the first: \"%2\")").arg(unplacedCount).arg(firstUnplaced);
    qCWarning(lcControls).noquote() << line;
  }
  // The list follows device order, not cell order, and IsSelected and SelectByIndex count in it.
  // Comparing with FGrid leaves out hidden devices and those without a cell, whose coordinates may
  // name a cell held by another device.
  FDeviceGridList.clear();
  if (FDevices)
    for (int i = 0; i < FDevices->Count(); ++i) {
      TDevice *d = FDevices->Get(i);
      if (d->gridx >= 0 && d->gridx < DEVICE_GRID_SIZE && d->gridy >= 0 && d->gridy < DEVICE_GRID_SIZE &&
          FGrid[d->gridx][d->gridy] == d)
        FDeviceGridList.push_back(d);
    }
  UpdateBounds();
}

TDevice *TDeviceSelectorModel::DeviceAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= DEVICE_GRID_SIZE || y >= DEVICE_GRID_SIZE)
    return nullptr;
  return FGrid[x][y];
}

// Returns whether the point is on the map; x and y are set to the nearest valid cell either way,
// so a caller may index FGrid with them even after false.
bool TDeviceSelectorModel::GetGridPosition(int X, int Y, int &x, int &y) const {
  const int s = CellSize();
  // The sign is tested before dividing because integer division rounds toward zero: 10 pixels left
  // of the map with a cell of 50 would otherwise give column 0 instead of -1.
  x = X - FInitX < 0 ? -1 : (X - FInitX) / s;
  y = Y - FInitY < 0 ? -1 : (Y - FInitY) / s;
  const bool on = x >= 0 && x < DEVICE_GRID_SIZE && y >= 0 && y < DEVICE_GRID_SIZE;
  x = std::clamp(x, 0, DEVICE_GRID_SIZE - 1);
  y = std::clamp(y, 0, DEVICE_GRID_SIZE - 1);
  return on;
}

// A real change rebuilds the grid and so also clears the selection.
void TDeviceSelectorModel::SetShowDevice0(bool show) {
  if (show == FShowDevice0)
    return;
  FShowDevice0 = show;
  UpdateGrid();
}

// ---- Selection

bool TDeviceSelectorModel::IsSelectedDevice(const TDevice *device) const {
  return std::find(FSelectedDevices.begin(), FSelectedDevices.end(), device) != FSelectedDevices.end();
}

// Keeps each device in the list at most once and in the order of selection, which is also the
// order GetSelectedAsCommaText writes. It calls no callback; that is left to the caller.
void TDeviceSelectorModel::setSelected(TDevice *device, bool selected) {
  const bool now = IsSelectedDevice(device);
  if (selected && !now)
    FSelectedDevices.push_back(device);
  else if (!selected && now)
    std::erase(FSelectedDevices, device);
}

void TDeviceSelectorModel::notifyChange() {
  if (OnChange)
    OnChange();
}

void TDeviceSelectorModel::repaint() {
  if (OnRepaint)
    OnRepaint();
}

void TDeviceSelectorModel::ResetSelectionGrid() { FSelectedDevices.clear(); }

// Returns true only when the selection really changed: false means no such name on the map, or a
// fixture already in the wanted state. With equal names only the first in the list is considered.
bool TDeviceSelectorModel::ChangeSelectionByDeviceName(const QString &name, bool selected, bool notify) {
  for (TDevice *d : FDeviceGridList)
    if (SameText(d->DeviceName, name)) {
      if (IsSelectedDevice(d) == selected)
        return false;
      setSelected(d, selected);
      if (notify) {
        repaint();
        notifyChange();
      }
      return true;
    }
  return false;
}

// Replaces the selection. Each name is applied silently so that the callbacks run once at the end;
// names not on the map are passed over.
void TDeviceSelectorModel::SetSelectedAsCommaText(const QString &text) {
  ResetSelectionGrid();
  for (const QString &name : CommaTextToList(text))
    ChangeSelectionByDeviceName(name, true, false);
  repaint();
  notifyChange();
}

QString TDeviceSelectorModel::GetSelectedAsCommaText() const {
  QStringList names;
  for (const TDevice *d : FSelectedDevices)
    names << d->DeviceName;
  return names.join(u',');
}

void TDeviceSelectorModel::ToggleSelection() {
  bool any = false, anySelected = false;
  for (TDevice *d : FDeviceGridList)
    if (!isPseudo(d)) {
      any = true;
      anySelected = anySelected || IsSelectedDevice(d);
    }
  // One selected fixture is enough to make this a deselect: with 1 of 5 selected the first call
  // leaves none, the next selects all 5. Pseudo-fixtures keep their state.
  for (TDevice *d : FDeviceGridList)
    if (!isPseudo(d))
      setSelected(d, !anySelected);
  if (any) {
    repaint();
    notifyChange();
  }
}

// The index counts from 1; 0 and values past the end are simply not selected.
bool TDeviceSelectorModel::IsSelected(int index) const {
  if (index < 1 || index > static_cast<int>(FDeviceGridList.size()))
    return false;
  return IsSelectedDevice(FDeviceGridList[static_cast<size_t>(index - 1)]);
}

void TDeviceSelectorModel::SelectByIndex(int index) {
  if (index < 1 || index > static_cast<int>(FDeviceGridList.size()))
    return;
  TDevice *d = FDeviceGridList[static_cast<size_t>(index - 1)];
  setSelected(d, !IsSelectedDevice(d));
  repaint();
  notifyChange();
}

// ---- Keyboard marker

std::vector<TDevice *> TDeviceSelectorModel::readingOrder() const {
  // FGrid is indexed by column first, so y has to be the outer loop to go along the rows.
  std::vector<TDevice *> order;
  for (int y = 0; y < DEVICE_GRID_SIZE; ++y)
    for (int x = 0; x < DEVICE_GRID_SIZE; ++x)
      if (FGrid[x][y])
        order.push_back(FGrid[x][y]);
  return order;
}

// Past the last fixture the marker disappears, and the next call starts again at the first: A, B,
// C, none, A. The same happens when the marked device is no longer on the map.
void TDeviceSelectorModel::MarkNext(bool changeSelection, bool select) {
  const std::vector<TDevice *> order = readingOrder();
  if (!FMarkedDevice) {
    FMarkedDevice = order.empty() ? nullptr : order.front();
  } else {
    auto it = std::find(order.begin(), order.end(), FMarkedDevice);
    FMarkedDevice = (it == order.end() || it + 1 == order.end()) ? nullptr : *(it + 1);
  }
  // The selection changes for the newly marked fixture, not the one just left. The marker methods
  // only ask for a repaint and do not call OnChange.
  if (changeSelection && FMarkedDevice)
    setSelected(FMarkedDevice, select);
  repaint();
}

// The mirror of MarkNext: before the first fixture comes no marker, then the last one.
void TDeviceSelectorModel::MarkPrior(bool changeSelection, bool select) {
  const std::vector<TDevice *> order = readingOrder();
  if (!FMarkedDevice) {
    FMarkedDevice = order.empty() ? nullptr : order.back();
  } else {
    auto it = std::find(order.begin(), order.end(), FMarkedDevice);
    FMarkedDevice = (it == order.end() || it == order.begin()) ? nullptr : *(it - 1);
  }
  if (changeSelection && FMarkedDevice)
    setSelected(FMarkedDevice, select);
  repaint();
}

void TDeviceSelectorModel::MarkedToggle() {
  if (FMarkedDevice)
    setSelected(FMarkedDevice, !IsSelectedDevice(FMarkedDevice));
  repaint();
}

void TDeviceSelectorModel::MarkedSelect(bool select) {
  if (FMarkedDevice)
    setSelected(FMarkedDevice, select);
  repaint();
}

// ---- View

void TDeviceSelectorModel::SetZoom(int zoom) {
  FZoom = std::clamp(zoom, ZOOM_MIN, ZOOM_MAX);
  UpdateBounds();
  repaint();
}

// Zooms so that the cell under the point (X, Y) keeps its left and top edge where they were. With
// offset 0, cells growing from 50 to 60 and X = 170, the column is 3 and the offset becomes -30:
// column 3 starts at 150 before and after. The old cell size has to be read before FZoom changes.
void TDeviceSelectorModel::zoomAround(int newZoom, int X, int Y) {
  const int oldS = CellSize();
  const int cx = (X - FInitX) / oldS;
  const int cy = (Y - FInitY) / oldS;
  const int old = FZoom;
  FZoom = std::clamp(newZoom, ZOOM_MIN, ZOOM_MAX);
  if (FZoom == old)
    return;
  const int newS = CellSize();
  FInitX -= (newS - oldS) * cx;
  FInitY -= (newS - oldS) * cy;
  UpdateBounds();
  repaint();
}

// Zooming waits until the mouse is released, since a gesture under way measures its distances in
// the current cell size.
void TDeviceSelectorModel::ZoomIn() {
  if (!MouseHeld())
    zoomAround(FZoom + 25, FWidth / 2, FHeight / 2);
}

void TDeviceSelectorModel::ZoomOut() {
  if (!MouseHeld())
    zoomAround(FZoom - 25, FWidth / 2, FHeight / 2);
}

void TDeviceSelectorModel::Wheel(int delta, int X, int Y) {
  // A usual wheel notch of 120 changes the zoom by 2; a delta below 50 either way changes nothing.
  if (!MouseHeld())
    zoomAround(FZoom + delta / 50, X, Y);
}

void TDeviceSelectorModel::ZoomFitSelected() {
  if (FWidth <= 0 || FHeight <= 0 || FDeviceGridList.empty())
    return;
  const std::vector<TDevice *> &box = FSelectedDevices.empty() ? FDeviceGridList : FSelectedDevices;
  // The box starts inside out so that the first device sets all four edges.
  int left = DEVICE_GRID_SIZE, top = DEVICE_GRID_SIZE, right = -1, bottom = -1;
  for (const TDevice *d : box) {
    left = std::min(left, d->gridx);
    top = std::min(top, d->gridy);
    right = std::max(right, d->gridx);
    bottom = std::max(bottom, d->gridy);
  }
  // The tighter axis wins. For a view of 600 by 400 and a box of 4 columns and 2 rows, the height
  // gives 400, the width 300, so the zoom is 300 before clamping.
  const int zoom = std::min((FHeight / (bottom - top + 1)) * 2, (FWidth / (right - left + 1)) * 2);
  FZoom = std::clamp(zoom, ZOOM_MIN, ZOOM_MAX);
  // Puts the box's first column and row at the view's top left corner; this needs the new FZoom,
  // because CellSize depends on it.
  FInitX = -left * CellSize();
  FInitY = -top * CellSize();
  UpdateBounds();
  repaint();
}

// An empty selection makes ZoomFitSelected take every device on the map, so the selection is set
// aside for the call and put back without OnChange.
void TDeviceSelectorModel::ZoomFit() {
  const std::vector<TDevice *> keep = FSelectedDevices;
  FSelectedDevices.clear();
  ZoomFitSelected();
  FSelectedDevices = keep;
}

void TDeviceSelectorModel::SetInitX(int v) {
  FInitX = v;
  UpdateBounds();
  repaint();
}

void TDeviceSelectorModel::SetInitY(int v) {
  FInitY = v;
  UpdateBounds();
  repaint();
}

// The position is a column number: 3 with cells of 50 pixels gives an offset of -150, which brings
// column 3 to the left edge.
void TDeviceSelectorModel::SetHScrollPos(int p) { SetInitX(-p * CellSize()); }

void TDeviceSelectorModel::SetVScrollPos(int p) { SetInitY(-p * CellSize()); }

void TDeviceSelectorModel::SetSize(int width, int height) {
  FWidth = width;
  FHeight = height;
  UpdateBounds();
  // Carries out a request that EnsureDevicesVisible had to put off while the view had no size.
  if (FEnsureVisibleWhenSized && FWidth > 0 && FHeight > 0)
    EnsureDevicesVisible();
}

// A fixture counts as visible when even part of its cell lies in the view. Pseudo-fixtures do not
// count, so one alone on screen does not hide that the real ones are out of sight.
bool TDeviceSelectorModel::AnyDeviceVisible() const {
  const int s = CellSize();
  const QRect view(0, 0, FWidth, FHeight);
  for (const TDevice *d : FDeviceGridList)
    if (!d->IsForSuperColor && view.intersects(QRect(d->gridx * s + FInitX, d->gridy * s + FInitY, s, s)))
      return true;
  return false;
}

void TDeviceSelectorModel::EnsureDevicesVisible() {
  // Without a size nothing can be judged, so the request is remembered for SetSize; a call with a
  // size clears it.
  FEnsureVisibleWhenSized = FWidth <= 0 || FHeight <= 0;
  if (FEnsureVisibleWhenSized || AnyDeviceVisible())
    return;
  const bool anyFixture = std::any_of(FDeviceGridList.begin(), FDeviceGridList.end(),
                                      [](const TDevice *d) { return !d->IsForSuperColor; });
  if (anyFixture)
    ZoomFit();
}

void TDeviceSelectorModel::UpdateBounds() {
  // Without a size or a device the last scroll values stay as they are.
  if (FWidth <= 0 || FHeight <= 0 || FDeviceGridList.empty())
    return;
  const int s = CellSize();
  // The extra one stands for a column or row that is only partly in view.
  const int c = FWidth / s + 1, r = FHeight / s + 1;
  const int px = FInitX / s, py = FInitY / s;
  int left = DEVICE_GRID_SIZE, top = DEVICE_GRID_SIZE, right = 0, bottom = 0;
  for (const TDevice *d : FDeviceGridList) {
    left = std::min(left, d->gridx);
    top = std::min(top, d->gridy);
    right = std::max(right, d->gridx);
    bottom = std::max(bottom, d->gridy);
  }
  TSelectorScrollValues v;
  // Values are in cells. With a width of 600, cells of 50 and an offset of -150, c is 13 and px is
  // -3; fixtures in columns 2 to 20 then give HMin 2, HMax 21 and HPosition 6 + 3 = 9, and the bar
  // shows because 19 is more than 13.
  v.HMin = std::max(px, left);
  v.HMax = std::max(c, right + 1);
  v.HPosition = c / 2 - px;
  v.HVisible = v.HMax - v.HMin > c;
  v.VMin = std::max(py, top);
  v.VMax = std::max(r, bottom + 1);
  v.VPosition = r / 2 - py;
  v.VVisible = v.VMax - v.VMin > r;
  // Stored before the callback, so that a handler reading FScroll gets the new values; equal
  // values cause no call.
  if (!(v == FScroll)) {
    FScroll = v;
    if (OnMustUpdateScrollBar)
      OnMustUpdateScrollBar();
  }
}

// ---- Mouse

void TDeviceSelectorModel::MouseDown(bool left, bool right, int X, int Y) {
  int x, y;
  // A left press counts only on the map. A right press is taken anywhere, so that the view can be
  // dragged and the background menu opened from outside it.
  if (GetGridPosition(X, Y, x, y)) {
    FHasMoved = false;
    FLeftClick = left;
    // The cell under the press decides the whole left gesture: an empty one starts a selection
    // rectangle, a fixture starts a move.
    FShowSelectRect = FGrid[x][y] == nullptr;
    FPressOnFixture = FGrid[x][y] != nullptr;
    repaint();
  }
  FRightClick = right;
  // FLastX and FLastY advance during a drag, while FSelectedX and FSelectedY stay at the point of
  // the press.
  FLastX = FSelectedX = X;
  FLastY = FSelectedY = Y;
  FSelectedRect = QRect(X, Y, 0, 0);
}

// Moves all selected fixtures or none, and returns whether the move was made. dx and dy are old
// minus new position, hence the subtraction. With nothing selected it returns true and moves
// nothing.
bool TDeviceSelectorModel::moveSelected(int dx, int dy) {
  struct TMove {
    TDevice *device;
    int oldX, oldY, newX, newY;
  };
  std::vector<TMove> moves;
  // Off the grid first, so that fixtures of the group may take each other's cells.
  for (int x = 0; x < DEVICE_GRID_SIZE; ++x)
    for (int y = 0; y < DEVICE_GRID_SIZE; ++y)
      if (TDevice *d = FGrid[x][y]; d && IsSelectedDevice(d)) {
        FGrid[x][y] = nullptr;
        // Clamping at the edge can send two fixtures to one cell: from columns 0 and 1 of a row, a
        // step left gives column 0 twice. The check against earlier moves below finds this and
        // refuses the move.
        moves.push_back({d, x, y, std::clamp(x - dx, 0, DEVICE_GRID_SIZE - 1), std::clamp(y - dy, 0, DEVICE_GRID_SIZE - 1)});
      }
  bool ok = true;
  for (size_t i = 0; i < moves.size() && ok; ++i) {
    if (FGrid[moves[i].newX][moves[i].newY])
      ok = false;
    for (size_t j = 0; j < i && ok; ++j)
      if (moves[j].newX == moves[i].newX && moves[j].newY == moves[i].newY)
        ok = false;
  }
  for (const TMove &m : moves) {
    // After a refusal the old cells are still free, because nothing has been written to the grid
    // since they were emptied.
    const int x = ok ? m.newX : m.oldX, y = ok ? m.newY : m.oldY;
    FGrid[x][y] = m.device;
    m.device->gridx = x;
    m.device->gridy = y;
  }
  UpdateBounds();
  return ok;
}

void TDeviceSelectorModel::MouseMove(int X, int Y) {
  if (FLeftClick) {
    if (FShowSelectRect) {
      FHasMoved = true;
      // Sorting the corners lets the rectangle be drawn in any direction.
      FSelectedRect = QRect(QPoint(std::min(FSelectedX, X), std::min(FSelectedY, Y)),
                            QPoint(std::max(FSelectedX, X), std::max(FSelectedY, Y)));
      int x1, y1, x2, y2;
      // Corners off the map are clamped to its edge cells, so the result of GetGridPosition is not
      // needed here.
      GetGridPosition(FSelectedRect.left(), FSelectedRect.top(), x1, y1);
      GetGridPosition(FSelectedRect.right(), FSelectedRect.bottom(), x2, y2);
      bool changed = false;
      for (TDevice *d : FDeviceGridList) {
        // The rectangle sets the selection anew at each move: fixtures outside it are deselected,
        // also those selected before the press.
        const bool inside = d->gridx >= x1 && d->gridx <= x2 && d->gridy >= y1 && d->gridy <= y2;
        if (inside != IsSelectedDevice(d)) {
          setSelected(d, inside);
          changed = true;
        }
      }
      if (changed)
        notifyChange();
      repaint();
    } else if (FPressOnFixture && !FLock) {
      // The distance needed to start a move grows with the zoom: 16 pixels at 100.
      const int threshold = FZoom / 6;
      if (std::abs(X - FLastX) > threshold || std::abs(Y - FLastY) > threshold) {
        const int s = CellSize();
        // Only whole cells count: from 100 to 170 with cells of 50 is -70 / 50 = -1, one column to
        // the right.
        const int dx = (FLastX - X) / s, dy = (FLastY - Y) / s;
        if (dx != 0 || dy != 0) {
          // A drag is no click: the release leaves the selection as it is.
          FHasMoved = true;
          if (moveSelected(dx, dy)) {
            // Only the axis that moved gets a new starting point; the other keeps the distance
            // gathered so far. After a refused move both stay, so the next mouse move tries again
            // from the same origin.
            if (dx != 0)
              FLastX = X;
            if (dy != 0)
              FLastY = Y;
          }
          repaint();
        }
      }
    }
  } else if (FRightClick) {
    // Measured from the press, so a right click with a shake of up to 5 pixels still opens its
    // menu, although the view follows it.
    if (std::abs(X - FSelectedX) > 5 || std::abs(Y - FSelectedY) > 5)
      FHasMoved = true;
    FInitX += X - FLastX;
    FInitY += Y - FLastY;
    FLastX = X;
    FLastY = Y;
    UpdateBounds();
    repaint();
  }
}

// Only a press without movement is a click; after a drag, a rectangle or a pan this just resets
// the gesture and returns smuNone.
TSelectorMouseUpAction TDeviceSelectorModel::MouseUp(int X, int Y, bool ctrlOnly) {
  TSelectorMouseUpAction action = smuNone;
  int x, y;
  const bool on = GetGridPosition(X, Y, x, y);
  if (FLeftClick && !FHasMoved) {
    if (on) {
      // A click on a fixture toggles it and leaves the others alone; a click on an empty cell
      // clears the selection.
      if (TDevice *d = FGrid[x][y])
        setSelected(d, !IsSelectedDevice(d));
      else
        ResetSelectionGrid();
      notifyChange();
    }
  } else if (FRightClick && !FHasMoved) {
    TDevice *d = on ? FGrid[x][y] : nullptr;
    if (d) {
      FLastPopupDevice = d;
      // The menu's target joins the selection rather than replacing it.
      if (!IsSelectedDevice(d))
        ChangeSelectionByDeviceName(d->DeviceName, true, true);
      action = ctrlOnly ? smuUniverseChannel : smuFixtureMenu;
    } else {
      // A click on an empty cell keeps the last popup device; only one outside the map forgets it.
      if (!on)
        FLastPopupDevice = nullptr;
      action = smuBackgroundMenu;
    }
  }
  FShowSelectRect = false;
  FHasMoved = false;
  FPressOnFixture = false;
  repaint();
  FLeftClick = FRightClick = false;
  return action;
}

// ---- Live icons

void TDeviceSelectorModel::PrepareIcons(const TProcessOutputExt &output) {
  // Only these types get a live icon from the output values; other devices are passed over.
  for (TDevice *d : FDeviceGridList)
    switch (d->FixType) {
    case ftScan:
    case ftMovingHead:
      d->GetBitmap32ForUI(output);
      break;
    case ftLEDRGBRound:
    case ftLEDRGBRect:
    case ftLED1Round:
    case ftLED1Rect:
      d->GetRGBColorToUI(output);
      break;
    default:
      break;
    }
}

// ---- Background

void TDeviceSelectorModel::updateBackground() {
  if (FBackgroundPicture.isNull()) {
    FBackgroundResized = QImage();
    return;
  }
  // Scales from the untouched original each time, so repeated size changes do not add up to a
  // blurred picture. The aspect ratio is not kept.
  FBackgroundResized = FBackgroundResize
                           ? FBackgroundPicture.scaled(FBackgroundWidth, FBackgroundHeight, Qt::IgnoreAspectRatio,
                                                       Qt::SmoothTransformation)
                           : FBackgroundPicture;
}

// Returns an empty string on success, else an English reason; told, when given, receives the
// operator's text, empty on success. The old picture goes first, so a failed load leaves no
// background.
QString TDeviceSelectorModel::BackgroundFromBytes(const QByteArray &bytes, const QString &name, QString *told) {
  FBackgroundPicture = QImage();
  FBackgroundBytes.clear();
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QString error;
  QString operatorText;
  // The size from the header, so that an oversized picture is never decoded.
  const QSize size = reader.size();
  if (size.width() > BACKGROUND_MAX_SIZE || size.height() > BACKGROUND_MAX_SIZE) {
    error = QString::fromLatin1(kTooLarge);
    operatorText = lErrPictureTooLarge;
  } else {
    QImage image = reader.read();
    if (image.isNull()) {
      error = QStringLiteral("Not a picture: %1").arg(QLatin1String(imageReaderError(reader.error())));
      operatorText = FillPlaceholders(lErrNotAPicture, name);
    } else if (image.width() > BACKGROUND_MAX_SIZE || image.height() > BACKGROUND_MAX_SIZE) {
      error = QString::fromLatin1(kTooLarge);
      operatorText = lErrPictureTooLarge;
    } else {
      FBackgroundPicture = image.convertToFormat(QImage::Format_ARGB32);
      // The original bytes are kept beside the decoded image, so BackgroundSave and
      // BackgroundToString return the file as loaded, not a re-encoded copy.
      FBackgroundBytes = bytes;
    }
  }
  if (told)
    *told = operatorText;
  updateBackground();
  repaint();
  return error;
}

QString TDeviceSelectorModel::BackgroundOpen(const QString &fileName, QString *told) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    // A file that cannot be opened removes the present background, just as unreadable data does.
    BackgroundClear();
    if (told)
      *told = FillPlaceholders(lErrFileNotRead, fileName);
    return file.errorString();
  }
  return BackgroundFromBytes(file.readAll(), fileName, told);
}

QString TDeviceSelectorModel::BackgroundSave(const QString &fileName, QString *told) const {
  QFile file(fileName);
  // A short write counts as a failure too. Without a background the file is written empty and the
  // call succeeds.
  if (!file.open(QIODevice::WriteOnly) || file.write(FBackgroundBytes) != FBackgroundBytes.size()) {
    if (told)
      *told = FillPlaceholders(lErrFileNotWritten, fileName);
    return file.errorString();
  }
  return {};
}

void TDeviceSelectorModel::BackgroundClear() {
  FBackgroundPicture = QImage();
  FBackgroundBytes.clear();
  updateBackground();
  repaint();
}

QString TDeviceSelectorModel::BackgroundToString() const {
  return QString::fromLatin1(FBackgroundBytes.toBase64());
}

// Takes what BackgroundToString gives. Empty text means no background and is no error.
QString TDeviceSelectorModel::BackgroundFromString(const QString &text) {
  if (text.isEmpty()) {
    BackgroundClear();
    return {};
  }
  // Stops at the first bad character instead of skipping it, so damaged text is reported as such
  // and does not reach the image reader.
  const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) {
    BackgroundClear();
    return QStringLiteral("Not Base64 text");
  }
  return BackgroundFromBytes(*decoded);
}

void TDeviceSelectorModel::SetBackgroundWidth(int v) {
  // Clamping comes before the comparison, so a value beyond the limit does not cause a new scaling
  // when the limit is already set.
  v = std::clamp(v, BACKGROUND_MIN_SIZE, BACKGROUND_MAX_SIZE);
  if (v == FBackgroundWidth)
    return;
  FBackgroundWidth = v;
  updateBackground();
  repaint();
}

void TDeviceSelectorModel::SetBackgroundHeight(int v) {
  v = std::clamp(v, BACKGROUND_MIN_SIZE, BACKGROUND_MAX_SIZE);
  if (v == FBackgroundHeight)
    return;
  FBackgroundHeight = v;
  updateBackground();
  repaint();
}

void TDeviceSelectorModel::SetBackgroundResize(bool v) {
  if (v == FBackgroundResize)
    return;
  FBackgroundResize = v;
  updateBackground();
  repaint();
}
