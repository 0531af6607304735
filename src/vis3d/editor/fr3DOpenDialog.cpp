/*
 * Lets the user choose a 3D object from the library folders and a number of copies, with a turning
 * preview. Execute fills the library list from the index file; choosing a library lists its
 * objects, and choosing an object loads it into the preview scene and enables OK. Lib and Filename
 * hold the current choice and are set by the two click handlers, so they are meaningful once
 * Execute has returned true. The free functions at the top read the library and set up a light and
 * a viewer without needing the dialog.
 */
#include "vis3d/editor/fr3DOpenDialog.h"

#include "model/DMXPublic.h"
#include "model/XMLUtil.h"
#include "platform/MessageHooks.h"
#include "ui/DialogButtons.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "ui/sListBox.h"
#include "ui/sSpinEdit.h"
#include "vis3d/class3dobject.h"
#include "vis3d/gl/GLOffscreen.h"
#include "vis3d/gl/GLSceneViewer.h"
#include "vis3d/glscene/GLCamera.h"
#include "vis3d/glscene/GLScene.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>

// The list is emptied first, so after a failure it holds nothing and error says why. True can
// still come with an empty list, when no listed folder passes the checks.
bool Read3dLibraryFolders(const QString &language, std::vector<T3dLibraryFolder> &folders, QString &error) {
  folders.clear();
  const QString index = Library3dDir() + QStringLiteral("3dlibrary.xml");
  TXMLDocument doc = GetNewXMLDocument();
  try {
    ReadKorvaneXMLFile(doc, index);
  } catch (const std::exception &e) {
    error = QString::fromUtf8(e.what());
    return false;
  }
  TXMLNode library = doc->child("library");
  TXMLNode list = library ? library.child("folders") : TXMLNode();
  if (!list) {
    error = index + QStringLiteral(": no library folders are listed.");
    return false;
  }
  const QByteArray code = language.toUtf8();
  for (TXMLNode folder = list.child("folder"); folder; folder = folder.next_sibling("folder")) {
    const QString name = getAttributeString(folder, "name", QString());
    // The name comes from a file: only a folder right below the library is offered.
    if (!Is3dLibraryPlainName(name) || name.contains(u'/'))
      continue;
    // The shown name is the attribute called after the language code, else the "en" attribute,
    // else the folder name itself. For "de", a folder with only en="Stairs" is shown as Stairs.
    QString display = name;
    if (folder.attribute(code.constData()))
      display = getAttributeString(folder, code.constData(), name);
    else if (folder.attribute("en"))
      display = getAttributeString(folder, "en", name);
    // A folder that the index lists but the disk lacks is skipped, so it cannot be selected.
    if (QFileInfo(Library3dDir() + name).isDir())
      folders.push_back({display, name});
  }
  return true;
}

QStringList List3dLibraryObjects(const QString &library) {
  QStringList names;
  if (!Is3dLibraryPlainName(library) || library.contains(u'/'))
    return names;
  const QString folder = Library3dDir() + library;
  QStringList files;
  GetFiles(folder, QStringLiteral("3dobject"), files, true, false, true);
  const QString prefix = folder + u'/';
  for (const QString &file : files) {
    // Names are returned relative to the library folder: with prefix "lib/Truss/", the file
    // "lib/Truss/a.3dobject" becomes "a.3dobject". A path that does not begin with the prefix is
    // cut down to its bare file name.
    const QString name = file.startsWith(prefix) ? file.mid(prefix.size()) : QFileInfo(file).fileName();
    if (Is3dLibraryPlainName(name))
      names << name;
  }
  return names;
}

// Being a child of the camera, the light moves with it, and a position set on it later is relative
// to the camera.
TGLLightSource *NewCameraLight3d(TGLScene &scene, TGLCamera *camera, const QColor &ambient, const QColor &diffuse) {
  auto *light = new TGLLightSource(&scene);
  light->MoveTo(camera);
  light->Ambient = ambient;
  light->Diffuse = diffuse;
  light->Specular = QColor(0, 0, 0);
  // In OpenGL a cutoff of 180 degrees means no cone: the light shines in all directions.
  light->SpotCutOff = 180;
  light->SpotDirection = QVector3D(0, 0, -1);
  return light;
}

// Returns null when no OpenGL picture can be shown, so callers must test the pointer. The reason
// text is not passed on.
TGLSceneViewer *NewSceneViewer3d(QWidget *parent, TGLScene &scene, TGLCamera *camera) {
  QString reason;
  // A platform that only draws into memory has nothing to show an OpenGL widget's picture on.
  if (!GLWidgetPlatform(QGuiApplication::platformName(), &reason) || !GLAvailable(&reason))
    return nullptr;
  auto *viewer = new TGLSceneViewer(parent);
  viewer->setObjectName(QStringLiteral("glviewer"));
  viewer->SetScene(&scene);
  viewer->SetCamera(camera);
  viewer->SetShowHUD(false);
  return viewer;
}

Tfrm3DOpenDialog::Tfrm3DOpenDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm3DOpenDialog"));
  setWindowTitle(lOpen3Dfile);
  setMinimumSize(600, 400);
  auto *grid = new QGridLayout(this);
  auto *lbLibrary = new QLabel(lLibrary, this);
  lbLibrary->setObjectName(QStringLiteral("lbLibrary"));
  auto *lbFile = new QLabel(lFile, this);
  lbFile->setObjectName(QStringLiteral("lbFile"));
  lstLibrary = new TsListBox(this);
  lstLibrary->setObjectName(QStringLiteral("lstLibrary"));
  lstFile = new TsListBox(this);
  lstFile->setObjectName(QStringLiteral("lstFile"));
  grid->addWidget(lbLibrary, 0, 0);
  grid->addWidget(lbFile, 0, 1);
  grid->addWidget(lstLibrary, 1, 0, 2, 1);
  grid->addWidget(lstFile, 1, 1, 2, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);

  auto *preview = new QVBoxLayout;
  // The preview scene: the object under a dummy cube that turns, a camera 15 m in front, and a
  // light riding on the camera.
  glScene = std::make_unique<TGLScene>();
  // Turning this cube turns the object below it, while the camera and its light, which are not its
  // children, stay still.
  me = new TGLDummyCube(glScene.get());
  me->MoveTo(&glScene->Objects());
  w3dObject = new Tgl3dobject(glScene.get());
  w3dObject->MoveTo(me);
  camera1 = new TGLCamera(glScene.get());
  camera1->MoveTo(&glScene->Objects());
  camera1->SetPosition(0, 0, 15);
  camera1->SetDirection(QVector3D(0, 0, -1));
  camera1->SetFocalLength(49);
  lightSource = NewCameraLight3d(*glScene, camera1, QColor(0, 0, 0), QColor(255, 255, 255));
  lightSource->SetPosition(0, 30, 30);
  glviewer = NewSceneViewer3d(this, *glScene, camera1);
  if (glviewer) {
    glviewer->setFixedSize(210, 180);
    glviewer->hide();
    preview->addWidget(glviewer);
  }
  imgPreview = new QLabel(this);
  imgPreview->setObjectName(QStringLiteral("imgPreview"));
  imgPreview->setAlignment(Qt::AlignCenter);
  imgPreview->setFixedSize(210, 180);
  imgPreview->hide();
  preview->addWidget(imgPreview);
  lbAlert3DExternal = new QLabel(llbAlert3DExternal, this);
  lbAlert3DExternal->setObjectName(QStringLiteral("lbAlert3DExternal"));
  lbAlert3DExternal->setAlignment(Qt::AlignCenter);
  lbAlert3DExternal->setWordWrap(true);
  lbAlert3DExternal->hide();
  preview->addWidget(lbAlert3DExternal);
  lbZoom = new QLabel(lZoom, this);
  lbZoom->setObjectName(QStringLiteral("lbZoom"));
  lbZoom->hide();
  vlZoom = new QSlider(Qt::Horizontal, this);
  vlZoom->setObjectName(QStringLiteral("vlZoom"));
  vlZoom->setRange(5, 100);
  vlZoom->setValue(15);
  vlZoom->setTickInterval(5);
  vlZoom->setTickPosition(QSlider::TicksBelow);
  vlZoom->hide();
  // The slider value is the camera's z position, so a higher value moves it further from the
  // object. The start value of 15 matches the camera position set above, which is why nothing
  // needs syncing here.
  connect(vlZoom, &QSlider::valueChanged, this, [this](int v) {
    const QVector3D p = camera1->Position();
    camera1->SetPosition(p.x(), p.y(), static_cast<float>(v));
  });
  preview->addWidget(lbZoom);
  preview->addWidget(vlZoom);
  preview->addStretch(1);
  lbQtd = new QLabel(lQtd, this);
  lbQtd->setObjectName(QStringLiteral("lbQtd"));
  edQtd = new TsSpinEdit(this);
  edQtd->setObjectName(QStringLiteral("edQtd"));
  edQtd->setRange(1, 32);
  edQtd->setValue(1);
  auto *count = new QHBoxLayout;
  count->addWidget(lbQtd);
  count->addWidget(edQtd, 1);
  preview->addLayout(count);
  grid->addLayout(preview, 1, 2);
  grid->setColumnMinimumWidth(2, 214);

  QHBoxLayout *buttons = NewDialogOkCancel(this, btOk, btCancel, TOkCancelOrder::OkFirst);
  btOk->setEnabled(false);
  grid->addLayout(buttons, 3, 0, 1, 3);

  // A click on the row that is already current changes no row but still reloads the list. A click
  // on another row can run the handler twice, which is harmless because it rebuilds everything
  // from the start.
  connect(lstLibrary, &QListWidget::itemClicked, this, [this] { lstLibraryClick(); });
  connect(lstLibrary, &QListWidget::currentRowChanged, this, [this] { lstLibraryClick(); });
  connect(lstFile, &QListWidget::currentRowChanged, this, [this] { lstFileClick(); });
  connect(lstFile, &QListWidget::itemDoubleClicked, this, [this] {
    if (btOk->isEnabled())
      accept();
  });

  // The preview turns 2 degrees every 50 ms while the dialog shows (a turn in nine seconds).
  tmr3D = new QTimer(this);
  tmr3D->setObjectName(QStringLiteral("tmr3D"));
  tmr3D->setInterval(50);
  connect(tmr3D, &QTimer::timeout, this, [this] { tmr3DTimer(); });
  RegisterDialogRoutines(this);
}

// Members are destroyed before the QWidget base deletes its child widgets. Left to Qt, the viewer
// would therefore outlive the scene it points to.
Tfrm3DOpenDialog::~Tfrm3DOpenDialog() {
  // The viewer draws the scene: it goes first.
  delete glviewer;
  glviewer = nullptr;
}

void Tfrm3DOpenDialog::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  tmr3D->start();
}

void Tfrm3DOpenDialog::hideEvent(QHideEvent *e) {
  tmr3D->stop();
  QDialog::hideEvent(e);
}

void Tfrm3DOpenDialog::tmr3DTimer() { me->SetTurnAngle(me->TurnAngle() + 2); }

bool Tfrm3DOpenDialog::pLoadLibraries(QString &error) {
  std::vector<T3dLibraryFolder> folders;
  if (!Read3dLibraryFolders(wpLanguage, folders, error))
    return false;
  // Row i of the list must match entry i of lstRealLibraryPath, since the list shows translated
  // names and only the path list has the real folders. Blocking signals keeps the click handler
  // from running while the two are being refilled; it is called once by hand at the end.
  const QSignalBlocker block(lstLibrary);
  lstLibrary->clear();
  lstRealLibraryPath.clear();
  for (const T3dLibraryFolder &f : folders) {
    lstLibrary->addItem(f.display);
    lstRealLibraryPath << f.name;
  }
  if (lstLibrary->count() > 0)
    lstLibrary->setCurrentRow(0);
  lstLibraryClick();
  return true;
}

// When the libraries cannot be read, the error is shown and the dialog never opens. An empty
// library list does open it, with OK disabled.
bool Tfrm3DOpenDialog::Execute() {
  QString error;
  if (!pLoadLibraries(error)) {
    pErr(error);
    return false;
  }
  return exec() == QDialog::Accepted;
}

// Only hides the widgets: Count still returns the editor's value, which is 1 unless it was
// changed.
void Tfrm3DOpenDialog::HideQtdField() {
  lbQtd->hide();
  edQtd->hide();
}

int Tfrm3DOpenDialog::Count() const { return edQtd->value(); }

// OK goes off first and comes back on only through lstFileClick, so an empty library or a missing
// selection leaves nothing to accept. The blocker stops clear and setCurrentRow from loading a
// preview on their own; the single call at the end does it.
void Tfrm3DOpenDialog::lstLibraryClick() {
  btOk->setEnabled(false);
  const QSignalBlocker block(lstFile);
  lstFile->clear();
  const int row = lstLibrary->currentRow();
  if (row < 0 || row >= lstRealLibraryPath.size())
    return;
  Lib = lstRealLibraryPath[row];
  lstFile->addItems(List3dLibraryObjects(Lib));
  if (lstFile->count() > 0)
    lstFile->setCurrentRow(0);
  lstFileClick();
}

void Tfrm3DOpenDialog::lstFileClick() {
  QListWidgetItem *item = lstFile->currentItem();
  if (lstLibrary->currentRow() < 0 || !item || !w3dObject)
    return;
  btOk->setEnabled(false);
  Filename = item->text();
  w3dObject->DeleteChildren();
  // Reset before loading, so that an id left by the previous object cannot decide how this one is
  // previewed.
  w3dObject->wHDObjectId = 0;
  w3dObject->LoadFromFile(Lib, Filename, true);
  btOk->setEnabled(true);
  // An id of 1 or more marks an object that is previewed by a picture and a notice instead of the
  // 3D view and its zoom slider.
  const bool ordinary = w3dObject->wHDObjectId < 1;
  lbZoom->setVisible(ordinary);
  vlZoom->setVisible(ordinary);
  if (glviewer)
    glviewer->setVisible(ordinary);
  lbAlert3DExternal->setVisible(!ordinary);
  imgPreview->setVisible(false);
  if (!ordinary) {
    // The picture is named after the id: 12 in library Truss gives "Truss/12.jpg" below the
    // library directory. If it cannot be loaded, the label stays hidden and only the notice shows.
    const QImage picture(Library3dDir() + Lib + u'/' + QString::number(w3dObject->wHDObjectId) + QStringLiteral(".jpg"));
    if (!picture.isNull()) {
      // The proportions are kept within 210 x 180: a 420 x 180 picture becomes 210 x 90.
      imgPreview->setPixmap(QPixmap::fromImage(picture).scaled(imgPreview->size(), Qt::KeepAspectRatio,
                                                               Qt::SmoothTransformation));
      imgPreview->show();
    }
  }
}
