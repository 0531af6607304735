// The location editor's views: the camera of each page, the wireframe of the plans, the fixture
// labels drawn over the active view, the plans centred on what is visible, and the axes hidden
// and shown again around a printed view.
#include "vis3d/editor/fr3dLocationEditor.h"

#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "platform/Rtl.h"
#include "ui/language.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "vis3d/class3dFixture.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/glscene/GLCamera.h"
#include "vis3d/glscene/GLScene.h"

#include <QAction>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>

// Keeps what the three pages show in step with the active page, its camera and the visible nodes.
// A page change drops the selection, switches the whole stage between lines and filled faces and
// places the labels again. The label text comes from RefreshChannelAndUniverse, their place and
// colour from UpdateHUD, which has to follow a camera move. FocusCameraXZ and FocusCameraXY centre
// the plans, and HideAxis and ShowAxis form a pair linked by FLastActiveAxis.
TGLCamera *Tfrm3dLocationEditor::ViewCamera(int pageIndex) const {
  switch (pageIndex) {
  case 1:
    return camera2DXZ;
  case 2:
    return camera2DXY;
  default:
    return camera3D;
  }
}

// Gives the 3D page while the page control does not exist yet.
int Tfrm3dLocationEditor::ActiveView() const { return pgPerspective ? pgPerspective->currentIndex() : 0; }

bool Tfrm3dLocationEditor::ViewHasFocus() const {
  for (QWidget *view : FViews)
    if (view && view->hasFocus())
      return true;
  return false;
}

// Selection and current row are both dropped with signals blocked, so the single
// RefreshPropertiesList call sees two cleared lists.
void Tfrm3dLocationEditor::pageChange() {
  {
    const QSignalBlocker blockFixtures(fixtures), blockObjects(objects);
    fixtures->clearSelection();
    fixtures->setCurrentItem(nullptr);
    objects->clearSelection();
    objects->setCurrentItem(nullptr);
  }
  RefreshPropertiesList();
  if (camDummy)
    SetWireframe(camDummy, ActiveView() != 0);
  UpdateHUD();
  refreshClipboardCommands();
}

void Tfrm3dLocationEditor::refreshClipboardCommands() {
  const bool objectsTab = page && page->currentIndex() == 1;
  mnuCopy->setEnabled(objectsTab);
  mnuPaste->setEnabled(objectsTab);
}

// Goes down the whole subtree. A light source is skipped together with everything below it.
void Tfrm3dLocationEditor::SetWireframe(TGLBaseSceneObject *node, bool wireframe) {
  if (!node)
    return;
  node->SetPolygonMode(wireframe ? pmLines : pmFill);
  for (int i = 0; i < node->Count(); ++i) {
    TGLBaseSceneObject *child = node->Child(i);
    // The handler sits around each child, so a failure is reported with the child's class name and
    // its siblings are still set.
    try {
      if (child->Kind() != nkLightSource)
        SetWireframe(child, wireframe);
    } catch (const std::exception &) {
      pErr(lErr + QLatin1String(child->ClassName()));
    }
  }
}

void Tfrm3dLocationEditor::UpdateHUD() {
  // Indexed by page: white text in the 3D view, black in the two plans.
  static const TColor colours[3] = {clWhite, clBlack, clBlack};
  const int view = ActiveView();
  UpdateHUDText(me, FViews[view], colours[view], true);
}

void Tfrm3dLocationEditor::UpdateHUDText(TGLBaseSceneObject *node, QWidget *view, TColor color, bool visible) {
  if (!node)
    return;
  T3dViewer viewer;
  // Stays null when there is no view, and the models are then updated without a camera or
  // viewport.
  const T3dViewer *shown = nullptr;
  if (view) {
    for (int i = 0; i < 3; ++i)
      if (FViews[i] == view)
        viewer.Camera = ViewCamera(i);
    // Uses the view's present size, so after a resize the labels need another update.
    viewer.Viewport = TGLViewport{view->width(), view->height()};
    shown = &viewer;
  }
  if (glScene)
    glScene->BeginUpdate();
  // Other children of the node are passed over; only fixture models carry labels.
  for (int i = 0; i < node->Count(); ++i)
    if (Tgl3dFixture *model = dynamic_cast<Tgl3dFixture *>(node->Child(i)))
      model->UpdateHUDPosition(shown, color, wp3DFontSize, visible, wp3DLocationEditorShowText);
  if (glScene)
    glScene->EndUpdate();
}

void Tfrm3dLocationEditor::RefreshChannelAndUniverse() {
  if (!me || !wDevices)
    return;
  for (int i = 0; i < me->Count(); ++i) {
    Tgl3dFixture *model = dynamic_cast<Tgl3dFixture *>(me->Child(i));
    if (!model)
      continue;
    const TDevice *d = wDevices->GetDevice(model->Name());
    // A model is matched to its device by name; without a match it keeps the text it had.
    if (!d)
      continue;
    model->SetTextName(d->DeviceName);
    // Universes count from 0 and channels from 1: start channel 512 gives 0/512 and 513 gives 1/1.
    const int32_t universe = IntDiv(d->StartChannel - 1, 512);
    const int32_t channel = (d->StartChannel - 1) % 512 + 1;
    model->SetTextChannel(QString::number(universe) + u'/' + QString::number(channel));
  }
}

// Sets the buttons from the global settings. A value that matches none of the choices shows as
// text off or as rule 0.
void Tfrm3dLocationEditor::RefreshEditButton() {
  switch (wp3DLocationEditorShowText) {
  case 1:
    tbTextChannel->setChecked(true);
    break;
  case 2:
    tbTextName->setChecked(true);
    break;
  case 3:
    tbTextChannelName->setChecked(true);
    break;
  default:
    tbTextOff->setChecked(true);
    break;
  }
  // Exact comparison works as long as the setting holds the very same constant; a value merely
  // close to 0.05 would fall through to tbRule0.
  if (wp3DLocationEditorRule == 0.05)
    tbRule05->setChecked(true);
  else if (wp3DLocationEditorRule == 0.5)
    tbRule5->setChecked(true);
  else if (wp3DLocationEditorRule == 1)
    tbRule10->setChecked(true);
  else if (wp3DLocationEditorRule == 2)
    tbRule20->setChecked(true);
  else
    tbRule0->setChecked(true);
}

namespace {

// The middle of the positions of the visible nodes below root that have children, in X and in
// the second axis (1 Y, 2 Z); a node's position is in its parent's frame.
QPointF VisibleCentre3d(const TGLBaseSceneObject &root, int secondAxis) {
  // The bounds start inverted, so the first position found replaces them. If none is found, the
  // sums cancel and the centre is 0, 0.
  float minX = 100000, minB = 100000, maxX = -100000, maxB = -100000;
  const std::function<void(const TGLBaseSceneObject &)> walk = [&](const TGLBaseSceneObject &node) {
    // The test is inside the loop, so a node without children adds nothing, and a hidden node
    // shuts out its whole subtree. X positions from -2 to 6 give a centre of 2.
    for (int i = 0; i < node.Count(); ++i)
      if (node.Visible()) {
        minX = std::min(minX, node.Position().x());
        maxX = std::max(maxX, node.Position().x());
        minB = std::min(minB, node.Position()[secondAxis]);
        maxB = std::max(maxB, node.Position()[secondAxis]);
        walk(*node.Child(i));
      }
  };
  walk(root);
  return QPointF((maxX + minX) / 2, (maxB + minB) / 2);
}

} // namespace

void Tfrm3dLocationEditor::FocusCameraXZ() {
  if (!camDummy)
    return;
  // The second axis is Z here, and it comes back as the y() of the point. The camera keeps its
  // height.
  const QPointF centre = VisibleCentre3d(*camDummy, 2);
  QVector3D p = camera2DXZ->Position();
  p.setX(static_cast<float>(centre.x()));
  p.setZ(static_cast<float>(centre.y()));
  camera2DXZ->SetPosition(p);
}

void Tfrm3dLocationEditor::FocusCameraXY() {
  if (!camDummy)
    return;
  // Axis 1 is Y; the camera's Z, its distance from the front plane, stays.
  const QPointF centre = VisibleCentre3d(*camDummy, 1);
  QVector3D p = camera2DXY->Position();
  p.setX(static_cast<float>(centre.x()));
  p.setY(static_cast<float>(centre.y()));
  camera2DXY->SetPosition(p);
}

void Tfrm3dLocationEditor::HideAxis() {
  // Reset first, so that ShowAxis cannot reach a node remembered by an earlier call.
  FLastActiveAxis = nullptr;
  if (wLocation)
    wLocation->SetShowAxes(false);
  if (me)
    me->SetShowAxes(false);
  for (TGLBaseSceneObject *parent : {static_cast<TGLBaseSceneObject *>(wLocation), static_cast<TGLBaseSceneObject *>(me)})
    if (parent)
      for (int i = 0; i < parent->Count(); ++i)
        if (parent->Child(i)->ShowAxes()) {
          // Noted before the axes go off, as ShowAxes would no longer tell which child had them.
          // The node must outlive the pair of calls, because ShowAxis uses the plain pointer.
          FLastActiveAxis = parent->Child(i);
          parent->Child(i)->SetShowAxes(false);
        }
}

void Tfrm3dLocationEditor::ShowAxis() {
  if (FLastActiveAxis)
    FLastActiveAxis->SetShowAxes(true);
}

// Moves only the 3D camera, to 1.1 times its distance; the plus button uses 0.9, so one of each
// ends at 0.99 of the start.
void Tfrm3dLocationEditor::tbZoomMinusClick() {
  camera3D->AdjustDistanceToTarget(1.1f);
  tmrUpdateHUD->start();
}

void Tfrm3dLocationEditor::tbZoomPlusClick() {
  camera3D->AdjustDistanceToTarget(0.9f);
  tmrUpdateHUD->start();
}
