#pragma once
// Where the monitors are, behind one replaceable provider: the touch pop-ups take the monitor that
// shows the main window, and windows brought back onto the screen test every monitor's work area.
// Tests install fixed geometries, so that a 1,080-pixel monitor or two monitors side by side can
// be had on the offscreen platform.
//
// User-interface thread only.

#include <QList>
#include <QMargins>
#include <QRect>
#include <memory>

class QObject;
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

// The work area of the monitor that shows the window: the one holding the centre of the window's
// monitor (ScreenGeometry().MonitorOf), else the first; empty when no monitor is known.
QRect WorkAreaOf(const QWidget *window);
// The place of a window's inside whose frame (the inside grown by `frame`) lies in `area`: an
// inside whose frame is wider or taller than the area takes the area's size less the frame, and
// the frame is moved into the area. An inside whose frame already lies in the area is returned
// as it is; an area too small for the frame alone keeps the frame's top-left corner inside.
QRect InsideFittingArea(const QRect &inside, const QMargins &frame, const QRect &area);
// Makes a window fit the work area of its monitor: one whose frame is wider or taller than the
// area takes the area's size less the frame (its layout compressed), and its frame is moved
// inside the area, so that no control opens off-screen.
void FitWindowToWorkArea(QWidget *window);
// Places the frame of a shown window once the window manager has framed it, however late that
// is: the frame stays where the window was asked to stand (a window placed while the window
// manager is still taking it on may be framed around its inside's place instead, a title bar's
// height higher; it is put back) and, with the frame's size known at last, a window whose frame
// reaches past the work area is made to fit it. A window moved or maximised since is left as it
// stands.
void FitFrameWhenFramed(QWidget *window);
// From now on every top-level window (main window, tool windows, dialogs) fits the work area of
// its monitor each time it is shown, until the returned object is deleted.
std::unique_ptr<QObject> InstallWindowsFitTheScreen();
