/*
 * Shows the 3D view of the venue with a small bar of camera and zoom buttons, and turns mouse and
 * button input into camera moves. The scene, the cameras and the current camera number belong to
 * FModels; the frame passes requests on to it, mostly together with the active location. An OpenGL
 * viewer is made only where the platform can show one. Without it an error label takes its place,
 * while the calls into FModels work as before.
 */
#include "vis3d/editor/frame3d.h"

#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "ui/TextOr.h"
#include "ui/frProgress.h"
#include "ui/language.h"
#include "ui/language3D.h"
#include "ui/TextInLanguage.h"
#include "ui/sSpeedButton.h"
#include "vis3d/editor/fr3DFrameReorder.h"
#include "vis3d/gl/GLOffscreen.h"
#include "vis3d/gl/GLSceneViewer.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lc3dView, "veltrano.vis3d.view", QtWarningMsg)

Tframe3dview::Tframe3dview(QWidget *parent, TDevices &devices, const T3dViewHost &host, bool useGL)
    : QFrame(parent), FDevices(devices), FHost(host), FModels(std::make_unique<T3dFixtureModels>(devices)) {
  setObjectName(QStringLiteral("frame3dview"));
  resize(300, 240);
  setMinimumSize(130, 32);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  lbError = new QLabel(QStringLiteral("ERROR"), this);
  lbError->setObjectName(QStringLiteral("lbError"));
  lbError->setAlignment(Qt::AlignCenter);
  lbError->setWordWrap(true);
  lbError->hide();
  layout->addWidget(lbError, 1);

  menuBack = new QWidget(this);
  menuBack->setObjectName(QStringLiteral("menuBack"));
  menuBack->setFixedHeight(16);
  auto *bar = new QHBoxLayout(menuBack);
  bar->setContentsMargins(0, 0, 0, 0);
  bar->setSpacing(1);
  const auto button = [&](const char *name, const QString &caption) {
    auto *b = new TsSpeedButton(menuBack);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setAutoRaise(true);
    return b;
  };
  btCam1 = button("btCam1", QStringLiteral("C1"));
  btCam2 = button("btCam2", QStringLiteral("C2"));
  btCam3 = button("btCam3", QStringLiteral("C3"));
  btReset = button("btReset", TextOr(l3DReset, "Reset"));
  btZoomIn = button("btZoomIn", QStringLiteral("+"));
  btZoomOut = button("btZoomOut", QStringLiteral("-"));
  // Only the camera buttons hold a pressed state; refreshCameraButtons sets it from the current
  // camera number.
  for (TsSpeedButton *b : {btCam1, btCam2, btCam3})
    b->setCheckable(true);
  bar->addWidget(btCam1);
  bar->addWidget(btCam2);
  bar->addWidget(btCam3);
  bar->addWidget(btReset);
  bar->addStretch(1);
  bar->addWidget(btZoomIn);
  bar->addWidget(btZoomOut);
  connect(btCam1, &QToolButton::clicked, this, [this] { btCam3Click(0); });
  connect(btCam2, &QToolButton::clicked, this, [this] { btCam3Click(1); });
  connect(btCam3, &QToolButton::clicked, this, [this] { btCam3Click(2); });
  connect(btZoomIn, &QToolButton::clicked, this, [this] { btZoomInClick(); });
  connect(btZoomOut, &QToolButton::clicked, this, [this] { btZoomOutClick(); });
  connect(btReset, &QToolButton::clicked, this, [this] { btResetClick(); });

  // Handed to both platform checks below, so the warning can say why no viewer was made.
  QString reason;
  // A platform that only draws into memory may still make OpenGL contexts, but an OpenGL widget
  // has nothing to show its picture on there (and crashes when it tries).
  if (useGL && GLWidgetPlatform(QGuiApplication::platformName(), &reason) && GLAvailable(&reason)) {
    glviewer = new TGLSceneViewer(this);
    glviewer->setObjectName(QStringLiteral("glviewer"));
    glviewer->SetScene(&FModels->Scene());
    glviewer->SetCamera(FModels->Camera());
    glviewer->OnMouseDown = [this](QMouseEvent *e) {
      viewerMouseDown(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
    };
    // A move event names no single button as its cause, so the held ones are read from buttons().
    // Both may be held at once, and both flags are then passed on.
    glviewer->OnMouseMove = [this](QMouseEvent *e) {
      viewerMouseMove(e->buttons() & Qt::LeftButton, e->buttons() & Qt::RightButton,
                      static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
    };
    glviewer->OnGLError = [this](const QString &) { showGLError(); };
    // Goes in front of the error label, which is already in the layout. Both may stretch, but
    // showGLError hides the viewer when it shows the label, so they do not share the space.
    layout->insertWidget(0, glviewer, 1);
  } else {
    // A frame made with useGL false shows the same label but logs nothing, because drawing was not
    // asked for.
    if (useGL)
      qCWarning(lc3dView).noquote() << "the 3D view draws nothing:" << reason;
    showGLError();
  }
  layout->addWidget(menuBack);
  // Comes after the viewer is made, as the colour also becomes the viewer's background.
  SetAmbientLight(0x5A5A5A);
  FModels->camIndex = 0;
  refreshCameraButtons();
  RefreshText();
}

// The viewer is a child widget, and Qt would delete it only in the base class destructor, after
// the member FModels and its scene are gone. Hence the explicit delete while both still exist.
Tframe3dview::~Tframe3dview() {
  // The viewer draws the scene: it goes first.
  delete glviewer;
  glviewer = nullptr;
}

void Tframe3dview::showGLError() {
  lbError->setText(l3DGLError);
  lbError->show();
  menuBack->hide();
  if (glviewer)
    glviewer->hide();
}

// Words that are the same in several languages appear once, and empty ones from the table are
// skipped.
QStringList Tframe3dview::DefaultLocationNames() {
  // The chosen language's name first, then the others' from the table.
  QStringList names{lDefault};
  for (int language = 0; language < 3; ++language) {
    const QString name = TextInLanguage(&lDefault, language);
    if (!name.isEmpty() && !names.contains(name))
      names.append(name);
  }
  return names;
}

// Does nothing unless the host supplies both the location list and the place where the active
// location is kept. That place may itself hold null, meaning that no location is active yet.
void Tframe3dview::RefreshLocation(bool showWaitMessage) {
  if (!FHost.Locations || !FHost.ActiveLocation)
    return;
  std::unique_ptr<TfrmProgress> progress;
  if (showWaitMessage) {
    progress = std::make_unique<TfrmProgress>(window());
    progress->setWindowTitle(lRefreshing3D);
    // Whole tens of devices: 57 devices give a maximum of 5.
    progress->progress->setMaximum(FDevices.Count() / 10);
    progress->show();
  }
  const bool hadActive = *FHost.ActiveLocation != nullptr;
  // The default names are collected only when no location is active; otherwise the list stays
  // empty.
  const QStringList defaults = hadActive ? QStringList() : DefaultLocationNames();
  FModels->RefreshLocation(*FHost.Locations, *FHost.ActiveLocation, defaults, lDefault, [&](int) {
    if (progress)
      progress->MoveNext(QString());
  });
  refreshCameraButtons();
}

void Tframe3dview::RemoveAll() { FModels->RemoveAll(); }

void Tframe3dview::RepositionLedFrames(const std::vector<T3dLedFrameInfo> &frames, int32_t canvasWidth,
                                       int32_t canvasHeight) {
  // The options are asked for first, so cancelling leaves the frames where they are.
  Tfrm3DFrameReorder dialog(window());
  if (dialog.exec() != QDialog::Accepted)
    return;
  FModels->RepositionLedFrames(frames, canvasWidth, canvasHeight, dialog.Options(), active());
}

// A usual wheel notch of 120 moves the camera by 3.0, ten times a click on a zoom button. Dividing
// as float keeps the small steps of fine wheels: 10 gives 0.25.
void Tframe3dview::MouseWheel(int wheelDelta) { FModels->MoveZ(static_cast<float>(wheelDelta) / 40.0f, active()); }

void Tframe3dview::SetAmbientLight(TColor c) {
  FAmbientLight = c;
  if (glviewer)
    glviewer->SetBackgroundColor(c);
  // Red is in the lowest byte of a TColor, blue in the third: 0x204060 gives red 96, green 64 and
  // blue 32.
  FModels->Light()->Diffuse = QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void Tframe3dview::pSaveCamera() { FModels->SaveCamera(active()); }

void Tframe3dview::pLoadCamera() { FModels->LoadCamera(active()); }

// A click toggles a checkable button by itself. Setting all three from camIndex keeps the current
// camera's button pressed even when it is clicked again.
void Tframe3dview::refreshCameraButtons() {
  btCam1->setChecked(FModels->camIndex == 0);
  btCam2->setChecked(FModels->camIndex == 1);
  btCam3->setChecked(FModels->camIndex == 2);
}

// The tooltips keep the texts as they are at the time of the call, so a change of language needs
// another call.
void Tframe3dview::RefreshText() {
  menuBack->setToolTip(fBreakHint(lHint3DWindow));
  btZoomIn->setToolTip(lhintZoomIn);
  btZoomOut->setToolTip(lhintZoomOut);
  btCam1->setToolTip(lCamera + QStringLiteral(" 1"));
  btCam2->setToolTip(lCamera + QStringLiteral(" 2"));
  btCam3->setToolTip(lCamera + QStringLiteral(" 3"));
}

void Tframe3dview::btCam3Click(int index) {
  // Set before pLoadCamera, which passes on the location but no camera number.
  FModels->camIndex = index;
  refreshCameraButtons();
  pLoadCamera();
}

void Tframe3dview::btZoomInClick() { FModels->MoveZ(0.3f, active()); }

void Tframe3dview::btZoomOutClick() { FModels->MoveZ(-0.3f, active()); }

void Tframe3dview::btResetClick() { FModels->ResetCamera(active()); }

// Records where a drag starts; without it the first move would be measured from the end of the
// previous drag.
void Tframe3dview::viewerMouseDown(int x, int y) {
  mx = x;
  my = y;
}

void Tframe3dview::viewerMouseMove(bool left, bool right, int x, int y) {
  if (!left && !right)
    return;
  // Passes the old position minus the new one, so moving right or down gives negative values. As
  // the position is updated after each step, going from x 100 to 110 and then 115 passes -10 and
  // -5, and no distance counts twice.
  FModels->Drag(left, right, mx - x, my - y, active());
  mx = x;
  my = y;
}
