// The location editor's input: the arrow keys move the selection by the snapped step, the wheel
// and the mouse move the cameras, a click into a plan picks an item of the active list, and the
// window sees keys before its controls.
#include "vis3d/editor/fr3dLocationEditor.h"

#include "platform/Rtl.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "vis3d/Node3dConfig.h"
#include "vis3d/class3dFixture.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/glscene/GLCamera.h"
#include "vis3d/glscene/GLScene.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

// Turns keys, wheel and mouse into changes of the selection, the layers and the three cameras. Key
// presses enter through eventFilter, which offers them to FormKeyDown first; an arrow key there
// becomes one signed step from GetRule, and setConfig applies it to each selected item and stores
// it for fixture models. Mouse handlers share the last pointer position per view: viewMouseDown
// sets it, and viewMouseMove measures from it and moves it on. Label positions depend on the
// camera, so a camera move is followed by UpdateHUD, at once or through tmrUpdateHUD.
float Tfrm3dLocationEditor::GetRule() const {
  return wp3DLocationEditorRule == 0 ? 0.1f : static_cast<float>(wp3DLocationEditorRule);
}

// Reads the present value from a configuration built from the node, then writes the sum back to
// the node itself. A null object, an unknown key or an item that is not a real number leaves
// everything as it was.
void Tfrm3dLocationEditor::setConfig(TGLBaseSceneObject *object, const QString &key, float delta, bool snap) {
  if (!object)
    return;
  const std::unique_ptr<T3dconfig> config = Node3dConfig(object);
  const T3dconfigItem *item = config->Find(key);
  if (!item || item->Kind() != ckReal)
    return;
  // Works in double and goes down to float only for the final value, so the rounding below is not
  // disturbed by float steps.
  const double v = static_cast<const T3dconfigItemReal *>(item)->value;
  double result = v + delta;
  const double r = wp3DLocationEditorRule;
  // With the rule at 0 there is no grid, and the 0.1 step from GetRule is added as it is.
  if (snap && r > 0) {
    // Snapped to a multiple of the step; the division truncates toward zero, so a step may land
    // short of v + delta (1.2 - 0.5 gives 0.5 with step 0.5).
    const int64_t step = Trunc(1000 * r);
    // The sum is counted in whole thousandths: 1.2 + 0.5 with step 0.5 gives 1700 / 500 = 3, so
    // 1.5. A rule below 0.001 would make step 0, and the check keeps that out of the division.
    if (step > 0)
      result = static_cast<double>(Round(1000 * (v + delta)) / step) * r;
  }
  const float value = static_cast<float>(result);
  SetNode3dReal(object, key, value);
  // Node and stored placement get the same float, so the model and the location's configuration
  // agree.
  storeFixtureReal(object, key, value);
}

// Returns true only for keys it has used up, which eventFilter then keeps from the focused
// control.
bool Tfrm3dLocationEditor::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // Only these three modifiers count, so the keypad flag does not stop Ctrl with a keypad digit.
  const Qt::KeyboardModifiers shift = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // Works wherever the focus is, because it comes before the ViewHasFocus check. Ctrl+1 toggles
  // btLayer[0] and Ctrl+5 btLayer[4].
  if (shift == Qt::ControlModifier && key >= Qt::Key_1 && key <= Qt::Key_5) {
    QToolButton *b = btLayer[key - Qt::Key_1];
    b->setChecked(!b->isChecked());
    RefreshVisibility();
    return true;
  }
  if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
    return false;
  // Outside the views the arrows stay with the focused control, such as a list or the property
  // grid.
  if (!ViewHasFocus())
    return false;
  const float s = GetRule();
  const bool shiftHeld = modifiers & Qt::ShiftModifier;
  QString axis;
  float sign = 1;
  switch (key) {
  case Qt::Key_Left:
    axis = QStringLiteral("pos.x");
    sign = -1;
    break;
  case Qt::Key_Right:
    axis = QStringLiteral("pos.x");
    break;
  default: {
    const bool up = key == Qt::Key_Up;
    switch (ActiveView()) {
    case 0:
      // The 3D view has three directions for four keys, so Shift turns Up and Down from depth to
      // height. The two plans ignore Shift.
      axis = shiftHeld ? QStringLiteral("pos.y") : QStringLiteral("pos.z");
      sign = up ? 1 : -1;
      break;
    case 1:
      // The top plan shows Z growing downwards.
      axis = QStringLiteral("pos.z");
      sign = up ? -1 : 1;
      break;
    default:
      axis = QStringLiteral("pos.y");
      sign = up ? 1 : -1;
      break;
    }
    break;
  }
  }
  // The whole selection moves inside one update bracket; the labels follow after it, from the new
  // positions.
  glScene->BeginUpdate();
  for (TGLBaseSceneObject *item : SelectedItems())
    setConfig(item, axis, sign * s, true);
  glScene->EndUpdate();
  UpdateHUD();
  // The key counts as taken even when nothing is selected, so an arrow in a view does not move the
  // focus.
  return true;
}

bool Tfrm3dLocationEditor::FormMouseWheel(int delta, const QPoint &windowPoint) {
  // geometry() is in the coordinates of the parent of pgPerspective, so the window point is mapped
  // there before the test.
  if (!pgPerspective->geometry().contains(pgPerspective->parentWidget()->mapFrom(this, windowPoint)))
    return false;
  // A usual wheel notch of 120 gives 120 / 600 = 0.2.
  const double d = delta / static_cast<double>(MOUSE_MOVE_DIVISOR);
  switch (ActiveView()) {
  case 0:
    // The power makes opposite notches cancel: 0.2 gives a factor of about 1.019 and -0.2 its
    // inverse. The plans below add d to the near plane bias instead.
    camera3D->AdjustDistanceToTarget(static_cast<float>(std::pow(1.1, d)));
    break;
  case 1:
    camera2DXZ->SetNearPlaneBias(static_cast<float>(camera2DXZ->NearPlaneBias() + d));
    break;
  default:
    camera2DXY->SetNearPlaneBias(static_cast<float>(camera2DXY->NearPlaneBias() + d));
    break;
  }
  // Starting a running timer restarts it, so quick notches put off the label update instead of
  // repeating it.
  tmrUpdateHUD->start();
  return true;
}

void Tfrm3dLocationEditor::wheelEvent(QWheelEvent *e) {
  if (FormMouseWheel(e->angleDelta().y(), e->position().toPoint()))
    e->accept();
  else
    QDialog::wheelEvent(e);
}

// Rebuilds each label's rectangle from its font, text and position, in view pixels. Hidden or
// empty labels cover nothing.
bool Tfrm3dLocationEditor::labelAt(QWidget *view, const QPoint &point) const {
  Q_UNUSED(view);
  if (!me || !me->Visible())
    return false;
  for (int i = 0; i < me->Count(); ++i) {
    const Tgl3dFixture *model = dynamic_cast<Tgl3dFixture *>(me->Child(i));
    const TGLHUDText *text = model ? model->InfoText() : nullptr;
    if (!text || !model->Visible() || !text->Visible() || text->Text().isEmpty())
      continue;
    QFont font(text->FontName());
    // QFont does not accept a point size of 0 or less, hence the lower bound of 1.
    font.setPointSize(std::max(1, text->FontSize()));
    const QFontMetrics fm(font);
    // The pair \r\n comes first in the pattern, so it counts as one line break and not two.
    const QStringList lines = text->Text().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    int width = 0;
    for (const QString &line : lines)
      width = std::max(width, fm.horizontalAdvance(line));
    // As wide as the widest line and as high as all lines: lines of 60 and 90 pixels at a height
    // of 14 give 90 by 28.
    const QRect rect(static_cast<int>(text->Position().x()), static_cast<int>(text->Position().y()), width,
                     fm.height() * static_cast<int>(lines.size()));
    if (rect.contains(point))
      return true;
  }
  return false;
}

void Tfrm3dLocationEditor::clearBothSelections() {
  {
    // Both lists change silently, and the block ends before the refresh, so the properties are
    // rebuilt once from two empty selections.
    const QSignalBlocker blockFixtures(fixtures), blockObjects(objects);
    fixtures->clearSelection();
    objects->clearSelection();
  }
  RefreshPropertiesList();
}

void Tfrm3dLocationEditor::viewMouseDown(int pageIndex, QMouseEvent *e) {
  QWidget *view = FViews[pageIndex];
  const int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
  // The 3D view only takes the focus and the start point for turning the camera; picking belongs
  // to the plans.
  if (pageIndex == 0) {
    view->setFocus(Qt::MouseFocusReason);
    mx = static_cast<float>(x);
    my = static_cast<float>(y);
    return;
  }
  if (pageIndex == 1) {
    mx2DXZ = x;
    my2DXZ = y;
  } else {
    mx2DXY = x;
    my2DXY = y;
  }
  // Read before setFocus below, since a click on empty ground clears the selection only if the
  // plan already had the focus.
  const bool hadFocus = view->hasFocus();
  // A screen label lies over the picture: a click on one is no pick, and clears both lists.
  if (labelAt(view, QPoint(x, y))) {
    clearBothSelections();
    view->setFocus(Qt::MouseFocusReason);
    return;
  }
  const TGLPickResult hit = PickObject(glScene->Objects(), *ViewCamera(pageIndex),
                                       TGLViewport{view->width(), view->height()}, e->position());
  const bool fixtureTab = page->currentIndex() == 0;
  // The parent whose direct children are the rows of the active list: me for fixtures, the
  // location for objects.
  const TGLBaseSceneObject *stop = fixtureTab ? static_cast<const TGLBaseSceneObject *>(me) : wLocation;
  const TGLBaseSceneObject *found = nullptr;
  // A hit may lie deep inside a model, so the walk climbs until it reaches the direct child of
  // stop. A hit elsewhere in the scene runs up to the root and leaves found null.
  for (const TGLBaseSceneObject *node = hit.Object; node && node != stop; node = node->Parent())
    if (node->Parent() == stop) {
      found = node;
      break;
    }
  TsListView *list = fixtureTab ? fixtures : objects;
  if (found) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem *row = list->topLevelItem(i);
      if (row->text(0) == found->Name()) {
        // Toggles the row, so a second click on the same item takes it out of the selection.
        row->setSelected(!row->isSelected());
        break;
      }
    }
  } else if (hadFocus) {
    list->clearSelection();
  }
  view->setFocus(Qt::MouseFocusReason);
}

void Tfrm3dLocationEditor::viewMouseMove(int pageIndex, QMouseEvent *e) {
  if (!(e->buttons() & Qt::LeftButton))
    return;
  const int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
  glScene->BeginUpdate();
  switch (pageIndex) {
  case 0:
    // Takes the movement since the last event, so the stored point must move on each time or the
    // turn would add up.
    camera3D->MoveAroundTarget(my - static_cast<float>(y), mx - static_cast<float>(x));
    mx = static_cast<float>(x);
    my = static_cast<float>(y);
    break;
  case 1: {
    // The stage follows the mouse at every zoom.
    const float k = camera2DXZ->NearPlaneBias() / MOUSE_MOVE_DIVISOR;
    QVector3D p = camera2DXZ->Position();
    p.setZ(p.z() + static_cast<float>(my2DXZ - y) * k);
    p.setX(p.x() + static_cast<float>(mx2DXZ - x) * k);
    camera2DXZ->SetPosition(p);
    mx2DXZ = x;
    my2DXZ = y;
    break;
  }
  default: {
    const float k = camera2DXY->NearPlaneBias() / MOUSE_MOVE_DIVISOR;
    QVector3D p = camera2DXY->Position();
    // Y grows upwards in the scene but downwards on the screen, so the sign is opposite to that of
    // Z in the top plan.
    p.setY(p.y() - static_cast<float>(my2DXY - y) * k);
    p.setX(p.x() + static_cast<float>(mx2DXY - x) * k);
    camera2DXY->SetPosition(p);
    mx2DXY = x;
    my2DXY = y;
    break;
  }
  }
  glScene->EndUpdate();
  UpdateHUD();
}

bool Tfrm3dLocationEditor::eventFilter(QObject *watched, QEvent *e) {
  if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
    return QDialog::eventFilter(watched, e);
  auto *widget = static_cast<QWidget *>(watched);
  // isAncestorOf is false for widgets in another window, so dialogs opened from here keep their
  // keys.
  if (widget != this && !isAncestorOf(widget))
    return QDialog::eventFilter(watched, e);
  auto *key = static_cast<QKeyEvent *>(e);
  if (FormKeyDown(key->key(), key->modifiers()))
    return true;
  // Plain Delete removes objects only while the object list itself has the focus; in a grid cell
  // it still edits text.
  if (widget == objects && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
    mnuRemoveClick();
    return true;
  }
  // While a view has the focus the window's dialog keys rest, so Tab does not move the focus
  // away from it and Escape and Enter do not close the window.
  if (ViewHasFocus() && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                         key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
    return true;
  return QDialog::eventFilter(watched, e);
}
