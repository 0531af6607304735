/*
 * Paints a scrollable grid of button tiles into a back image and turns mouse gestures into
 * callbacks by cell. Painting, hit testing and scroll limits take their layout from a geometry
 * value built afresh from the current fields, so they agree on where a cell lies. A paint event
 * patches the touched cells in the kept image when it can, otherwise redraws the whole image, then
 * copies it to the screen. Presses either report at once or, in move-with-mouse mode, wait for the
 * release so that a drag can scroll instead. Helpers for scene drags and drop targets complete it.
 */
#include "ui/classButtonContainer.h"

#include "ui/ScreenDPI.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <QToolTip>

int BC_NAVIGATION_BUTTON_WIDTH = 40;
int BC_NAVIGATION_BUTTON_HEIGHT = 50;
int BC_CAPTION_HEIGHT = 25;

std::unique_ptr<QMimeData> SceneDragMimeData(int page, int index) {
  // The process id travels along: another program's drag of the same type is no scene of ours.
  auto data = std::make_unique<QMimeData>();
  // The payload is comma-separated text in the order page, index, process id: page 2 and index 5
  // in process 4711 give "2,5,4711". SceneDragFromMime reads the same order, so the two must
  // change together.
  data->setData(QString::fromLatin1(SCENE_DRAG_MIME_TYPE),
                QStringLiteral("%1,%2,%3").arg(page).arg(index).arg(QCoreApplication::applicationPid()).toLatin1());
  return data;
}

std::optional<std::pair<int, int>> SceneDragFromMime(const QMimeData *data) {
  if (!data || !data->hasFormat(QString::fromLatin1(SCENE_DRAG_MIME_TYPE)))
    return std::nullopt;
  const QList<QByteArray> parts = data->data(QString::fromLatin1(SCENE_DRAG_MIME_TYPE)).split(',');
  bool ok1 = false, ok2 = false, ok3 = false;
  // The parts are indexed below, so any other count has to be refused first.
  if (parts.size() != 3)
    return std::nullopt;
  const int page = parts[0].toInt(&ok1), index = parts[1].toInt(&ok2);
  const qint64 pid = parts[2].toLongLong(&ok3);
  // toInt and toLongLong return 0 on text that is no number, which would pass for page 0 or index
  // 0; the flags tell the two apart.
  if (!ok1 || !ok2 || !ok3 || pid != QCoreApplication::applicationPid())
    return std::nullopt;
  return std::pair{page, index};
}

namespace {

// The tool tip over a button names its captions whole, above the container's own hint.
class TButtonCaptionTip : public QObject {
public:
  explicit TButtonCaptionTip(TButtonContainer *owner) : QObject(owner), FOwner(owner) {}

protected:
  // Handles only tool tip events and passes the rest on. With captions "A" and "B" and a container
  // hint "H" the tip reads A, B, an empty line, H. Over a gap or a button without captions the
  // event goes on to the widget, which shows its ordinary hint.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::ToolTip)
      return QObject::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    int x = -1, y = -1;
    const TButtonContainerDefinition *b =
        FOwner->GetIndexByPosition(help->pos().x(), help->pos().y(), x, y) ? FOwner->GetButtons(x, y) : nullptr;
    QStringList lines;
    if (b)
      for (const QString &caption : {b->FCaption, b->FCaption2nd})
        if (!caption.isEmpty())
          lines << caption;
    if (lines.isEmpty())
      return QObject::eventFilter(watched, event);
    if (!FOwner->toolTip().isEmpty())
      lines << QString() << FOwner->toolTip();
    QToolTip::showText(help->globalPos(), lines.join(u'\n'), FOwner);
    return true;
  }

private:
  TButtonContainer *FOwner;
};

} // namespace

// Column and row counts are raised to at least 1 before the list is built, since the cursor clamp
// there needs a valid range. The three BC_ sizes are shared by all grids and set again here.
TButtonContainer::TButtonContainer(QWidget *owner, int cols, int rows)
    : QWidget(owner), FCols(std::max(cols, 1)), FRows(std::max(rows, 1)), FButtonTimer(new QTimer(this)) {
  BC_NAVIGATION_BUTTON_WIDTH = ScaleToScreen(40);
  BC_NAVIGATION_BUTTON_HEIGHT = ScaleToScreen(50);
  BC_CAPTION_HEIGHT = ScaleToScreen(25);
  // Qt does not erase the background of such a widget, so the paint event has to cover every pixel
  // it is asked for; the back image, filled with opaque black first, does that.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(7);
  setFont(f);
  FButtonTimer->setInterval(TAutoScrollStepper::START_INTERVAL);
  connect(FButtonTimer, &QTimer::timeout, this, &TButtonContainer::ButtonTimerTick);
  resizeButtonList();
  // The filter is a child of the container and is deleted with it, so its plain pointer to the
  // owner needs no clearing.
  installEventFilter(new TButtonCaptionTip(this));
  UIBlinker().Add(this);
}

// The blink clock was given this object's address in the constructor, so it has to be taken out
// before the object goes.
TButtonContainer::~TButtonContainer() { UIBlinker().Remove(this); }

// Rebuilds the definitions from scratch, so pointers obtained earlier from GetButtons dangle after
// SetCols or SetRows. The cursor is pulled back into the new grid.
void TButtonContainer::resizeButtonList() {
  FButtonList.clear();
  for (int i = 0; i < FCols * FRows; ++i)
    FButtonList.push_back(std::make_unique<TButtonContainerDefinition>());
  FCursorX = std::clamp(FCursorX, 0, FCols - 1);
  FCursorY = std::clamp(FCursorY, 0, FRows - 1);
}

TButtonContainerDefinition *TButtonContainer::GetButtons(int x, int y) const {
  if (x < 0 || y < 0 || x >= FCols || y >= FRows)
    return nullptr;
  // Cells are stored row by row: in a grid of 5 columns, cell (2, 1) is entry 2 + 1 * 5 = 7.
  return FButtonList[static_cast<size_t>(x + y * FCols)].get();
}

void TButtonContainer::SetCols(int n) {
  FCols = std::max(n, 1);
  resizeButtonList();
  update();
}

void TButtonContainer::SetRows(int n) {
  FRows = std::max(n, 1);
  resizeButtonList();
  update();
}

void TButtonContainer::SetButtonWidth(int v) {
  FButtonWidth = v;
  update();
}

void TButtonContainer::SetCaptionVisible(bool v) {
  FCaptionVisible = v;
  update();
}

void TButtonContainer::SetHorizontalNavigation(bool v) {
  FHorizontalNavigation = v;
  update();
}

TButtonGridGeometry TButtonContainer::Geometry() const {
  TButtonGridGeometry g;
  g.Width = width();
  g.Height = height();
  g.Cols = FCols;
  g.Rows = FRows;
  g.ButtonWidth = FButtonWidth;
  g.HorizontalNavigation = FHorizontalNavigation;
  g.CaptionVisible = FCaptionVisible;
  g.HorizontalPosition = FHorizontalPosition;
  g.NavigationWidth = BC_NAVIGATION_BUTTON_WIDTH;
  g.CaptionHeight = BC_CAPTION_HEIGHT;
  return g;
}

// Every scroll by mouse or timer comes through here, so the limits are applied in one place.
void TButtonContainer::SetHorizontalPosition(int v) {
  FHorizontalPosition = Geometry().ClampHorizontalPosition(v);
  update();
}

void TButtonContainer::MoveHorizontal(int i) {
  // The position is the x offset of column 0, so later columns need a more negative value. With
  // columns 60 wide and navigation zones of 40, column 3 gives -3 * 60 + 40 = -140, which puts it
  // right beside the left zone.
  FHorizontalPosition = -i * Geometry().ColumnAxis().Size + (FHorizontalNavigation ? BC_NAVIGATION_BUTTON_WIDTH : 0);
}

bool TButtonContainer::GetIndexByPosition(int px, int py, int &x, int &y) const {
  return Geometry().CellAt(px, py, x, y);
}

QPoint TButtonContainer::GetScreenCenterPosition(int x, int y) const {
  return mapToGlobal(Geometry().CellRect(x, y).center());
}

// True means the event was one of the three, even when the data was refused; acceptance is
// recorded in the event itself.
bool HandleDropTargetEvent(QEvent *event, const std::function<bool(const QMimeData *)> &accepts,
                           const std::function<bool(const QMimeData *, const QPoint &)> &drop) {
  switch (event->type()) {
  case QEvent::DragEnter:
  case QEvent::DragMove: {
    auto *drag = static_cast<QDragMoveEvent *>(event);
    if (accepts(drag->mimeData()))
      drag->acceptProposedAction();
    else
      drag->ignore();
    return true;
  }
  case QEvent::Drop: {
    auto *dropped = static_cast<QDropEvent *>(event);
    // The data is tested again at the drop, and `drop` runs only when that test succeeds.
    if (accepts(dropped->mimeData()) && drop(dropped->mimeData(), dropped->position().toPoint()))
      dropped->acceptProposedAction();
    else
      dropped->ignore();
    return true;
  }
  default:
    return false;
  }
}

Qt::DropAction TButtonContainer::StartSceneDrag() {
  auto *drag = new QDrag(this);
  // The QDrag takes over the released data, and Qt disposes of the QDrag after the drag, so
  // neither is freed here.
  drag->setMimeData(SceneDragMimeData(FTag1, FTag2).release());
  return drag->exec(Qt::CopyAction | Qt::MoveAction);
}

// ---- Painting

void ClearBackBuffer(QImage &buffer, const QWidget &owner) {
  const qreal dpr = owner.devicePixelRatioF();
  // A width or height of 0 would give a null image, on which no painter can open; hence at least 1
  // by 1.
  const QSize size(std::max(owner.width(), 1), std::max(owner.height(), 1));
  // The image is measured in device pixels: a control of 200 x 100 at a ratio of 1.5 needs 300 x
  // 150. It is allocated again only when that size changes; setting the ratio on it lets the
  // painting code keep using the control's own coordinates.
  if (buffer.size() != size * dpr) {
    buffer = QImage(size * dpr, QImage::Format_ARGB32_Premultiplied);
    buffer.setDevicePixelRatio(dpr);
  }
  buffer.fill(Qt::black);
}

namespace {
QColor qc(TColor c) { return ColorToQColor(c); }

void frame(QPainter &p, const QRect &r, const QColor &color, int inset) {
  const QRect f = r.adjusted(inset, inset, -inset, -inset);
  if (f.width() <= 0 || f.height() <= 0)
    return;
  p.setPen(color);
  p.setBrush(Qt::NoBrush);
  // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so 1 is taken off.
  // A 50 x 40 rectangle with inset 1 leaves 48 x 38, drawn as 47 x 37 to fill exactly that.
  p.drawRect(f.adjusted(0, 0, -1, -1));
}

// Text line of 11 px whose top is top + (h - a) / 2 + b. A caption wider than its tile ends in
// an ellipsis; the tile's tool tip says it whole.
void textLine(QPainter &p, const QRect &tile, int top, const QString &text, const QColor &color) {
  p.setPen(color);
  p.drawText(QRect(tile.left(), top, tile.width(), ScaleToScreen(11)), Qt::AlignHCenter | Qt::AlignVCenter,
             p.fontMetrics().elidedText(text, Qt::ElideRight, tile.width()));
}

} // namespace

// Redraws everything. The navigation zones come after the cells because scrolled cells can lie
// beneath them and must be covered.
void TButtonContainer::DoPaintBuffer() {
  ClearBackBuffer(FBuffer, *this);
  QPainter p(&FBuffer);
  p.setFont(font());
  for (int y = 0; y < FRows; ++y)
    for (int x = 0; x < FCols; ++x)
      drawButton(p, x, y, x == FCursorX && y == FCursorY);
  if (FHorizontalNavigation) {
    const TButtonGridGeometry g = Geometry();
    const int zoneH = g.RowAxis().Size;
    const int w = BC_NAVIGATION_BUTTON_WIDTH;
    for (int side = 0; side < 2; ++side) {
      const QRect zone(side == 0 ? 0 : width() - w, g.Top(), w, zoneH);
      p.fillRect(zone, Qt::black);
      // The arrow is inset by 40 percent on each side. In a zone 40 wide and 50 high, dx is 16 and
      // dy is 20, so the left arrow runs from x 16 to 23 and from y 20 to 29, with its tip at x
      // 16.
      const int dx = zone.width() * 40 / 100, dy = zone.height() * 40 / 100;
      QPolygon chevron;
      if (side == 0)
        chevron << QPoint(zone.left() + dx, zone.center().y()) << QPoint(zone.right() - dx, zone.top() + dy)
                << QPoint(zone.right() - dx, zone.bottom() - dy);
      else
        chevron << QPoint(zone.right() - dx, zone.center().y()) << QPoint(zone.left() + dx, zone.top() + dy)
                << QPoint(zone.left() + dx, zone.bottom() - dy);
      p.setPen(Qt::white);
      p.setBrush(Qt::white);
      p.drawPolygon(chevron);
    }
  }
}

// Draws one tile over what the buffer already holds; an invisible button draws nothing, so callers
// must have blackened its area before.
void TButtonContainer::drawButton(QPainter &p, int x, int y, bool cursor) {
  const TButtonContainerDefinition *b = GetButtons(x, y);
  if (!b || !b->FVisible)
    return;
  const QRect cell = Geometry().CellRect(x, y);
  const QColor frameColor = isEnabled() ? QColor(Qt::white) : QColor(0x7F, 0x7F, 0x7F);
  const bool vertical =
      FOrientation == bcoVertical || (FOrientation == bcoAuto && cell.height() > ScaleToScreen(65));
  const QColor text = qc(DrawnTextColor(b->FColor));
  if (FCursorVisible && cursor) {
    QPen pen(Qt::white);
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(cell.adjusted(0, 0, -1, -1));
  }
  const QRect tile = cell.adjusted(FPadding, FPadding, -FPadding, -FPadding);
  p.fillRect(tile, qc(b->FColor));
  const bool hasKey = !b->FKeyCaption.isEmpty();
  const bool selectedNow = b->IsSelected();
  // The "off" picture serves only while the button is not selected and has one; otherwise the
  // normal picture is used. The opaque and keyed images are switched together so that they show
  // the same picture.
  const bool off = !b->FSelected && !b->FImageOffBitmap32.isNull();
  const QImage &picture = off ? b->FImageOffBitmap32 : b->FImageBitmap32;
  const QImage &pictureKeyed = off ? b->FImageOffKeyed32 : b->FImageKeyed32;
  const int ppiScale = ScaleToScreen(32);

  // Pictures were rendered when set (opaque and with their key colour see-through); each pixel
  // becomes a square of the screen's scale.
  auto drawPicture = [&](const QImage &opaque, const QImage &keyed, int left, int top) {
    const QImage &image = FTransparentImages ? keyed : opaque;
    if (image.isNull())
      return;
    p.drawImage(QRect(left, top, ppiScale, ppiScale), image);
  };
  auto keyCaption = [&] {
    if (!hasKey)
      return;
    QFont bold = p.font();
    bold.setBold(true);
    p.save();
    p.setFont(bold);
    p.setPen(text);
    p.drawText(QRect(tile.left(), tile.top() + ScaleToScreen(4), tile.width(), ScaleToScreen(10)),
               Qt::AlignHCenter | Qt::AlignVCenter, b->FKeyCaption);
    p.restore();
  };

  // One past the last row, as QRect::bottom() is the last row itself. A second caption moves it up
  // below.
  int selectionBottom = tile.bottom() + 1;
  if (vertical) {
    const int h = cell.height() - ScaleToScreen(hasKey ? 14 : 30);
    keyCaption();
    if (b->FCaption2nd.isEmpty()) {
      if (!picture.isNull()) {
        // The 45 is the block being centred: 11 for the text line, 2 for the gap and 32 for the
        // picture. At scale 1, a cell 70 high with a key caption has h = 56, so the text starts
        // (56 - 45) / 2 + 13 = 18 below the tile's top and the picture at 31.
        const int top = tile.top() + (h - ScaleToScreen(45)) / 2 + ScaleToScreen(13);
        textLine(p, tile, top, b->FCaption, text);
        drawPicture(picture, pictureKeyed, tile.left() + (tile.width() - ppiScale) / 2, top + ScaleToScreen(11) + ScaleToScreen(2));
      } else {
        textLine(p, tile, tile.top() + (h - ScaleToScreen(11)) / 2 + ScaleToScreen(10), b->FCaption, text);
      }
    } else {
      // The second caption gets a band of its own colour below a strip that keeps room for the key
      // caption. The first caption is not painted in this layout; the tool tip still names it.
      const int bandTop = cell.top() + ScaleToScreen(18);
      const QRect band(tile.left(), bandTop, tile.width(), tile.bottom() + 1 - bandTop);
      p.fillRect(band, qc(b->FColor2nd));
      frame(p, QRect(tile.left(), cell.top() + ScaleToScreen(19), tile.width(), tile.bottom() + 1 - cell.top() - ScaleToScreen(19)),
            frameColor, 0);
      const QColor text2 = qc(DrawnTextColor(b->FColor2nd));
      if (!b->FImageBitmap322nd.isNull()) {
        const int top = tile.top() + (h - ScaleToScreen(45)) / 2 + ScaleToScreen(17);
        textLine(p, tile, top, b->FCaption2nd, text2);
        drawPicture(b->FImageBitmap322nd, b->FImageKeyed322nd, tile.left() + (tile.width() - ppiScale) / 2,
                    top + ScaleToScreen(11) + ScaleToScreen(2));
      } else {
        textLine(p, tile, tile.top() + (h - ScaleToScreen(11)) / 2 + ScaleToScreen(16), b->FCaption2nd, text2);
      }
      // The selection frame then surrounds only the strip above the band.
      selectionBottom = bandTop;
    }
  } else {
    const int h = cell.height() - ScaleToScreen(14);
    keyCaption();
    QRect textArea = tile;
    // A lower cell drops the picture and gives the text the whole width. Otherwise the text starts
    // at 34: a margin of 2 plus the picture's 32.
    if (!picture.isNull() && cell.height() >= ScaleToScreen(38)) {
      textArea.setLeft(tile.left() + ScaleToScreen(34));
      drawPicture(picture, pictureKeyed, tile.left() + ScaleToScreen(2), tile.top() + (tile.height() - ppiScale) / 2);
    }
    textLine(p, textArea, tile.top() + (h - ScaleToScreen(11)) / 2 + ScaleToScreen(10), b->FCaption, text);
  }

  const QRect selectionRect(tile.left(), tile.top(), tile.width(), selectionBottom - tile.top());
  // A selected or attention-calling button flashes: in the lit phase it has the outer frame and
  // three more inside it in the text colour, in the dark phase no frame at all. Others keep the
  // plain frame.
  if (selectedNow || (FCanBlinkAttention && UIBlinkAttention)) {
    if (UIBlink) {
      frame(p, selectionRect, frameColor, 0);
      for (int i = 1; i <= 3; ++i)
        frame(p, selectionRect, text, i);
    }
  } else {
    frame(p, selectionRect, frameColor, 0);
  }
}

void TButtonContainer::RepaintButton(int x, int y) {
  if (x < 0 || y < 0 || x >= FCols || y >= FRows)
    return;
  update(Geometry().CellRect(x, y));
}

bool TButtonContainer::paintCells(const QRegion &region) {
  const qreal dpr = devicePixelRatioF();
  const QSize size(std::max(width(), 1), std::max(height(), 1));
  // A buffer of another size holds no cells worth keeping. The test uses the bounding rectangle,
  // so two changed cells in opposite corners can also lead to a full redraw.
  if (FBuffer.size() != size * dpr || region.boundingRect().contains(rect()))
    return false;
  const TButtonGridGeometry g = Geometry();
  if (FHorizontalNavigation) {
    const int w = BC_NAVIGATION_BUTTON_WIDTH;
    const int zoneH = g.RowAxis().Size;
    // Only the full redraw paints the arrows, so patching cells here would draw over them.
    if (region.intersects(QRect(0, g.Top(), w, zoneH)) || region.intersects(QRect(width() - w, g.Top(), w, zoneH)))
      return false;
  }
  QPainter p(&FBuffer);
  p.setFont(font());
  // Touched cells are drawn whole but clipped, so pixels outside the region keep their earlier
  // painting.
  p.setClipRegion(region);
  // Blackening first matters because text and see-through pictures would otherwise be laid over
  // their old versions, and a button made invisible would remain.
  for (const QRect &r : region)
    p.fillRect(r, Qt::black);
  for (int y = 0; y < FRows; ++y)
    for (int x = 0; x < FCols; ++x)
      if (region.intersects(g.CellRect(x, y)))
        drawButton(p, x, y, x == FCursorX && y == FCursorY);
  return true;
}

void TButtonContainer::paintEvent(QPaintEvent *event) {
  if (!paintCells(event->region()))
    DoPaintBuffer();
  QPainter p(this);
  p.setClipRegion(event->region());
  p.drawImage(0, 0, FBuffer);
}

// ---- Mouse

bool TButtonContainer::inLeftZone(int px) const { return FHorizontalNavigation && px < BC_NAVIGATION_BUTTON_WIDTH; }

bool TButtonContainer::inRightZone(int px) const {
  return FHorizontalNavigation && px >= width() - BC_NAVIGATION_BUTTON_WIDTH;
}

// The general press callback runs before the click callback. The click goes by the buttons held,
// with left tested first, so holding both counts as a left click.
void TButtonContainer::reportPress(int cx, int cy, int mx, int my, TButtonShiftState shift) {
  if (FOnButtonContainerMouseDown)
    FOnButtonContainerMouseDown(cx, cy, mx, my, shift);
  if (shift.Buttons.testFlag(Qt::LeftButton)) {
    if (FOnButtonContainerLeftClick)
      FOnButtonContainerLeftClick(cx, cy);
  } else if (shift.Buttons.testFlag(Qt::RightButton)) {
    if (FOnButtonContainerRightClick)
      FOnButtonContainerRightClick(cx, cy);
  }
}

void TButtonContainer::mousePressEvent(QMouseEvent *event) {
  FMovingButtons = FMovingParentPanel = false;
  const int px = event->position().toPoint().x(), py = event->position().toPoint().y();
  const TButtonShiftState shift{event->buttons() | event->button(), event->modifiers()};
  if (inLeftZone(px) || inRightZone(px)) {
    const int direction = inLeftZone(px) ? 1 : -1;
    // The first step is taken at once and the timer repeats it until release. The left zone adds
    // to the position, which brings earlier columns into view. Returning here keeps the press from
    // being reported as a click.
    SetHorizontalPosition(FHorizontalPosition + FStepper.Start(direction));
    FButtonTimer->setInterval(FStepper.Interval());
    FButtonTimer->start();
    return;
  }
  if (!FMoveWithMouse) {
    int cx, cy;
    if (GetIndexByPosition(px, py, cx, cy))
      reportPress(cx, cy, px, py, shift);
  } else if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
    // Kept for the release, when the released button is no longer among the held ones and the
    // click could not be told as left or right.
    FMouseDownShift = shift;
    FStartHorizontalPosition = FHorizontalPosition;
    FMoveStartX = px;
    FMoveStartY = py;
  }
}

void TButtonContainer::ButtonTimerTick() {
  SetHorizontalPosition(FHorizontalPosition + FStepper.Tick());
  // The interval is read again after each tick because the stepper decides the pace.
  FButtonTimer->setInterval(FStepper.Interval());
}

void TButtonContainer::mouseMoveEvent(QMouseEvent *event) {
  const int px = event->position().toPoint().x(), py = event->position().toPoint().y();
  if (inLeftZone(px) || inRightZone(px))
    return;
  int cx, cy;
  const TButtonShiftState shift{event->buttons(), event->modifiers()};
  if (GetIndexByPosition(px, py, cx, cy) && FOnButtonContainerMouseMove)
    FOnButtonContainerMouseMove(cx, cy, px, py, shift);
  if (FMoveWithMouse && event->buttons().testFlag(Qt::LeftButton)) {
    if (DragTravelStarts(py - FMoveStartY)) {
      FMovingParentPanel = true;
      int delta = FMoveStartY - py;
      if (FOnButtonContainerMoveParentEvent)
        FOnButtonContainerMoveParentEvent(delta);
      // The handler may change delta, and the anchor follows what it left. From an anchor of 100
      // with the pointer at 90, delta is 10: left alone the anchor stays 100, set to 0 it becomes
      // 90.
      FMoveStartY = py + delta;
    }
    // Once started, the drag stays a drag even if the pointer returns to its starting point, so
    // the release reports no click.
    if (FMovingButtons || DragTravelStarts(px - FMoveStartX)) {
      FMovingButtons = true;
      // Counted from the position at the press, not from the last move, so hitting a scroll limit
      // adds no drift: a start of -120 and 30 pixels to the right ask for -90.
      SetHorizontalPosition(FStartHorizontalPosition + (px - FMoveStartX));
    }
  }
}

void TButtonContainer::mouseReleaseEvent(QMouseEvent *event) {
  // Auto-scroll ends on any release, wherever the pointer is, and the next one begins at the
  // starting pace.
  FButtonTimer->stop();
  FStepper.Stop();
  FButtonTimer->setInterval(TAutoScrollStepper::START_INTERVAL);
  const int px = event->position().toPoint().x(), py = event->position().toPoint().y();
  int cx, cy;
  if (FMoveWithMouse) {
    // In move-with-mouse mode the press and click callbacks fire here, with the cell under the
    // release point and the shift state of the press.
    if (!FMovingButtons && GetIndexByPosition(px, py, cx, cy))
      reportPress(cx, cy, px, py, FMouseDownShift);
  } else if (GetIndexByPosition(px, py, cx, cy) && FOnButtonContainerMouseUp) {
    FOnButtonContainerMouseUp(cx, cy);
  }
  FMovingButtons = FMovingParentPanel = false;
}

// The setters hold the cursor inside the grid but do not redraw. Painting the buffer at once makes
// Buffer() current before the scheduled repaint arrives.
void TButtonContainer::StepCursor(int dx, int dy) {
  SetCursorX(FCursorX + dx);
  SetCursorY(FCursorY + dy);
  DoPaintBuffer();
  update();
}
