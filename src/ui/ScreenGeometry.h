#pragma once
// Where the monitors are, behind one replaceable provider: the touch pop-ups take the monitor that
// shows the main window, and windows brought back onto the screen test every monitor's work area.
// Tests install fixed geometries, so that a 1,080-pixel monitor or two monitors side by side can
// be had on the offscreen platform.
//
// User-interface thread only.

#include <QList>
#include <QRect>
#include <memory>

class QWidget;

class IScreenGeometry {
public:
  virtual ~IScreenGeometry() = default;
  // The whole area (not the work area) of the monitor nearest to the window; the primary
  // monitor's when window is nullptr or lies on none.
  virtual QRect MonitorOf(const QWidget *window) const = 0;
  // The work area of every monitor (the screen without task bars).
  virtual QList<QRect> WorkAreas() const = 0;
};

// The provider in use (the platform's screens unless a test installed another).
const IScreenGeometry &ScreenGeometry();
// Installs a provider; nullptr goes back to the platform's screens. Returns the previous one.
std::unique_ptr<IScreenGeometry> SetScreenGeometry(std::unique_ptr<IScreenGeometry> provider);

// The program's main window (the top-level window named "frmMain"), or nullptr.
QWidget *ProgramMainWindow();
