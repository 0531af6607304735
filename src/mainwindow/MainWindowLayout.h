#pragma once
// What the main window's bar and window commands compute, without a widget: the screen zones
// windows are arranged into, the windows' places on a second monitor, the load display of the
// bar and the state suffix of the tool windows' titles. The window code applies the results.

#include <QList>
#include <QRect>
#include <QString>

class QWidget;
namespace pugi {
class xml_node;
}

// Screen zones of the arrangement, numbered as the window commands use them. On the first
// monitor's work area: 1 all of it, 20 its upper two thirds, 21 its lower third, 24 and 26 the
// right and left halves of its lower third, 25 its upper half. On the second monitor's (the
// first when there is only one): 2 all of it, 3 its upper half, 4 its lower half, 5 and 6 the
// left and right halves of the lower half, 7 its upper third, 8 its lower two thirds, 9 and 10
// the left and right halves of its lower third, 11 its middle third (the organiser's own, for
// four windows). Sizes are cut as the arrangement has always cut them (a pixel short where a
// zone meets its neighbour). workAreas lists the monitors' work areas, the first monitor first.
// An empty rectangle for an unknown zone or without monitors.
QRect FormZoneRect(const QList<QRect> &workAreas, int zone);

// The zones of the DMX-signal (D), cues (C) and playback (P) windows on the second monitor for
// the windows that are visible; 0 for a window that is not placed.
// The edit column at the right of the fixture area, width x height: with the zoom buttons, the
// three zoom buttons at the top, blackout taking what the others leave, freeze under it, and the
// bottom strip of `bottom` pixels holding the pan/tilt wizard, its editor and the sequences
// buttons, a third each; without them (the wizard view), blackout the upper half and freeze the
// rest.
struct TEditColumnPlaces {
  QRect ZoomIn, ZoomOut, ZoomFit, Blackout, Freeze, WizardPanTilt, WizardPanTiltE, WSeq;
};
TEditColumnPlaces EditColumnPlaces(int width, int height, bool zoomButtons, int bottom);

struct TSecondMonitorZones {
  int DMXSignal = 0;
  int Cues = 0;
  int Playback = 0;
  int Timelines = 0;
};
// With the timelines window shown as well: alone it takes the whole monitor; with one other it
// takes the lower half under it; with two it takes the upper half above them (lower quarters);
// with three it takes the middle third, the playback the upper third and the DMX-signal and
// cues windows the lower third's halves.
TSecondMonitorZones SecondMonitorZones(bool dmxSignal, bool cues, bool playback, bool timelines = false);

// A stored window place moved onto the work area nearest to it when it lies outside every one
// (a monitor that is gone); a place that touches a work area stays as it is. Its size is kept,
// shrunk only to fit the work area it is moved onto.
QRect PlaceOnNearestScreen(const QRect &place, const QList<QRect> &workAreas);

// The main window's stored place (the "Form_" element of the configuration, as SetFormPosition
// reads it); a complete place that lies off every screen is not dropped for the default place
// but moved onto the nearest work area with its size (PlaceOnNearestScreen). False when nothing
// was restored: the caller places the window by default.
bool RestoreMainWindowPlace(QWidget &form, pugi::xml_node config, const QList<QRect> &workAreas);

// Where a window frame goes so that its title bar, and the bar of commands under it, can be
// reached: the frame's top-left corner moved into the work area that holds (or lies nearest to)
// the middle of the frame's top edge, at least kTitleBarGrip pixels from its right edge and half
// that from its bottom. A frame already in that state keeps its place.
inline constexpr int kTitleBarGrip = 100;
QPoint KeepTitleBarOnScreen(const QRect &frame, const QList<QRect> &workAreas);

// The bar's load display from the scene and network load in per cent of the output period:
// "S:<s>% N:<n>%", red when the two reach 90 together.
struct TLoadDisplay {
  QString Text;
  bool Red = false;
};
TLoadDisplay LoadDisplay(int scenePercent, int networkPercent);

// The state suffix of the tool windows' titles: " [blackout/freeze/offline]" with the words
// that apply, in that order; empty when none does.
QString WindowStateSuffix(bool blackout, bool freeze, bool offline);
// Removes every "&" of a menu caption.
QString RemoveE(const QString &caption);
