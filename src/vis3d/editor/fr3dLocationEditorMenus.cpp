// The location editor's File, Edit and Objects menus: the location as a ".3dlocation" file of its
// own, the PDF stage report, the objects through the clipboard, and library objects added,
// removed, edited and reloaded.
#include "vis3d/editor/fr3dLocationEditor.h"

#include "platform/MessageHooks.h"
#include "ui/language1.h"
#include "ui/sCheckBox.h"
#include "ui/sDialogs.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "vis3d/3dLocationFile.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/class3dobject.h"
#include "vis3d/editor/class3dLocationExportPDF.h"
#include "vis3d/editor/fr3DOpenDialog.h"
#include "vis3d/editor/fr3dLocationExportPDF.h"
#include "vis3d/editor/fr3dObjectEditor.h"
#include "vis3d/editor/frLocationCreator.h"
#include "vis3d/glscene/GLCamera.h"
#include "vis3d/glscene/GLScene.h"
#include "wizards/classWizardController.h"

#include <QToolButton>
#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Objects menu

void Tfrm3dLocationEditor::mnuObjectClick() {
  // Adds Count copies of the chosen library file, selects the last one and makes it the 3D
  // camera's target. Cancelling the dialog changes nothing.
  if (!wLocation)
    return;
  Tfrm3DOpenDialog dialog(this);
  if (!dialog.Execute())
    return;
  // The new objects are selected in the object list: it is shown.
  page->setCurrentIndex(1);
  // The old target gives up its axes before the camera moves to a new object.
  if (TGLBaseSceneObject *target = camera3D->TargetObject())
    target->SetShowAxes(false);
  // At least one object is added, so lastObject and last are set by the loop even when the count
  // is 0.
  const int n = std::max(1, dialog.Count());
  QString last;
  Tgl3dobject *lastObject = nullptr;
  {
    // Held by the block, so one cache spans all copies and ends before the lists and views are
    // refreshed.
    const T3dLibraryReadCache cache;
    for (int i = 0; i < n; ++i) {
      // The name is asked for again in each round, after the previous copy has joined the
      // location, so that copy's name is already taken into account.
      last = wLocation->NewObjectName(QStringLiteral("obj"));
      lastObject = wLocation->Addgl3dobject(last, dialog.Lib, dialog.Filename);
    }
  }
  camera3D->SetTargetObject(lastObject);
  RefreshObjectList(last);
  // The new models have their own polygon mode; this gives them lines in a plan or filled faces in
  // 3D, like the rest of the stage.
  SetWireframe(camDummy, ActiveView() != 0);
  UpdateHUD();
  RefreshVisibility();
}

// Removes the selected objects in a fixed order: release the target, resolve the rows to nodes,
// empty the list, then delete. Resolving needs the rows, so it must come before the clear.
void Tfrm3dLocationEditor::mnuRemoveClick() {
  if (page->currentIndex() != 1 || !wLocation)
    return;
  // The target may be one of the objects about to be deleted, and the camera must not keep
  // pointing at it.
  setTarget(me);
  std::vector<TGLBaseSceneObject *> doomed;
  for (const QTreeWidgetItem *row : objects->selectedItems())
    if (TGLBaseSceneObject *o = itemOfRow(row, false))
      if (o->Owner() == wLocation && std::find(doomed.begin(), doomed.end(), o) == doomed.end())
        doomed.push_back(o);
  {
    // Clearing sends no selection signals, so no handler runs while the list and the scene differ.
    const QSignalBlocker block(objects);
    objects->clear();
  }
  glScene->BeginUpdate();
  for (TGLBaseSceneObject *o : doomed) {
    // Taken out of the tree before the delete, so the location no longer lists the node when it is
    // destroyed.
    o->MoveTo(nullptr);
    delete o;
  }
  glScene->EndUpdate();
  RefreshObjectList(QString());
  setTarget(me);
}

void Tfrm3dLocationEditor::mnuEditObjectClick() {
  TGLBaseSceneObject *first = nullptr;
  // Walks the rows from the top, so with several selected the uppermost one that still resolves to
  // a node is edited.
  for (int i = 0; i < objects->topLevelItemCount() && !first; ++i)
    if (objects->topLevelItem(i)->isSelected())
      first = itemOfRow(objects->topLevelItem(i), false);
  // The kind check is what makes the cast below valid.
  if (!first || first->Kind() != nk3dobject)
    return;
  const auto *o = static_cast<const Tgl3dobject *>(first);
  {
    Tfrm3dObjectEditor editor(this);
    // Edits the library file behind the object, not the placed copy. Other objects may use the
    // same file, which is why all of them are reloaded afterwards, whatever the dialog did.
    editor.edit3dobject(o->wLibrary, o->wFilename);
  }
  mnuReloadAllObjectsClick();
}

void Tfrm3dLocationEditor::mnuReloadAllObjectsClick() {
  if (!wLocation)
    return;
  // Models and layer visibility change within one update bracket, so the reloaded objects get the
  // hidden layers before it closes.
  glScene->BeginUpdate();
  {
    const T3dLibraryReadCache cache;
    wLocation->ForEachUserObjectChild([](Tgl3dobject &o) { o.Reload3DModel(); });
  }
  RefreshVisibility();
  glScene->EndUpdate();
}

void Tfrm3dLocationEditor::mnuLocationCreatorClick() {
  if (!wLocation)
    return;
  {
    TfrmLocationCreator dialog(this);
    glScene->BeginUpdate();
    // No result is looked at: wireframe, labels, layers and list are brought up to date after
    // every run.
    dialog.CreateForLocation(*wLocation);
    glScene->EndUpdate();
  }
  SetWireframe(camDummy, ActiveView() != 0);
  UpdateHUD();
  RefreshVisibility();
  RefreshObjectList(QString());
}

// ---------------------------------------------------------------------------------------------
// File and Edit menus

void Tfrm3dLocationEditor::mnuOpenClick() {
  // Replaces the contents of the open location with those of a file. The location object itself
  // stays, so the pointers to it remain valid.
  if (!wLocation || !me)
    return;
  TsOpenDialog dialog(this);
  dialog.setDirectory(Location3dDir());
  dialog.setNameFilter(QtDialogFilter(Location3dFilter()));
  dialog.setDefaultSuffix(QStringLiteral("3dlocation"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  const QString path = dialog.selectedFiles().constFirst();
  // The rows and the camera's target point at objects the file replaces: let go of them first.
  setTarget(nullptr);
  {
    // The rows go silently, because a selection handler would look up objects that are about to be
    // replaced.
    const QSignalBlocker blockFixtures(fixtures), blockObjects(objects);
    fixtures->clear();
    objects->clear();
  }
  glScene->BeginUpdate();
  T3dLocationOpen open;
  {
    const T3dLibraryReadCache cache;
    open = Open3dLocationFile(*wLocation, path);
  }
  // A file with missing library objects also counts as opened; the missing ones are reported at
  // the end.
  if (open.result != lorFailed) {
    // The placements may have changed with the file: the fixture models are built again.
    me->DeleteChildren();
    RefreshLocation();
    UpdateEditMode(me, true);
    // The rebuilt fixture models know nothing of the lamp buttons, so the present state is applied
    // to them.
    SetFixtureBlackout(!btLampOn->isChecked());
    SetWireframe(camDummy, ActiveView() != 0);
    // Save goes to this file from now on; after a failed open the former name stays.
    wFileName = path;
    if (wModified)
      *wModified = true;
  } else {
    // The lists were emptied before the attempt, so after a failure they are filled again from the
    // location.
    RefreshObjectList(QString());
    RefreshFixtureList();
  }
  RefreshVisibility();
  RefreshPropertiesList();
  glScene->EndUpdate();
  UpdateHUD();
  // Messages wait until the update bracket is closed and the labels are placed.
  if (open.result == lorFailed)
    pErr(open.error);
  else if (!open.missingObjects.isEmpty())
    pMsg(Missing3dObjectsMessage(open.missingObjects));
}

bool Tfrm3dLocationEditor::saveLocationFile(const QString &path) {
  QString error;
  if (Save3dLocationFile(*wLocation, path, error))
    return true;
  // The reason goes on a second line when there is one.
  pErr(error.isEmpty() ? lErrSaveFile : lErrSaveFile + u'\n' + error);
  return false;
}

void Tfrm3dLocationEditor::mnuSaveClick() {
  if (!wLocation)
    return;
  // A location that has no file yet is sent to Save As, which sets wFileName.
  if (wFileName.isEmpty())
    mnuSaveAsClick();
  else
    saveLocationFile(wFileName);
}

void Tfrm3dLocationEditor::mnuSaveAsClick() {
  if (!wLocation)
    return;
  const QString chosen = ChooseSaveFileName(this, QtDialogFilter(Location3dFilter()), Location3dDir());
  if (chosen.isEmpty())
    return;
  const QString path = Location3dFileName(chosen);
  // The name is adopted only after a successful write, so a failed Save As leaves Save on the
  // former file.
  if (saveLocationFile(path))
    wFileName = path;
}

void Tfrm3dLocationEditor::mnuCopyClick() {
  if (!wLocation || page->currentIndex() != 1)
    return;
  QStringList names;
  // Collects the names from the top of the list down, whatever order the rows were selected in.
  for (int i = 0; i < objects->topLevelItemCount(); ++i)
    if (objects->topLevelItem(i)->isSelected())
      names << objects->topLevelItem(i)->text(0);
  if (!names.isEmpty())
    Copy3dObjectsToClipboard(*wLocation, names);
}

void Tfrm3dLocationEditor::mnuPasteClick() {
  if (!wLocation || page->currentIndex() != 1)
    return;
  clearBothSelections();
  glScene->BeginUpdate();
  QString last;
  {
    const T3dLibraryReadCache cache;
    last = Paste3dObjectsFromClipboard(*wLocation);
  }
  // An empty name means nothing was pasted, so the show is not marked modified.
  if (!last.isEmpty()) {
    SetWireframe(camDummy, ActiveView() != 0);
    if (wModified)
      *wModified = true;
  }
  glScene->EndUpdate();
  // The last pasted object is selected.
  RefreshObjectList(last);
  RefreshVisibility();
}

// Prints by borrowing the live scene: layers, lamps, labels, page and axes are set for the report,
// then put back. The path between those two halves must not return early.
void Tfrm3dLocationEditor::mnuExportClick() {
  if (!wLocation || !me)
    return;
  Tfrm3dLocationExportPDF dialog(this);
  if (!dialog.ShowExportDialog())
    return;
  // The layers chosen for the report, in place of the editor's own for the time of the export.
  bool layersBefore[5];
  // Each button's state is kept before it is overwritten, and the loop near the end puts the five
  // back.
  for (int i = 0; i < 5; ++i) {
    layersBefore[i] = btLayer[i]->isChecked();
    btLayer[i]->setChecked(dialog.ckLayer[static_cast<size_t>(i)]->isChecked());
  }
  RefreshVisibility();
  // Printed views: dark fixtures, the labels the report draws itself, no axes.
  const int viewBefore = ActiveView();
  SetFixtureBlackout(true);
  const int32_t textBefore = wp3DLocationEditorShowText, fontSizeBefore = wp3DFontSize;
  wp3DLocationEditorShowText = 0;
  UpdateHUD();
  wp3DFontSize = 10;
  const auto showView = [this](int index) {
    {
      // The signal is blocked and pageChange called by hand, so it runs exactly once, even when
      // the page is already the current one. It also clears both selections, which are not
      // restored.
      const QSignalBlocker block(pgPerspective);
      pgPerspective->setCurrentIndex(index);
    }
    pageChange();
  };
  showView(1);
  // After the page change, whose new camera target shows its axes.
  HideAxis();
  // Both plan cameras are centred after RefreshVisibility, since only visible nodes count towards
  // the centre.
  FocusCameraXZ();
  UpdateHUD();
  FocusCameraXY();
  UpdateHUD();

  TStageReportRequest request;
  // The request holds pointers into the live scene, so nothing may be rebuilt until the report is
  // written.
  request.Root = &glScene->Objects();
  request.TopCamera = camera2DXZ;
  request.FrontCamera = camera2DXY;
  request.FixturesParent = me;
  request.StructuresParent = wLocation;
  request.Devices = wDevices;
  request.GroupNames = wWizardController;
  for (size_t i = 0; i < 4; ++i) {
    request.Pages[i] = dialog.ckPage[i]->isChecked();
    request.InfoBoxes[i] = dialog.ckInfoPage[i]->isChecked();
  }
  bool written = false;
  // An exception becomes a failed export, so the code that puts the editor back still runs.
  try {
    written = WriteStageReport(request, dialog.FileName);
  } catch (const std::exception &) {
    written = false;
  }

  // The editor as it was, whatever the export gave.
  if (btLampOn->isChecked())
    SetFixtureBlackout(false);
  wp3DLocationEditorShowText = textBefore;
  wp3DFontSize = fontSizeBefore;
  // Comes after the label settings are restored, because pageChange draws the labels with them.
  showView(viewBefore);
  UpdateHUD();
  ShowAxis();
  for (int i = 0; i < 5; ++i)
    btLayer[i]->setChecked(layersBefore[i]);
  RefreshVisibility();
  // The error is shown last, over an editor that is already back in its former state.
  if (!written)
    pErr(lErrSaveFile);
}
