/*
 * Sets up an OpenGL context without a window, draws a scene into a framebuffer object and hands
 * the pixels back as a QImage. The constructor does the context work once and leaves either a
 * valid renderer or an error text. The lit and the id picture share draw, which makes the context
 * current, renders, reads back and lets the context go again. The framebuffer is kept between
 * pictures, and the id lookup relies on the table the renderer built in its latest pass.
 */
#include "vis3d/gl/GLOffscreen.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QSurfaceFormat>

QSurfaceFormat GLViewFormat() {
  QSurfaceFormat f;
  f.setRenderableType(QSurfaceFormat::OpenGL);
  f.setVersion(3, 3);
  f.setProfile(QSurfaceFormat::CoreProfile);
  f.setDepthBufferSize(24);
  return f;
}

bool GLAvailable(QString *reason) {
  TGLOffscreenRenderer probe;
  if (!probe.Valid() && reason)
    *reason = probe.Error();
  return probe.Valid();
}

bool GLWidgetPlatform(const QString &platformName, QString *reason) {
  static const char *const memoryOnly[] = {"offscreen", "minimal", "minimalegl", "vnc", "linuxfb"};
  for (const char *name : memoryOnly)
    if (platformName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
      if (reason)
        *reason = QStringLiteral("the display platform \"%1\" cannot show OpenGL widgets").arg(platformName);
      return false;
    }
  if (platformName.isEmpty()) {
    if (reason)
      *reason = QStringLiteral("there is no display platform");
    return false;
  }
  return true;
}

TGLOffscreenRenderer::TGLOffscreenRenderer() {
  FContext = std::make_unique<QOpenGLContext>();
  FContext->setFormat(GLViewFormat());
  if (!FContext->create()) {
    FError = QStringLiteral("no OpenGL context can be created (no display or no OpenGL driver)");
    return;
  }
  // create() can succeed with less than was asked for, so the version really granted is checked:
  // 3.2 is refused, 3.3 and 4.x pass.
  const QSurfaceFormat got = FContext->format();
  if (got.majorVersion() < 3 || (got.majorVersion() == 3 && got.minorVersion() < 3)) {
    FError = QStringLiteral("OpenGL %1.%2 offered, 3.3 needed").arg(got.majorVersion()).arg(got.minorVersion());
    return;
  }
  FSurface = std::make_unique<QOffscreenSurface>();
  FSurface->setFormat(got);
  FSurface->create();
  if (!FSurface->isValid() || !FContext->makeCurrent(FSurface.get())) {
    FError = QStringLiteral("the OpenGL context cannot be made current on an offscreen surface");
    return;
  }
  // Initialize compiles shaders and so needs the context current; it writes its own reason into
  // FError.
  FValid = FRenderer.Initialize(&FError);
  FContext->doneCurrent();
}

TGLOffscreenRenderer::~TGLOffscreenRenderer() {
  // GL objects can only be deleted while their context is current, so they go here, before the
  // members destroy the context and surface.
  if (FValid && FContext->makeCurrent(FSurface.get())) {
    FRenderer.Release();
    FFbo.reset();
    FContext->doneCurrent();
  }
}

QImage TGLOffscreenRenderer::draw(const TGLBaseSceneObject &root, const TGLCamera &camera, int width, int height,
                                  TColor background, bool idPass) {
  if (!FValid || width <= 0 || height <= 0 || !FContext->makeCurrent(FSurface.get()))
    return {};
  // Pictures of one size reuse the framebuffer; for a new size the old one is freed before the
  // next is allocated.
  if (!FFbo || FFbo->width() != width || FFbo->height() != height) {
    FFbo.reset();
    FFbo = std::make_unique<QOpenGLFramebufferObject>(width, height, QOpenGLFramebufferObject::Depth);
  }
  FFbo->bind();
  FRenderer.Render(root, camera, TGLViewport{width, height}, background, idPass);
  // OpenGL's rows run bottom up; pictures (and the id pass's points) are read top down.
  QImage image = FFbo->toImage(true).convertToFormat(QImage::Format_RGB32);
  FFbo->release();
  FContext->doneCurrent();
  return image;
}

QImage TGLOffscreenRenderer::Render(const TGLBaseSceneObject &root, const TGLCamera &camera, int width, int height,
                                    TColor background, bool hud) {
  QImage image = draw(root, camera, width, height, background, false);
  if (hud && !image.isNull()) {
    QPainter painter(&image);
    PaintHUDTexts(painter, root);
  }
  return image;
}

QImage TGLOffscreenRenderer::RenderIds(const TGLBaseSceneObject &root, const TGLCamera &camera, int width, int height) {
  return draw(root, camera, width, height, clBlack, true);
}

TGLIdHit TGLOffscreenRenderer::IdAt(const QImage &ids, int x, int y) const {
  // A point outside the picture, or any point of a null image, gives an empty hit.
  if (!ids.valid(x, y))
    return {};
  return FRenderer.Lookup(GLIdOfPixel(ids.pixel(x, y)));
}
