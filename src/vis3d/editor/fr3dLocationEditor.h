#pragma once
// The 3D location editor: lays out one location of the show. The stage objects of the location
// and one model per patched fixture are shown in a perspective view and in top and front plans;
// the operator adds and removes library objects, builds the venue, hides layers, labels the
// fixtures and moves the selected items by snapped steps with the arrow keys. Every fixture
// placement changed here is written on the model and in the location's fixture configuration,
// so the show file saves it. The location is edited in place: there is no cancel.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/WinColor.h"
#include "vis3d/editor/PropertyGrid3d.h"
#include "ui/sBitBtn.h"

class QAction;
class QLabel;
class QMenu;
class QMouseEvent;
class QPushButton;
class QSlider;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class QVBoxLayout;
class TDevices;
class TGLArrowLine;
class TGLBaseSceneObject;
class TGLCamera;
class TGLDummyCube;
class TGLLightSource;
class TGLScene;
class TGLSceneViewer;
class Tgl3dbase;
class Tgl3dFixture;
class T3dLocation;
class T3dLocations;
class TWizardController;
class TsListView;
class TsPageControl;

// What the fixture labels show: 0 nothing, 1 universe and channel, 2 name, 3 both.
extern int32_t wp3DLocationEditorShowText;
// The keyboard step in metres: 0 (moves by 0.1, unsnapped), 0.05, 0.5, 1 or 2.
extern double wp3DLocationEditorRule;
// The labels' font size, 5..10.
extern int32_t wp3DFontSize;

class Tfrm3dLocationEditor : public QDialog {
  Q_OBJECT

public:
  static constexpr int MOUSE_MOVE_DIVISOR = 600;
  static constexpr int OBJ_VISIBLE = 35;
  static constexpr int OBJ_HIDEN = 36;
  // The list rows keep the number of their icon under this role.
  static constexpr int IconIndexRole = Qt::UserRole + 1;

  explicit Tfrm3dLocationEditor(QWidget *parent = nullptr);
  ~Tfrm3dLocationEditor() override;

  // Shows the window modally on the location (it hangs in this window's scene meanwhile and is
  // given back without a parent); true when the window has closed.
  bool EditLocation(T3dLocations *locations, T3dLocation *location, TDevices *devices,
                    TWizardController *wizardController);
  // The steps of EditLocation around the modal loop, for callers that drive the window.
  void BeginEdit(T3dLocations *locations, T3dLocation *location, TDevices *devices,
                 TWizardController *wizardController);
  void EndEdit();

  void RefreshLocation();
  void RefreshObjectList(const QString &selectedName);
  void RefreshFixtureList();
  void RefreshVisibility();
  static QString GetLayerDesc(int layer);
  void RefreshLibFile(const QString &oldName, const QString &newName, const QString &library,
                      const QString &fileName);
  void SetFixtureBlackout(bool blackout);
  void UpdateEditMode(TGLBaseSceneObject *node, bool editing);
  // The selection marks, the 3D camera's target and the property grid follow the selected rows
  // of the active list; Distribute waits for three of them.
  void RefreshPropertiesList();
  void RefreshPropertiesListObjects();
  void RefreshPropertiesListFixtures();

  // Properties. The grid edits the first selected item; the sliders, the angle presets and the
  // X buttons set every selected item. A fixture model's value is also stored in the location.
  // Applies the edited value of a grid row (leaving the cell, Enter, or after a pick).
  void propValidate(int row);
  // The choices of a row's pick list: the layers 2..5 for "layer", none for any other key.
  static QStringList propGetPickList(const QString &key);
  // The ellipsis of a colour row (colour dialog) or of the "filename" row (library picker).
  void propEditButtonClick(int row);
  // The sliders and their labels from the first selected item.
  void RefreshPropertiesControls();
  void RefreshValueLabels();
  void vlScaleXChange(QSlider *slider);
  // axis 0 X (pitch), 1 Y (turn), 2 Z (roll).
  void btaX0Click(int axis, int degrees);
  void btX0Click();
  void btInvertXClick();
  // The selected items between the first and the last of the list go to even steps between them.
  void mnuDistributeObjectsClick();
  // The grid row of a key, -1 when none.
  int PropRow(const QString &key) const;

  // Views and input.
  void UpdateHUD();
  void UpdateHUDText(TGLBaseSceneObject *node, QWidget *view, TColor color, bool visible);
  void RefreshChannelAndUniverse();
  void RefreshEditButton();
  float GetRule() const;
  // Moves one real item of an object or fixture model by delta (snapped to the step when asked);
  // a fixture model's new value is also stored in the location under the fixture's name.
  void setConfig(TGLBaseSceneObject *object, const QString &key, float delta, bool snap);
  void SetWireframe(TGLBaseSceneObject *node, bool wireframe);
  void FocusCameraXZ();
  void FocusCameraXY();
  void HideAxis();
  void ShowAxis();
  void pageChange();
  // The keyboard as the window sees it first; true when the key was taken.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  // The wheel at a point in window coordinates; true when it was over the views.
  bool FormMouseWheel(int delta, const QPoint &windowPoint);
  void tbZoomMinusClick();
  void tbZoomPlusClick();
  void viewMouseDown(int page, QMouseEvent *e);
  void viewMouseMove(int page, QMouseEvent *e);

  // File and Edit menus: the location as a ".3dlocation" file of its own, the PDF stage report,
  // and the objects through the clipboard (Objects tab only).
  void mnuOpenClick();
  void mnuSaveClick();
  void mnuSaveAsClick();
  void mnuExportClick();
  void mnuCopyClick();
  void mnuPasteClick();

  // Objects menu.
  void mnuObjectClick();
  void mnuRemoveClick();
  void mnuEditObjectClick();
  void mnuReloadAllObjectsClick();
  void mnuLocationCreatorClick();

  // The view of a page of pgPerspective (0 3D, 1 top, 2 front): the scene viewer, or where this
  // platform shows no OpenGL a label saying why, which still takes the focus and the mouse.
  QWidget *View(int page) const { return FViews[page]; }
  TGLCamera *ViewCamera(int page) const;
  int ActiveView() const;
  bool ViewHasFocus() const;
  // The items of the selected rows of the active list, found by name (objects in the location,
  // fixture models under me).
  std::vector<TGLBaseSceneObject *> SelectedItems() const;

  // Marked modified when the editor opens (the show's flag; may be null).
  bool *wModified = nullptr;
  T3dLocations *wLocations = nullptr;
  T3dLocation *wLocation = nullptr;
  TDevices *wDevices = nullptr;
  TWizardController *wWizardController = nullptr;
  float my = 0, mx = 0;
  int32_t my2DXY = 0, mx2DXY = 0, my2DXZ = 0, mx2DXZ = 0;
  bool wCanChange = true;
  QString wFileName;
  // The class name of the configuration item of each grid row ("T3dconfigItemReal", ...); the
  // "layer" row of objects has no entry.
  QStringList wPropertyType;

  std::unique_ptr<TGLScene> glScene;
  TGLDummyCube *camDummy = nullptr;
  TGLDummyCube *staticObjects = nullptr;
  Tgl3dbase *me = nullptr;
  TGLArrowLine *fArrow = nullptr;
  TGLCamera *camera3D = nullptr, *camera2DXZ = nullptr, *camera2DXY = nullptr;
  TGLLightSource *lightSource = nullptr;
  TGLSceneViewer *glviewer = nullptr, *glviewer2DXZ = nullptr, *glviewer2DXY = nullptr;
  TGLBaseSceneObject *FLastActiveAxis = nullptr;

  QToolBar *toolMain = nullptr;
  QToolButton *tbLocationCreator = nullptr, *tbOpen = nullptr, *tbSave = nullptr, *tbAdd = nullptr,
              *tbRemove = nullptr, *tbZoomMinus = nullptr, *tbZoomPlus = nullptr, *btLampOn = nullptr,
              *btLampOff = nullptr, *tbDistribute = nullptr;
  QToolButton *tbTextOff = nullptr, *tbTextChannel = nullptr, *tbTextName = nullptr, *tbTextChannelName = nullptr,
              *tbTextFontSize = nullptr;
  QToolButton *tbRule0 = nullptr, *tbRule05 = nullptr, *tbRule5 = nullptr, *tbRule10 = nullptr, *tbRule20 = nullptr;
  QToolButton *btLayer[5] = {};
  QAction *mnuOpen = nullptr, *mnuSave = nullptr, *mnuSaveAs = nullptr, *mnuExport = nullptr, *mnuExit = nullptr;
  QAction *mnuCopy = nullptr, *mnuPaste = nullptr;
  QAction *mnuLocationCreator = nullptr, *mnuObject = nullptr, *mnuRemove = nullptr, *mnuEditObject = nullptr,
          *mnuReloadAllObjects = nullptr, *mnuDistributeObjects = nullptr;
  TsPageControl *page = nullptr;
  TsListView *fixtures = nullptr, *objects = nullptr;
  TsPageControl *pgPerspective = nullptr;
  QWidget *pnlAxisFunc = nullptr, *pnlBottom = nullptr;
  TsBitBtn *btX0 = nullptr, *btInvertX = nullptr;
  QTableWidget *prop = nullptr;
  QSlider *vlScaleX = nullptr, *vlScaleY = nullptr, *vlScaleZ = nullptr;
  QSlider *vlAngleX = nullptr, *vlAngleY = nullptr, *vlAngleZ = nullptr;
  QLabel *lbvalScaleX = nullptr, *lbvalScaleY = nullptr, *lbvalScaleZ = nullptr;
  QLabel *lbvalAngleX = nullptr, *lbvalAngleY = nullptr, *lbvalAngleZ = nullptr;
  // btaX0 .. btaZ270: [axis][0, 90, 180, 270].
  QPushButton *btaPreset[3][4] = {};
  QTimer *tmrUpdateHUD = nullptr;

protected:
  bool eventFilter(QObject *watched, QEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  void buildScene();
  void buildWindow();
  QWidget *newView(int page, TGLCamera *camera);
  void setTarget(TGLBaseSceneObject *target);
  // The location's child or me's child of a list row, nullptr when the name is no longer there.
  TGLBaseSceneObject *itemOfRow(const QTreeWidgetItem *row, bool fixtureRow) const;
  void setRowIcon(QTreeWidgetItem *row, int index);
  // Whether a visible fixture label covers the point of a view.
  bool labelAt(QWidget *view, const QPoint &point) const;
  void clearBothSelections();
  // Writes the location to path; a failure is shown and keeps the file that was there.
  bool saveLocationFile(const QString &path);
  // Copy and Paste follow the Objects tab.
  void refreshClipboardCommands();
  void buildPropertySide(QVBoxLayout *right, QVBoxLayout *centre);
  // Sets one real item on an item of the selection and stores it for a fixture model; shown:
  // the item is the one the grid shows, whose row of that key takes the value.
  void applyToItem(TGLBaseSceneObject *item, const QString &key, float value, bool shown);
  // Sets key on every selected item to valueOf(item); the grid shows the first one's new value.
  void applyToSelection(const QString &key, const std::function<float(TGLBaseSceneObject *)> &valueOf);
  // A fixture model's value kept in the location under the fixture's name (the item is added
  // when the stored placement lacks it); nothing for any other node.
  void storeFixtureReal(TGLBaseSceneObject *item, const QString &key, float value);
  void setPropText(int row, const QString &text);
  TPlacementSliders3d placementSliders() const;
  void addPropRow(const QString &key, const QString &value);
  // One row per item of a configuration, its kind kept in wPropertyType.
  void addPropRows(const T3dconfig &config);
  // The selected rows of the active list, in list order.
  QList<QTreeWidgetItem *> selectedRows() const;
  QWidget *FViews[3] = {};
  bool FEditing = false;
};
