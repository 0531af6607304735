#pragma once
// The on-screen view of a scene graph: shows what a camera of the scene sees, repaints when the
// scene announces a change (so BeginUpdate/EndUpdate hold repaints), draws the screen texts with
// QPainter over the picture, and hands its mouse events to its owner.

#include "vis3d/gl/GLRenderer.h"

#include <QOpenGLWidget>
#include <functional>

class TGLScene;
class TGLCamera;

class TGLSceneViewer : public QOpenGLWidget {
public:
  explicit TGLSceneViewer(QWidget *parent = nullptr);
  ~TGLSceneViewer() override;

  // The scene and camera shown (the caller's; both outlive the viewer or are set to nullptr).
  void SetScene(TGLScene *scene);
  void SetCamera(TGLCamera *camera) {
    FCamera = camera;
    update();
  }
  TGLCamera *Camera() const { return FCamera; }
  void SetBackgroundColor(TColor c) {
    FBackground = c;
    update();
  }
  TColor BackgroundColor() const { return FBackground; }
  // Screen texts on or off.
  void SetShowHUD(bool v) { FShowHUD = v; }
  int DrawCalls() const { return FRenderer.DrawCalls(); }
  // Empty while the view draws; the reason when its context could not run the renderer.
  const QString &GLError() const { return FGLError; }

  std::function<void(QMouseEvent *)> OnMouseDown, OnMouseMove, OnMouseUp, OnDoubleClick;
  // The wheel over the view; without a handler the event goes on to the parent.
  std::function<void(QWheelEvent *)> OnMouseWheel;
  // Called once when the context turns out unusable.
  std::function<void(const QString &)> OnGLError;

protected:
  void initializeGL() override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;

private:
  void releaseGL();
  TGLScene *FScene = nullptr;
  TGLCamera *FCamera = nullptr;
  TColor FBackground = clBlack;
  bool FShowHUD = true;
  TGLRenderer FRenderer;
  // The context outlives this class's part of the destructor: the release it triggers must not
  // reach a viewer that is already gone.
  QMetaObject::Connection FContextGone;
  QString FGLError;
};
