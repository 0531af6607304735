/*
 * Edits one 3D location in a modal window: its user objects and the placement of the show's
 * fixtures. The constructor builds a scene and then the window, whose three views look at that
 * scene through different cameras. BeginEdit hangs the location into the scene and creates fixture
 * models under me; EndEdit gives the location back, so the two belong together. The selection in
 * the fixtures or objects list is the shared state: RefreshPropertiesList turns it into grid rows
 * and enabled commands, and the grid, sliders and buttons write to the selected nodes. Fixture
 * values also go into the location's fixturesConfig, under the fixture's name.
 */
#include "vis3d/editor/fr3dLocationEditor.h"
#include "vis3d/editor/EditorMenuAction.h"

#include "model/ChannelProcessing.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "platform/Rtl.h"
#include "ui/DMXUtilsForms.h"
#include "ui/DialogRoutines.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/ReadErrorText.h"
#include "ui/TextOr.h"
#include "ui/language3D.h"
#include "ui/sBitBtn.h"
#include "ui/sListView.h"
#include "ui/sCheckBox.h"
#include "ui/sPageControl.h"
#include "vis3d/3dFixtureModels.h"
#include "vis3d/Color3dText.h"
#include "model/DMXPublic.h"
#include "vis3d/Node3dConfig.h"
#include "vis3d/class3dLedFrame.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/class3dobject.h"
#include "vis3d/editor/fr3DOpenDialog.h"
#include "vis3d/editor/PropertyGrid3d.h"
#include "vis3d/gl/GLSceneViewer.h"
#include "vis3d/glscene/GLCamera.h"
#include "vis3d/glscene/GLScene.h"
#include "wizards/classWizardController.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QGridLayout>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

// Index of the chosen label mode in the order of textButtons in buildWindow: 0 off, 1
// universe/channel, 2 fixture name, 3 both. These three globals outlive the window, so the next
// editor starts with the last choice.
int32_t wp3DLocationEditorShowText = 0;
// Step in metres set by the tbRule buttons. 0 does not mean standing still: it belongs to the
// button offered as 0.1 m without snapping.
double wp3DLocationEditorRule = 0;
int32_t wp3DFontSize = 10;

namespace {

// Where this platform shows no OpenGL picture, the views are this: the reason in words, and the
// focus and mouse handling of a view, so keyboard moves and picking still work.
class T3dLocationViewWithoutGL : public QLabel {
public:
  explicit T3dLocationViewWithoutGL(QWidget *parent) : QLabel(parent) {
    setText(l3DGLError);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setFocusPolicy(Qt::TabFocus);
  }
  // Named like the callbacks of TGLSceneViewer, so newView can give both kinds of view the same
  // two handlers. An empty one is skipped, because calling an empty std::function throws.
  std::function<void(QMouseEvent *)> OnMouseDown, OnMouseMove;

protected:
  void mousePressEvent(QMouseEvent *e) override {
    if (OnMouseDown)
      OnMouseDown(e);
  }
  void mouseMoveEvent(QMouseEvent *e) override {
    if (OnMouseMove)
      OnMouseMove(e);
  }
};

// Gives nullptr for a null node and for a node of another class, so callers can test the result
// alone.
Tgl3dFixture *AsEditorFixtureModel(TGLBaseSceneObject *node) { return dynamic_cast<Tgl3dFixture *>(node); }

// The list icons: the theme's eye pictures, or a drawn dot (filled: visible).
QIcon LocationVisibilityIcon(bool visible) {
  const QIcon themed = QIcon::fromTheme(visible ? QStringLiteral("view-visible") : QStringLiteral("view-hidden"));
  if (!themed.isNull())
    return themed;
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::darkGray, 1.5));
  painter.setBrush(visible ? QBrush(Qt::darkGreen) : QBrush(Qt::NoBrush));
  painter.drawEllipse(QRectF(3, 3, 10, 10));
  return QIcon(pixmap);
}

// The lists, the X buttons and the property grid share the right panel's width.
constexpr int kLocationRightPanelWidth = 265;

const QString kLocationViewCaptions[3] = {QStringLiteral("3D"), QStringLiteral("2D Top (X, Z)"),
                                          QStringLiteral("2D Front (X, Y)")};

} // namespace

// The scene comes first because buildWindow passes its cameras to the views. If buildScene throws,
// the window is still built, and BeginEdit later checks for staticObjects before it starts to
// edit.
Tfrm3dLocationEditor::Tfrm3dLocationEditor(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm3dLocationEditor"));
  setWindowTitle(l3dLocationEditor);
  setMinimumSize(635, 475);
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    setGeometry(screen->availableGeometry());
  try {
    buildScene();
  } catch (const std::exception &) {
    // The editor works with what was built.
  }
  buildWindow();
  RegisterDialogRoutines(this);
  // The window sees keys before its controls.
  qApp->installEventFilter(this);
}

Tfrm3dLocationEditor::~Tfrm3dLocationEditor() {
  // Removed first, so that no application event is filtered through an object that is being taken
  // down.
  qApp->removeEventFilter(this);
  // Normally EditLocation has ended the edit already. If not, the location must leave the scene
  // now, while the scene, the lists and the layer buttons that EndEdit uses still exist.
  if (FEditing)
    EndEdit();
  // The viewers draw the scene: they go first, without the tab changes their removal makes.
  pgPerspective->disconnect(this);
  page->disconnect(this);
  for (QWidget *&view : FViews) {
    delete view;
    view = nullptr;
  }
  // These point to the same objects as FViews, which the loop has just deleted.
  glviewer = glviewer2DXZ = glviewer2DXY = nullptr;
}

// Builds the node tree: the root carries camDummy and the cameras, and camDummy carries
// staticObjects, me and fArrow. Since the cameras are not below camDummy, turning or moving
// camDummy changes the picture without moving the cameras.
void Tfrm3dLocationEditor::buildScene() {
  glScene = std::make_unique<TGLScene>();
  TGLBaseSceneObject &root = glScene->Objects();
  camDummy = new TGLDummyCube(glScene.get());
  camDummy->MoveTo(&root);
  camDummy->SetDirection(QVector3D(0, 0, 1));
  camDummy->SetUp(QVector3D(0, 1, 0));
  camDummy->SetEdgeColor(clWhite);
  // Parent of the edited location while BeginEdit has it; the fixture models go under me instead,
  // so the two groups can be shown and searched apart.
  staticObjects = new TGLDummyCube(glScene.get());
  staticObjects->MoveTo(camDummy);
  me = new Tgl3dbase(glScene.get());
  me->MoveTo(camDummy);
  fArrow = new TGLArrowLine(glScene.get());
  fArrow->MoveTo(camDummy);
  fArrow->SetScale(0.8f, 0.8f, 0.5f);
  fArrow->SetFrontEmission(clFuchsia);
  camera3D = new TGLCamera(glScene.get());
  camera3D->MoveTo(&root);
  camera3D->SetDepthOfView(1000);
  camera3D->SetDirection(QVector3D(0, 0, -1));
  camera3D->SetPosition(0, 0, 10);
  camera3D->SetCameraStyle(csPerspective);
  // Grey 15 % around, 35 % from the camera.
  lightSource = NewCameraLight3d(*glScene, camera3D, QColor(38, 38, 38), QColor(89, 89, 89));
  // Stands at z = 100 and looks along -Z, so the picture spans X and Y. The orthogonal style keeps
  // sizes independent of the distance.
  camera2DXY = new TGLCamera(glScene.get());
  camera2DXY->MoveTo(&root);
  camera2DXY->SetDepthOfView(10000);
  camera2DXY->SetDirection(QVector3D(0, 0, -1));
  camera2DXY->SetPosition(0, 0, 100);
  camera2DXY->SetCameraStyle(csOrthogonal);
  camera2DXY->SetNearPlaneBias(35);
  // Stands at y = 50 and looks straight down, so the picture spans X and Z.
  camera2DXZ = new TGLCamera(glScene.get());
  camera2DXZ->MoveTo(&root);
  camera2DXZ->SetDepthOfView(10000);
  camera2DXZ->SetDirection(QVector3D(0, -1, 0));
  camera2DXZ->SetPosition(0, 50, 0);
  camera2DXZ->SetCameraStyle(csOrthogonal);
  camera2DXZ->SetNearPlaneBias(35);
}

// The views take the focus by the keyboard only: a click gives it in the mouse handler, after it
// has seen whether the view had it (the first click into an unfocused view never clears the
// selection).
QWidget *Tfrm3dLocationEditor::newView(int pageIndex, TGLCamera *camera) {
  // The page index is bound into the handlers, so a single viewMouseDown and a single
  // viewMouseMove serve all three views and still know which one was hit.
  const auto down = [this, pageIndex](QMouseEvent *e) { viewMouseDown(pageIndex, e); };
  const auto move = [this, pageIndex](QMouseEvent *e) { viewMouseMove(pageIndex, e); };
  // Without a scene, or when NewSceneViewer3d returns null, the page gets the text view instead.
  // That one has the mouse handlers but no wheel handler.
  if (TGLSceneViewer *viewer = glScene ? NewSceneViewer3d(this, *glScene, camera) : nullptr) {
    viewer->SetBackgroundColor(clWhite);
    viewer->SetShowHUD(true);
    viewer->setFocusPolicy(Qt::TabFocus);
    viewer->OnMouseDown = down;
    viewer->OnMouseMove = move;
    viewer->OnMouseWheel = [this, viewer](QWheelEvent *e) {
      // The wheel position arrives in the viewer's coordinates and is mapped to the window's, as
      // the handler belongs to the window.
      FormMouseWheel(e->angleDelta().y(), viewer->mapTo(this, e->position().toPoint()));
    };
    return viewer;
  }
  auto *label = new T3dLocationViewWithoutGL(this);
  label->OnMouseDown = down;
  label->OnMouseMove = move;
  return label;
}

// The order of building matters. Actions exist before the tool buttons that mirror them, and the
// views and lists before the property side that is laid out around them. The tab signals are
// connected last, because adding the first tab already changes the current page and would run
// pageChange on an unfinished window.
void Tfrm3dLocationEditor::buildWindow() {
  QVBoxLayout *layout = nullptr;
  QMenuBar *menuBar = NewEditorMenuBar(this, layout);
  const auto action = [this](QMenu *menu, const char *name, const QString &caption, auto handler) {
    return NewEditorMenuAction(this, menu, name, caption, handler);
  };
  QMenu *file = menuBar->addMenu(l3DmnuFile);
  file->setObjectName(QStringLiteral("mnuFile"));
  mnuOpen = action(file, "mnuOpen", l3DmnuOpen, [this] { mnuOpenClick(); });
  mnuSave = action(file, "mnuSave", l3DmnuSave, [this] { mnuSaveClick(); });
  mnuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  mnuSaveAs = action(file, "mnuSaveAs", l3DmnuSaveAs, [this] { mnuSaveAsClick(); });
  mnuExport = action(file, "mnuExport", lmnuExport3DAsPDF, [this] { mnuExportClick(); });
  file->addSeparator();
  mnuExit = action(file, "mnuExit", l3DmnuExit, [this] { close(); });
  QMenu *edit = menuBar->addMenu(l3DmnuEdit);
  edit->setObjectName(QStringLiteral("mnuEdit"));
  mnuCopy = action(edit, "mnuCopy", l3DmnuCopy, [this] { mnuCopyClick(); });
  mnuCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  mnuPaste = action(edit, "mnuPaste", l3DmnuPaste, [this] { mnuPasteClick(); });
  mnuPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  QMenu *objectsMenu = menuBar->addMenu(l3DmnuObjects);
  objectsMenu->setObjectName(QStringLiteral("mnuObjects"));
  mnuLocationCreator = action(objectsMenu, "mnuLocationCreator", l3DmnuLocationCreator + QStringLiteral("..."),
                              [this] { mnuLocationCreatorClick(); });
  mnuObject = action(objectsMenu, "mnuObject", l3DmnuObject + QStringLiteral("..."), [this] { mnuObjectClick(); });
  mnuRemove = action(objectsMenu, "mnuRemove", l3DmnuRemove, [this] { mnuRemoveClick(); });
  mnuEditObject = action(objectsMenu, "mnuEditObject", l3DmnuEditObject, [this] { mnuEditObjectClick(); });
  // Both wait for a selection: RefreshPropertiesList enables them when a row on the Objects tab is
  // selected.
  mnuRemove->setEnabled(false);
  mnuEditObject->setEnabled(false);
  mnuReloadAllObjects =
      action(objectsMenu, "mnuReloadAllObjects", l3DmnuReloadAllObjects, [this] { mnuReloadAllObjectsClick(); });
  mnuDistributeObjects = action(objectsMenu, "mnuDistributeObjects", l3DmnuDistributeObjects,
                                [this] { mnuDistributeObjectsClick(); });
  // Three selected items at least.
  mnuDistributeObjects->setEnabled(false);

  toolMain = new QToolBar(this);
  toolMain->setObjectName(QStringLiteral("toolMain"));
  // Makes a button that still works when the icon theme lacks its picture: it then shows the text,
  // or the hint if there is no text. With a picture, the text stands beside it only when it says
  // something other than the hint.
  const auto tool = [this](const char *name, const QString &hint, const char *icon, const QString &text) {
    auto *b = new QToolButton(toolMain);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setText(text);
    const QIcon themed = icon ? QIcon::fromTheme(QLatin1String(icon)) : QIcon();
    if (!themed.isNull()) {
      b->setIcon(themed);
      b->setToolButtonStyle(text.isEmpty() || text == hint ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    } else {
      if (text.isEmpty())
        b->setText(hint);
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    toolMain->addWidget(b);
    return b;
  };
  // Ties a tool button to a menu action. A click triggers the action, and the enabled state is
  // copied now and again at each changed signal, so code such as RefreshPropertiesList has to set
  // the action only.
  const auto runs = [](QToolButton *b, QAction *a) {
    connect(b, &QToolButton::clicked, a, &QAction::trigger);
    b->setEnabled(a->isEnabled());
    connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
  };
  tbLocationCreator = tool("tbLocationCreator", l3DmnuLocationCreator, "go-home", QString());
  runs(tbLocationCreator, mnuLocationCreator);
  tbOpen = tool("tbOpen", l3DmnuOpen, "document-open", QString());
  runs(tbOpen, mnuOpen);
  tbSave = tool("tbSave", l3DmnuSave, "document-save", QString());
  runs(tbSave, mnuSave);
  tbAdd = tool("tbAdd", l3DmnuObject, "list-add", QString());
  runs(tbAdd, mnuObject);
  tbRemove = tool("tbRemove", l3DmnuRemove, "list-remove", QString());
  runs(tbRemove, mnuRemove);
  tbZoomMinus = tool("tbZoomMinus", lZoom + QStringLiteral(" -"), "zoom-out", QString());
  connect(tbZoomMinus, &QToolButton::clicked, this, [this] { tbZoomMinusClick(); });
  tbZoomPlus = tool("tbZoomPlus", lZoom + QStringLiteral(" +"), "zoom-in", QString());
  connect(tbZoomPlus, &QToolButton::clicked, this, [this] { tbZoomPlusClick(); });
  toolMain->addSeparator();
  btLampOn = tool("btLampOn", TextOr(l3DLampOn, "Lamp on"), "weather-clear", QString());
  btLampOff = tool("btLampOff", TextOr(l3DLampOff, "Lamp off"), "weather-clear-night", QString());
  // A QButtonGroup is exclusive by default, so one of the two lamp buttons stays pressed and
  // pressing the other releases it. The label and step groups below rely on the same.
  auto *lamps = new QButtonGroup(this);
  for (QToolButton *b : {btLampOn, btLampOff}) {
    b->setCheckable(true);
    lamps->addButton(b);
  }
  btLampOn->setChecked(true);
  connect(btLampOn, &QToolButton::clicked, this, [this] { SetFixtureBlackout(false); });
  connect(btLampOff, &QToolButton::clicked, this, [this] { SetFixtureBlackout(true); });
  tbDistribute = tool("tbDistribute", l3DmnuDistributeObjects, "distribute-horizontal", QString());
  runs(tbDistribute, mnuDistributeObjects);
  toolMain->addSeparator();
  // What the labels show, and their size.
  tbTextOff = tool("tbTextOff", TextOr(l3DNoLabels, "No labels"), nullptr, TextOr(l3DCaptionOff, "Off"));
  tbTextChannel = tool("tbTextChannel", TextOr(l3DLabelsChannel, "Labels: universe/channel"), nullptr, QStringLiteral("U/C"));
  tbTextName = tool("tbTextName", TextOr(l3DLabelsName, "Labels: fixture name"), nullptr, TextOr(l3DCaptionName, "Name"));
  tbTextChannelName =
      tool("tbTextChannelName", TextOr(l3DLabelsChannelName, "Labels: universe/channel and name"), nullptr, QStringLiteral("U/C+N"));
  auto *texts = new QButtonGroup(this);
  QToolButton *const textButtons[] = {tbTextOff, tbTextChannel, tbTextName, tbTextChannelName};
  // The loop index becomes the stored label mode, so the order of textButtons must not change
  // without the readers of wp3DLocationEditorShowText.
  for (int mode = 0; mode < 4; ++mode) {
    QToolButton *b = textButtons[mode];
    b->setCheckable(true);
    texts->addButton(b);
    connect(b, &QToolButton::clicked, this, [this, mode] {
      wp3DLocationEditorShowText = mode;
      UpdateHUD();
    });
  }
  tbTextFontSize = tool("tbTextFontSize", TextOr(l3DLabelSize, "Label size"), "format-text-bold", QStringLiteral("Aa"));
  connect(tbTextFontSize, &QToolButton::clicked, this, [this] {
    // Cycles through 5 to 10: a size of 8 becomes 9, while 10 becomes 11 and wraps to 5.
    wp3DFontSize = wp3DFontSize + 1;
    if (wp3DFontSize > 10)
      wp3DFontSize = 5;
    UpdateHUD();
  });
  toolMain->addSeparator();
  // The keyboard's step.
  const struct {
    QToolButton **button;
    const char *name, *caption;
    double rule;
  } rules[] = {{&tbRule0, "tbRule0", "0.1", 0},     {&tbRule05, "tbRule05", "0.05", 0.05},
               {&tbRule5, "tbRule5", "0.5", 0.5},   {&tbRule10, "tbRule10", "1", 1},
               {&tbRule20, "tbRule20", "2", 2}};
  auto *steps = new QButtonGroup(this);
  for (const auto &r : rules) {
    const QString caption = QLatin1String(r.caption) + QStringLiteral(" m");
    *r.button = tool(r.name,
                     r.rule == 0 ? TextOr(l3DStepNotSnapped, "Step 0.1 m, not snapped")
                                 : FillPlaceholders(TextOr(l3DStep, "Step %1"), caption),
                     nullptr, caption);
    (*r.button)->setCheckable(true);
    steps->addButton(*r.button);
    // Copied for the lambda: r refers to an element of the local array, which no longer exists
    // when the button is clicked.
    const double rule = r.rule;
    connect(*r.button, &QToolButton::clicked, this, [rule] { wp3DLocationEditorRule = rule; });
  }
  // The layer buttons sit at the right end of the tool bar.
  auto *layerSeparator = new QWidget(toolMain);
  layerSeparator->setObjectName(QStringLiteral("layerSeparator"));
  layerSeparator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  toolMain->addWidget(layerSeparator);
  // btLayer[i] stands for layer i + 1, so layer 1 is button 0. RefreshVisibility undoes the same
  // offset.
  for (int i = 0; i < 5; ++i) {
    const QByteArray name = "btLayer" + QByteArray::number(i + 1);
    btLayer[i] = tool(name.constData(), GetLayerDesc(i + 1), nullptr, QString::number(i + 1));
    btLayer[i]->setCheckable(true);
    btLayer[i]->setChecked(true);
    // Connected to clicked, which only a user's press emits. EndEdit can therefore check all the
    // buttons in a loop and call RefreshVisibility once.
    connect(btLayer[i], &QToolButton::clicked, this, [this] { RefreshVisibility(); });
  }
  layout->addWidget(toolMain);

  auto *body = new QHBoxLayout;
  layout->addLayout(body, 1);
  pgPerspective = new TsPageControl(this);
  pgPerspective->setObjectName(QStringLiteral("pgPerspective"));
  // Same order as kLocationViewCaptions and the tabs: 0 is 3D, 1 the top view, 2 the front view.
  // The page index given to the mouse handlers counts the same way.
  TGLCamera *cameras[3] = {camera3D, camera2DXZ, camera2DXY};
  for (int i = 0; i < 3; ++i) {
    FViews[i] = newView(i, cameras[i]);
    pgPerspective->addTab(FViews[i], kLocationViewCaptions[i]);
  }
  // The casts give nullptr when the page holds the text view, so these pointers also tell whether
  // there is an OpenGL picture.
  glviewer = dynamic_cast<TGLSceneViewer *>(FViews[0]);
  glviewer2DXZ = dynamic_cast<TGLSceneViewer *>(FViews[1]);
  glviewer2DXY = dynamic_cast<TGLSceneViewer *>(FViews[2]);
  if (glviewer) {
    glviewer->setObjectName(QStringLiteral("glviewer"));
    glviewer2DXZ->setObjectName(QStringLiteral("glviewer2DXZ"));
    glviewer2DXY->setObjectName(QStringLiteral("glviewer2DXY"));
    // One scene, three views: each change repaints them all (only the shown one draws).
    glScene->OnChange = [this] {
      for (QWidget *view : FViews)
        view->update();
    };
  }
  pgPerspective->setCurrentIndex(0);
  auto *centre = new QVBoxLayout;
  centre->addWidget(pgPerspective, 1);
  body->addLayout(centre, 1);

  page = new TsPageControl(this);
  page->setObjectName(QStringLiteral("page"));
  page->setFixedWidth(kLocationRightPanelWidth);
  const auto list = [this](const char *name) {
    auto *l = new TsListView(this);
    l->setObjectName(QLatin1String(name));
    l->setColumnCount(2);
    l->setHeaderHidden(true);
    l->setRootIsDecorated(false);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setUniformRowHeights(true);
    l->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Both lists share this handler; RefreshPropertiesList asks the page control which of them
    // counts.
    connect(l, &QTreeWidget::itemSelectionChanged, this, [this] { RefreshPropertiesList(); });
    return l;
  };
  fixtures = list("fixtures");
  objects = list("objects");
  connect(objects, &QTreeWidget::itemDoubleClicked, this, [this] { mnuEditObjectClick(); });
  page->addTab(fixtures, l3DFixtures);
  page->widget(0)->setObjectName(QStringLiteral("fixtures"));
  page->addTab(objects, l3DObjects);
  auto *right = new QVBoxLayout;
  right->addWidget(page, 1);
  body->addLayout(right);
  buildPropertySide(right, centre);
  connect(page, &QTabWidget::currentChanged, this, [this] { pageChange(); });
  connect(pgPerspective, &QTabWidget::currentChanged, this, [this] { pageChange(); });
  refreshClipboardCommands();

  tmrUpdateHUD = new QTimer(this);
  tmrUpdateHUD->setObjectName(QStringLiteral("tmrUpdateHUD"));
  // Single shot with a short delay: each start() begins the 50 ms anew, so a burst of changes,
  // such as a dragged slider over many items, ends in one UpdateHUD after the last of them.
  tmrUpdateHUD->setInterval(50);
  tmrUpdateHUD->setSingleShot(true);
  connect(tmrUpdateHUD, &QTimer::timeout, this, [this] { UpdateHUD(); });
}

// Adds the property grid to the right column and the sliders to the centre one. Both edit the same
// placement values: the grid applies a cell through propValidate to the first selected item, while
// the sliders and angle presets go through applyToSelection to the whole selection.
void Tfrm3dLocationEditor::buildPropertySide(QVBoxLayout *right, QVBoxLayout *centre) {
  // Right, below the lists: the two X buttons over the property grid.
  pnlAxisFunc = new QWidget(this);
  pnlAxisFunc->setObjectName(QStringLiteral("pnlAxisFunc"));
  pnlAxisFunc->setFixedWidth(kLocationRightPanelWidth);
  auto *axisRow = new QHBoxLayout(pnlAxisFunc);
  axisRow->setContentsMargins(0, 0, 0, 0);
  btX0 = new TsBitBtn(QStringLiteral("X = 0"), pnlAxisFunc);
  btX0->setObjectName(QStringLiteral("btX0"));
  btInvertX = new TsBitBtn(QStringLiteral("X = -X (Invert X)"), pnlAxisFunc);
  btInvertX->setObjectName(QStringLiteral("btInvertX"));
  axisRow->addWidget(btX0);
  axisRow->addWidget(btInvertX, 1);
  // Enter belongs to the grid's cells, never to a button that had the focus last.
  btX0->setAutoDefault(false);
  btInvertX->setAutoDefault(false);
  connect(btX0, &QPushButton::clicked, this, [this] { btX0Click(); });
  connect(btInvertX, &QPushButton::clicked, this, [this] { btInvertXClick(); });
  right->addWidget(pnlAxisFunc);

  prop = new QTableWidget(0, 2, this);
  prop->setObjectName(QStringLiteral("prop"));
  prop->setFixedWidth(kLocationRightPanelWidth);
  prop->horizontalHeader()->hide();
  prop->verticalHeader()->hide();
  // Rows as high as their text, so that a placement shows whole.
  prop->verticalHeader()->setDefaultSectionSize(prop->fontMetrics().height() + 8);
  prop->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  prop->setColumnWidth(0, 150);
  prop->setColumnWidth(1, 107);
  prop->horizontalHeader()->setStretchLastSection(true);
  prop->setSelectionMode(QAbstractItemView::SingleSelection);
  prop->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  auto *delegate = new TPropertyGridDelegate3d(prop);
  // wPropertyType holds a kind only for rows that come from a T3dconfig. The layer row is added
  // after them without a kind, so a row index past the end of the list is judged by its key and
  // gets the pick list.
  delegate->RowStyle = [this](int row) {
    if (row >= wPropertyType.size())
      return prop->item(row, 0) && !propGetPickList(prop->item(row, 0)->text()).isEmpty() ? pesPickList : pesText;
    const QString &kind = wPropertyType[row];
    // A file is picked from the library for the "filename" row only.
    if (kind == u"T3dconfigItemColor" ||
        (kind == u"T3dconfigItemFilename" && prop->item(row, 0) && prop->item(row, 0)->text() == u"filename"))
      return pesEllipsis;
    return pesText;
  };
  delegate->PickList = [this](int row) {
    return prop->item(row, 0) ? propGetPickList(prop->item(row, 0)->text()) : QStringList();
  };
  // The text goes into the cell first, because propValidate reads its value from the grid and not
  // from the editor.
  delegate->Commit = [this](int row, const QString &text) {
    setPropText(row, text);
    propValidate(row);
  };
  delegate->Ellipsis = [this](int row, const QString &text) {
    setPropText(row, text);
    propEditButtonClick(row);
  };
  prop->setItemDelegateForColumn(1, delegate);
  right->addWidget(prop, 1);

  // Centre, below the views: scale and angle sliders with their values, and the angle presets.
  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  auto *grid = new QGridLayout(pnlBottom);
  grid->setContentsMargins(0, 0, 0, 0);
  // Puts a caption in the given grid row and the slider with its value label in the next one. The
  // scales thus take rows 0 and 1, the angles rows 2 and 3, and the preset buttons row 4. The
  // label is handed out through the reference parameter, so the member is set here.
  const auto slider = [this, grid](int row, int column, const char *name, const char *valueName,
                                   const QString &caption, int max, int tick, QLabel *&value) {
    grid->addWidget(new QLabel(caption, pnlBottom), row, column);
    auto *cell = new QHBoxLayout;
    auto *s = new QSlider(Qt::Horizontal, pnlBottom);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, max);
    s->setTickInterval(tick);
    s->setPageStep(tick);
    s->setTickPosition(QSlider::TicksBelow);
    value = new QLabel(pnlBottom);
    value->setObjectName(QLatin1String(valueName));
    // Room for a long value, so the slider beside it does not change its length while the number
    // changes.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0000.0000m")));
    cell->addWidget(s, 1);
    cell->addWidget(value);
    grid->addLayout(cell, row + 1, column);
    connect(s, &QSlider::valueChanged, this, [this, s] { vlScaleXChange(s); });
    return s;
  };
  // Scale sliders count hundredths, so 0 to 1000 means a factor of 0 to 10. The angle sliders
  // count whole degrees.
  vlScaleX = slider(0, 0, "vlScaleX", "lbvalScaleX", lpropScaleX, 1000, 100, lbvalScaleX);
  vlScaleY = slider(0, 1, "vlScaleY", "lbvalScaleY", lpropScaleY, 1000, 100, lbvalScaleY);
  vlScaleZ = slider(0, 2, "vlScaleZ", "lbvalScaleZ", lpropScaleZ, 1000, 100, lbvalScaleZ);
  vlAngleX = slider(2, 0, "vlAngleX", "lbvalAngleX", lpropAngleX, 360, 45, lbvalAngleX);
  vlAngleY = slider(2, 1, "vlAngleY", "lbvalAngleY", lpropAngleY, 360, 45, lbvalAngleY);
  vlAngleZ = slider(2, 2, "vlAngleZ", "lbvalAngleZ", lpropAngleZ, 360, 45, lbvalAngleZ);
  const char axes[] = {'X', 'Y', 'Z'};
  for (int axis = 0; axis < 3; ++axis) {
    auto *presets = new QHBoxLayout;
    // The angle buttons are numbers to pick and stay plain buttons.
    for (int i = 0; i < 4; ++i) {
      // Gives the presets 0, 90, 180 and 270 degrees for each axis.
      const int degrees = i * 90;
      auto *b = new QPushButton(QString::number(degrees), pnlBottom);
      b->setObjectName(QStringLiteral("bta%1%2").arg(QChar::fromLatin1(axes[axis])).arg(degrees));
      b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("2700")));
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, [this, axis, degrees] { btaX0Click(axis, degrees); });
      btaPreset[axis][i] = b;
      presets->addWidget(b);
    }
    grid->addLayout(presets, 4, axis);
  }
  centre->addWidget(pnlBottom);
}

// ---------------------------------------------------------------------------------------------
// Entry and exit

bool Tfrm3dLocationEditor::EditLocation(T3dLocations *locations, T3dLocation *location, TDevices *devices,
                                        TWizardController *wizardController) {
  // BeginEdit and EndEdit enclose the modal loop. The result is true however the window was
  // closed, since edits are applied as they are made and there is nothing to cancel.
  BeginEdit(locations, location, devices, wizardController);
  exec();
  EndEdit();
  return true;
}

// Hangs the location into the editor's scene and fills everything from it. The pointers are kept
// as they are, so the objects behind them must outlive the edit.
void Tfrm3dLocationEditor::BeginEdit(T3dLocations *locations, T3dLocation *location, TDevices *devices,
                                     TWizardController *wizardController) {
  // Optional flag, set as soon as editing begins and not at the first change.
  if (wModified)
    *wModified = true;
  wLocations = locations;
  wLocation = location;
  wDevices = devices;
  wWizardController = wizardController;
  // Leaves FEditing false, so EndEdit will do nothing. This covers a null location and a scene
  // whose building stopped before staticObjects.
  if (!wLocation || !staticObjects)
    return;
  // Must be set before the refresh calls: RefreshPropertiesList fills no grid rows while it is
  // false.
  FEditing = true;
  glScene->BeginUpdate();
  // The location is moved, not copied: what is edited here is the show's own object, and EndEdit
  // has to take it out again.
  wLocation->MoveTo(staticObjects);
  {
    const T3dLibraryReadCache cache;
    wLocation->Reload3DModel();
  }
  // Creates the fixture models, so it has to come before UpdateEditMode, which walks the children
  // of me and switches those models to editing.
  RefreshLocation();
  RefreshChannelAndUniverse();
  RefreshEditButton();
  UpdateEditMode(me, true);
  RefreshVisibility();
  RefreshPropertiesList();
  glScene->EndUpdate();
  RefreshValueLabels();
  tmrUpdateHUD->start();
}

// Undoes BeginEdit and may be called again: the second call returns at once, as happens when the
// destructor runs after EditLocation.
void Tfrm3dLocationEditor::EndEdit() {
  if (!FEditing)
    return;
  FEditing = false;
  tmrUpdateHUD->stop();
  // Takes the axes off the last target and frees the camera from a node that is about to leave the
  // scene.
  setTarget(nullptr);
  glScene->BeginUpdate();
  // The visible flags sit in the location's own children, which live on after the window. All
  // layers are switched on again, so an object hidden only for editing does not stay hidden.
  for (QToolButton *b : btLayer)
    b->setChecked(true);
  RefreshVisibility();
  UpdateHUDText(me, nullptr, clBlack, false);
  UpdateEditMode(me, false);
  if (wLocation) {
    wLocation->SetSelected(false);
    // Out of the editor's scene before the reload, so the location no longer depends on a scene
    // that goes with this window.
    wLocation->MoveTo(nullptr);
    const T3dLibraryReadCache cache;
    wLocation->Reload3DModel();
  }
  glScene->EndUpdate();
}

void Tfrm3dLocationEditor::closeEvent(QCloseEvent *e) {
  setTarget(nullptr);
  QDialog::closeEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Fixture models and lists

void Tfrm3dLocationEditor::RefreshLocation() {
  // The object list does not need the devices, so it is filled even when the checks below end the
  // method.
  RefreshObjectList(QString());
  if (!wDevices || !wLocation || !me)
    return;
  glScene->BeginUpdate();
  // The placements by fixture name (exact; the first of a name), so a large rig looks each up
  // once.
  QHash<QString, T3dconfig *> placements;
  // The map keeps plain pointers while addFixtureConfig adds entries in the loop below. The
  // T3dconfig objects sit behind owning pointers, so a growing container does not move them.
  placements.reserve(static_cast<qsizetype>(wLocation->fixturesConfig->configs.size()));
  for (const auto &entry : wLocation->fixturesConfig->configs)
    if (!placements.contains(entry->fixtureName))
      placements.insert(entry->fixtureName, entry->config.get());
  // Channels are counted from 1. A number outside 1 to CHANNEL_COUNT_CONST reads as 0 instead of
  // reaching past the table.
  const auto defaultValue = [](int32_t channel) -> int32_t {
    return channel >= 1 && channel <= CHANNEL_COUNT_CONST ? PODefaultChannelValues.channels[channel] : 0;
  };
  for (int i = 0; i < wDevices->Count(); ++i) {
    const TDevice &d = *wDevices->Get(i);
    Tgl3dFixture *model = Create3dFixtureModel(d, me);
    // Not every device has a 3D model; those without one still get their row in RefreshFixtureList
    // where their type allows it.
    if (!model)
      continue;
    model->MoveTo(me);
    // The name is the link between the parts: itemOfRow finds the model by the text of its row,
    // and storeFixtureReal finds the saved placement by the model's name.
    model->SetNameAsIs(d.DeviceName);
    // Sets the pixel grid by model class. Three classes get a fixed 2 by 2 grid whatever the
    // device has, while mc3dLedFrameZ, mc3dRibalta and mc3dBrut take their rows and columns from
    // the device.
    switch (model->ModelClass()) {
    case mc3dLedFrame:
      static_cast<Tgl3dledframe *>(model)->UpdateModelSimple(2, 2, d.LedFrameInvertHorizontal,
                                                             d.LedFrameInvertVertical);
      break;
    case mc3dLedFrameZ:
      model->SetPixelSize3d(d.PixelSize3d);
      model->SetRowCount(d.GetLedFrameRows());
      model->SetColCount(d.GetLedFrameCols());
      model->SetInvertHorizontal(d.LedFrameInvertHorizontal);
      model->SetInvertVertical(d.LedFrameInvertVertical);
      break;
    case mc3dMoveheadPanel:
      model->SetRowCount(2);
      model->SetColCount(2);
      model->SetInvertHorizontal(d.LedFrameInvertHorizontal);
      model->SetInvertVertical(d.LedFrameInvertVertical);
      break;
    case mc3dMoveheadPanelRound:
      model->SetRowCount(2);
      model->SetColCount(2);
      break;
    case mc3dRibalta:
      model->SetRowCount(d.GetLedFrameRows());
      model->SetColCount(d.GetLedFrameCols());
      model->SetInvertHorizontal(d.LedFrameInvertHorizontal);
      model->SetInvertVertical(d.LedFrameInvertVertical);
      break;
    case mc3dBrut:
      model->SetRowCount(d.Row3d);
      model->SetColCount(d.Col3d);
      break;
    default:
      break;
    }
    if (T3dconfig *saved = placements.value(d.DeviceName))
      model->setConfig(*saved);
    else {
      // A fixture without a saved placement gets one from its model's defaults, so later edits
      // find an entry to update.
      wLocation->fixturesConfig->addFixtureConfig(d.DeviceName, model->getConfig());
      // A second device of the same name now finds this entry and takes the first one's placement,
      // instead of adding another under that name.
      placements.insert(d.DeviceName, wLocation->fixturesConfig->configs.back()->config.get());
    }
    // Pan and tilt stand as the show's default values put them, not as the output has them now.
    const double P = d.GetPanAngleFor3D(defaultValue(d.StartChannel + d.GetPanChannel() - 1),
                                        defaultValue(d.StartChannel + d.GetFinePanChannel() - 1));
    // The device's channel numbers count from 1 within the fixture, hence the - 1: with start
    // channel 101, tilt channel 3 is channel 103 of the show.
    const double T = d.GetTiltAngleFor3D(defaultValue(d.StartChannel + d.GetTiltChannel() - 1),
                                         defaultValue(d.StartChannel + d.GetFineTiltChannel() - 1));
    // The two halves add up to 180 for any tilt range: with a range of 270, 135 and 45 are taken
    // off. A tilt angle of 135 thus gives -45.
    const double headTilt = T - d.Angle3DTilt / 2.0 - (360 - d.Angle3DTilt) / 2.0;
    // The zero position differs by class. With a pan range of 540 and P at 270, a scanner gets 0
    // and the moving heads get 540. mc3dRibalta only tilts.
    switch (model->ModelClass()) {
    case mc3dScan:
      model->SetPanAngle(P - d.Angle3DPan / 2.0);
      model->SetTiltAngle(T - 225);
      break;
    case mc3dMovehead:
    case mc3dMoveheadPanel:
    case mc3dMoveheadPanelRound:
      model->SetPanAngle(P + d.Angle3DPan / 2.0);
      model->SetTiltAngle(headTilt);
      break;
    case mc3dRibalta:
      model->SetTiltAngle(headTilt);
      break;
    default:
      break;
    }
  }
  glScene->EndUpdate();
  RefreshFixtureList();
}

// The index is remembered in the row, so a row whose state has not changed costs only a comparison
// when RefreshVisibility passes over the whole list.
void Tfrm3dLocationEditor::setRowIcon(QTreeWidgetItem *row, int index) {
  if (row->data(0, IconIndexRole).toInt() == index)
    return;
  row->setData(0, IconIndexRole, index);
  // Built once, at the first call. By then the application object exists, which pixmaps need.
  static const QIcon visible = LocationVisibilityIcon(true), hidden = LocationVisibilityIcon(false);
  row->setIcon(0, index == OBJ_VISIBLE ? visible : hidden);
}

// Rebuilds the rows from the location's children and selects the first one called selectedName; an
// empty name selects none. List signals are blocked meanwhile, so RefreshPropertiesList runs once
// at the end and not for the clearing and the selecting.
void Tfrm3dLocationEditor::RefreshObjectList(const QString &selectedName) {
  QTreeWidgetItem *selected = nullptr;
  {
    const QSignalBlocker block(objects);
    objects->setUpdatesEnabled(false);
    objects->clear();
    QList<QTreeWidgetItem *> rows;
    if (wLocation) {
      rows.reserve(wLocation->Count());
      for (int i = 0; i < wLocation->Count(); ++i) {
        TGLBaseSceneObject *child = wLocation->Child(i);
        auto *row = new QTreeWidgetItem;
        row->setText(0, child->Name());
        // The address serves as an identity: RefreshVisibility compares it with the present
        // children and does not follow it, so a row may outlast its object.
        row->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(child)));
        if (child->Kind() == nk3dobject) {
          const auto *o = static_cast<const Tgl3dobject *>(child);
          row->setText(1, GetLayerDesc(o->wLayer) + QStringLiteral(" [") + o->wLibrary + u'/' + o->wFilename + u']');
        }
        if (!selected && !selectedName.isEmpty() && child->Name() == selectedName)
          selected = row;
        rows << row;
      }
    }
    objects->addTopLevelItems(rows);
    if (selected) {
      selected->setSelected(true);
      // NoUpdate makes the row current without touching the selection set just above.
      objects->setCurrentItem(selected, 0, QItemSelectionModel::NoUpdate);
    }
    objects->setUpdatesEnabled(true);
  }
  if (selected)
    objects->scrollToItem(selected, QAbstractItemView::PositionAtCenter);
  RefreshVisibility();
  RefreshPropertiesList();
}

void Tfrm3dLocationEditor::RefreshFixtureList() {
  const QSignalBlocker block(fixtures);
  fixtures->setUpdatesEnabled(false);
  fixtures->clear();
  QList<QTreeWidgetItem *> rows;
  // Rows come from the devices and not from the models, so a row may have no model behind it;
  // itemOfRow then gives nullptr and callers skip it. The four types below get no row.
  if (wDevices)
    for (int i = 0; i < wDevices->Count(); ++i) {
      const TDevice &d = *wDevices->Get(i);
      if (d.FixType == ftNone || d.FixType == ftDimmer || d.FixType == ftLaser || d.FixType == ftFog)
        continue;
      auto *row = new QTreeWidgetItem;
      row->setText(0, d.DeviceName);
      row->setText(1, d.Manufacturer + u'/' + d.Model);
      // Only a first value: the RefreshVisibility call at the end gives the rows the icon that
      // fits the layer 1 button.
      setRowIcon(row, OBJ_HIDEN);
      rows << row;
    }
  fixtures->addTopLevelItems(rows);
  fixtures->setUpdatesEnabled(true);
  RefreshVisibility();
}

// The text begins with the layer's digit because propValidate reads the layer back from that first
// character. A number outside 1 to 5 is described as layer 3, the same layer that
// RefreshVisibility moves such objects to.
QString Tfrm3dLocationEditor::GetLayerDesc(int layer) {
  switch (layer) {
  case 1:
    return QStringLiteral("1 ") + lLayer1;
  case 2:
    return QStringLiteral("2 ") + lLayer2;
  case 4:
    return QStringLiteral("4 ") + lLayer4;
  case 5:
    return QStringLiteral("5 ") + lLayer5;
  default:
    return QStringLiteral("3 ") + lLayer3;
  }
}

// Applies the five layer buttons to the scene and then to the icons of both lists. All fixtures
// hang below me and follow layer 1 together; user objects follow their own layer.
void Tfrm3dLocationEditor::RefreshVisibility() {
  const auto down = [this](int layer) { return btLayer[layer - 1]->isChecked(); };
  if (me)
    me->SetVisible(down(1));
  if (wLocation) {
    glScene->BeginUpdate();
    for (int i = 0; i < wLocation->Count(); ++i) {
      TGLBaseSceneObject *child = wLocation->Child(i);
      // Children that are not user objects have no layer of their own and follow the button of
      // this one.
      int layer = LAYER3D_OBJECT;
      if (child->Kind() == nk3dobject) {
        auto *o = static_cast<Tgl3dobject *>(child);
        // Objects never stay on the fixtures' layer or outside the five.
        if (o->wLayer < LAYER3D_STRUCTURE || o->wLayer > LAYER3D_LOCATION)
          o->wLayer = LAYER3D_OBJECT;
        layer = o->wLayer;
      }
      child->SetVisible(down(layer));
    }
    glScene->EndUpdate();
  }
  // The rows' objects by the address each row keeps, taken from the location's children as they
  // are now, so a large location is walked once (an object that is gone is not found).
  QHash<quintptr, bool> shown;
  if (wLocation) {
    shown.reserve(wLocation->Count());
    for (int i = 0; i < wLocation->Count(); ++i) {
      const TGLBaseSceneObject *o = wLocation->Child(i);
      // The first pass has brought wLayer into the range of the buttons, so indexing btLayer
      // through down() holds here without another check.
      shown.insert(reinterpret_cast<quintptr>(o),
                   o->Kind() == nk3dobject && down(static_cast<const Tgl3dobject *>(o)->wLayer));
    }
  }
  // Each changed row would tell the views one by one (and the tree finds a row's place by a
  // search): the icons change silently, then the lists repaint once.
  {
    const QSignalBlocker quietObjects(objects->model()), quietFixtures(fixtures->model());
    for (int i = 0; i < objects->topLevelItemCount(); ++i) {
      QTreeWidgetItem *row = objects->topLevelItem(i);
      const bool visible = shown.value(row->data(0, Qt::UserRole).value<quintptr>(), false);
      setRowIcon(row, visible ? OBJ_VISIBLE : OBJ_HIDEN);
    }
    for (int i = 0; i < fixtures->topLevelItemCount(); ++i)
      setRowIcon(fixtures->topLevelItem(i), down(1) ? OBJ_VISIBLE : OBJ_HIDEN);
  }
  objects->viewport()->update();
  fixtures->viewport()->update();
}

// Rewrites one row in place after an object's name, layer or file has changed. A full
// RefreshObjectList would drop the selection and with it the grid that is being edited.
void Tfrm3dLocationEditor::RefreshLibFile(const QString &oldName, const QString &newName, const QString &library,
                                          const QString &fileName) {
  for (int i = 0; i < objects->topLevelItemCount(); ++i) {
    QTreeWidgetItem *row = objects->topLevelItem(i);
    if (row->text(0) != oldName)
      continue;
    // Comes before itemOfRow, which searches by the row's text: the object already bears the new
    // name and would not be found under the old one.
    row->setText(0, newName);
    const TGLBaseSceneObject *o = itemOfRow(row, false);
    const int layer = o && o->Kind() == nk3dobject ? static_cast<const Tgl3dobject *>(o)->wLayer : LAYER3D_OBJECT;
    row->setText(1, GetLayerDesc(layer) + QStringLiteral(" [") + library + u'/' + fileName + u']');
    return;
  }
}

void Tfrm3dLocationEditor::SetFixtureBlackout(bool blackout) {
  if (!me)
    return;
  glScene->BeginUpdate();
  for (int i = 0; i < me->Count(); ++i)
    if (Tgl3dFixture *model = AsEditorFixtureModel(me->Child(i)))
      model->SetBlackOut(blackout);
  for (int i = 0; i < me->Count(); ++i)
    if (auto *base = dynamic_cast<Tgl3dbase *>(me->Child(i)))
      base->SetEditing(true);
  glScene->EndUpdate();
}

// Walks the whole tree below node, clearing the selection mark of primitives and switching fixture
// models at any depth. The node itself is left as it is.
void Tfrm3dLocationEditor::UpdateEditMode(TGLBaseSceneObject *node, bool editing) {
  if (!node)
    return;
  for (int i = 0; i < node->Count(); ++i) {
    TGLBaseSceneObject *child = node->Child(i);
    if (auto *primitive = dynamic_cast<TGLSceneObject *>(child))
      primitive->SetSelected(false);
    if (Tgl3dFixture *model = AsEditorFixtureModel(child))
      model->SetEditing(editing);
    if (child->Count() > 0)
      UpdateEditMode(child, editing);
  }
}

// Finds a row's object by name, among the components of me for a fixture row and of wLocation for
// an object row, so equal names in the two lists do not mix. Gives nullptr when nothing has that
// name or the component is no scene object.
TGLBaseSceneObject *Tfrm3dLocationEditor::itemOfRow(const QTreeWidgetItem *row, bool fixtureRow) const {
  if (!row)
    return nullptr;
  const TGLComponent *owner = fixtureRow ? static_cast<const TGLComponent *>(me) : wLocation;
  if (!owner)
    return nullptr;
  return dynamic_cast<TGLBaseSceneObject *>(owner->FindComponent(row->text(0)));
}

// Returns the items in list order, from top to bottom, not in the order they were clicked. Rows
// without an object are dropped, so the result can be shorter than selectedRows, and front() need
// not belong to the first selected row.
std::vector<TGLBaseSceneObject *> Tfrm3dLocationEditor::SelectedItems() const {
  const bool fixtureTab = page->currentIndex() == 0;
  const QList<QTreeWidgetItem *> rows = selectedRows();
  std::vector<TGLBaseSceneObject *> items;
  items.reserve(static_cast<size_t>(rows.size()));
  const TGLComponent *owner = fixtureTab ? static_cast<const TGLComponent *>(me) : wLocation;
  if (!owner)
    return items;
  // For a few rows, separate look-ups are cheaper than first indexing the names of all components.
  if (rows.size() <= 8) {
    for (const QTreeWidgetItem *row : rows)
      if (TGLBaseSceneObject *item = itemOfRow(row, fixtureTab))
        items.push_back(item);
    return items;
  }
  // A large selection looks its names up once: the first component of each name, letter case
  // ignored, as a single look-up finds it.
  QHash<QString, TGLBaseSceneObject *> byName;
  byName.reserve(owner->ComponentCount());
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    TGLComponent *c = owner->Component(i);
    const QString key = c->Name().toCaseFolded();
    // A first component that is no scene object is stored as nullptr and still holds its name. The
    // row then yields nothing, just as it does when the cast in itemOfRow fails.
    if (!key.isEmpty() && !byName.contains(key))
      byName.insert(key, dynamic_cast<TGLBaseSceneObject *>(c));
  }
  for (const QTreeWidgetItem *row : rows)
    if (TGLBaseSceneObject *item = byName.value(row->text(0).toCaseFolded()))
      items.push_back(item);
  return items;
}

// Moves the camera's target and the axes together, so the former target loses its axes when the
// next one gets them. The former target is still used here, so call this with nullptr before such
// a node goes away.
void Tfrm3dLocationEditor::setTarget(TGLBaseSceneObject *target) {
  if (!camera3D)
    return;
  if (TGLBaseSceneObject *old = camera3D->TargetObject())
    old->SetShowAxes(false);
  camera3D->SetTargetObject(target);
  if (target)
    target->SetShowAxes(true);
}

// Collected from top to bottom. The first row is the one the grid shows, and
// mnuDistributeObjectsClick takes its two end points from the first and last rows.
QList<QTreeWidgetItem *> Tfrm3dLocationEditor::selectedRows() const {
  const TsListView *list = page->currentIndex() == 0 ? fixtures : objects;
  QList<QTreeWidgetItem *> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->isSelected())
      rows << list->topLevelItem(i);
  return rows;
}

// Runs at each change of selection. It sets the object commands, empties the grid and, while
// editing, clears all selection marks before the method for the current tab marks the selected
// items and adds their rows.
void Tfrm3dLocationEditor::RefreshPropertiesList() {
  // The object commands wait for a selected object on the Objects tab.
  bool anyObject = false, firstIsUserObject = false;
  if (page->currentIndex() == 1)
    for (int i = 0; i < objects->topLevelItemCount(); ++i)
      if (objects->topLevelItem(i)->isSelected()) {
        const TGLBaseSceneObject *o = itemOfRow(objects->topLevelItem(i), false);
        if (!anyObject)
          firstIsUserObject = o && o->Kind() == nk3dobject;
        anyObject = true;
        break;
      }
  mnuRemove->setEnabled(anyObject);
  mnuEditObject->setEnabled(firstIsUserObject);
  mnuDistributeObjects->setEnabled(selectedRows().size() >= 3);
  prop->setRowCount(0);
  // Emptied together with the rows: entry i of this list describes grid row i.
  wPropertyType.clear();
  // Before BeginEdit and after EndEdit only the commands and the empty grid are wanted; no node is
  // marked and the target stays.
  if (!FEditing || !me)
    return;
  glScene->BeginUpdate();
  me->SetSelected(false);
  if (wLocation)
    wLocation->SetSelected(false);
  if (page->currentIndex() == 1)
    RefreshPropertiesListObjects();
  else
    RefreshPropertiesListFixtures();
  glScene->EndUpdate();
}

void Tfrm3dLocationEditor::addPropRow(const QString &key, const QString &value) {
  const int row = prop->rowCount();
  prop->setRowCount(row + 1);
  auto *keyItem = new QTableWidgetItem(key);
  // The flags leave out ItemIsEditable, so only the value column can be typed into.
  keyItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  prop->setItem(row, 0, keyItem);
  prop->setItem(row, 1, new QTableWidgetItem(value));
}

// Adds a kind and a row in the same step, which keeps wPropertyType parallel to the grid. Rows
// without a kind, such as the layer, must therefore come after these.
void Tfrm3dLocationEditor::addPropRows(const T3dconfig &config) {
  for (int i = 0; i < config.Count(); ++i) {
    const T3dconfigItem &item = config.Item(i);
    wPropertyType << ConfigItemClassName3d(item.Kind());
    addPropRow(item.name, ConfigItemGridText3d(item));
  }
}

void Tfrm3dLocationEditor::RefreshPropertiesListObjects() {
  // Only user objects are edited here: the first gives the rows, the last its layer.
  Tgl3dobject *first = nullptr, *last = nullptr;
  for (TGLBaseSceneObject *item : SelectedItems()) {
    if (item->Kind() != nk3dobject)
      continue;
    auto *o = static_cast<Tgl3dobject *>(item);
    o->SetSelected(true);
    if (!first)
      first = o;
    last = o;
  }
  // With no user object selected, the camera turns to the location as a whole.
  setTarget(first ? static_cast<TGLBaseSceneObject *>(first) : wLocation);
  if (!first)
    return;
  addPropRows(*first->getConfig());
  // Shown as a bare number such as 4, while the pick list offers the longer description.
  // propValidate looks only at the first character, so both forms work.
  addPropRow(QStringLiteral("layer"), QString::number(last->wLayer));
}

void Tfrm3dLocationEditor::RefreshPropertiesListFixtures() {
  const std::vector<TGLBaseSceneObject *> items = SelectedItems();
  for (TGLBaseSceneObject *item : items)
    SelectNode3d(item, true);
  // The first selected fixture is the target and also the one whose values fill the grid; the
  // others are only marked.
  setTarget(items.empty() ? static_cast<TGLBaseSceneObject *>(wLocation) : items.front());
  if (items.empty())
    return;
  addPropRows(*Node3dConfig(items.front()));
}

int Tfrm3dLocationEditor::PropRow(const QString &key) const { return PropertyGridRow3d(*prop, key); }

// Ignores a row outside the grid, so callers can pass on the result of PropRow without checking
// it.
void Tfrm3dLocationEditor::setPropText(int row, const QString &text) {
  if (row < 0 || row >= prop->rowCount() || !prop->item(row, 1))
    return;
  prop->item(row, 1)->setText(text);
}

// Layer 1 is not offered: it belongs to the fixtures, and RefreshVisibility would move an object
// off it.
QStringList Tfrm3dLocationEditor::propGetPickList(const QString &key) {
  if (key != u"layer")
    return {};
  return {GetLayerDesc(LAYER3D_STRUCTURE), GetLayerDesc(LAYER3D_OBJECT), GetLayerDesc(LAYER3D_ACTORS),
          GetLayerDesc(LAYER3D_LOCATION)};
}

// Applies the text of a grid row to the first selected item only, since that is the item the grid
// shows. The key names the value, and the kind from wPropertyType chooses how the text is read. An
// object keeps the value itself; for a fixture both the model and the location's saved placement
// are updated.
void Tfrm3dLocationEditor::propValidate(int row) {
  if (row < 0 || row >= prop->rowCount() || !prop->item(row, 0) || !prop->item(row, 1))
    return;
  const QString key = prop->item(row, 0)->text();
  const QString typed = prop->item(row, 1)->text();
  const QString kind = wPropertyType.value(row);
  const bool objectsTab = page->currentIndex() == 1;
  const QList<QTreeWidgetItem *> rows = selectedRows();
  if (rows.isEmpty() || !wLocation || !me)
    return;
  TGLBaseSceneObject *first = itemOfRow(rows.first(), !objectsTab);
  if (!first)
    return;
  QString w = typed;
  if (key == u"name") {
    // Names are kept in lower case, and a blank one is replaced by a fresh name from the location.
    // The cell is rewritten so that it shows what is really used.
    w = typed.toLower();
    if (w.trimmed().isEmpty())
      w = wLocation->NewObjectName(QStringLiteral("obj"));
    setPropText(row, w);
  }
  // A real is shown re-formatted, and that is the value taken (text that is no number gives 0);
  // a number beyond what a placement holds is taken as its largest.
  const auto realOfRow = [&]() {
    const QString text = formatStrFloatTo3D(typed);
    setPropText(row, text);
    // The value is clamped as a double and only then converted: turning a double beyond the range
    // of float into a float is undefined. For example, 1e300 becomes the largest float.
    const double value = RealValue(text, true);
    constexpr double kLargest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kLargest, kLargest));
  };
  QString oldName;
  try {
    if (objectsTab) {
      if (first->Kind() != nk3dobject)
        return;
      auto *o = static_cast<Tgl3dobject *>(first);
      // Taken before the change, as the edit may rename the object. RefreshLibFile needs the old
      // name to find the row, and the handler for a refused name puts it back into the grid.
      oldName = o->Name();
      if (key == u"layer") {
        if (!typed.isEmpty()) {
          // The first character decides, so both 4 and the full description of layer 4 give
          // LAYER3D_ACTORS. Any character other than 2, 4 or 5 gives LAYER3D_OBJECT.
          const QChar c = typed.at(0);
          o->wLayer = c == u'2' ? LAYER3D_STRUCTURE
                      : c == u'4' ? LAYER3D_ACTORS
                      : c == u'5' ? LAYER3D_LOCATION
                                  : LAYER3D_OBJECT;
        }
        RefreshVisibility();
      } else if (kind == u"T3dconfigItemReal") {
        o->setConfigReal(key, realOfRow());
      } else if (kind == u"T3dconfigItemColor") {
        TColor color = 0;
        // Text that is no colour changes nothing on the object.
        if (StringToColor3d(w, color))
          o->setConfigColor(key, color);
      } else if (kind == u"T3dconfigItemString") {
        o->setConfigString(key, w);
      } else if (kind == u"T3dconfigItemFilename") {
        o->setConfigFilename(key, w);
      }
      RefreshLibFile(oldName, o->Name(), o->wLibrary, o->wFilename);
      tmrUpdateHUD->start();
      return;
    }
    // Fixtures: the model takes the value and the location keeps what the model took.
    Tgl3dFixture *model = AsEditorFixtureModel(first);
    // Models of this class are passed over here, so the new value goes to the saved placement
    // alone.
    if (model && model->ModelClass() == mc3dOther)
      model = nullptr;
    const QString fixture = rows.first()->text(0);
    T3dFixturesConfig &placements = *wLocation->fixturesConfig;
    if (kind == u"T3dconfigItemReal") {
      const float value = realOfRow();
      if (model)
        model->setConfigReal(key, value);
      // Reals go through the same method the sliders use; the other kinds write to the placements
      // directly under the name in the list.
      storeFixtureReal(first, key, value);
      // The fixture's label follows its model.
      tmrUpdateHUD->start();
    } else if (kind == u"T3dconfigItemColor") {
      TColor color = 0;
      if (StringToColor3d(w, color)) {
        if (model)
          model->setConfigColor(key, color);
        placements.updateColorConfig(fixture, key, color);
      }
    } else if (kind == u"T3dconfigItemString") {
      if (model)
        model->setConfigString(key, w);
      placements.updateStringConfig(fixture, key, w);
    } else if (kind == u"T3dconfigItemFilename") {
      if (model)
        model->setConfigFilename(key, w);
      placements.updateFilenameConfig(fixture, key, w);
    }
  } catch (const EGLNameError &) {
    // For an object, a refused name is replaced in the grid by the one it still has. After other
    // errors the typed text stays in the cell.
    setPropText(PropRow(QStringLiteral("name")), oldName);
    pErr(lErrInvalidObjectName);
  } catch (const std::exception &e) {
    pErr(ReadErrorText(e));
  }
}

// Hands over writing and applying as callbacks, so a value picked in a dialog can take the same
// way through propValidate as typed text.
void Tfrm3dLocationEditor::propEditButtonClick(int row) {
  PropertyGridEllipsis3d(
      this, *prop, wPropertyType, row, [this](int r, const QString &text) { setPropText(r, text); },
      [this](int r) { propValidate(r); });
}

void Tfrm3dLocationEditor::storeFixtureReal(TGLBaseSceneObject *item, const QString &key, float value) {
  // Only a fixture model's placement is stored by name: an object named like a fixture must not
  // move that fixture's saved placement.
  if (!wLocation || !item || !AsEditorFixtureModel(item) || item->Parent() != me)
    return;
  T3dFixturesConfig &placements = *wLocation->fixturesConfig;
  if (T3dconfig *entry = placements.getFixtureConfig(item->Name())) {
    // An entry that lacks this key gets it through SetReal, while a known key is updated by name.
    // Without any entry the item's whole configuration is added; applyToItem has set the node
    // beforehand, so the new value is already part of it.
    if (entry->Find(key))
      placements.updateRealConfig(item->Name(), key, value);
    else
      entry->SetReal(key, value);
  } else {
    placements.addFixtureConfig(item->Name(), Node3dConfig(item));
  }
}

// Sets one value on the node first and then in the saved placement, and schedules the labels.
// shown is true only for the item whose values the grid displays, so the other items do not
// overwrite its row.
void Tfrm3dLocationEditor::applyToItem(TGLBaseSceneObject *item, const QString &key, float value, bool shown) {
  SetNode3dReal(item, key, value);
  storeFixtureReal(item, key, value);
  tmrUpdateHUD->start();
  if (shown)
    setPropText(PropRow(key), formatFloatTo3D(value));
}

void Tfrm3dLocationEditor::vlScaleXChange(QSlider *slider) {
  // False while RefreshPropertiesControls moves the sliders itself; such a change must not be
  // written back to the items.
  if (!wCanChange)
    return;
  const TPlacementSliders3d sliders = placementSliders();
  // The slider's place in the array gives its key. The first three are scales in hundredths, so a
  // position of 250 sets 2.5; the others are angles, where 45 sets 45 degrees.
  for (int i = 0; i < 6; ++i)
    if (sliders.Slider[i] == slider) {
      // Absolute: every selected item takes the same value.
      const float value = i < 3 ? static_cast<float>(slider->value() / 100.0) : static_cast<float>(slider->value());
      applyToSelection(QLatin1String(kPlacementSliderKeys3d[i]), [value](TGLBaseSceneObject *) { return value; });
    }
  RefreshValueLabels();
}

// The order must match kPlacementSliderKeys3d, because vlScaleXChange uses one index for both and
// treats the first three as scales.
TPlacementSliders3d Tfrm3dLocationEditor::placementSliders() const {
  return {{vlScaleX, vlScaleY, vlScaleZ, vlAngleX, vlAngleY, vlAngleZ},
          {lbvalScaleX, lbvalScaleY, lbvalScaleZ, lbvalAngleX, lbvalAngleY, lbvalAngleZ}};
}

void Tfrm3dLocationEditor::RefreshValueLabels() { RefreshPlacementLabels3d(placementSliders()); }

// Puts the sliders to the values of the first selected item. valueChanged fires for changes made
// in code too, so without the flag each slider would write its rounded position to the whole
// selection: a scale of 1.234 would come back as 1.23.
void Tfrm3dLocationEditor::RefreshPropertiesControls() {
  wCanChange = false;
  const std::vector<TGLBaseSceneObject *> items = SelectedItems();
  SetPlacementSliders3d(placementSliders(), items.empty() ? nullptr : Node3dConfig(items.front()).get());
  wCanChange = true;
}

// Axis 0 is X and sets the pitch, 1 is Y and sets the turn, 2 is Z and sets the roll. The sliders
// are not moved by applyToSelection, so they are refreshed afterwards.
void Tfrm3dLocationEditor::btaX0Click(int axis, int degrees) {
  if (!wCanChange || axis < 0 || axis > 2)
    return;
  static const char *const kLocationAngleKeys[] = {"pitchangle", "turnangle", "rollangle"};
  const auto value = static_cast<float>(degrees);
  applyToSelection(QLatin1String(kLocationAngleKeys[axis]), [value](TGLBaseSceneObject *) { return value; });
  RefreshPropertiesControls();
}

// Common path of the sliders, the angle presets and the two X buttons. valueOf is asked for each
// item just before that item is changed, so a value may depend on its present state. The update
// bracket spares the views a repaint for each item, and with nothing selected the loop does not
// run.
void Tfrm3dLocationEditor::applyToSelection(const QString &key,
                                            const std::function<float(TGLBaseSceneObject *)> &valueOf) {
  glScene->BeginUpdate();
  const std::vector<TGLBaseSceneObject *> items = SelectedItems();
  for (TGLBaseSceneObject *item : items)
    applyToItem(item, key, valueOf(item), item == items.front());
  glScene->EndUpdate();
}

void Tfrm3dLocationEditor::btX0Click() {
  applyToSelection(QStringLiteral("pos.x"), [](TGLBaseSceneObject *) { return 0.0f; });
}

void Tfrm3dLocationEditor::btInvertXClick() {
  // Each item is mirrored by its own position: items at 2 and -3 go to -2 and 3, and a second
  // click brings them back.
  applyToSelection(QStringLiteral("pos.x"), [](TGLBaseSceneObject *item) { return -item->Position().x(); });
}

// Spreads the selected items evenly on the straight line between the first and the last row, in
// list order and not by their present positions. The two ends stay where they are, which is why
// three items are the least that make sense.
void Tfrm3dLocationEditor::mnuDistributeObjectsClick() {
  const QList<QTreeWidgetItem *> rows = selectedRows();
  const qsizetype n = rows.size();
  if (n < 3)
    return;
  const bool fixtureTab = page->currentIndex() == 0;
  TGLBaseSceneObject *a = itemOfRow(rows.first(), fixtureTab), *b = itemOfRow(rows.last(), fixtureTab);
  // Both ends are needed to define the line; without either of them nothing is moved.
  if (!a || !b)
    return;
  const QVector3D from = a->Position();
  // n items have n - 1 gaps. With four items from x = 0 to x = 6 the step is 2, and the two in
  // between go to 2 and 4.
  const QVector3D step = (b->Position() - from) / static_cast<float>(n - 1);
  static const char *const kDistributeKeys[] = {"pos.x", "pos.y", "pos.z"};
  glScene->BeginUpdate();
  for (qsizetype i = 1; i < n - 1; ++i) {
    // A row without an object is skipped but keeps its place in the count, so a gap is left there
    // and the other items still land on their own steps.
    TGLBaseSceneObject *item = itemOfRow(rows[i], fixtureTab);
    if (!item)
      continue;
    const QVector3D to = from + step * static_cast<float>(i);
    // The first item, the one the grid shows, never moves: no row to refresh.
    for (int axis = 0; axis < 3; ++axis)
      applyToItem(item, QLatin1String(kDistributeKeys[axis]), to[axis], false);
  }
  glScene->EndUpdate();
  tmrUpdateHUD->start();
}
