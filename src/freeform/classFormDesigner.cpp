/*
 * Lets a user arrange the child widgets of one surface with mouse and keyboard while the program
 * runs. An event filter on the surface and the widgets below it turns mouse and key events into
 * calls on the selection, which moves or resizes its widgets. Changes of the selection come back
 * to the designer, which gives a single widget the sizing handles and several widgets corner
 * marks. Handles, marks, guide lines and the rubber band are widgets as well, so a property tells
 * them apart from the widgets being arranged.
 */
#include "freeform/classFormDesigner.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

namespace {
// One designer exists at a time: the constructor deletes the previous one, and the destructor
// resets this pointer only if it still points to the object being destroyed.
TWindowDesigner *lWinDesigner = nullptr;
// Property that marks the designer's own widgets; hook(), the hit test, the band search and the
// guide lines skip whatever carries it.
const char *const DESIGNER_PART = "veltranoDesignerPart";

int divTrunc(int a, int b) { return a / b; }  // C++ division truncates toward zero

QColor qc(TColor c) { return ColorToQColor(c); }

// A plain coloured square or line the designer owns.
class TFilledPart : public QWidget {
public:
  TFilledPart(QColor color) : FColor(color) {
    // Set before the part gets a parent: setParent() sends ChildAdded through the surface's event
    // filter, and hook() must already see the property then.
    setProperty(DESIGNER_PART, true);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  void SetColor(QColor c) {
    FColor = c;
    update();
  }
  QColor Color() const { return FColor; }

protected:
  void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), FColor); }

private:
  QColor FColor;
};

// hook() skips the handles, so their mouse events reach them directly. They pass on global
// positions, which do not depend on where the handle sits.
class TSizingPartCtl final : public TFilledPart {
public:
  TSizingPartCtl(TSizingPartMgr &mgr, TSizingPart part, QColor color) : TFilledPart(color), FMgr(mgr), FPart(part) {
    // Clockwise from the top left corner, like the offsets in SetPartsPosition(). Both tables are
    // indexed by the part, so their order must stay that of TSizingPart.
    static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                             Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    setCursor(shapes[part]);
    setObjectName(QStringLiteral("SizingPart%1").arg(static_cast<int>(part)));
  }

protected:
  void mousePressEvent(QMouseEvent *e) override {
    if (e->button() == Qt::LeftButton)
      FMgr.PartPress(FPart, e->globalPosition().toPoint());
  }
  void mouseMoveEvent(QMouseEvent *e) override { FMgr.PartMove(FPart, e->globalPosition().toPoint()); }
  void mouseReleaseEvent(QMouseEvent *) override { FMgr.PartRelease(); }

private:
  TSizingPartMgr &FMgr;
  TSizingPart FPart;
};

// The rubber band: a dotted one-pixel rectangle over the surface, transparent to the mouse.
class TBandOverlay final : public QWidget {
public:
  TBandOverlay() {
    setProperty(DESIGNER_PART, true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("DesignerBand"));
  }
  // In surface coordinates: mouseDown() lays the overlay over the whole surface, so both have the
  // same origin.
  QRect Band;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    QPen pen(Qt::black, 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen covers one pixel more than the width and height given, so a band 31 wide is
    // drawn as 30 to stay inside itself.
    p.drawRect(Band.normalized().adjusted(0, 0, -1, -1));
  }
};

// A corner counts for two edges, spLeftTop for left and top, so PartMove() needs no separate
// corner cases.
bool isLeftEdge(TSizingPart p) { return p == spLeftTop || p == spLeftBottom || p == spLeft; }
bool isRightEdge(TSizingPart p) { return p == spRightTop || p == spRight || p == spRightBottom; }
bool isTopEdge(TSizingPart p) { return p == spLeftTop || p == spTop || p == spRightTop; }
bool isBottomEdge(TSizingPart p) { return p == spRightBottom || p == spBottom || p == spLeftBottom; }
}  // namespace

// L is where the edge is, T where the pointer wants it, G the grid step, which must not be 0. The
// edge stays put while it lies in or on the border of the grid cell holding T; otherwise it goes
// to the border of that cell nearer to it. With L = 10 and G = 8, T = 13 gives the cell 8..16 and
// the edge stays at 10; T = 21 gives 16..24 and the edge moves to 16. For T = 16 both borders are
// 16.
int DesignerSnapEdge(int L, int T, int G) {
  const int lower = G * divTrunc(T, G);
  const int upper = G * (divTrunc(T - 1, G) + 1);
  if (lower <= L && L <= upper)
    return L;
  return L < lower ? lower : upper;
}

// ---- selection

QWidget *TSelectionMgr::First() const {
  // The list keeps the order of selection. The first living widget is the anchor for snapping,
  // guide lines and the choice of parent in dropOtherParents().
  for (const auto &o : FList)
    if (auto *w = qobject_cast<QWidget *>(o.data()))
      return w;
  return nullptr;
}

// The latest selected widget; selectComponentsInRange() takes from it the container to search.
QWidget *TSelectionMgr::Last() const {
  for (auto it = FList.rbegin(); it != FList.rend(); ++it)
    if (auto *w = qobject_cast<QWidget *>(it->data()))
      return w;
  return nullptr;
}

bool TSelectionMgr::IsSelected(const QObject *obj) const {
  return obj && std::any_of(FList.begin(), FList.end(), [obj](const QPointer<QObject> &o) { return o == obj; });
}

// Null and already selected objects change nothing and raise no notification.
void TSelectionMgr::Add(QObject *obj) {
  if (!obj || IsSelected(obj))
    return;
  FList.emplace_back(obj);
  changed();
}

void TSelectionMgr::Delete(QObject *obj) {
  // Entries of deleted objects go along with obj, so a call with null still shortens a list that
  // holds such an entry. Clear() relies on this to come to an end.
  FList.erase(std::remove_if(FList.begin(), FList.end(),
                             [obj](const QPointer<QObject> &o) { return o == obj || o.isNull(); }),
              FList.end());
  if (auto *w = qobject_cast<QWidget *>(obj))
    w->update();
  if (FDesigner.SizingPartMgr().TargetCtl() == obj)
    FDesigner.SizingPartMgr().SetTargetCtl(nullptr);
  changed();
}

void TSelectionMgr::Clear() {
  // One at a time from the back, so the anchor goes last; OnSelectionChanged is called for each
  // step, not once for the whole.
  while (!FList.empty())
    Delete(FList.back().data());
}

void TSelectionMgr::changed() {
  FList.erase(std::remove_if(FList.begin(), FList.end(), [](const QPointer<QObject> &o) { return o.isNull(); }),
              FList.end());
  FDesigner.selectionChanged();
}

// Keeps only widgets with the same parent as the first one: positions are relative to the parent,
// and a child selected together with its parent would otherwise be moved twice.
void TSelectionMgr::dropOtherParents() {
  QWidget *first = First();
  if (!first)
    return;
  FList.erase(std::remove_if(FList.begin(), FList.end(),
                             [first](const QPointer<QObject> &o) {
                               auto *w = qobject_cast<QWidget *>(o.data());
                               return !w || w->parentWidget() != first->parentWidget();
                             }),
              FList.end());
}

// Shifts the widgets by a distance, not to a position, so they keep their places relative to each
// other. The surface itself stays. The sizing handles do not follow here; the callers show them
// again afterwards.
void TSelectionMgr::Move(int dx, int dy) {
  dropOtherParents();
  for (const auto &o : FList)
    if (auto *w = qobject_cast<QWidget *>(o.data()); w && w != FDesigner.DesignerCtl())
      w->move(w->x() + dx, w->y() + dy);
  FDesigner.updateMarks();
  FDesigner.ShowGuideLines(true);
}

// The position stays and the right and bottom edges move. A size stops at 0 instead of going
// negative.
void TSelectionMgr::Resize(int dx, int dy) {
  dropOtherParents();
  for (const auto &o : FList)
    if (auto *w = qobject_cast<QWidget *>(o.data()))
      w->resize(std::max(0, w->width() + dx), std::max(0, w->height() + dy));
  FDesigner.updateMarks();
  FDesigner.ShowGuideLines(true);
}

// ---- sizing handles

TSizingPartMgr::TSizingPartMgr(TWindowDesigner &designer) : FDesigner(designer) {
  // The handles start hidden and without a parent; ShowParts() puts them beside the target once
  // there is one.
  for (int i = 0; i < 8; ++i) {
    FPartArray[static_cast<size_t>(i)] =
        new TSizingPartCtl(*this, static_cast<TSizingPart>(i), ColorToQColor(clBlue));
    FPartArray[static_cast<size_t>(i)]->hide();
  }
}

TSizingPartMgr::~TSizingPartMgr() {
  for (auto &p : FPartArray)
    delete p.data();
}

// The same target again does nothing, so a caller that has moved the target must call
// ShowParts(true) to bring the handles along.
void TSizingPartMgr::SetTargetCtl(QWidget *w) {
  if (FTargetCtl == w)
    return;
  FTargetCtl = w;
  ShowParts(true);
}

// Centres the handles on the corners and edge middles of the target. With a part size of 5 and a
// target 100 wide, h is 2, and the left, middle and right handles start at -2, 48 and 98 from its
// left edge. They are left hidden; ShowParts() makes them visible.
void TSizingPartMgr::SetPartsPosition() {
  QWidget *t = FTargetCtl;
  if (!t || t == FDesigner.DesignerCtl()) {
    for (auto &p : FPartArray)
      if (p)
        p->hide();
    return;
  }
  const int s = FDesigner.PartSize(), h = s / 2, W = t->width(), H = t->height();
  const QPoint offsets[8] = {{-h, -h},          {W / 2 - h, -h},     {W - h, -h},     {W - h, H / 2 - h},
                             {W - h, H - h},    {W / 2 - h, H - h},  {-h, H - h},     {-h, H / 2 - h}};
  for (int i = 0; i < 8; ++i) {
    QWidget *p = FPartArray[static_cast<size_t>(i)];
    if (!p)
      continue;
    p->hide();
    // The handles are siblings of the target, not children: as children they would be clipped at
    // its edges.
    if (p->parentWidget() != t->parentWidget())
      p->setParent(t->parentWidget());
    p->setGeometry(t->x() + offsets[i].x(), t->y() + offsets[i].y(), s, s);
  }
}

void TSizingPartMgr::ShowParts(bool show) {
  if (show)
    SetPartsPosition();
  QWidget *t = FTargetCtl;
  for (auto &p : FPartArray) {
    if (!p)
      continue;
    if (!t || t == FDesigner.DesignerCtl()) {
      p->hide();
      // Taken out of the old parent, so that they are not deleted together with it.
      p->setParent(nullptr);
    } else {
      p->setVisible(show);
      if (show)
        p->raise();
    }
  }
}

// Remembers the pointer and the target's rectangle at the start. PartMove() works from these and
// not from the previous move, and Cancel() restores the rectangle.
void TSizingPartMgr::PartPress(TSizingPart part, QPoint global) {
  if (!FTargetCtl)
    return;
  FMouseDowned = true;
  FMouseDownedPos = global;
  FInitRect = FTargetCtl->geometry();
  // The pressed handle keeps the mouse; the others go away while the size changes.
  for (int i = 0; i < 8; ++i)
    if (i != part && FPartArray[static_cast<size_t>(i)])
      FPartArray[static_cast<size_t>(i)]->hide();
}

// Moves only the edges the handle stands for. Right and bottom are x + width and y + height, one
// past the last pixel.
void TSizingPartMgr::PartMove(TSizingPart part, QPoint global) {
  if (!FMouseDowned || !FTargetCtl)
    return;
  const int dx = global.x() - FMouseDownedPos.x(), dy = global.y() - FMouseDownedPos.y();
  QWidget *t = FTargetCtl;
  int left = FInitRect.x(), top = FInitRect.y(), right = FInitRect.x() + FInitRect.width(),
      bottom = FInitRect.y() + FInitRect.height();
  const bool snap = FDesigner.SnapToGrid();
  const int gx = FDesigner.GridSizeX(), gy = FDesigner.GridSizeY();
  // The wanted edge comes from the start of the drag, the current one from the widget. With a grid
  // of 8, a left edge at 10 stays there for dx = 3 and jumps to 16 for dx = 11.
  if (isLeftEdge(part))
    left = snap ? DesignerSnapEdge(t->x(), left + dx, gx) : left + dx;
  if (isRightEdge(part))
    right = snap ? DesignerSnapEdge(t->x() + t->width(), right + dx, gx) : right + dx;
  if (isTopEdge(part))
    top = snap ? DesignerSnapEdge(t->y(), top + dy, gy) : top + dy;
  if (isBottomEdge(part))
    bottom = snap ? DesignerSnapEdge(t->y() + t->height(), bottom + dy, gy) : bottom + dy;
  // An edge dragged past the opposite one changes roles with it, so the size never turns negative:
  // left 50 and right 40 become x = 40 with width 10.
  if (right < left)
    std::swap(left, right);
  if (bottom < top)
    std::swap(top, bottom);
  t->setGeometry(left, top, right - left, bottom - top);
}

void TSizingPartMgr::PartRelease() {
  if (!FMouseDowned)
    return;
  FMouseDowned = false;
  ShowParts(true);
}

// Puts back the rectangle from before a running handle drag. With the flag cleared, the moves and
// the release that still arrive are ignored. Without a drag it only places the handles anew.
void TSizingPartMgr::Cancel() {
  if (!FTargetCtl)
    return;
  const bool wasDragging = FMouseDowned;
  FMouseDowned = false;
  if (wasDragging)
    FTargetCtl->setGeometry(FInitRect);
  ShowParts(true);
}

// ---- designer

TWindowDesigner *TWindowDesigner::Current() { return lWinDesigner; }

TWindowDesigner::TWindowDesigner(QObject *owner)
    : QObject(owner), FSelectionMgr(*this), FSizingPartMgr(*this) {
  // Runs the previous designer's destructor first, so its surface is released and its OnDestroy
  // called before this one takes over.
  delete lWinDesigner;
  lWinDesigner = this;
  for (int i = 0; i < 4; ++i) {
    auto *line = new TFilledPart(qc(clLime));
    line->setObjectName(QStringLiteral("GuideLine%1").arg(i));
    line->hide();
    FGuideLines[static_cast<size_t>(i)] = line;
  }
  FBand = new TBandOverlay;
  FBand->hide();
}

TWindowDesigner::~TWindowDesigner() {
  // Before anything is deleted: this removes the event filters and the grid and takes lines and
  // band out of the surface while all members are still usable.
  SetDesignerCtl(nullptr);
  for (auto &m : FMarks)
    delete m.data();
  for (auto &l : FGuideLines)
    delete l.data();
  delete FBand.data();
  if (lWinDesigner == this)
    lWinDesigner = nullptr;
  if (OnDestroy)
    OnDestroy(this);
}

bool TWindowDesigner::IsDesignerPart(const QObject *o) { return o && o->property(DESIGNER_PART).toBool(); }

bool TWindowDesigner::IsHooked(const QWidget *w) const {
  return std::any_of(FHooked.begin(), FHooked.end(), [w](const QPointer<QWidget> &h) { return h == w; });
}

// Children are hooked before the test for w itself, so a second call on a hooked widget still
// picks up children added since. Designer parts are skipped with everything below them.
void TWindowDesigner::hook(QWidget *w) {
  if (!w || IsDesignerPart(w))
    return;
  for (QObject *child : w->children())
    if (auto *cw = qobject_cast<QWidget *>(child))
      hook(cw);
  if (IsHooked(w))
    return;
  w->installEventFilter(this);
  FHooked.emplace_back(w);
  // A widget that goes away leaves no entry behind.
  connect(w, &QObject::destroyed, this, [this](QObject *o) {
    FHooked.erase(std::remove_if(FHooked.begin(), FHooked.end(),
                                 [o](const QPointer<QWidget> &h) { return h.isNull() || h.data() == o; }),
                  FHooked.end());
  });
}

// Also drops the connection to destroyed, otherwise a later hook() of the same widget would add a
// second one.
void TWindowDesigner::unhook(QWidget *w) {
  if (!w)
    return;
  for (QObject *child : w->children())
    if (auto *cw = qobject_cast<QWidget *>(child))
      unhook(cw);
  w->removeEventFilter(this);
  disconnect(w, &QObject::destroyed, this, nullptr);
  FHooked.erase(std::remove_if(FHooked.begin(), FHooked.end(),
                               [w](const QPointer<QWidget> &h) { return h.isNull() || h == w; }),
                FHooked.end());
}

// The grid is a background tile of one grid cell with a single dot at its top left pixel. With
// steps of 8 the dots lie at 0, 8, 16, the same positions DesignerSnapEdge() uses. Switching off
// sets a default palette, not the one the surface had before.
void TWindowDesigner::applyGrid(bool on) {
  QWidget *s = FDesignerCtl;
  if (!s)
    return;
  if (on && FShowGrid) {
    QPixmap tile(FGridSizeX, FGridSizeY);
    tile.fill(qc(FDesignerColor));
    // The temporary painter ends with this statement, so the tile is no longer being painted on
    // when the brush takes it.
    QPainter(&tile).fillRect(0, 0, 1, 1, qc(FGridColor));
    QPalette pal = s->palette();
    pal.setBrush(QPalette::Window, QBrush(tile));
    s->setPalette(pal);
    s->setAutoFillBackground(true);
  } else {
    s->setPalette(QPalette());
    s->setAutoFillBackground(false);
  }
  s->update();
}

void TWindowDesigner::SetDesignerCtl(QWidget *surface) {
  if (surface == FDesignerCtl)
    return;
  // The old surface must still be set here and in applyGrid(false) below, since both work on
  // FDesignerCtl; the new one is stored only after the old is released.
  FSelectionMgr.Clear();
  if (QWidget *old = FDesignerCtl) {
    unhook(old);
    applyGrid(false);
    disconnect(old, &QObject::destroyed, this, nullptr);
    // Lines and band are reused for the next surface; left as children they would be deleted with
    // the old one.
    for (auto &l : FGuideLines)
      if (l)
        l->setParent(nullptr);
    if (FBand)
      FBand->setParent(nullptr);
    FSizingPartMgr.SetTargetCtl(nullptr);
  }
  FHooked.clear();
  FDesignerCtl = surface;
  if (!surface)
    return;
  hook(surface);
  applyGrid(true);
  for (auto &l : FGuideLines)
    if (l) {
      l->setParent(surface);
      l->hide();
    }
  FBand->setParent(surface);
  FBand->hide();
  // A surface that goes away takes the designer's hold on it along.
  connect(surface, &QObject::destroyed, this, [this] {
    FHooked.clear();
    FSelectionMgr.Clear();
  });
  if (surface->isVisible())
    surface->setFocus();
}

// Sizes below 2 are refused with an exception and the old value stays, which also keeps the
// divisor in DesignerSnapEdge() from being 0.
void TWindowDesigner::SetGridSizeX(int v) {
  if (v < 2)
    throw EDesignerError("GridSize must be larger than 1");
  if (v == FGridSizeX)
    return;
  FGridSizeX = v;
  applyGrid(true);
}

void TWindowDesigner::SetGridSizeY(int v) {
  if (v < 2)
    throw EDesignerError("GridSize must be larger than 1");
  if (v == FGridSizeY)
    return;
  FGridSizeY = v;
  applyGrid(true);
}

void TWindowDesigner::Select(QObject *obj, bool selectOnlyOne) {
  // The surface is not kept selected together with its controls. With a null obj and selectOnlyOne
  // this method just empties the selection.
  if (FSelectionMgr.IsSelected(FDesignerCtl) && obj != FDesignerCtl.data())
    FSelectionMgr.Delete(FDesignerCtl);
  if (selectOnlyOne)
    FSelectionMgr.Clear();
  if (obj)
    FSelectionMgr.Add(obj);
}

void TWindowDesigner::UnSelect(QObject *obj) { FSelectionMgr.Delete(obj); }

// The new widget goes into the component owner if one is set, else into the surface. It becomes
// the only selected one before OnNewComponentCreated is called.
QWidget *TWindowDesigner::CreateNew(const std::function<QWidget *(QWidget *owner)> &factory, int x, int y) {
  QWidget *owner = FComponentOwner ? FComponentOwner.data() : FDesignerCtl.data();
  if (!owner || !factory)
    return nullptr;
  FCreating = true;
  QWidget *w = factory(owner);
  if (w) {
    if (w->parentWidget() != owner)
      w->setParent(owner);
    w->move(x, y);
    // Needed because a widget added to a visible parent, or given a new one, stays hidden until it
    // is shown.
    w->show();
    hook(w);
    FSelectionMgr.Clear();
    FSelectionMgr.Add(w);
    if (OnNewComponentCreated)
      OnNewComponentCreated(this, w);
  }
  FCreating = false;
  // Reads the selection again, so a callback that selects something else also changes what is
  // returned.
  return qobject_cast<QWidget *>(FSelectionMgr.Items(0));
}

// One selected widget gets the handles, two or more get marks from updateMarks(), none gets
// neither.
void TWindowDesigner::selectionChanged() {
  const int n = FSelectionMgr.Count();
  if (n == 0) {
    FSizingPartMgr.SetTargetCtl(nullptr);
  } else if (n == 1) {
    QWidget *w = FSelectionMgr.First();
    if (w)
      w->update();
    FSizingPartMgr.SetTargetCtl(w);
  } else {
    FSizingPartMgr.SetTargetCtl(nullptr);
  }
  updateMarks();
  if (OnSelectionChanged)
    OnSelectionChanged(FSelectionMgr);
}

// Builds the list of marks needed first, four per widget, so three selected controls need 12, then
// fits the existing mark widgets to it. Marks lie inside the corners: for a control at x = 20, 100
// wide, and a part size of 5 they start at 20 and 115.
void TWindowDesigner::updateMarks() {
  struct TMark {
    QWidget *parent;
    QRect rect;
    QColor color;
  };
  std::vector<TMark> wanted;
  if (FSelectionMgr.Count() >= 2) {
    const int s = FPartSize;
    for (int i = 0; i < FSelectionMgr.Count(); ++i) {
      auto *w = qobject_cast<QWidget *>(FSelectionMgr.Items(i));
      if (!w || w == FDesignerCtl || !w->parentWidget())
        continue;
      // The first selected control is marked darker: it anchors drags and guide lines.
      const QColor color = i == 0 ? QColor(0x40, 0x40, 0x40) : QColor(0x80, 0x80, 0x80);
      const QRect r = w->geometry();
      for (QPoint corner : {r.topLeft(), QPoint(r.x() + r.width() - s, r.y()), QPoint(r.x(), r.y() + r.height() - s),
                            QPoint(r.x() + r.width() - s, r.y() + r.height() - s)})
        wanted.push_back({w->parentWidget(), QRect(corner, QSize(s, s)), color});
    }
  }
  // Marks are moved where they can be: a drag of a large selection creates no widgets.
  if (wanted.size() != FMarks.size() ||
      std::any_of(FMarks.begin(), FMarks.end(), [](const QPointer<QWidget> &m) { return m.isNull(); })) {
    // Rebuilt when the number differs or a mark was deleted together with its parent.
    for (auto &m : FMarks)
      delete m.data();
    FMarks.clear();
    for (size_t i = 0; i < wanted.size(); ++i) {
      auto *mark = new TFilledPart(wanted[i].color);
      mark->setObjectName(QStringLiteral("SelectionMark"));
      mark->setAttribute(Qt::WA_TransparentForMouseEvents);
      FMarks.emplace_back(static_cast<QWidget *>(mark));
    }
  }
  for (size_t i = 0; i < wanted.size(); ++i) {
    auto *mark = static_cast<TFilledPart *>(FMarks[i].data());
    if (mark->parentWidget() != wanted[i].parent)
      mark->setParent(wanted[i].parent);
    if (mark->Color() != wanted[i].color)
      mark->SetColor(wanted[i].color);
    mark->setGeometry(wanted[i].rect);
    // setParent() hides a widget, so each mark is shown again after a possible change of parent.
    mark->show();
    mark->raise();
  }
}

// Draws a line along an edge of the first selected widget when another, unselected widget has an
// edge at exactly the same coordinate. Each line spans both widgets.
void TWindowDesigner::ShowGuideLines(bool show) {
  if (!FUseGuideLines)
    return;
  QWidget *surface = FDesignerCtl;
  QWidget *base = FSelectionMgr.First();
  if (!show || !surface || !base || base == surface) {
    for (auto &l : FGuideLines)
      if (l)
        l->hide();
    return;
  }
  // Everything is compared in surface coordinates, so widgets in different parents can line up.
  const QPoint o = base->mapTo(surface, QPoint(0, 0));
  const int bl = o.x(), bt = o.y(), br = o.x() + base->width(), bb = o.y() + base->height();
  int topLeftX = bl, topRightX = br, bottomLeftX = bl, bottomRightX = br;
  int leftUpY = bt, leftDownY = bb, rightUpY = bt, rightDownY = bb;
  std::function<void(QWidget *)> visit = [&](QWidget *parent) {
    for (QObject *child : parent->children()) {
      auto *c = qobject_cast<QWidget *>(child);
      if (!c || IsDesignerPart(c) || !c->isVisibleTo(surface))
        continue;
      // Goes into selected widgets too; only their own edges are left out, as they move along with
      // the base.
      visit(c);
      if (FSelectionMgr.IsSelected(c))
        continue;
      const QPoint co = c->mapTo(surface, QPoint(0, 0));
      const int cl = co.x(), ct = co.y(), cr = co.x() + c->width(), cb = co.y() + c->height();
      // With a base at x 20..60 and a control at x 100..140, both with top 30, the top line runs
      // from 20 to 140 at y = 29.
      if (ct == bt || cb == bt)
        topLeftX = std::min(topLeftX, cl), topRightX = std::max(topRightX, cr);
      if (ct == bb || cb == bb)
        bottomLeftX = std::min(bottomLeftX, cl), bottomRightX = std::max(bottomRightX, cr);
      if (cl == bl || cr == bl)
        leftUpY = std::min(leftUpY, ct), leftDownY = std::max(leftDownY, cb);
      if (cl == br || cr == br)
        rightUpY = std::min(rightUpY, ct), rightDownY = std::max(rightDownY, cb);
    }
  };
  visit(surface);
  // A line that did not grow beyond the base has found no partner and is hidden.
  auto place = [&](TGuideLinePart part, bool grew, QRect r) {
    QWidget *l = FGuideLines[part];
    if (!l)
      return;
    if (!grew) {
      l->hide();
      return;
    }
    l->setGeometry(r);
    l->show();
    l->raise();
  };
  place(gpLeft, leftUpY < bt || leftDownY > bb, QRect(bl - 1, leftUpY, 1, leftDownY - leftUpY));
  place(gpTop, topLeftX < bl || topRightX > br, QRect(topLeftX, bt - 1, topRightX - topLeftX, 1));
  place(gpRight, rightUpY < bt || rightDownY > bb, QRect(br, rightUpY, 1, rightDownY - rightUpY));
  place(gpBottom, bottomLeftX < bl || bottomRightX > br, QRect(bottomLeftX, bb, bottomRightX - bottomLeftX, 1));
}

QPoint TWindowDesigner::toSurface(QWidget *w, QPoint local) const {
  return w == FDesignerCtl ? local : w->mapTo(FDesignerCtl, local);
}

// Climbs from an inner widget to the one lying directly on the surface: a label inside a frame
// gives the frame.
QWidget *TWindowDesigner::directChildOfSurface(QWidget *w) const {
  while (w && w->parentWidget() && w->parentWidget() != FDesignerCtl)
    w = w->parentWidget();
  return w;
}

bool TWindowDesigner::eventFilter(QObject *watched, QEvent *event) {
  auto *w = qobject_cast<QWidget *>(watched);
  // Events that arise while a control handles a passed-on mouse event are left alone.
  if (!w || FInPass || !FDesignerCtl)
    return false;
  switch (event->type()) {
    // At ChildAdded the child may still be under construction, so ChildPolished offers it again;
    // hook() does not install twice.
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
      if (auto *cw = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
        hook(cw);
      return false;
    // Focus goes back to the surface, where the keys are handled.
    case QEvent::FocusIn:
      if (FDesignerCtl->isVisible() && w != FDesignerCtl)
        FDesignerCtl->setFocus();
      return true;
    case QEvent::Enter:
    case QEvent::HoverEnter:
      // The plain arrow over every control: nothing on the surface looks clickable.
      w->setCursor(Qt::ArrowCursor);
      return false;
    case QEvent::KeyPress: {
      auto *k = static_cast<QKeyEvent *>(event);
      event->accept();
      keyDown(k->key(), k->modifiers());
      return true;
    }
    case QEvent::KeyRelease: {
      auto *k = static_cast<QKeyEvent *>(event);
      event->accept();
      // The lines shown by keyDown() stay as long as Ctrl or Shift is held.
      if (!(k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        ShowGuideLines(false);
      return true;
    }
    // Accepting this makes Qt deliver the key as a normal key press instead of triggering a
    // shortcut, so keyDown() gets it.
    case QEvent::ShortcutOverride:
      event->accept();
      return true;
    case QEvent::MouseMove: {
      auto *m = static_cast<QMouseEvent *>(event);
      event->accept();
      mouseMove(w, m->position().toPoint(), m->buttons());
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
      auto *m = static_cast<QMouseEvent *>(event);
      // The control's own handling first (the panel presses functions in edit mode too).
      QPointer<QWidget> guard(w);
      FInPass = true;
      // Called directly on the object, so the event filters do not run again. The cast is needed
      // because event() is public in QObject but protected in QWidget.
      static_cast<QObject *>(w)->event(event);
      FInPass = false;
      // Taken here: the press must not travel on to the parents (and reach the designer twice).
      event->accept();
      if (!guard || m->button() != Qt::LeftButton)
        return true;
      if (event->type() == QEvent::MouseButtonRelease)
        mouseUp(w, m->position().toPoint());
      else if (event->type() == QEvent::MouseButtonPress)
        mouseDown(w, m->position().toPoint(), m->modifiers());
      return true;
    }
    default:
      return false;
  }
}

void TWindowDesigner::mouseDown(QWidget *w, QPoint local, Qt::KeyboardModifiers mods) {
  QWidget *surface = FDesignerCtl;
  if (w != surface && !surface->isAncestorOf(w))
    return;
  if (surface->isVisible())
    surface->setFocus();
  const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier;
  QObject *clicked = w;
  // A child that is transparent to the mouse does not receive the press itself. The search runs
  // backwards because later children lie on top.
  const QList<QWidget *> kids = w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (!IsDesignerPart(*it) && (*it)->isVisible() && (*it)->geometry().contains(local)) {
      clicked = *it;
      break;
    }
  // A press on an already selected widget keeps the selection, so that several widgets can be
  // dragged together.
  if (!shift && !FSelectionMgr.IsSelected(clicked))
    FSelectionMgr.Clear();
  const QPoint pos = toSurface(w, local);
  FInitMousedownedPos = pos;
  // Ctrl starts a band anywhere, a plain press only on the surface. Any other press prepares a
  // drag.
  FSelectRangeMode = ctrl || (!shift && clicked == surface);
  if (FSelectRangeMode) {
    FSelectRangeRect = QRect(pos, pos);
    FBand->setGeometry(surface->rect());
    static_cast<TBandOverlay *>(FBand.data())->Band = QRect();
    FBand->show();
    FBand->raise();
  }
  // FMouseDownedPos advances with each applied move, while FInitMousedownedPos stays at the press;
  // Escape needs the difference.
  FMouseDownedPos = pos;
  FMouseDowned = true;
  if (clicked != surface)
    clicked = directChildOfSurface(static_cast<QWidget *>(clicked));
  // Shift on the empty surface leaves the selection as it is; on a control it toggles that
  // control.
  if (shift && clicked == surface) {
  } else if (shift) {
    if (FSelectionMgr.IsSelected(clicked))
      UnSelect(clicked);
    else
      Select(clicked, false);
  } else {
    Select(clicked, false);
  }
  // The handles stay hidden during the press, since Move() does not carry them along; mouseUp()
  // places them again.
  FSizingPartMgr.ShowParts(false);
  if (FUseGuideLines && !FSelectRangeMode)
    ShowGuideLines(true);
}

void TWindowDesigner::mouseMove(QWidget *w, QPoint local, Qt::MouseButtons buttons) {
  if (FMouseDowned && !(buttons & Qt::LeftButton)) {
    // The release went elsewhere: end the press as a release would.
    mouseUp(w, local);
    return;
  }
  const QPoint pos = toSurface(w, local);
  if (FSelectRangeMode) {
    drawBand(pos);
    return;
  }
  if (!FMouseDowned || FSelectionMgr.Count() == 0)
    return;
  QWidget *anchor = FSelectionMgr.First();
  int dx = pos.x() - FMouseDownedPos.x(), dy = pos.y() - FMouseDownedPos.y();
  if (dx == 0 && dy == 0)
    return;
  // Only the anchor is snapped, and all selected widgets move by its distance, so their spacing is
  // kept even off the grid.
  if (FSnapToGrid && anchor) {
    dx = DesignerSnapEdge(anchor->x(), anchor->x() + dx, FGridSizeX) - anchor->x();
    dy = DesignerSnapEdge(anchor->y(), anchor->y() + dy, FGridSizeY) - anchor->y();
    if (dx == 0 && dy == 0)
      return;
  }
  // Advances by the distance really moved, so the rest is not lost. With a grid of 8 and the
  // anchor at 10, a pointer 11 further right moves it by 6 to 16, and 5 pixels count towards the
  // next step.
  FMouseDownedPos += QPoint(dx, dy);
  FSelectionMgr.Move(dx, dy);
}

void TWindowDesigner::drawBand(QPoint to) {
  // Sorted corners allow a drag in any direction: from (50, 40) to (20, 60) gives the corners (20,
  // 40) and (50, 60).
  FSelectRangeRect = QRect(QPoint(std::min(FInitMousedownedPos.x(), to.x()), std::min(FInitMousedownedPos.y(), to.y())),
                           QPoint(std::max(FInitMousedownedPos.x(), to.x()), std::max(FInitMousedownedPos.y(), to.y())));
  if (auto *band = static_cast<TBandOverlay *>(FBand.data())) {
    band->Band = FSelectRangeRect;
    band->update();
  }
}

// Searches one container only: the surface after a press on it, or the parent of the last selected
// control after a Ctrl press on that control.
void TWindowDesigner::selectComponentsInRange(QPoint to) {
  drawBand(to);
  QWidget *container = FSelectionMgr.Last();
  if (!container)
    container = FDesignerCtl;  // nothing selected: the surface itself is searched
  else if (container != FDesignerCtl)
    container = container->parentWidget();
  if (!container)
    return;
  bool first = true;
  // A copy: selecting places the sizing handles on the container while it is walked.
  const QObjectList children = container->children();
  for (QObject *child : children) {
    auto *c = qobject_cast<QWidget *>(child);
    if (!c || IsDesignerPart(c) || !c->isVisible())
      continue;
    // Touching the band is enough, a control need not lie inside it.
    const QRect r(c->mapTo(FDesignerCtl, QPoint(0, 0)), c->size());
    if (!r.intersects(FSelectRangeRect.adjusted(0, 0, 1, 1)))
      continue;
    // The old selection goes only at the first hit; a band that meets nothing leaves it unchanged.
    if (first)
      FSelectionMgr.Clear();
    first = false;
    FSelectionMgr.Add(c);
  }
  FSizingPartMgr.SetTargetCtl(FSelectionMgr.Count() == 1 ? FSelectionMgr.First() : nullptr);
}

// Also called from mouseMove() when the release was missed, so it must work without a release
// event.
void TWindowDesigner::mouseUp(QWidget *w, QPoint local) {
  FMouseDowned = false;
  if (FSelectRangeMode) {
    FBand->hide();
    selectComponentsInRange(toSurface(w, local));
    FSelectRangeMode = false;
  }
  ShowGuideLines(false);
  if (FSizingPartMgr.TargetCtl())
    FSizingPartMgr.ShowParts(true);
}

// Ctrl with an arrow key moves by one pixel, Shift resizes by one pixel, both together move by one
// grid step, and an arrow alone does nothing.
void TWindowDesigner::keyDown(int key, Qt::KeyboardModifiers mods) {
  const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier;
  if (ctrl || shift)
    ShowGuideLines(true);
  if (key == Qt::Key_Escape) {
    if (FSelectRangeMode) {
      FSelectRangeMode = false;
      FBand->hide();
    } else if (FMouseDowned) {
      // The sum of all moves since the press: after steps of 6 and 8 this is 14, and moving by -14
      // restores the start.
      const QPoint back = FMouseDownedPos - FInitMousedownedPos;
      FSelectionMgr.Move(-back.x(), -back.y());
    }
    FSizingPartMgr.Cancel();
    FMouseDowned = false;
    if (QWidget *g = QWidget::mouseGrabber())
      g->releaseMouse();
    return;
  }
  int dx = 0, dy = 0;
  switch (key) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return;
  }
  if (ctrl && shift) {
    // A full step, not a snap: with a grid of 8, a control at 10 goes to 18.
    FSelectionMgr.Move(dx * FGridSizeX, dy * FGridSizeY);
  } else if (ctrl) {
    FSelectionMgr.Move(dx, dy);
  } else if (shift) {
    FSelectionMgr.Resize(dx, dy);
  } else {
    return;
  }
  // Brings the handles to the new place; with several widgets the marks have already followed in
  // Move() or Resize().
  if (FSelectionMgr.Count() == 1)
    FSizingPartMgr.ShowParts(true);
}
