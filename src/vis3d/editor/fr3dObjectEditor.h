#pragma once
// The 3D object editor: a user object built from primitives and placed library objects, edited
// part by part in a list, a property grid, sliders, angle buttons and the keyboard, shown in a 3D
// view, copied and pasted through the clipboard and stored as a file of the user library.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

#include "ui/sListView.h"
#include "vis3d/editor/PropertyGrid3d.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSlider;
class QTableWidget;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class TGLBaseSceneObject;
class TGLCamera;
class TGLDummyCube;
class TGLLightSource;
class TGLScene;
class TGLSceneViewer;
class Tgl3dobject;

class Tfrm3dObjectEditor : public QDialog {
  Q_OBJECT

public:
  explicit Tfrm3dObjectEditor(QWidget *parent = nullptr);
  ~Tfrm3dObjectEditor() override;

  // Starts a new object, or opens the library file when a name is given, and shows the window
  // modally until it is closed.
  void edit3dobject(const QString &pLibrary, const QString &pFilename);
  // The same without the modal loop (the window is shown, the call returns at once).
  void Prepare(const QString &pLibrary, const QString &pFilename);

  Tgl3dobject *wObject = nullptr;
  QString wLibrary, wFilename;
  QStringList wPropertyType;
  bool wCanChange = true;
  int mx = 0, my = 0;

  std::unique_ptr<TGLScene> glScene;
  TGLDummyCube *camDummy = nullptr;
  TGLDummyCube *me = nullptr;
  TGLCamera *camera1 = nullptr;
  TGLLightSource *lightSource = nullptr;
  TGLSceneViewer *glviewer = nullptr; // none where this platform cannot show OpenGL

  QToolBar *toolMain = nullptr;
  QToolButton *tbNew = nullptr, *tbOpen = nullptr, *tbSave = nullptr, *tbAdd = nullptr, *tbRemove = nullptr,
              *tbReload = nullptr, *tbZoomMinus = nullptr, *tbZoomPlus = nullptr;
  QAction *mnuNew = nullptr, *mnuOpen = nullptr, *mnuSave = nullptr, *mnuSaveAs = nullptr, *mnuExit = nullptr;
  QAction *mnuCopy = nullptr, *mnuPaste = nullptr;
  QAction *mnuCube = nullptr, *mnuCylinder = nullptr, *mnuCone = nullptr, *mnuSphere = nullptr,
          *mnuFrustrum = nullptr, *mnuGL3dobjectMenu = nullptr;
  QAction *mnuRemove = nullptr, *mnuEditObject = nullptr, *mnuReloadAllObjects = nullptr, *mnuGenerate = nullptr;
  QMenu *pmAdd = nullptr;
  TsListView *objects = nullptr;
  QTableWidget *prop = nullptr;
  QComboBox *cbLayer = nullptr;
  QSlider *vlScaleX = nullptr, *vlScaleY = nullptr, *vlScaleZ = nullptr;
  QSlider *vlAngleX = nullptr, *vlAngleY = nullptr, *vlAngleZ = nullptr;
  QLabel *lbvalScaleX = nullptr, *lbvalScaleY = nullptr, *lbvalScaleZ = nullptr;
  QLabel *lbvalAngleX = nullptr, *lbvalAngleY = nullptr, *lbvalAngleZ = nullptr;

  // The handlers, as the menus, buttons and keys run them.
  void pNewObject();
  void RefreshObjectList(const QString &selectedName);
  void RefreshPropertiesList();
  void RefreshPropertiesControls();
  // Applies the edited value of a grid row to the first selected part.
  void propValidate(int row);
  void propEditButtonClick(int row);
  void vlChange(QSlider *slider);
  // axis 0 X (pitch), 1 Y (turn), 2 Z (roll).
  void btaClick(int axis, int degrees);
  void addPrimitive(int kind);
  void mnuGL3dobjectClick();
  void mnuRemoveClick();
  void mnuEditObjectClick();
  void mnuReloadAllObjectsClick();
  void mnuGenerateClick();
  void mnuCopyClick();
  void mnuPasteClick();
  void mnuOpenClick();
  void mnuSaveClick();
  void mnuSaveAsClick();
  void tbSaveClick();
  // Moves every selected part by step on the item ("pos.x", "pos.y", "pos.z").
  void MoveSelected(const QString &item, float step);
  void Zoom(float factor);
  // Writes the object file whole; false (reported) when it cannot be written.
  bool pSave();
  // The direct child of the object a list row stands for (nullptr when none).
  TGLBaseSceneObject *PartOfRow(const QTreeWidgetItem *row) const;
  // The parts of the selected rows, in list order.
  std::vector<TGLBaseSceneObject *> SelectedParts() const;
  // The grid row of an item name, -1 when none.
  int PropRow(const QString &name) const;

protected:
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  void buildScene();
  void buildWindow();
  void setCaption();
  void updateSaveEnabled();
  void setTarget(TGLBaseSceneObject *target);
  void loadFile(const QString &library, const QString &filename);
  void refreshValueLabels();
  TPlacementSliders3d placementSliders() const;
  void setPropText(int row, const QString &text);
  bool FFillingGrid = false;
  bool FListFocused = false;
};
