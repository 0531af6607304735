/*
 * Computes window geometry and short bar texts from plain numbers and flags; only
 * RestoreMainWindowPlace touches a widget. SecondMonitorZones picks zone numbers, which
 * FormZoneRect turns into rectangles on a monitor's work area. Stored or stray windows take
 * another path: NearestArea picks the work area, and PlaceOnNearestScreen or KeepTitleBarOnScreen
 * clamps the place into it. Nothing is kept between calls.
 */
#include "mainwindow/MainWindowLayout.h"

#include "model/DMXPublicGui.h"
#include "model/XMLUtil.h"

#include <cmath>

#include <QStringList>
#include <algorithm>
#include <limits>
#include <vector>

QRect FormZoneRect(const QList<QRect> &workAreas, int zone) {
  if (workAreas.isEmpty())
    return {};
  // Zones 22 and 23 pass this test but have no case below, so they give an empty rectangle.
  const bool firstMonitor = zone == 1 || (zone >= 20 && zone <= 26);
  const QRect a = firstMonitor || workAreas.size() < 2 ? workAreas.first() : workAreas.at(1);
  const int L = a.x(), T = a.y(), W = a.width(), H = a.height();
  // Thirds of the first monitor as the arrangement has always cut them.
  const int upperTwoThirds = int(std::trunc(H * 0.667));
  // With T = 0 and H = 1080 the upper part is 720 high, the lower starts at 720 and is 359 high,
  // leaving the last pixel row free.
  const int lowerThirdTop = int(std::trunc(T + H * 0.667));
  const int lowerThird = int(std::trunc(H * 0.333));
  // QRect takes left, top, width, height.
  switch (zone) {
  case 1:
  case 2:
    return a;
  case 3:
    return {L, T, W, H / 2 - 1};
  case 4:
    return {L, T + H / 2, W, H / 2};
  case 5:
    return {L, T + H / 2, W / 2 - 1, H / 2};
  case 6:
    return {L + W / 2, T + H / 2, W / 2 - 1, H / 2};
  case 7:
    return {L, T, W, H / 3 - 1};
  case 8:
    // H / 3 is cut before doubling, so this zone and the lower third agree on their border. With H
    // = 1000 the lower third starts at 666 and gets 334 rows, the remainder included.
    return {L, T + H / 3, W, (H / 3) * 2 - 1};
  // The lower third's left and right halves, down to the work area's bottom.
  case 9:
    return {L, T + (H / 3) * 2, W / 2 - 1, H - (H / 3) * 2};
  case 10:
    return {L + W / 2, T + (H / 3) * 2, W / 2 - 1, H - (H / 3) * 2};
  case 11:
    return {L, T + H / 3, W, H / 3 - 1};
  case 20:
    return {L, T, W, upperTwoThirds};
  case 21:
    return {L, lowerThirdTop, W, lowerThird};
  case 24:
    return {L + W / 2, lowerThirdTop, W / 2 - 1, lowerThird};
  case 25:
    return {L, T, W, H / 2 - 1};
  case 26:
    return {L, lowerThirdTop, W / 2 - 1, lowerThird};
  default:
    return {};
  }
}

TEditColumnPlaces EditColumnPlaces(int width, int height, bool zoomButtons, int bottom) {
  TEditColumnPlaces p;
  if (!zoomButtons) {
    const int half = height / 2;
    p.Blackout = QRect(0, 0, width, half);
    p.Freeze = QRect(0, half, width, height - half);
    return p;
  }
  // With height 700 and bottom 100, h is 100: zoom buttons at 0, 100 and 200, blackout from 300 to
  // 500, freeze at 500 and the strip at 600. Rows lost in the division go to blackout. A column
  // shorter than the strip gives h = 0 instead of negative heights.
  const int h = std::max(0, (height - bottom) / 6);
  p.ZoomIn = QRect(0, 0, width, h);
  p.ZoomOut = QRect(0, h, width, h);
  p.ZoomFit = QRect(0, 2 * h, width, h);
  p.Blackout = QRect(0, 3 * h, width, std::max(0, height - bottom - 4 * h));
  p.Freeze = QRect(0, std::max(3 * h, height - bottom - h), width, h);
  const int third = bottom / 3;
  p.WizardPanTilt = QRect(0, height - bottom, width, third);
  p.WizardPanTiltE = QRect(0, height - bottom + third, width, third);
  // Takes the rounding remainder of the thirds: a strip of 100 is split 33, 33, 34.
  p.WSeq = QRect(0, height - bottom + 2 * third, width, bottom - 2 * third);
  return p;
}

TSecondMonitorZones SecondMonitorZones(bool d, bool c, bool p, bool t) {
  TSecondMonitorZones z;
  if (t) {
    int *const others[3] = {d ? &z.DMXSignal : nullptr, c ? &z.Cues : nullptr, p ? &z.Playback : nullptr};
    std::vector<int *> shown;
    for (int *o : others)
      if (o)
        shown.push_back(o);
    // The shown windows keep the order signal, cues, playback, so with two of them the earlier one
    // gets the left quarter: cues and playback give Cues 5 and Playback 6.
    switch (shown.size()) {
    case 0:
      z.Timelines = 2;
      break;
    case 1:
      *shown[0] = 3;
      z.Timelines = 4;
      break;
    case 2:
      z.Timelines = 3;
      *shown[0] = 5;
      *shown[1] = 6;
      break;
    default:
      z.Timelines = 11;
      z.Playback = 7;
      z.DMXSignal = 9;
      z.Cues = 10;
      break;
    }
    return z;
  }
  const int count = int(d) + int(c) + int(p);
  if (count == 1) {
    z.DMXSignal = d ? 2 : 0;
    z.Cues = c ? 2 : 0;
    z.Playback = p ? 2 : 0;
  } else if (count == 2) {
    // The signal window takes the upper half whenever it is one of the two; without it playback
    // goes above the cues.
    if (d && p) {
      z.DMXSignal = 3;
      z.Playback = 4;
    } else if (d && c) {
      z.DMXSignal = 3;
      z.Cues = 4;
    } else {
      z.Cues = 4;
      z.Playback = 3;
    }
  } else if (count == 3) {
    z.DMXSignal = 5;
    z.Cues = 6;
    z.Playback = 3;
  }
  return z;
}

namespace {
// The work area whose nearest point is closest to p (the first of equals); workAreas is not empty.
const QRect &NearestArea(const QPoint &p, const QList<QRect> &workAreas) {
  const QRect *best = &workAreas.front();
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (const QRect &a : workAreas) {
    // The distance along an axis is 0 while the point lies within the area's span, so a point
    // inside an area scores 0. The 64-bit type keeps the squares from overflowing.
    const int64_t dx = p.x() < a.left() ? a.left() - p.x() : (p.x() > a.right() ? p.x() - a.right() : 0);
    const int64_t dy = p.y() < a.top() ? a.top() - p.y() : (p.y() > a.bottom() ? p.y() - a.bottom() : 0);
    const int64_t distance = dx * dx + dy * dy;
    // The strict comparison lets the earlier area win a tie.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = &a;
    }
  }
  return *best;
}
}  // namespace

QRect PlaceOnNearestScreen(const QRect &place, const QList<QRect> &workAreas) {
  if (workAreas.isEmpty())
    return place;
  for (const QRect &a : workAreas)
    if (a.intersects(place))
      return place;
  // The work area whose nearest point is closest to the place's centre.
  const QRect &a = NearestArea(place.center(), workAreas);
  const int w = std::min(std::max(place.width(), 1), a.width());
  const int h = std::min(std::max(place.height(), 1), a.height());
  // The size was cut to the area first, so the upper bound cannot fall below the lower one, as
  // std::clamp requires. A place 800 wide at left 2500 lands at 1120 on an area 1920 wide starting
  // at 0.
  const int left = std::clamp(place.left(), a.left(), a.left() + a.width() - w);
  const int top = std::clamp(place.top(), a.top(), a.top() + a.height() - h);
  return {left, top, w, h};
}

bool RestoreMainWindowPlace(QWidget &form, pugi::xml_node config, const QList<QRect> &workAreas) {
  if (SetFormPosition(&form, config))
    return true;
  const TXMLNode child = FindNode(config, (QStringLiteral("Form_") + form.objectName()).toUtf8().constData());
  for (const char *name : {"top", "left", "width", "height"})
    if (!hasAttribute(child, name))
      return false;
  const QRect stored(getAttributeInteger(child, "left", 0), getAttributeInteger(child, "top", 0),
                     getAttributeInteger(child, "width", 0), getAttributeInteger(child, "height", 0));
  // A place that is on some screen was turned down by SetFormPosition for another reason, so it is
  // left to the caller's default.
  if (stored.width() <= 0 || stored.height() <= 0 || IsOnSomeScreen(stored))
    return false;
  // Without work areas the stored place comes back unchanged and is applied as it is.
  const QRect place = PlaceOnNearestScreen(stored, workAreas);
  form.move(place.topLeft());
  form.resize(place.size());
  return true;
}

QPoint KeepTitleBarOnScreen(const QRect &frame, const QList<QRect> &workAreas) {
  if (workAreas.isEmpty())
    return frame.topLeft();
  // A corner on some area already shows the bar's start (a window across two monitors stays).
  const auto onSomeArea = [&workAreas](const QPoint &p) {
    return std::any_of(workAreas.begin(), workAreas.end(), [&p](const QRect &a) { return a.contains(p); });
  };
  // Two points are tested, the corner and one 99 right and 49 down from it; they may lie on
  // different areas.
  if (onSomeArea(frame.topLeft()) && onSomeArea(frame.topLeft() + QPoint(kTitleBarGrip - 1, kTitleBarGrip / 2 - 1)))
    return frame.topLeft();
  // The area nearest to the middle of the frame's top edge.
  const QRect &a = NearestArea(QPoint(frame.left() + frame.width() / 2, frame.top()), workAreas);
  // The frame's left edge on the area too: the first commands of the bar start there.
  const int grip = std::min({kTitleBarGrip, std::max(frame.width(), 1), a.width()});
  // The grip shrinks with a narrow frame or area, which keeps the bounds in order. On an area 1920
  // wide starting at 0, a frame at least 100 wide at left 1900 moves to 1820.
  const int left = std::clamp(frame.left(), a.left(), a.left() + a.width() - grip);
  // The inner maximum covers an area lower than half the grip, where the frame goes to the area's
  // top.
  const int top = std::clamp(frame.top(), a.top(), std::max(a.top(), a.top() + a.height() - kTitleBarGrip / 2));
  return QPoint(left, top);
}

TLoadDisplay LoadDisplay(int s, int n) {
  TLoadDisplay d;
  d.Text = QStringLiteral("S:%1% N:%2%").arg(s).arg(n);
  // The sum decides, not either load alone: 60 and 30 turn red, 60 and 29 do not.
  d.Red = s + n >= 90;
  return d;
}

QString WindowStateSuffix(bool blackout, bool freeze, bool offline) {
  QStringList words;
  if (blackout)
    words << QStringLiteral("blackout");
  if (freeze)
    words << QStringLiteral("freeze");
  if (offline)
    words << QStringLiteral("offline");
  // The leading space lets the suffix follow a title directly, as in " [blackout/offline]".
  return words.isEmpty() ? QString() : QStringLiteral(" [") + words.join(u'/') + u']';
}

QString RemoveE(const QString &caption) {
  QString text = caption;
  // A doubled ampersand, which Qt shows as a literal one, disappears as well.
  text.remove(u'&');
  return text;
}
