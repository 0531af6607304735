#pragma once
// The small stay-on-top window that hosts the 3D view. It exists even when the view is off
// ("-no3d"); its keys go to the main window, so the desk's shortcuts work while it has focus.

#include <QWidget>
#include <functional>

class Tframe3dview;

class Tfrm3d : public QWidget {
public:
  explicit Tfrm3d(QWidget *parent = nullptr);
  // Puts the view in, filling the window (nullptr: none).
  void SetFrame3D(Tframe3dview *frame);
  Tframe3dview *Frame3D = nullptr;
  // The main window's own key handlers.
  std::function<void(QKeyEvent *)> OnMainKeyDown, OnMainKeyUp;

protected:
  void keyPressEvent(QKeyEvent *e) override;
  void keyReleaseEvent(QKeyEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void showEvent(QShowEvent *e) override;
};
