/*
 * Edits one 3D object made of primitives and other placed objects, with a part list, a property
 * grid, sliders and a 3D view around it. The selection drives everything: the first selected part
 * fills the grid and sliders and becomes the camera's target, and with no selection the whole
 * object does. Changes by slider, angle button or typing meet in propValidate, which writes them
 * to the part. FFillingGrid and wCanChange mark updates made by the code, so that these are not
 * taken for user input. Prepare must create wObject before the list or the grid is used, and parts
 * may be deleted only after the camera and the list have let go of them.
 */
#include "vis3d/editor/fr3dObjectEditor.h"

#include <QLoggingCategory>
#include "ui/DialogRoutines.h"
#include "ui/sComboBox.h"
#include "ui/sListView.h"
#include "vis3d/editor/EditorMenuAction.h"

#include "model/DMXPublic.h"
#include "model/XMLUtil.h"
#include "platform/MessageHooks.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"
#include "ui/ReadErrorText.h"
#include "ui/language1.h"
#include "ui/language3D.h"
#include "vis3d/Color3dText.h"
#include "vis3d/Node3dConfig.h"
#include "vis3d/class3dobject.h"
#include "vis3d/editor/fr3DOpenDialog.h"
#include "vis3d/editor/fr3DSaveDialog.h"
#include "vis3d/editor/fr3dGenerate.h"
#include "vis3d/editor/PropertyGrid3d.h"
#include "vis3d/gl/GLSceneViewer.h"
#include "vis3d/glscene/GLCamera.h"
#include "vis3d/glscene/GLScene.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

Q_LOGGING_CATEGORY(lc3dObjectEditor, "veltrano.vis3d.objecteditor")

namespace {

// The values index kEditorPrimitiveBase and the menuAdds array in buildWindow, so a new primitive
// needs its place in both and a case in addPrimitive.
enum TEditorPrimitive : uint8_t { epCube, epCylinder, epCone, epSphere, epFrustrum };

const char *const kEditorPrimitiveBase[] = {"cub", "cyl", "con", "sph", "fru"};

// Guards each cast to Tgl3dobject in this editor; a null part counts as not placed.
bool IsPlacedObject(const TGLBaseSceneObject *part) { return part && part->Kind() == nk3dobject; }

// Starts from 0, so a property that GetReal does not fill reads as 0.
float PartReal(const TGLBaseSceneObject *part, const QString &name) {
  float value = 0;
  Node3dConfig(part)->GetReal(name, value);
  return value;
}

// Column 2 of the object list.
QString PartKindText(const TGLBaseSceneObject *part) {
  // The Korv variants share the caption of the plain shape, and a kind without a caption shows its
  // class name.
  switch (part->Kind()) {
  case nkCube:
    return l3DmnuCube;
  case nkCylinder:
  case nkKorvCylinder:
    return l3DmnuCylinder;
  case nkSphere:
    return l3DmnuSphere;
  case nkCone:
  case nkKorvCone:
    return l3DmnuCone;
  case nkFrustrum:
    return l3DmnuFrustrum;
  case nk3dobject: {
    const auto *o = static_cast<const Tgl3dobject *>(part);
    return l3DmnuObject + QStringLiteral(" [") + o->wLibrary + u'/' + o->wFilename + u']';
  }
  default:
    return QString::fromLatin1(part->ClassName());
  }
}

} // namespace

Tfrm3dObjectEditor::Tfrm3dObjectEditor(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm3dObjectEditor"));
  setMinimumSize(635, 475);
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    setGeometry(screen->availableGeometry());
  // The scene comes first because buildWindow hands glScene and camera1 to the viewer.
  buildScene();
  buildWindow();
  // Ctrl with an arrow moves parts wherever the focus is inside the window.
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
    // A menu opening takes the focus for a moment: the list keeps counting as focused.
    if (!now || qobject_cast<QMenu *>(now) || qobject_cast<QMenuBar *>(now))
      return;
    // Copy and Paste are on only while the part list has the focus. Elsewhere their disabled
    // shortcuts leave Ctrl+C and Ctrl+V to the focused widget, such as a grid cell being edited.
    FListFocused = now == objects;
    mnuCopy->setEnabled(FListFocused);
    mnuPaste->setEnabled(FListFocused);
  });
  RegisterDialogRoutines(this);
}

Tfrm3dObjectEditor::~Tfrm3dObjectEditor() {
  // Child widgets are otherwise deleted by the base class destructor, which runs after the
  // members, glScene among them, are already gone. Hence the viewer is deleted by hand here.
  qApp->removeEventFilter(this);
  // The viewer draws the scene: it goes first.
  delete glviewer;
  glviewer = nullptr;
}

void Tfrm3dObjectEditor::buildScene() {
  glScene = std::make_unique<TGLScene>();
  camDummy = new TGLDummyCube(glScene.get());
  camDummy->MoveTo(&glScene->Objects());
  camDummy->SetDirection(QVector3D(0, 0, 1));
  camDummy->SetUp(QVector3D(0, 1, 0));
  camDummy->SetEdgeColor(clWhite);
  // The edited object hangs below this node, which outlives it: pNewObject replaces wObject but
  // keeps me. mnuRemoveClick also uses it as a target that is not about to be deleted.
  me = new TGLDummyCube(glScene.get());
  me->MoveTo(camDummy);
  camera1 = new TGLCamera(glScene.get());
  camera1->MoveTo(&glScene->Objects());
  camera1->SetDepthOfView(1000);
  camera1->SetDirection(QVector3D(0, 0, -1));
  // Ten units along Z and looking down -Z, the camera faces the origin, where the dummy cubes
  // stand.
  camera1->SetPosition(0, 0, 10);
  // Grey 15 % around, 35 % from the camera.
  lightSource = NewCameraLight3d(*glScene, camera1, QColor(38, 38, 38), QColor(89, 89, 89));
}

void Tfrm3dObjectEditor::buildWindow() {
  QVBoxLayout *layout = nullptr;
  // The layout is handed over empty and set by the call; the tool bar and the body are added to it
  // below.
  QMenuBar *menuBar = NewEditorMenuBar(this, layout);
  const auto action = [this](QMenu *menu, const char *name, const QString &caption, auto handler) {
    return NewEditorMenuAction(this, menu, name, caption, handler);
  };
  QMenu *file = menuBar->addMenu(l3DmnuFile);
  file->setObjectName(QStringLiteral("mnuFile"));
  mnuNew = action(file, "mnuNew", l3DmnuNew, [this] { pNewObject(); });
  mnuNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  mnuOpen = action(file, "mnuOpen", l3DmnuOpen, [this] { mnuOpenClick(); });
  mnuSave = action(file, "mnuSave", l3DmnuSave, [this] { mnuSaveClick(); });
  mnuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  mnuSaveAs = action(file, "mnuSaveAs", l3DmnuSaveAs, [this] { mnuSaveAsClick(); });
  file->addSeparator();
  mnuExit = action(file, "mnuExit", l3DmnuExit, [this] { close(); });
  QMenu *edit = menuBar->addMenu(l3DmnuEdit);
  edit->setObjectName(QStringLiteral("mnuEdit"));
  mnuCopy = action(edit, "mnuCopy", l3DmnuCopy, [this] { mnuCopyClick(); });
  mnuCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  mnuPaste = action(edit, "mnuPaste", l3DmnuPaste, [this] { mnuPasteClick(); });
  mnuPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  // No widget has the focus yet; the focusChanged handler switches these on when the list gets it.
  mnuCopy->setEnabled(false);
  mnuPaste->setEnabled(false);
  QMenu *objectsMenu = menuBar->addMenu(l3DmnuObjects);
  objectsMenu->setObjectName(QStringLiteral("mnuObjects"));
  QMenu *add = objectsMenu->addMenu(l3DmnuAddObj);
  add->setObjectName(QStringLiteral("mnuAddObj"));
  pmAdd = new QMenu(this);
  pmAdd->setObjectName(QStringLiteral("pmAdd"));
  // Each primitive gets two actions, one in the Objects menu and one in the popup of the Add
  // button. Only the first is kept in a member.
  const struct {
    const char *menuName, *popupName;
    const QString *caption;
    int kind;
  } adds[] = {{"mnuCube", "mnuObjectCube", &l3DmnuCube, epCube},
              {"mnuCylinder", "mnuObjectCylinder", &l3DmnuCylinder, epCylinder},
              {"mnuCone", "mnuObjectCone", &l3DmnuCone, epCone},
              {"mnuSphere", "mnuObjectSphere", &l3DmnuSphere, epSphere},
              {"mnuFrustrum", "mnuObjectFrustrum", &l3DmnuFrustrum, epFrustrum}};
  QAction *menuAdds[5] = {};
  for (const auto &a : adds) {
    // Copied out so that the handlers capture a plain number; the table is gone when they run.
    const int kind = a.kind;
    menuAdds[kind] = action(add, a.menuName, *a.caption, [this, kind] { addPrimitive(kind); });
    action(pmAdd, a.popupName, *a.caption, [this, kind] { addPrimitive(kind); });
  }
  mnuCube = menuAdds[epCube];
  mnuCylinder = menuAdds[epCylinder];
  mnuCone = menuAdds[epCone];
  mnuSphere = menuAdds[epSphere];
  mnuFrustrum = menuAdds[epFrustrum];
  add->addSeparator();
  pmAdd->addSeparator();
  mnuGL3dobjectMenu = action(add, "mnuGL3dobjectMenu", l3DmnuObject, [this] { mnuGL3dobjectClick(); });
  action(pmAdd, "mnuGL3dobject", l3DmnuObject, [this] { mnuGL3dobjectClick(); });
  mnuRemove = action(objectsMenu, "mnuRemove", l3DmnuRemove, [this] { mnuRemoveClick(); });
  mnuEditObject = action(objectsMenu, "mnuEditObject", l3DmnuEditObject, [this] { mnuEditObjectClick(); });
  mnuReloadAllObjects =
      action(objectsMenu, "mnuReloadAllObjects", l3DmnuReloadAllObjects, [this] { mnuReloadAllObjectsClick(); });
  mnuGenerate = action(objectsMenu, "mnuGenerate", l3DmnuGenerate + QStringLiteral("..."),
                       [this] { mnuGenerateClick(); });

  toolMain = new QToolBar(this);
  toolMain->setObjectName(QStringLiteral("toolMain"));
  toolMain->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  const auto tool = [this](const char *name, const QString &caption, const char *icon, auto handler) {
    auto *b = new QToolButton(toolMain);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(caption);
    b->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(b, &QToolButton::clicked, this, handler);
    toolMain->addWidget(b);
    return b;
  };
  tbNew = tool("tbNew", l3DmnuNew, "document-new", [this] { pNewObject(); });
  tbOpen = tool("tbOpen", l3DmnuOpen, "document-open", [this] { mnuOpenClick(); });
  tbSave = tool("tbSave", l3DmnuSave, "document-save", [this] { tbSaveClick(); });
  tbAdd = tool("tbAdd", l3DmnuAddObj, "list-add", [this] { pmAdd->popup(QCursor::pos()); });
  tbRemove = tool("tbRemove", l3DmnuRemove, "list-remove", [this] { mnuRemoveClick(); });
  tbReload = tool("tbReload", l3DmnuReloadAllObjects, "view-refresh", [this] { mnuReloadAllObjectsClick(); });
  // The factor scales the camera's distance, so the minus button uses the value above 1 and the
  // plus button the one below.
  tbZoomMinus = tool("tbZoomMinus", lZoom + QStringLiteral(" -"), "zoom-out", [this] { Zoom(1.1f); });
  tbZoomPlus = tool("tbZoomPlus", lZoom + QStringLiteral(" +"), "zoom-in", [this] { Zoom(0.9f); });
  layout->addWidget(toolMain);

  auto *body = new QHBoxLayout;
  layout->addLayout(body, 1);
  // Left: the parts and the properties of the selected one.
  auto *left = new QVBoxLayout;
  objects = new TsListView(this);
  objects->setObjectName(QStringLiteral("objects"));
  objects->setColumnCount(2);
  objects->setHeaderHidden(true);
  objects->setSelectionMode(QAbstractItemView::ExtendedSelection);
  objects->setSelectionBehavior(QAbstractItemView::SelectRows);
  objects->setEditTriggers(QAbstractItemView::NoEditTriggers);
  objects->setUniformRowHeights(true);
  connect(objects, &QTreeWidget::itemSelectionChanged, this, [this] { RefreshPropertiesList(); });
  connect(objects, &QTreeWidget::itemDoubleClicked, this, [this] { mnuEditObjectClick(); });
  left->addWidget(objects, 1);
  prop = new QTableWidget(0, 3, this);
  prop->setObjectName(QStringLiteral("prop"));
  prop->horizontalHeader()->hide();
  prop->verticalHeader()->hide();
  prop->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  prop->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  prop->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  prop->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(prop, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    // Only edits of the value column count, and only when the code is not filling the grid itself;
    // otherwise each refresh would write its values back to the part.
    if (!FFillingGrid && item->column() == 1)
      propValidate(item->row());
  });
  left->addWidget(prop, 1);
  body->addLayout(left, 1);

  // Centre: the layer bar over the 3D view.
  auto *centre = new QVBoxLayout;
  auto *layerBar = new QHBoxLayout;
  auto *lbLayer = new QLabel(lObjectLayer, this);
  lbLayer->setObjectName(QStringLiteral("lbLayer"));
  cbLayer = new TsComboBox(this);
  cbLayer->setObjectName(QStringLiteral("cbLayer"));
  // The list starts at layer 2, so index 0 stands for LAYER3D_STRUCTURE; loadFile and pSave
  // convert between index and layer.
  cbLayer->addItems({lLayer2, lLayer3, lLayer4, lLayer5});
  layerBar->addWidget(lbLayer);
  layerBar->addWidget(cbLayer);
  layerBar->addStretch(1);
  centre->addLayout(layerBar);
  // The viewer can be null, in which case a label takes its place and the rest of the editor still
  // works.
  glviewer = NewSceneViewer3d(this, *glScene, camera1);
  if (glviewer) {
    glviewer->setFocusPolicy(Qt::TabFocus);
    glviewer->OnMouseDown = [this](QMouseEvent *e) {
      mx = static_cast<int>(e->position().x());
      my = static_cast<int>(e->position().y());
    };
    glviewer->OnMouseMove = [this](QMouseEvent *e) {
      if (!(e->buttons() & Qt::LeftButton))
        return;
      const int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
      // The camera turns by the movement since the last event, not since the press. Dragging from
      // (100, 100) to (110, 95) passes 5 and -10, and the new position becomes the next starting
      // point.
      camera1->MoveAroundTarget(static_cast<float>(my - y), static_cast<float>(mx - x));
      mx = x;
      my = y;
    };
    glviewer->OnMouseWheel = [this](QWheelEvent *e) {
      // One wheel notch is 120 units: +120 gives 1.1 and moves the camera away, -120 gives about
      // 0.91 and brings it closer. Smaller steps of fine wheels give factors nearer to 1.
      Zoom(static_cast<float>(std::pow(1.1, e->angleDelta().y() / 120.0)));
    };
    centre->addWidget(glviewer, 1);
  } else {
    // Without a 3D view the zoom has nothing to show.
    tbZoomMinus->setEnabled(false);
    tbZoomPlus->setEnabled(false);
    auto *none = new QLabel(l3DGLError, this);
    none->setObjectName(QStringLiteral("lbNo3DView"));
    none->setAlignment(Qt::AlignCenter);
    none->setWordWrap(true);
    centre->addWidget(none, 1);
  }
  body->addLayout(centre, 2);

  // Right: six sliders with their value labels and the angle buttons.
  auto *right = new QGridLayout;
  int row = 0;
  // Takes two grid rows, the caption above and the slider with its value below, and leaves row at
  // the next free one. The first slider uses rows 0 and 1 and leaves 2. The value label is
  // returned through the reference.
  const auto slider = [this, right, &row](const char *name, const char *valueName, const QString &caption, int max,
                                          int tick, QLabel *&value) {
    auto *label = new QLabel(caption, this);
    right->addWidget(label, row++, 0, 1, 4);
    auto *s = new QSlider(Qt::Horizontal, this);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, max);
    s->setTickInterval(tick);
    s->setTickPosition(QSlider::TicksBelow);
    right->addWidget(s, row, 0, 1, 3);
    value = new QLabel(this);
    value->setObjectName(QLatin1String(valueName));
    // Room for a long value from the start keeps the column from changing width while a slider
    // moves.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0000.0000m")));
    right->addWidget(value, row++, 3);
    connect(s, &QSlider::valueChanged, this, [this, s] { vlChange(s); });
    return s;
  };
  // The scale sliders count in hundredths, as a QSlider holds whole numbers: 0 to 1000 stands for
  // 0 to 10, and vlChange divides by 100. The angle sliders count in whole degrees.
  vlScaleX = slider("vlScaleX", "lbvalScaleX", lpropScaleX, 1000, 100, lbvalScaleX);
  vlScaleY = slider("vlScaleY", "lbvalScaleY", lpropScaleY, 1000, 100, lbvalScaleY);
  vlScaleZ = slider("vlScaleZ", "lbvalScaleZ", lpropScaleZ, 1000, 100, lbvalScaleZ);
  const char axes[] = {'X', 'Y', 'Z'};
  // Pointers to the members let one loop create the three angle sliders and store each in its own
  // field.
  QSlider **angleSliders[] = {&vlAngleX, &vlAngleY, &vlAngleZ};
  QLabel **angleLabels[] = {&lbvalAngleX, &lbvalAngleY, &lbvalAngleZ};
  const QString *angleCaptions[] = {&lpropAngleX, &lpropAngleY, &lpropAngleZ};
  for (int axis = 0; axis < 3; ++axis) {
    const QByteArray sliderName = QByteArray("vlAngle") + axes[axis];
    const QByteArray labelName = QByteArray("lbvalAngle") + axes[axis];
    *angleSliders[axis] = slider(sliderName.constData(), labelName.constData(), *angleCaptions[axis], 360, 45,
                                 *angleLabels[axis]);
    // Buttons for 0, 90, 180 and 270 degrees go in the row that the slider call left free; the row
    // is counted on only after all four.
    for (int i = 0; i < 4; ++i) {
      const int degrees = i * 90;
      auto *b = new QPushButton(QString::number(degrees), this);
      b->setObjectName(QStringLiteral("bta%1%2").arg(QChar::fromLatin1(axes[axis])).arg(degrees));
      b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("2700")));
      connect(b, &QPushButton::clicked, this, [this, axis, degrees] { btaClick(axis, degrees); });
      right->addWidget(b, row, i);
    }
    ++row;
  }
  right->setRowStretch(row, 1);
  body->addLayout(right);
}

void Tfrm3dObjectEditor::setCaption() {
  QString caption = l3Dobjecteditor;
  if (!wLibrary.isEmpty() || !wFilename.isEmpty())
    caption += QStringLiteral(" [") + wLibrary + u'/' + wFilename + u']';
  setWindowTitle(caption);
}

// Only objects of the "user" library can be saved in place; those from other libraries go through
// Save As, which stores them under "user".
void Tfrm3dObjectEditor::updateSaveEnabled() { mnuSave->setEnabled(wLibrary == u"user"); }

// Axes are shown on the camera's target alone. The old target is still accessed here, so callers
// that delete a part or the whole object must move the target away before the deletion, not after.
void Tfrm3dObjectEditor::setTarget(TGLBaseSceneObject *target) {
  if (TGLBaseSceneObject *old = camera1->TargetObject())
    old->SetShowAxes(false);
  camera1->SetTargetObject(target);
  if (target)
    target->SetShowAxes(true);
}

void Tfrm3dObjectEditor::pNewObject() {
  setTarget(nullptr);
  // Stays in force to the end of the method, so clearing the list cannot start a refresh while
  // wObject is being replaced. RefreshObjectList calls the property refresh itself and does not
  // need the signal.
  const QSignalBlocker block(objects);
  objects->clear();
  delete wObject;
  wObject = new Tgl3dobject(glScene.get());
  wObject->MoveTo(me);
  wObject->wIsBaseObject = true;
  wObject->SetName(QStringLiteral("base_object"));
  setTarget(wObject);
  wLibrary.clear();
  wFilename.clear();
  setCaption();
  updateSaveEnabled();
  cbLayer->setCurrentIndex(0);
  RefreshObjectList(QString());
}

void Tfrm3dObjectEditor::loadFile(const QString &library, const QString &filename) {
  // Read and checked first: a file that cannot be used leaves the object as it was.
  const QString path = Find3dObjectFile(library, filename);
  const TXMLDocument doc = path.isEmpty() ? TXMLDocument() : Read3dObjectDocument(path);
  TXMLNode root = doc ? DocumentElement(doc) : TXMLNode();
  // A name without a file ends here too: the empty path gives an empty document and so no root. A
  // usable file has a singleobject root with a gl3dobject child.
  if (!root || std::strcmp(root.name(), "singleobject") != 0 || !root.child("gl3dobject")) {
    pErr(lErr3dObjectCannotBeRead.arg(library, filename));
    return;
  }
  wObject->LoadFromFile(library, filename, true);
  const int layer = wObject->wLayer;
  // Turns the layer into a list index, the reverse of pSave: LAYER3D_STRUCTURE + 2 selects index
  // 2. A layer outside the list's range selects the first entry.
  cbLayer->setCurrentIndex(layer >= LAYER3D_STRUCTURE && layer <= LAYER3D_LOCATION ? layer - LAYER3D_STRUCTURE : 0);
  wLibrary = library;
  wFilename = filename;
  setCaption();
  updateSaveEnabled();
}

// Begins with an empty object because loadFile loads into an existing wObject. If the load fails,
// the user is told and goes on with that empty object.
void Tfrm3dObjectEditor::Prepare(const QString &pLibrary, const QString &pFilename) {
  pNewObject();
  if (!pLibrary.isEmpty() || !pFilename.isEmpty())
    loadFile(pLibrary, pFilename);
  setTarget(wObject);
  RefreshObjectList(QString());
  updateSaveEnabled();
  refreshValueLabels();
}

void Tfrm3dObjectEditor::edit3dobject(const QString &pLibrary, const QString &pFilename) {
  Prepare(pLibrary, pFilename);
  exec();
}

// A row holds the part's address as a number, and the check reads through it, so a row must not be
// asked for its part once that part is deleted. Parts that are not direct children of wObject give
// null.
TGLBaseSceneObject *Tfrm3dObjectEditor::PartOfRow(const QTreeWidgetItem *row) const {
  if (!row || !wObject)
    return nullptr;
  auto *part = reinterpret_cast<TGLBaseSceneObject *>(row->data(0, Qt::UserRole).value<quintptr>());
  return part && part->Parent() == wObject ? part : nullptr;
}

// The parts come in list order, not in the order of clicking. The front one, which the grid and
// sliders show, is therefore the topmost selected row.
std::vector<TGLBaseSceneObject *> Tfrm3dObjectEditor::SelectedParts() const {
  std::vector<TGLBaseSceneObject *> parts;
  for (int i = 0; i < objects->topLevelItemCount(); ++i) {
    QTreeWidgetItem *row = objects->topLevelItem(i);
    if (row->isSelected())
      if (TGLBaseSceneObject *part = PartOfRow(row))
        parts.push_back(part);
  }
  return parts;
}

// Rebuilds the list from the children of wObject and selects the first part with the given name;
// an empty or unknown name leaves nothing selected.
void Tfrm3dObjectEditor::RefreshObjectList(const QString &selectedName) {
  QTreeWidgetItem *selected = nullptr;
  {
    // Without the block, clearing and filling would refresh the properties from a half-built list.
    // The inner scope ends it before the new selection is made.
    const QSignalBlocker block(objects);
    objects->setUpdatesEnabled(false);
    objects->clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(wObject->Count());
    for (int i = 0; i < wObject->Count(); ++i) {
      TGLBaseSceneObject *part = wObject->Child(i);
      auto *row = new QTreeWidgetItem({part->Name(), PartKindText(part)});
      row->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(part)));
      if (!selected && !selectedName.isEmpty() && part->Name() == selectedName)
        selected = row;
      rows << row;
    }
    objects->addTopLevelItems(rows);
    objects->resizeColumnToContents(0);
    objects->setUpdatesEnabled(true);
  }
  if (selected) {
    objects->setCurrentItem(selected);
    objects->scrollToItem(selected, QAbstractItemView::PositionAtCenter);
  } else {
    objects->clearSelection();
  }
  // Called directly because the selection signal is not certain to come, for instance when nothing
  // was selected or pNewObject still blocks the list.
  RefreshPropertiesList();
}

// Rebuilds the grid from the first selected part, while the highlight in the scene covers all
// selected parts. Grid row i, config item i and wPropertyType[i] belong together, and propValidate
// depends on that.
void Tfrm3dObjectEditor::RefreshPropertiesList() {
  RefreshPropertiesControls();
  FFillingGrid = true;
  prop->setRowCount(0);
  wPropertyType.clear();
  wObject->SetSelected(false);
  const std::vector<TGLBaseSceneObject *> parts = SelectedParts();
  // Commands that act on the selection wait for one.
  mnuRemove->setEnabled(!parts.empty());
  tbRemove->setEnabled(!parts.empty());
  mnuEditObject->setEnabled(!parts.empty() && IsPlacedObject(parts.front()));
  if (parts.empty()) {
    setTarget(wObject);
    // This early way out must clear the flag too, or later edits in the grid would be ignored.
    FFillingGrid = false;
    return;
  }
  for (TGLBaseSceneObject *part : parts)
    SelectNode3d(part, true);
  TGLBaseSceneObject *first = parts.front();
  setTarget(first);
  const std::unique_ptr<T3dconfig> config = Node3dConfig(first);
  prop->setRowCount(config->Count());
  for (int i = 0; i < config->Count(); ++i) {
    const T3dconfigItem &item = config->Item(i);
    auto *key = new QTableWidgetItem(item.name);
    key->setFlags(Qt::ItemIsEnabled);
    prop->setItem(i, 0, key);
    prop->setItem(i, 1, new QTableWidgetItem(ConfigItemGridText3d(item)));
    // Colours and files get a button that opens a chooser; the other kinds are typed in. The
    // button remembers its row number, which holds until the next refresh rebuilds the rows.
    if (item.Kind() == ckColor || item.Kind() == ckFilename) {
      auto *ellipsis = new QToolButton(prop);
      ellipsis->setText(QStringLiteral("..."));
      ellipsis->setToolTip(item.Kind() == ckColor ? l3DColor : lFile);
      connect(ellipsis, &QToolButton::clicked, this, [this, i] { propEditButtonClick(i); });
      prop->setCellWidget(i, 2, ellipsis);
    }
    wPropertyType << ConfigItemClassName3d(item.Kind());
  }
  FFillingGrid = false;
}

void Tfrm3dObjectEditor::RefreshPropertiesControls() {
  // Setting the sliders emits valueChanged, and vlChange ignores it while this is false. The flag
  // is true on return, whatever it was before.
  wCanChange = false;
  const std::vector<TGLBaseSceneObject *> parts = SelectedParts();
  // The config is a temporary that lives until this statement ends, so the raw pointer is valid
  // during the call but must not be kept. With no selection the call gets null.
  SetPlacementSliders3d(placementSliders(), parts.empty() ? nullptr : Node3dConfig(parts.front()).get());
  wCanChange = true;
}

// Sliders and labels are matched by position: scale X, Y, Z, then angle X, Y, Z in both lists.
TPlacementSliders3d Tfrm3dObjectEditor::placementSliders() const {
  return {{vlScaleX, vlScaleY, vlScaleZ, vlAngleX, vlAngleY, vlAngleZ},
          {lbvalScaleX, lbvalScaleY, lbvalScaleZ, lbvalAngleX, lbvalAngleY, lbvalAngleZ}};
}

void Tfrm3dObjectEditor::refreshValueLabels() { RefreshPlacementLabels3d(placementSliders()); }

int Tfrm3dObjectEditor::PropRow(const QString &name) const { return PropertyGridRow3d(*prop, name); }

// Changes a value cell without starting propValidate. The former flag is put back rather than
// cleared, so a call from within a grid fill does not end that fill's protection.
void Tfrm3dObjectEditor::setPropText(int row, const QString &text) {
  const bool filling = FFillingGrid;
  FFillingGrid = true;
  prop->item(row, 1)->setText(text);
  FFillingGrid = filling;
}

// Writes one grid row to the first selected part; the other selected parts keep their values. The
// property comes from the text in column 0 and the way to store it from wPropertyType. The cell is
// rewritten where the value was tidied up, and errors are shown rather than thrown.
void Tfrm3dObjectEditor::propValidate(int row) {
  const std::vector<TGLBaseSceneObject *> parts = SelectedParts();
  if (parts.empty() || row < 0 || row >= prop->rowCount() || row >= wPropertyType.size() || !prop->item(row, 1))
    return;
  TGLBaseSceneObject *part = parts.front();
  const QString oldName = part->Name();
  const QString key = prop->item(row, 0)->text();
  const QString kind = wPropertyType[row];
  QString text = prop->item(row, 1)->text();
  // At most one of the two pointers is set, and each branch below tests the one it needs. A placed
  // object therefore ignores colour rows and a primitive ignores file rows.
  auto *primitive = IsPlacedObject(part) ? nullptr : dynamic_cast<TGLSceneObject *>(part);
  auto *placed = IsPlacedObject(part) ? static_cast<Tgl3dobject *>(part) : nullptr;
  try {
    if (kind == u"T3dconfigItemReal") {
      // The number is put into the grid's own format first, so the cell shows the text that is
      // then parsed and stored. The sliders follow from the stored value.
      text = formatStrFloatTo3D(text);
      setPropText(row, text);
      SetNode3dReal(part, key, static_cast<float>(RealValue(text, true)));
      RefreshPropertiesControls();
    } else if (kind == u"T3dconfigItemColor") {
      TColor color = 0;
      // Text that is no colour leaves the part as it was.
      if (primitive && StringToColor3d(text, color))
        primitive->setConfigColor(key, color);
    } else if (kind == u"T3dconfigItemString") {
      if (primitive && key == u"name") {
        // Names of primitives are kept in lower case, and a blank one is replaced by a new name
        // based on "obj".
        text = text.toLower();
        if (text.trimmed().isEmpty())
          text = wObject->NewObjectName(QStringLiteral("obj"));
        setPropText(row, text);
        primitive->setConfigString(key, text);
      } else if (primitive) {
        primitive->setConfigString(key, text);
      } else if (placed) {
        placed->setConfigString(key, text);
      }
    } else if (kind == u"T3dconfigItemFilename") {
      if (placed)
        placed->setConfigFilename(key, text);
    }
  } catch (const EGLNameError &) {
    // The part refused the name, so the cell goes back to the one read before the change.
    const int nameRow = PropRow(QStringLiteral("name"));
    if (nameRow >= 0)
      setPropText(nameRow, oldName);
    pErr(lErrInvalidObjectName);
  } catch (const std::exception &e) {
    pErr(ReadErrorText(e));
  }
  // The list row of the part follows its name and file.
  for (int i = 0; i < objects->topLevelItemCount(); ++i) {
    // Editing the grid does not rebuild the list, so the texts of this row are brought up to date
    // here and the selection stays as it is.
    QTreeWidgetItem *r = objects->topLevelItem(i);
    if (PartOfRow(r) == part) {
      r->setText(0, part->Name());
      if (placed && !placed->wLibrary.isEmpty() && !placed->wFilename.isEmpty())
        r->setText(1, PartKindText(part));
      break;
    }
  }
}

void Tfrm3dObjectEditor::propEditButtonClick(int row) {
  PropertyGridEllipsis3d(
      this, *prop, wPropertyType, row, [this](int r, const QString &text) { setPropText(r, text); },
      [this](int r) { propValidate(r); });
}

// Handles all six sliders by sending the value through the grid row, as if it had been typed. A
// scale slider at 250 writes 2.5 to scale.x, an angle slider at 90 writes 90 to its angle.
void Tfrm3dObjectEditor::vlChange(QSlider *slider) {
  if (!wCanChange)
    return;
  const struct {
    QSlider *slider;
    const char *item;
    bool scale;
  } rows[] = {{vlScaleX, "scale.x", true},     {vlScaleY, "scale.y", true},    {vlScaleZ, "scale.z", true},
              {vlAngleX, "pitchangle", false}, {vlAngleY, "turnangle", false}, {vlAngleZ, "rollangle", false}};
  for (const auto &r : rows)
    if (r.slider == slider) {
      const double value = r.scale ? slider->value() / 100.0 : slider->value();
      const int row = PropRow(QLatin1String(r.item));
      // With nothing selected the grid has no rows, so moving a slider changes only its label.
      if (row >= 0) {
        setPropText(row, formatFloatTo3D(value));
        wCanChange = false; // the row's refresh of the sliders must not move this one back
        propValidate(row);
        wCanChange = true;
      }
    }
  refreshValueLabels();
}

void Tfrm3dObjectEditor::btaClick(int axis, int degrees) {
  const std::vector<TGLBaseSceneObject *> parts = SelectedParts();
  if (!wCanChange || parts.empty())
    return;
  static const char *const kAngleItems[] = {"pitchangle", "turnangle", "rollangle"};
  const QString item = QLatin1String(kAngleItems[axis]);
  // Stores the angle on the part directly, so it is set even when the grid has no row for it; the
  // row, if there is one, is then brought in line.
  SetNode3dReal(parts.front(), item, static_cast<float>(degrees));
  const int row = PropRow(item);
  if (row >= 0) {
    setPropText(row, formatFloatTo3D(degrees));
    propValidate(row);
  }
  RefreshPropertiesControls();
}

void Tfrm3dObjectEditor::addPrimitive(int kind) {
  const QString name = wObject->NewObjectName(QLatin1String(kEditorPrimitiveBase[kind]));
  // No part is the target while the new one is added; the refresh below selects it by name and so
  // makes it the target.
  setTarget(nullptr);
  switch (kind) {
  case epCube:
    wObject->AddCube(name);
    break;
  case epCylinder:
    wObject->AddCylinder(name);
    break;
  case epCone:
    wObject->AddCone(name);
    break;
  case epSphere:
    wObject->AddSphere(name);
    break;
  // Covers epFrustrum. The kind must be a TEditorPrimitive value, as it has already indexed the
  // table of base names above.
  default:
    wObject->AddFrustrum(name);
    break;
  }
  RefreshObjectList(name);
}

void Tfrm3dObjectEditor::mnuGL3dobjectClick() {
  Tfrm3DOpenDialog dialog(this);
  if (!dialog.Execute())
    return;
  setTarget(nullptr);
  QString last;
  // Adds the chosen file as many times as the dialog says. Each name is asked for after the
  // previous part was added, so it can take that part into account; the last one ends up selected.
  for (int i = 0; i < dialog.Count(); ++i) {
    last = wObject->NewObjectName(QStringLiteral("obj"));
    wObject->Addgl3dobject(last, dialog.Lib, dialog.Filename);
  }
  RefreshObjectList(last);
}

// The order matters: the camera leaves the part first, the selection is read before the clear
// wipes it, and the rows go before the parts whose addresses they hold. With nothing selected,
// only the list is rebuilt.
void Tfrm3dObjectEditor::mnuRemoveClick() {
  setTarget(me);
  const std::vector<TGLBaseSceneObject *> parts = SelectedParts();
  {
    const QSignalBlocker block(objects);
    objects->clear();
  }
  for (TGLBaseSceneObject *part : parts)
    delete part;
  RefreshObjectList(QString());
}

void Tfrm3dObjectEditor::mnuEditObjectClick() {
  const std::vector<TGLBaseSceneObject *> parts = SelectedParts();
  if (parts.empty() || !IsPlacedObject(parts.front()))
    return;
  const auto *placed = static_cast<const Tgl3dobject *>(parts.front());
  {
    // A second editor of the same class opens on the file of the placed object and blocks this one
    // until it closes. It works on its own scene, so the parts here show a saved change only after
    // the reload below.
    Tfrm3dObjectEditor nested(this);
    nested.edit3dobject(placed->wLibrary, placed->wFilename);
  }
  mnuReloadAllObjectsClick();
}

void Tfrm3dObjectEditor::mnuReloadAllObjectsClick() {
  const std::vector<TGLBaseSceneObject *> parts = SelectedParts();
  // The rebuild drops the rows, so the selection is carried over by name, and only for the first
  // selected part.
  const QString selected = parts.empty() ? QString() : parts.front()->Name();
  wObject->ForEachUserObjectChild([](Tgl3dobject &o) { o.Reload3DModel(); });
  RefreshObjectList(selected);
}

void Tfrm3dObjectEditor::mnuGenerateClick() {
  {
    Tfrm3dGenerate generator(this);
    generator.Generate(*wObject);
  }
  RefreshObjectList(QString());
}

void Tfrm3dObjectEditor::mnuCopyClick() {
  const std::vector<TGLBaseSceneObject *> parts = SelectedParts();
  if (parts.empty())
    return;
  // A vector of plain pointers does not convert to one of const pointers, so the list is copied.
  // An empty selection has returned before this and leaves the clipboard as it was.
  const std::vector<const TGLBaseSceneObject *> items(parts.begin(), parts.end());
  QGuiApplication::clipboard()->setText(Clipboard3dText(items));
}

void Tfrm3dObjectEditor::mnuPasteClick() {
  // The result is the name of the part to select; an empty one means there is nothing new to show,
  // and the list and its selection stay.
  const QString last = Paste3dClipboardText(*wObject, QGuiApplication::clipboard()->text(), QStringLiteral("copy"));
  if (!last.isEmpty())
    RefreshObjectList(last);
}

void Tfrm3dObjectEditor::mnuOpenClick() {
  Tfrm3DOpenDialog dialog(this);
  dialog.HideQtdField();
  if (!dialog.Execute())
    return;
  // Moves the camera from a single part to the whole object before the load, which may replace the
  // parts.
  setTarget(wObject);
  loadFile(dialog.Lib, dialog.Filename);
  RefreshObjectList(QString());
}

void Tfrm3dObjectEditor::mnuSaveClick() {
  if (!wLibrary.trimmed().isEmpty() && !wFilename.trimmed().isEmpty())
    pSave();
  else
    mnuSaveAsClick();
}

// The button stays usable when the menu's Save is off: an object from another library, or a new
// one, goes to Save As instead.
void Tfrm3dObjectEditor::tbSaveClick() {
  if (mnuSave->isEnabled())
    mnuSaveClick();
  else
    mnuSaveAsClick();
}

void Tfrm3dObjectEditor::mnuSaveAsClick() {
  Tfrm3DSaveDialog dialog(this);
  if (!dialog.Execute(wFilename))
    return;
  wLibrary = QStringLiteral("user");
  wFilename = dialog.Filename;
  pSave();
}

bool Tfrm3dObjectEditor::pSave() {
  if (wLibrary.trimmed().isEmpty() || wFilename.trimmed().isEmpty())
    return false;
  // Index 0 is LAYER3D_STRUCTURE, as in loadFile. The layer is taken from the list only here, so
  // changing the list has no effect on the object before saving.
  wObject->wLayer = cbLayer->currentIndex() + LAYER3D_STRUCTURE;
  const QString path = Library3dObjectPath(wLibrary, wFilename);
  try {
    // Thrown inside the try so that a name without a path takes the same way out as a failed
    // write: a log entry, a message and false.
    if (path.isEmpty())
      throw std::runtime_error("not a name of the 3D library");
    TXMLDocument doc = GetNewXMLDocument();
    TXMLNode root = doc->append_child("singleobject");
    wObject->getXML(root);
    // Creates the folders of the path if needed, so the first save into a library does not fail
    // for want of one.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written whole: a failed write keeps the object the file held.
    WriteKorvaneXMLFile(doc, path);
  } catch (const std::exception &e) {
    qCWarning(lc3dObjectEditor).noquote() << wLibrary + u'/' + wFilename << "not written:" << e.what();
    pErr(FillPlaceholders(lErrFileNotWritten, wLibrary + u'/' + wFilename));
    return false;
  }
  setCaption();
  updateSaveEnabled();
  return true;
}

void Tfrm3dObjectEditor::MoveSelected(const QString &item, float step) {
  for (TGLBaseSceneObject *part : SelectedParts())
    SetNode3dReal(part, item, PartReal(part, item) + step);
}

// Scales the distance to the target: from 10 units, a factor of 1.1 leads to 11 and 0.9 to 9.
// Without a target there is no distance to change.
void Tfrm3dObjectEditor::Zoom(float factor) {
  if (camera1->TargetObject())
    camera1->AdjustDistanceToTarget(factor);
}

bool Tfrm3dObjectEditor::eventFilter(QObject *watched, QEvent *e) {
  if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
    return QDialog::eventFilter(watched, e);
  auto *widget = static_cast<QWidget *>(watched);
  // The filter sits on the application and sees the keys of other windows too. isAncestorOf
  // accepts only widgets of this same window, so keys pressed in a nested editor do not move parts
  // here.
  if (widget != this && !isAncestorOf(widget))
    return QDialog::eventFilter(watched, e);
  auto *key = static_cast<QKeyEvent *>(e);
  // Left and Right move along X, Up and Down along Z, or along Y with Shift, by 0.1 a press.
  // Returning true keeps the key from the focused widget, so a list or slider does not react as
  // well.
  if (key->modifiers() & Qt::ControlModifier) {
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    switch (key->key()) {
    case Qt::Key_Left:
      MoveSelected(QStringLiteral("pos.x"), -0.1f);
      return true;
    case Qt::Key_Right:
      MoveSelected(QStringLiteral("pos.x"), 0.1f);
      return true;
    case Qt::Key_Up:
      MoveSelected(shift ? QStringLiteral("pos.y") : QStringLiteral("pos.z"), 0.1f);
      return true;
    case Qt::Key_Down:
      MoveSelected(shift ? QStringLiteral("pos.y") : QStringLiteral("pos.z"), -0.1f);
      return true;
    default:
      break;
    }
  }
  // Delete removes parts only when pressed in the list itself; in a grid cell it still deletes
  // text.
  if (widget == objects && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
    mnuRemoveClick();
    return true;
  }
  return QDialog::eventFilter(watched, e);
}
