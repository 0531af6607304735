/*
 * Draws a pad surface and turns the mouse over it into 16-bit positions. Qt's events are reduced
 * to pixel coordinates for pOnMouseDown and pOnMouseMove, which hand over to the normal or the
 * positioning handler. Those write to the active pad, to padx and pady, or to the positioning
 * arrays and then request a repaint, for which PaintTo reads the same state back. The drag origin
 * startx and starty is shared: a press sets it, and a drag of the whole set moves it along. The
 * background image has to match the view's size and the active pad, so RefreshBackground must run
 * when either changes.
 */
#include "pads/componentPadView.h"

#include "pads/classPads.h"
#include "ui/UIGlobalColors.h"

#include <QCursor>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Kinds whose position and points the mouse may edit; mouseMoveNormal ignores the others.
bool isPointKind(int kind) {
  switch (kind) {
  case pkPanTilt:
  case pkPanTiltPosition:
  case pkLEDColor1:
  case pkLEDColor2:
  case pkXY:
  case pkXYColorIGoboI:
    return true;
  default:
    return false;
  }
}

// Kinds drawn as a curve from amplitude, base point and precision. PaintTo draws whatever is not
// listed here as a point pad.
bool isOneAxisKind(int kind) { return kind == pkPSine || kind == pkPRamp1 || kind == pkPRamp2 || kind == pkPStep; }

// Cuts towards zero, so drags to either side lose their fraction alike: 2.7 gives 2 and -2.7 gives
// -2.
int truncToInt(double v) { return static_cast<int>(std::trunc(v)); }

// A relative drag over `size` pixels in 16-bit units.
int dragDelta(int from, int to, int size) { return truncToInt((to - from) * (65535.0 / size)); }

// Takes the sum in 64 bits so that it is tested before the cast to 16 bits, which would wrap.
bool inRange16(int64_t v) { return v >= 0 && v <= 65535; }

QFont arial(int points) {
  QFont f(QStringLiteral("Arial"));
  f.setPointSize(points);
  // Plain pixels, as the desk's drawn controls have them.
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

// Text with its top-left corner at (x, y) on a background of `back`.
void textOut(QPainter &p, int x, int y, const QString &text, const QColor &fore, const QColor &back) {
  // The box takes its width from the text but its height from the font, so all labels of one font
  // are equally tall.
  const QRect r = p.fontMetrics().boundingRect(text);
  const QRect box(x, y, r.width() + 1, p.fontMetrics().height());
  p.fillRect(box, back);
  p.setPen(fore);
  p.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
}

// Leaves its pen and brush set in the painter, so later drawing has to choose its own.
void disc(QPainter &p, int x, int y, int radius, const QColor &c) {
  p.setPen(c);
  p.setBrush(c);
  p.drawEllipse(QRect(x - radius, y - radius, 2 * radius, 2 * radius));
}

} // namespace

TPadView::TPadView(QWidget *owner, TPads *pads) : QWidget(owner), FPads(pads) {
  // PaintTo covers the whole area, so Qt need not erase it before each paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves must arrive without a button held too: mouseMoveNormal uses them to let go of the last
  // dragged point.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  // The right button pops up the pad menu itself; the panel around it offers no other.
  setContextMenuPolicy(Qt::PreventContextMenu);
}

// The pad list, the menu and the two pictures are plain pointers that are not deleted here; their
// owners must keep them alive while they are set.
TPadView::~TPadView() = default;

// With a size of 256, pixel 128 gives 32767 and the last pixel inside, 255, gives 65279. The full
// 65535 needs pixel 256, reached by dragging past the edge; the clamp keeps anything further out
// from wrapping.
uint16_t TPadView::PixelToValue(int pixel, int size) {
  if (size <= 0)
    return 0;
  const int p = std::clamp(pixel, 0, size);
  return static_cast<uint16_t>(truncToInt(double(p) / size * 65535.0));
}

// The fraction is cut here as well, so a round trip can lose a pixel: at size 256, pixel 128
// becomes 32767 and comes back as 127. The value 65535 gives the size itself, one past the last
// pixel.
int TPadView::ValueToPixel(uint16_t value, int size) {
  if (size <= 0)
    return 0;
  return truncToInt(value / 65535.0 * size);
}

// Collects multiples of the step up to 127 and mirrors each about the middle. Size 12 makes a step
// of 96 and the levels 0, 96, 159, 255; from size 16 on only 0 and 255 remain. The step is 64 bits
// wide so that a huge size cannot overflow it.
std::vector<int> TPadView::GridLevels(int gridSize) {
  const int64_t step = int64_t(gridSize <= 0 ? 12 : gridSize) * 8;
  std::vector<int> levels;
  for (int v = 0; v <= 127; ++v)
    if (v % step == 0) {
      levels.push_back(v);
      levels.push_back(255 - v);
    }
  std::sort(levels.begin(), levels.end());
  return levels;
}

void TPadView::SetPads(TPads *pads) {
  FPads = pads;
  RefreshBackground();
  update();
}

void TPadView::SetDrawGrid(bool on) {
  FDrawGrid = on;
  repaint();
}

void TPadView::SetGridSize(int n) {
  // Nothing below one unit makes a grid: such a size is the default's.
  FGridSize = n <= 0 ? 12 : n;
  repaint();
}

// Returns -1 when there is no pad list, no active pad or another kind of pad, which callers read
// as "no picture".
int TPadView::activeLEDKind() const {
  const TPad *pad = FPads ? FPads->ActivePad() : nullptr;
  if (!pad)
    return -1;
  const int kind = pad->GetPadKind();
  return kind == pkLEDColor1 || kind == pkLEDColor2 ? kind : -1;
}

void TPadView::RefreshBackground() {
  const QSize size(std::max(width(), 0), std::max(height(), 0));
  if (FbmpBk.size() != size)
    FbmpBk = QImage(size, QImage::Format_RGB32);
  if (size.isEmpty())
    return;
  const int kind = activeLEDKind();
  const QImage *source = kind == pkLEDColor1 ? FImage1 : kind == pkLEDColor2 ? FImage2 : nullptr;
  // An LED-colour pad whose picture is unset or empty gets the plain colour, so PaintTo can draw
  // the background without testing the picture again.
  if (source && !source->isNull())
    FbmpBk = source->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
  else
    FbmpBk.fill(ResolveColor(FColor));
}

// Starts afresh: earlier positions and names are dropped, not kept. The three lists get the same
// length, and the moving indexes are cleared because they could point past the new end. Call it
// before AddPositioningFixture.
void TPadView::SetPositioningFixturesCount(int n) {
  const size_t count = static_cast<size_t>(std::max(n, 0));
  PositioningValuesX.assign(count, 0);
  PositioningValuesY.assign(count, 0);
  PositioningFixtureName = QStringList();
  for (size_t i = 0; i < count; ++i)
    PositioningFixtureName.append(QString());
  FPositioningMovingFixtureIndexes.clear();
  update();
}

// Fills an existing slot and never grows the lists; an index out of range is ignored. It neither
// repaints nor puts inner fixtures on the line, so the caller does that after the last one.
void TPadView::AddPositioningFixture(int index, const QString &name, uint16_t x, uint16_t y) {
  if (index < 0 || index >= PositioningFixturesCount())
    return;
  PositioningFixtureName[index] = name;
  PositioningValuesX[static_cast<size_t>(index)] = x;
  PositioningValuesY[static_cast<size_t>(index)] = y;
}

void TPadView::SetPositioningModeLineBetweenFixtures(bool on) {
  FPositioningModeLineBetweenFixtures = on;
  if (on)
    RecalculateAllPointInLine();
  update();
}

// Spaces the inner fixtures evenly between the two ends, overwriting their own positions. With
// five fixtures and ends at 0 and 40000 they get 10000, 20000 and 30000. Each is computed from the
// ends, so cut fractions do not add up.
void TPadView::RecalculateAllPointInLine() {
  const int n = PositioningFixturesCount();
  if (n < 3)
    return;
  auto &X = PositioningValuesX;
  auto &Y = PositioningValuesY;
  const size_t last = static_cast<size_t>(n - 1);
  for (int i = 1; i <= n - 2; ++i) {
    const size_t k = static_cast<size_t>(i);
    X[k] = static_cast<uint16_t>(truncToInt(X[0] + (double(X[last]) - X[0]) * (1.0 / (n - 1)) * i));
    Y[k] = static_cast<uint16_t>(truncToInt(Y[0] + (double(Y[last]) - Y[0]) * (1.0 / (n - 1)) * i));
  }
}

// A step that would pass the end is refused, not shortened: 65400 stays put for a step of 256, and
// only fine steps reach 65535.
void TPadView::stepUp(uint16_t &v, int step) {
  if (step == 1 ? v < 65535 : v <= 65535 - step)
    v = static_cast<uint16_t>(v + step);
}

void TPadView::stepDown(uint16_t &v, int step) {
  if (step == 1 ? v > 0 : v >= step)
    v = static_cast<uint16_t>(v - step);
}

// Leaves the inner fixtures alone in line mode; after moving an end the caller runs
// RecalculateAllPointInLine.
void TPadView::positioningStep(std::vector<uint16_t> &values, int i, int step, bool up) {
  if (i < 0 || i >= static_cast<int>(values.size()))
    return;
  if (up)
    stepUp(values[static_cast<size_t>(i)], step);
  else
    stepDown(values[static_cast<size_t>(i)], step);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TPadView::PaintTo(QImage &target) {
  const int w = width(), h = height();
  if (target.size() != QSize(std::max(w, 0), std::max(h, 0)))
    target = QImage(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
  if (w <= 0 || h <= 0)
    return;
  const QColor back = ResolveColor(FColor), fore = ResolveColor(FForeColor);
  const QColor highlight = ResolveColor(FHighlightColor), point = ResolveColor(FPointColor);
  QPainter p(&target);

  // Background: the colour picture of an LED-colour pad, else the plain colour. A view resized
  // while hidden has had no resize event yet: its picture is scaled now.
  const bool picture = activeLEDKind() >= 0;
  if (picture && FbmpBk.size() != target.size())
    RefreshBackground();
  if (picture)
    p.drawImage(0, 0, FbmpBk);
  else
    p.fillRect(0, 0, w, h, back);

  if (FDrawGrid) {
    // Scaling to the last pixel index keeps level 255 visible on the edge instead of one pixel
    // outside.
    const int gw = w - 1, gh = h - 1;
    QPen pen(ResolveColor(FGridColor));
    pen.setWidth(3);
    p.setPen(pen);
    const int cy = truncToInt(gh * 127.0 / 255.0), cx = truncToInt(gw * 127.0 / 255.0);
    p.drawLine(0, cy, gw, cy);
    p.drawLine(cx, 0, cx, gh);
    pen.setWidth(1);
    p.setPen(pen);
    for (int v : GridLevels(FGridSize)) {
      const int y = truncToInt(v / 255.0 * gh), x = truncToInt(v / 255.0 * gw);
      p.drawLine(0, y, gw, y);
      p.drawLine(x, 0, x, gh);
    }
  }

  auto px = [w](uint16_t v) { return ValueToPixel(v, w); };
  auto py = [h](uint16_t v) { return ValueToPixel(v, h); };

  // This mode draws no pad content, though the background above still follows the active pad of an
  // attached list.
  if (FPadMode == pvmPositioningPad) {
    p.setFont(arial(6));
    const int n = PositioningFixturesCount();
    if (FPositioningModeLineBetweenFixtures && n > 0) {
      p.setPen(fore);
      p.drawLine(px(PositioningValuesX[0]), py(PositioningValuesY[0]), px(PositioningValuesX.back()),
                 py(PositioningValuesY.back()));
    }
    for (int i = 0; i < n; ++i) {
      const size_t k = static_cast<size_t>(i);
      const bool moving = std::find(FPositioningMovingFixtureIndexes.begin(), FPositioningMovingFixtureIndexes.end(),
                                    i) != FPositioningMovingFixtureIndexes.end();
      const int x = px(PositioningValuesX[k]), y = py(PositioningValuesY[k]);
      disc(p, x, y, 5, moving ? point : fore);
      // The name list is public and may be shorter than the positions, hence the size test.
      if (i < PositioningFixtureName.size() && !PositioningFixtureName[i].isEmpty())
        textOut(p, x + 7, y + 5, PositioningFixtureName[i], fore, back);
    }
    return;
  }

  if (!FPads) {
    disc(p, px(padx), py(pady), 5, point);
    return;
  }
  TPad *pad = FPads->ActivePad();
  if (!pad)
    return;
  const int kind = pad->GetPadKind();
  if (isOneAxisKind(kind)) {
    const int A = truncToInt(pad->GetAmplitude() / 256.0 * h);
    const int B = truncToInt(pad->GetBasePoint() / 256.0 * h);
    // A stored precision beyond 0..100 draws as the engine plays it.
    const int P = std::clamp(pad->GetPrecision(), 0, 100);
    QPolygon curve(w);
    int c = 0;
    for (int j = 0; j < w; ++j) {
      int i = 0;
      switch (kind) {
      case pkPSine:
        // The angle grows by 1/(P + 5) per column, so a wave is about 31 pixels long at precision
        // 0 and 660 at 100. The 5 also prevents a division by zero.
        i = B + truncToInt(std::sin(double(j) / (P + 5)) * A);
        break;
      case pkPRamp1:
      case pkPRamp2: {
        // The counter c carries the tooth from about -A to +A. At precision 100 it runs 0, 26, 52,
        // 78, 104 and back to 0, a tooth of 5 columns; at precision 0 it adds 1 and takes 101
        // columns. The second ramp falls where the first rises.
        const int t = truncToInt((c - 50) / 99.0 * A * 2);
        i = kind == pkPRamp1 ? B + t : 2 * A - (B + t);
        c = c < 100 ? c + P / 4 + 1 : 0;
        break;
      }
      default: {
        // One period in columns, high in its first half: at precision 0, five columns up and five
        // down.
        const int q = P + 10;
        i = j % q < q / 2 ? B + A : B - A;
        break;
      }
      }
      // Keeps the curve inside the image. The inner max matters for a height of 1, where
      // std::clamp would otherwise get an upper bound below the lower one. Subtracting from h then
      // puts larger values higher up.
      i = std::clamp(i, 1, std::max(h - 1, 1));
      curve.setPoint(j, j, h - i);
    }
    p.setPen(fore);
    p.drawPolyline(curve);
    return;
  }

  // The point kinds: the path, the current position, the numbered points.
  // A pad without point sets shows none (asking for its active set would make one).
  TPadPoints *set = pad->Count() > 0 ? pad->GetActivePoints() : nullptr;
  const int count = set ? set->Count() : 0;
  if (count > 1) {
    QPen pen(fore);
    pen.setStyle(pad->GetTrajectory() ? Qt::SolidLine : Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPolygon path(count);
    for (int i = 0; i < count; ++i)
      path.setPoint(i, px((*set)[i].x), py((*set)[i].y));
    if (pad->GetLoop())
      p.drawPolygon(path);
    else
      p.drawPolyline(path);
  }
  // Drawn before the numbered points, so that a point at the same place stays visible on top.
  disc(p, px(pad->x), py(pad->y), 5, point);
  p.setFont(arial(5));
  for (int i = 0; i < count; ++i) {
    const int x = px((*set)[i].x), y = py((*set)[i].y);
    disc(p, x, y, 3, highlight);
    textOut(p, x + 5, y - 3, QString::number(i + 1), fore, back);
  }
}

void TPadView::paintEvent(QPaintEvent *) {
  PaintTo(FbmpTemp);
  if (FbmpTemp.isNull())
    return;
  QPainter p(this);
  p.drawImage(0, 0, FbmpTemp);
}

void TPadView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  pOnResize();
}

void TPadView::pOnResize() {
  RefreshBackground();
  FbmpTemp = QImage(std::max(width(), 0), std::max(height(), 0), QImage::Format_RGB32);
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

void TPadView::mousePressEvent(QMouseEvent *event) {
  const QPoint at = event->position().toPoint();
  // Passes all buttons held, not just the one that was pressed.
  pOnMouseDown(event->buttons(), event->modifiers(), at.x(), at.y());
}

void TPadView::mouseMoveEvent(QMouseEvent *event) {
  const QPoint at = event->position().toPoint();
  pOnMouseMove(event->buttons(), event->modifiers(), at.x(), at.y());
}

void TPadView::mouseReleaseEvent(QMouseEvent *event) {
  // The point dragged with Ctrl is let go with the button.
  if (event->button() == Qt::LeftButton && FPads && FPads->ActivePad())
    FPads->ActivePad()->LastPoint = nullptr;
  if (event->button() == Qt::RightButton)
    FRightPressed = false;
}

void TPadView::keyPressEvent(QKeyEvent *event) {
  if (OnKeyDown && OnKeyDown(event))
    return;
  // The base class leaves the key unaccepted, so Qt offers it to the parent widget.
  QWidget::keyPressEvent(event);
}

// The origin is set before the press is handled as a move, so the first drag distance is zero. A
// plain left click therefore already sets the position.
void TPadView::pOnMouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y) {
  startx = x;
  starty = y;
  // A press always picks anew. Listeners first hear of the emptied selection, then a second time
  // if mouseMovePositioning finds a fixture.
  FPositioningMovingFixtureIndexes.clear();
  fire(FOnChangeSelection);
  FRightPressed = buttons & Qt::RightButton;
  pOnMouseMove(buttons, shift, x, y);
  // The menu comes once per press of the right button, not on every move that follows.
  if (FRightPressed && FPadMode == pvmNormalPad)
    popupMenu();
}

void TPadView::popupMenu() {
  // popup returns at once, so the mouse handler is not held up while the menu is open.
  if (FMenu)
    FMenu->popup(QCursor::pos());
}

void TPadView::pOnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y) {
  // A view without area has no values to map the mouse onto.
  if (!hasArea())
    return;
  if (FPadMode == pvmPositioningPad)
    mouseMovePositioning(buttons, shift, x, y);
  else
    mouseMoveNormal(buttons, shift, x, y);
}

// With the left button, no modifier moves the position, Ctrl drags or adds a point, Ctrl+Shift
// deletes points and Shift alone moves the whole set.
void TPadView::mouseMoveNormal(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y) {
  const bool left = buttons & Qt::LeftButton;
  const bool ctrl = shift & Qt::ControlModifier;
  const bool shiftKey = shift & Qt::ShiftModifier;
  const uint16_t cx = PixelToValue(x, width()), cy = PixelToValue(y, height());
  if (!FPads) {
    if (!left)
      return;
    padx = cx;
    pady = cy;
    update();
    // Fired only for the picker without a pad list; edits of an attached pad do not report here.
    fire(FOnChangePosition);
    return;
  }
  TPad *pad = FPads->ActivePad();
  if (!pad)
    return;
  if (!isPointKind(pad->GetPadKind()))
    return;

  if (shiftKey && left && !ctrl) {
    // All points move by the drag; a coordinate that would leave the field stays.
    const int dx = dragDelta(startx, x, width()), dy = dragDelta(starty, y, height());
    // The origin follows the mouse, so each move adds only the distance since the last one;
    // otherwise the whole drag would be added again every time.
    startx = x;
    starty = y;
    if (TPadPoints *set = pad->Count() > 0 ? pad->GetActivePoints() : nullptr)
      for (int i = 0; i < set->Count(); ++i) {
        TPadPoint &pt = (*set)[i];
        // Each axis of each point is tested alone: with dx at -500, a point at 300 stays while one
        // at 2000 goes to 1500, so their spacing changes.
        if (inRange16(int64_t(pt.x) + dx))
          pt.x = static_cast<uint16_t>(pt.x + dx);
        if (inRange16(int64_t(pt.y) + dy))
          pt.y = static_cast<uint16_t>(pt.y + dy);
      }
    update();
    return;
  }
  if (!left) {
    pad->LastPoint = nullptr;
    return;
  }
  if (ctrl) {
    // Adding or deleting points must not overlap an output tick. The return inside leaves only the
    // lambda; the guard is still released and the view repainted.
    FPads->Guarded([&] {
      pad->x = cx;
      pad->y = cy;
      // Asked for without the Count test used elsewhere, so a pad without point sets gets one for
      // its first point.
      TPadPoints *set = pad->GetActivePoints();
      if (!set)
        return;
      // The point being dragged, if it is still in the set; else the one under the mouse.
      TPadPoint *target = nullptr;
      // LastPoint may refer to a point that is gone, so it is only compared by address and used
      // once found in the set.
      for (int i = 0; i < set->Count() && !target; ++i)
        if (&(*set)[i] == pad->LastPoint)
          target = pad->LastPoint;
      if (!target)
        target = set->getPoint(cx, cy);
      // This runs on every move, so holding both keys deletes each point the mouse finds on its
      // way. LastPoint is cleared first because it may be the one deleted.
      if (shiftKey) {
        pad->LastPoint = nullptr;
        for (int i = 0; i < set->Count(); ++i)
          if (&(*set)[i] == target) {
            set->Delete(i);
            break;
          }
      } else {
        if (!target)
          target = set->AddPoint(cx, cy);
        target->x = cx;
        target->y = cy;
        // Remembered so that the next move keeps dragging this point, even when it passes close to
        // another.
        pad->LastPoint = target;
      }
      pad->UpdateDMX();
    });
    update();
    return;
  }
  FPads->NewPosition(cx, cy, true);
  update();
}

void TPadView::mouseMovePositioning(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y) {
  const bool left = buttons & Qt::LeftButton;
  const bool ctrl = shift & Qt::ControlModifier;
  const int n = PositioningFixturesCount();
  if ((shift & Qt::ShiftModifier) && left && !ctrl) {
    // A locked axis gets a distance of zero, so its values are rewritten unchanged.
    const int dx = FLockPan ? 0 : dragDelta(startx, x, width());
    const int dy = FLockTilt ? 0 : dragDelta(starty, y, height());
    startx = x;
    starty = y;
    for (int i = 0; i < n; ++i) {
      const size_t k = static_cast<size_t>(i);
      if (inRange16(int64_t(PositioningValuesX[k]) + dx))
        PositioningValuesX[k] = static_cast<uint16_t>(PositioningValuesX[k] + dx);
      if (inRange16(int64_t(PositioningValuesY[k]) + dy))
        PositioningValuesY[k] = static_cast<uint16_t>(PositioningValuesY[k] + dy);
    }
    fire(FOnChangePosition);
    update();
    return;
  }
  if (!left)
    return;
  const uint16_t cx = PixelToValue(x, width()), cy = PixelToValue(y, height());
  // A fixture already taken jumps to the mouse position itself, so several moving ones end up on
  // the same spot.
  if (!FPositioningMovingFixtureIndexes.empty()) {
    for (int i : FPositioningMovingFixtureIndexes) {
      if (i < 0 || i >= n)
        continue;
      if (!FLockPan)
        PositioningValuesX[static_cast<size_t>(i)] = cx;
      if (!FLockTilt)
        PositioningValuesY[static_cast<size_t>(i)] = cy;
    }
    // Done before the event, so that listeners see the inner fixtures already on the line.
    if (FPositioningModeLineBetweenFixtures)
      RecalculateAllPointInLine();
    update();
    fire(FOnChangePosition);
    return;
  }
  // Looks for a fixture under the mouse within a square window; the lowest index wins where
  // several overlap.
  for (int i = 0; i < n; ++i) {
    // In line mode only the ends can be taken; the inner fixtures follow them.
    if (FPositioningModeLineBetweenFixtures && i != 0 && i != n - 1)
      continue;
    const int vx = PositioningValuesX[static_cast<size_t>(i)], vy = PositioningValuesY[static_cast<size_t>(i)];
    if (cx - PAD_POINT_FIND_FACTOR < vx && vx < cx + PAD_POINT_FIND_FACTOR && cy - PAD_POINT_FIND_FACTOR < vy &&
        vy < cy + PAD_POINT_FIND_FACTOR) {
      // Taking a fixture does not move it yet; the next move does, so a plain click only selects.
      FPositioningMovingFixtureIndexes.push_back(i);
      fire(FOnChangeSelection);
      return;
    }
  }
}
