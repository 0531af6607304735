#pragma once
// Pictures of a scene without a window: an OpenGL context on an offscreen surface draws into a
// framebuffer of any size, read back as a QImage (tests, previews, printed pages). The id pass
// says which node and pixel cover a point.

#include "vis3d/gl/GLRenderer.h"

#include <QImage>
#include <QString>
#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

// The surface format every view of the desk asks for.
QSurfaceFormat GLViewFormat();

// Whether this machine can run the renderer; the reason when it cannot.
bool GLAvailable(QString *reason = nullptr);
// Whether a display platform (QGuiApplication::platformName()) can show OpenGL widgets. The
// platforms that draw only into memory ("offscreen", "minimal", "vnc", "linuxfb") have no
// surface to show a widget's OpenGL picture on, even where they make OpenGL contexts. The
// reason when it cannot.
bool GLWidgetPlatform(const QString &platformName, QString *reason = nullptr);

class TGLOffscreenRenderer {
public:
  TGLOffscreenRenderer();
  ~TGLOffscreenRenderer();
  TGLOffscreenRenderer(const TGLOffscreenRenderer &) = delete;
  TGLOffscreenRenderer &operator=(const TGLOffscreenRenderer &) = delete;

  bool Valid() const { return FValid; }
  const QString &Error() const { return FError; }

  // The lit picture with the screen texts over it (hud false leaves them out).
  QImage Render(const TGLBaseSceneObject &root, const TGLCamera &camera, int width, int height, TColor background,
                bool hud = true);
  // The id picture: each pixel's RGB holds an id (GLIdOfPixel); 0 is the background.
  QImage RenderIds(const TGLBaseSceneObject &root, const TGLCamera &camera, int width, int height);
  // What covers (x, y) of the last id picture (x from the left, y from the top).
  TGLIdHit IdAt(const QImage &ids, int x, int y) const;
  int DrawCalls() const { return FRenderer.DrawCalls(); }

private:
  QImage draw(const TGLBaseSceneObject &root, const TGLCamera &camera, int width, int height, TColor background,
              bool idPass);
  std::unique_ptr<QOffscreenSurface> FSurface;
  std::unique_ptr<QOpenGLContext> FContext;
  std::unique_ptr<QOpenGLFramebufferObject> FFbo;
  TGLRenderer FRenderer;
  bool FValid = false;
  QString FError;
};
