#pragma once
// The run-time form designer: takes over one widget (the design surface) and every widget inside
// it, and turns mouse and keys into selecting, moving and sizing the controls on it. It knows
// nothing of panel controls: it moves any widget through its geometry and reports through
// events. Eight sizing handles surround a single selected control, corner marks show a multiple
// selection, a dotted band selects by area, four guide lines show edges lining up, and the
// surface shows a dot every grid step.
//
// An event filter on the surface and on every widget inside it (new children are caught as they
// are added) does the routing: button presses reach the controls first and then the designer;
// focus, keys and pointer movement never reach them. At most one designer lives in the process;
// creating one frees the other. A surface or child that goes away takes its filter with it.
// User-interface thread only.

#include "platform/WinColor.h"

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

class QWidget;
class TWindowDesigner;

enum TSizingPart { spLeftTop, spTop, spRightTop, spRight, spRightBottom, spBottom, spLeftBottom, spLeft };
enum TGuideLinePart { gpLeft, gpTop, gpRight, gpBottom };

class EDesignerError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The grid step rule of a drag: the edge L moves toward the wanted T only onto a grid line.
int DesignerSnapEdge(int L, int T, int G);

class TSelectionMgr {
public:
  explicit TSelectionMgr(TWindowDesigner &designer) : FDesigner(designer) {}
  void Add(QObject *obj);
  void Delete(QObject *obj);
  void Clear();
  bool IsSelected(const QObject *obj) const;
  int Count() const { return static_cast<int>(FList.size()); }
  QObject *Items(int i) const { return i >= 0 && i < Count() ? FList[static_cast<size_t>(i)].data() : nullptr; }
  QWidget *First() const;
  QWidget *Last() const;
  void Move(int dx, int dy);
  void Resize(int dx, int dy);

private:
  void changed();
  void dropOtherParents();
  TWindowDesigner &FDesigner;
  std::vector<QPointer<QObject>> FList;
};

class TSizingPartMgr {
public:
  explicit TSizingPartMgr(TWindowDesigner &designer);
  ~TSizingPartMgr();
  QWidget *TargetCtl() const { return FTargetCtl; }
  void SetTargetCtl(QWidget *w);
  void SetPartsPosition();
  void ShowParts(bool show);
  void Cancel();
  bool MouseDowned() const { return FMouseDowned; }
  QWidget *Part(TSizingPart p) const { return FPartArray[p]; }
  // The handle's mouse, in global coordinates.
  void PartPress(TSizingPart part, QPoint global);
  void PartMove(TSizingPart part, QPoint global);
  void PartRelease();

private:
  TWindowDesigner &FDesigner;
  std::array<QPointer<QWidget>, 8> FPartArray{};
  QPointer<QWidget> FTargetCtl;
  bool FMouseDowned = false;
  QPoint FMouseDownedPos;
  QRect FInitRect;
};

class TWindowDesigner : public QObject {
public:
  explicit TWindowDesigner(QObject *owner);
  ~TWindowDesigner() override;

  // The one living designer, or none.
  static TWindowDesigner *Current();

  QWidget *DesignerCtl() const { return FDesignerCtl; }
  void SetDesignerCtl(QWidget *surface);
  void SetGridSizeX(int v);
  void SetGridSizeY(int v);
  int GridSizeX() const { return FGridSizeX; }
  int GridSizeY() const { return FGridSizeY; }
  bool SnapToGrid() const { return FSnapToGrid; }
  void SetSnapToGrid(bool v) { FSnapToGrid = v; }
  bool UseGuideLines() const { return FUseGuideLines; }
  void SetUseGuideLines(bool v) { FUseGuideLines = v; }
  int PartSize() const { return FPartSize; }
  TColor SizingPartColor() const { return FSizingPartColor; }
  TColor GridColor() const { return FGridColor; }
  TColor DesignerColor() const { return FDesignerColor; }
  void SetComponentOwner(QWidget *w) { FComponentOwner = w; }

  void Select(QObject *obj, bool selectOnlyOne);
  void UnSelect(QObject *obj);
  // Creates a control through the factory at (x, y) of the owner, selects it alone and raises
  // OnNewComponentCreated; the new control, or none.
  QWidget *CreateNew(const std::function<QWidget *(QWidget *owner)> &factory, int x, int y);

  TSelectionMgr &SelectionMgr() { return FSelectionMgr; }
  TSizingPartMgr &SizingPartMgr() { return FSizingPartMgr; }
  bool SelectRangeMode() const { return FSelectRangeMode; }
  bool MouseDowned() const { return FMouseDowned; }
  QRect SelectRangeRect() const { return FSelectRangeRect; }
  QWidget *Band() const { return FBand; }
  QWidget *GuideLine(TGuideLinePart p) const { return FGuideLines[p]; }
  // The corner marks of a multiple selection, in the order drawn.
  const std::vector<QPointer<QWidget>> &Marks() const { return FMarks; }
  bool IsHooked(const QWidget *w) const;
  // Widgets the designer puts on the surface for itself (handles, lines, marks, band).
  static bool IsDesignerPart(const QObject *o);

  std::function<void(TWindowDesigner *, QWidget *)> OnNewComponentCreated;
  std::function<void(TWindowDesigner *)> OnDestroy;
  std::function<void(TSelectionMgr &)> OnSelectionChanged;

  // Called by the managers.
  void selectionChanged();
  void ShowGuideLines(bool show);
  void updateMarks();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void hook(QWidget *w);
  void unhook(QWidget *w);
  void applyGrid(bool on);
  QPoint toSurface(QWidget *w, QPoint local) const;
  void mouseDown(QWidget *w, QPoint local, Qt::KeyboardModifiers mods);
  void mouseMove(QWidget *w, QPoint local, Qt::MouseButtons buttons);
  void mouseUp(QWidget *w, QPoint local);
  void keyDown(int key, Qt::KeyboardModifiers mods);
  void drawBand(QPoint to);
  void selectComponentsInRange(QPoint to);
  QWidget *directChildOfSurface(QWidget *w) const;

  QPointer<QWidget> FDesignerCtl;
  TSelectionMgr FSelectionMgr;
  TSizingPartMgr FSizingPartMgr;
  int FPartSize = 6;
  QRect FSelectRangeRect;
  QPoint FInitMousedownedPos, FMouseDownedPos;
  bool FSelectRangeMode = false;
  bool FMouseDowned = false;
  TColor FDesignerColor = 0xF0F0F0;
  int FGridSizeX = 8, FGridSizeY = 8;
  bool FShowGrid = true;
  TColor FGridColor = clGray;
  bool FSnapToGrid = true;
  bool FUseGuideLines = true;
  TColor FSizingPartColor = clBlue;
  QPointer<QWidget> FComponentOwner;
  std::vector<QPointer<QWidget>> FHooked;
  std::array<QPointer<QWidget>, 4> FGuideLines{};
  std::vector<QPointer<QWidget>> FMarks;
  QPointer<QWidget> FBand;
  bool FInPass = false;
  bool FCreating = false;
};
