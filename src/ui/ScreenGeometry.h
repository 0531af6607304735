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
// Makes a window fit the work area of its monitor: one wider or taller than the area takes the
// area's size (its layout compressed), and its frame is moved inside the area, so that no
// control opens off-screen. Without sideBorders the frame's side borders may lie at the area's
// edges (a place stored as the inside's size, as the main window's is, fills the screen's width);
// the title bar always stays inside.
void FitWindowToWorkArea(QWidget *window, bool sideBorders = true);
// Keeps the frame of a shown window where it stands now once the window manager has framed it.
// A window placed while the window manager is still taking it on may be framed around its
// inside's place instead, a title bar's height higher; when the frame is reported (within a few
// seconds) and the window was not moved since, the frame is put back at the place asked for.
void KeepFramePositionWhenFramed(QWidget *window);
// From now on every top-level window (main window, tool windows, dialogs) fits the work area of
// its monitor each time it is shown, until the returned object is deleted.
std::unique_ptr<QObject> InstallWindowsFitTheScreen();
