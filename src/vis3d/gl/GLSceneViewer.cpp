/*
 * Shows a scene through one camera: a change calls OnChange, which only schedules a repaint, and
 * paintGL later draws the picture and then the screen texts over it. The renderer's GL objects
 * belong to one context, so initializeGL builds them for each new context and ties their release
 * to its end. paintGL draws nothing until scene, camera and a working renderer are all present.
 */
#include "vis3d/gl/GLSceneViewer.h"

#include "vis3d/gl/GLOffscreen.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>

TGLSceneViewer::TGLSceneViewer(QWidget *parent) : QOpenGLWidget(parent) {
  setFormat(GLViewFormat());
  setMouseTracking(false);
}

TGLSceneViewer::~TGLSceneViewer() {
  // Unhooks OnChange, whose lambda holds this viewer and would be called by a scene that lives on.
  SetScene(nullptr);
  QObject::disconnect(FContextGone);
  releaseGL();
}

void TGLSceneViewer::SetScene(TGLScene *scene) {
  if (FScene)
    FScene->OnChange = nullptr;
  FScene = scene;
  if (FScene)
    FScene->OnChange = [this] { update(); };
  update();
}

void TGLSceneViewer::releaseGL() {
  if (!FRenderer.Initialized() || !context())
    return;
  makeCurrent();
  FRenderer.Release();
  doneCurrent();
}

void TGLSceneViewer::initializeGL() {
  QObject::disconnect(FContextGone);
  // A direct connection, because the GL objects can be freed only while the dying context still
  // exists.
  FContextGone =
      connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] { releaseGL(); }, Qt::DirectConnection);
  QString reason;
  const QSurfaceFormat f = context()->format();
  if (f.majorVersion() < 3 || (f.majorVersion() == 3 && f.minorVersion() < 3))
    reason = QStringLiteral("OpenGL %1.%2 offered, 3.3 needed").arg(f.majorVersion()).arg(f.minorVersion());
  else if (FRenderer.Initialize(&reason))
    return;
  FGLError = reason;
  if (OnGLError)
    OnGLError(reason);
}

void TGLSceneViewer::paintGL() {
  if (!FScene || !FCamera || !FRenderer.Initialized())
    return;
  // Widget sizes are logical pixels, the framebuffer's are device pixels: width 800 at ratio 1.5
  // gives 1200.
  const qreal dpr = devicePixelRatioF();
  FRenderer.Render(FScene->Objects(), *FCamera,
                   TGLViewport{static_cast<int>(width() * dpr), static_cast<int>(height() * dpr)}, FBackground);
  if (FShowHUD) {
    QPainter painter(this);
    PaintHUDTexts(painter, FScene->Objects());
  }
}

void TGLSceneViewer::mousePressEvent(QMouseEvent *e) {
  if (OnMouseDown)
    OnMouseDown(e);
}

void TGLSceneViewer::mouseMoveEvent(QMouseEvent *e) {
  if (OnMouseMove)
    OnMouseMove(e);
}

void TGLSceneViewer::mouseReleaseEvent(QMouseEvent *e) {
  if (OnMouseUp)
    OnMouseUp(e);
}

void TGLSceneViewer::mouseDoubleClickEvent(QMouseEvent *e) {
  // Without its own handler a double click is a second press, as the view had it before.
  if (OnDoubleClick)
    OnDoubleClick(e);
  else if (OnMouseDown)
    OnMouseDown(e);
}

void TGLSceneViewer::wheelEvent(QWheelEvent *e) {
  if (!OnMouseWheel) {
    e->ignore();
    return;
  }
  OnMouseWheel(e);
  e->accept();
}
