// Window management of the main window: the tool windows shown and placed at start, the window
// menu, resetting and arranging the windows on one or two monitors, the state suffix of their
// titles, enabling them together, and the panels re-laid once after the operator dragged or
// resized the main window.

#include "mainwindow/MainWindowLayout.h"
#include "ui/TextOr.h"
#include "mainwindow/frMain.h"
#include "wizards/ui/frWizardConfigPanTiltPositionHighlightOptions.h"

#include "engine/ConfigFile.h"
#include "engine/frSubDimmers.h"
#include "bindings/frCues.h"
#include "remote/frCloudRemote.h"
#include "freeform/frFreeForm.h"
#include "interfaces/frDMXSignal.h"
#include "ledfx/panel/frameSuperLED.h"
#include "model/DMXPublic.h"
#include "model/XMLUtil.h"
#include "platform/Rtl.h"
#include "bindings/frPlayback.h"
#include "scenes/frSceneList.h"
#include "timelines/frTimeline.h"
#include "ui/language.h"
#include "ui/sSpeedButton.h"
#include "vis3d/editor/fr3d.h"
#include "vis3d/editor/frame3d.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QTimer>

namespace {

// Watches the main window's moves and resizes: one made while the pointer is held is a drag.
class TDragWatcher : public QObject {
public:
  // The watcher is a child of the window it watches, so Qt deletes the two together and FMain
  // cannot dangle.
  explicit TDragWatcher(TfrmMain &main) : QObject(&main), FMain(main) {}

protected:
  // Nothing is consumed here: the base class result is returned in every case, so the window still
  // handles its own move or resize.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == &FMain && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        FMain.PointerDragging && FMain.PointerDragging()) {
      // Runs for each event of a drag. ResizeStart returns at once when the layout is already
      // suspended, and start() restarts a running timer, so the interval counts from the last
      // event: moves at 0, 100 and 200 ms give the timeout at 450 ms.
      FMain.ResizeStart();
      FMain.tmrResizeEnd->start();
    }
    return QObject::eventFilter(watched, event);
  }

private:
  TfrmMain &FMain;
};

} // namespace

// The timer doubles as the mark that this has run. Without the early return a second call would
// install a second watcher and replace the timer.
void TfrmMain::createWindowManagement() {
  if (tmrResizeEnd)
    return;
  // A test for a held pointer that was set before this call is kept; the default counts any mouse
  // button Qt reports as held.
  if (!PointerDragging)
    PointerDragging = [] { return QGuiApplication::mouseButtons() != Qt::NoButton; };
  // Qt tells no start or end of a drag: the end is the moment the moves stop.
  tmrResizeEnd = new QTimer(this);
  tmrResizeEnd->setSingleShot(true);
  tmrResizeEnd->setInterval(250);
  connect(tmrResizeEnd, &QTimer::timeout, this, [this] {
    // A pointer resting for 250 ms with the button down is still a drag, so the timer is armed
    // again instead of re-laying the panels under the operator's hand.
    if (PointerDragging && PointerDragging())
      tmrResizeEnd->start();  // still held without moving
    else
      ResizeEnd();
  });
  installEventFilter(new TDragWatcher(*this));
}

// Lists the work areas with the primary screen first, an order mnuOrganizeWindowsClick relies on
// when it takes the first area's width. A ScreenWorkAreas function, when set, replaces the query
// entirely. The list is empty when Qt knows no screen.
QList<QRect> TfrmMain::screenWorkAreas() const {
  if (ScreenWorkAreas)
    return ScreenWorkAreas();
  QList<QRect> areas;
  const QScreen *primary = QGuiApplication::primaryScreen();
  if (primary)
    areas << primary->availableGeometry();
  // The primary screen is already in the list. Adding it twice would make a single monitor count
  // as two and send mnuOrganizeWindowsClick into its two-monitor branch.
  for (const QScreen *screen : QGuiApplication::screens())
    if (screen != primary)
      areas << screen->availableGeometry();
  return areas;
}

// Places a window on a numbered zone of the current work areas. A null window or an empty zone
// rectangle changes nothing, so callers may pass windows that do not exist.
void TfrmMain::SetFormPos(QWidget *form, int zone) {
  if (!form)
    return;
  const QRect r = FormZoneRect(screenWorkAreas(), zone);
  if (r.isEmpty())
    return;
  form->move(r.topLeft());
  form->resize(r.size());
}

// Looks the place up under "Form_" plus the window's object name, so changing an object name loses
// its stored place. Returns true only when an entry was found and applied; a null window or a
// missing configuration node gives false.
bool TfrmMain::ApplyStoredPlace(QWidget *form) {
  if (!form || !wpConfigNode)
    return false;
  const QByteArray name = (QStringLiteral("Form_") + form->objectName()).toUtf8();
  const TXMLNode node = FindNode(wpConfigNode, name.constData());
  if (!node)
    return false;
  // Attributes that are missing or unreadable leave that part of the place as it is.
  QRect place(form->pos(), form->size());
  // moveTop and moveLeft shift the rectangle and keep its size. setTop and setLeft would hold the
  // opposite edge and change the height and width that serve as defaults below.
  place.moveTop(getAttributeInteger(node, "top", place.top()));
  place.moveLeft(getAttributeInteger(node, "left", place.left()));
  // A stored width of 0 or less becomes 1, and the same goes for the height, so the rectangle is
  // never empty or inverted.
  place.setWidth(std::max(getAttributeInteger(node, "width", place.width()), 1));
  place.setHeight(std::max(getAttributeInteger(node, "height", place.height()), 1));
  // The stored place may come from a different monitor setup, so it is matched against the present
  // work areas before the window takes it.
  place = PlaceOnNearestScreen(place, screenWorkAreas());
  form->move(place.topLeft());
  form->resize(place.size());
  return true;
}

// Sets the visibility of each tool window from the configuration and then its stored place.
// xml_config is used unchecked and must exist by now; the windows themselves may be null.
void TfrmMain::ShowWindows() {
  const TConfigSettings &s = xml_config->Settings;
  // The free-form panels' places; the show decides later which are shown.
  for (const auto &panel : freeForms)
    ApplyStoredPlace(panel.get());
  if (window3d)
    window3d->setVisible(s.Window3DVisible);
  const std::pair<QWidget *, bool> windows[] = {{frmPlayback.get(), s.PlaybackVisible},
                                                {frmSceneList.get(), s.SceneListVisible},
                                                {frmTimeline.get(), s.TimelineVisible},
                                                {frmDMXSignal.get(), s.DMXSignalVisible},
                                                {frmSubDimmers.get(), s.SubDimmersVisible},
                                                {frmCues.get(), s.CuesVisible},
                                                {frmCloudRemote.get(), s.CloudRemoteVisible}};
  for (const auto &[window, visible] : windows)
    if (window)
      window->setVisible(visible);
  for (const auto &panel : freeForms)
    if (panel)
      panel->hide();
  // The casts give the list one element type. The highlight options window gets only its place
  // here, not a visibility. The results are ignored: a window without a stored entry stays where
  // it is.
  for (QWidget *window : {static_cast<QWidget *>(window3d.get()), static_cast<QWidget *>(frmPlayback.get()),
                          static_cast<QWidget *>(frmDMXSignal.get()), static_cast<QWidget *>(frmTimeline.get()),
                          static_cast<QWidget *>(frmSceneList.get()), static_cast<QWidget *>(frmSubDimmers.get()),
                          static_cast<QWidget *>(frmCues.get()), static_cast<QWidget *>(frmCloudRemote.get()),
                          static_cast<QWidget *>(frmWizardConfigPanTiltPositionHighlightOptions.get())})
    ApplyStoredPlace(window);
  // The scene list's Time Code button as the configuration left it.
  if (frmSceneList) {
    frmSceneList->btTimecode->setChecked(s.TimecodeSceneList);
    // Setting the check state is not a click, so the handler is called by hand to make the list
    // follow the button.
    frmSceneList->btTimecodeClick();
  }
}

// The ticks are worked out afresh whenever the menu opens, so code that shows or hides a window
// need not update the menu. A menu item that is not found is skipped.
void TfrmMain::mnuWindowPopup() {
  const auto tick = [this](const char *name, bool on) {
    if (auto *item = findChild<QAction *>(QLatin1String(name))) {
      item->setCheckable(true);
      item->setChecked(on);
    }
  };
  const auto shown = [](const QWidget *w) { return w && w->isVisible(); };
  tick("mnuDMXOutputInputWindow", shown(frmDMXSignal.get()));
  tick("mnuPlaybackVisible", shown(frmPlayback.get()));
  // This item follows a flag and the timeline item below asks TimelinesVisible, while the others
  // test the window itself.
  tick("mnuSuperLEDVisible", FShowSuperLEDPanel);
  tick("mnuTimeline", TimelinesVisible());
  tick("mnuSubDimmers", shown(frmSubDimmers.get()));
  tick("mnuSceneList", shown(frmSceneList.get()));
  tick("mnuCUEs", shown(frmCues.get()));
  tick("mnuCloudRemote", shown(frmCloudRemote.get()));
  // Menu names count from 1: freeForms[0] belongs to mnuFreeForm1. The temporary byte array lives
  // until the call ends, so the pointer into it holds for that long.
  for (size_t i = 0; i < freeForms.size(); ++i)
    tick(QStringLiteral("mnuFreeForm%1").arg(i + 1).toLatin1().constData(), shown(freeForms[i].get()));
}

// Moves the main window, the tool windows and the free-form panels to the origin, hidden ones too,
// so a window lost off screen can be reached again. Their sizes stay as they are.
void TfrmMain::mnuResetWindowsClick() {
  QWidget *windows[] = {this,
                        frmPlayback.get(),
                        frmDMXSignal.get(),
                        frmTimeline.get(),
                        frmSceneList.get(),
                        frmSubDimmers.get(),
                        frmCues.get(),
                        frmCloudRemote.get(),
                        frm3dview.get(),
                        window3d.get()};
  for (QWidget *w : windows)
    if (w)
      w->move(0, 0);
  for (const auto &panel : freeForms)
    if (panel)
      panel->move(0, 0);
  // Only a pad that is nearly closed is opened again: a width of 9 becomes 200, a width of 10 is
  // kept.
  if (auto *pad = findChild<QWidget *>(QStringLiteral("pnlPadRight")); pad && pad->width() < 10)
    pad->resize(200, pad->height());
  // Unlike the pad above, this panel goes back to 200 whatever its width, and its resize handler
  // is run directly afterwards.
  if (pnlParameters) {
    pnlParameters->resize(200, pnlParameters->height());
    pnlParametersResize();
  }
  // This window is not in the list above, so its saved position is dropped by name instead.
  DeleteConfigFormPosition(QStringLiteral("frmShowSetupDeviceSequenceEdit"));
}

// Chooses among three arrangements: the main window alone when none of the four tool windows is
// shown, a fixed split on one monitor, or the main window on zone 1 and the others on zones that
// depend on which are shown. The side panels are then sized from the main window's new size.
void TfrmMain::mnuOrganizeWindowsClick() {
  const auto shown = [](const QWidget *w) { return w && w->isVisible(); };
  QWidget *dmx = frmDMXSignal.get();
  QWidget *playback = frmPlayback.get();
  QWidget *cues = frmCues.get();
  QWidget *timelines = frmTimeline ? static_cast<QWidget *>(frmTimeline.get()) : nullptr;
  const bool d = shown(dmx), c = shown(cues), p = shown(playback), t = shown(timelines);
  const QList<QRect> areas = screenWorkAreas();
  if (!d && !c && !p && !t) {
    SetFormPos(this, 1);
  } else if (areas.size() < 2) {
    // The main window takes zone 20 when playback is shown and zone 1 when it is not.
    SetFormPos(this, p ? 20 : 1);
    // The three are placed whether shown or not, so that showing one later finds it in place.
    SetFormPos(dmx, 25);
    SetFormPos(cues, 26);
    SetFormPos(playback, 21);
    // Playback is stretched to the full width of the first area and keeps the height its zone gave
    // it. The branch also covers an empty area list, on which first() must not be called.
    if (p && playback && !areas.isEmpty())
      playback->resize(areas.first().width(), playback->height());
  } else {
    SetFormPos(this, 1);
    // A zone of 0 means the window is left where it is.
    const TSecondMonitorZones z = SecondMonitorZones(d, c, p, t);
    if (z.Timelines)
      SetFormPos(timelines, z.Timelines);
    if (z.DMXSignal)
      SetFormPos(dmx, z.DMXSignal);
    if (z.Cues)
      SetFormPos(cues, z.Cues);
    if (z.Playback)
      SetFormPos(playback, z.Playback);
  }
  // The panels in proportion to the window.
  const double w = width(), h = height();
  if (fSuperLED && FShowSuperLEDPanel)
    SetSuperLEDHeight(int32_t(Round(0.2 * h)));
  QWidget *padLeft = findChild<QWidget *>(QStringLiteral("pnlPadLeft"));
  const int padLeftWidth = padLeft ? padLeft->width() : 0;
  for (const char *name : {"pnlPadRight", "pnlWizC"}) {
    QWidget *panel = findChild<QWidget *>(QLatin1String(name));
    // A hidden or missing panel is not resized; the width is remembered instead, together with the
    // left pad's. With a window of 1600 and a left pad of 200 that is 480 + 200 = 680.
    if (panel && panel->isVisible())
      panel->resize(int(Round(0.3 * w)), panel->height());
    else
      FLastPadWidth = int32_t(Round(0.3 * w)) + padLeftWidth;
  }
  if (auto *right = findChild<QWidget *>(QStringLiteral("pnlRight")))
    right->resize(int(Round(0.2 * w)), right->height());
}

// Builds one suffix from the blackout, freeze and offline states and appends it to freshly built
// titles, so repeated calls do not pile up suffixes. A button that is not found counts as not
// pressed.
void TfrmMain::UpdateWindowsCaptions() {
  const auto down = [this](const char *name) {
    const auto *b = findChild<QAbstractButton *>(QLatin1String(name));
    return b && b->isChecked();
  };
  const bool blackout = down("btBlackout"), freeze = down("btFreeze");
  const QString suffix = WindowStateSuffix(blackout, freeze, FOffline);
  if (frmPlayback)
    frmPlayback->setWindowTitle(TextOr(lPlayback, "Playback") + suffix);
  if (frmDMXSignal)
    frmDMXSignal->setWindowTitle(QStringLiteral("DMX") + suffix);
  if (frmTimeline)
    frmTimeline->setWindowTitle(TextOr(lTimeline, "Timeline") + suffix);
  // The scene list gets the three states rather than the finished suffix.
  if (frmSceneList)
    frmSceneList->SetCaptionStates(blackout, freeze, FOffline);
  if (frmSubDimmers)
    frmSubDimmers->setWindowTitle(TextOr(lSubDimmers, "Sub dimmers") + suffix);
  if (frmCloudRemote)
    frmCloudRemote->setWindowTitle(TextOr(lCloudRemote, "Cloud Remote") + suffix);
  for (size_t i = 0; i < freeForms.size(); ++i) {
    const auto *item = findChild<QAction *>(QStringLiteral("mnuFreeForm%1").arg(i + 1));
    // A panel takes its title from its menu item, so a changed item text shows up at the next
    // call. Without the item the title stays as it was.
    if (freeForms[i] && item)
      freeForms[i]->setWindowTitle(RemoveE(item->text()) + suffix);
  }
}

// The state is a plain on or off, not a count: one call with true undoes any number of calls with
// false. The free-form panels are not in the list.
void TfrmMain::SetMainFormEnabled(bool enabled) {
  setEnabled(enabled);
  QWidget *windows[] = {frmPlayback.get(), frmDMXSignal.get(),  frmTimeline.get(), frmSceneList.get(),
                        frmSubDimmers.get(), frmCues.get(), frmCloudRemote.get(), frm3dview.get(), window3d.get()};
  for (QWidget *w : windows)
    if (w)
      w->setEnabled(enabled);
}

// Switches the layout of pnlMain off so that it does not re-lay the panels at every step of a
// drag. The flag is set only if a layout was really switched off, which keeps ResizeEnd from
// acting without a matching start.
void TfrmMain::ResizeStart() {
  if (FAlignSuspended)
    return;
  if (auto *panels = findChild<QWidget *>(QStringLiteral("pnlMain")); panels && panels->layout()) {
    panels->layout()->setEnabled(false);
    FAlignSuspended = true;
  }
}

void TfrmMain::ResizeEnd() {
  if (!FAlignSuspended)
    return;
  FAlignSuspended = false;
  if (auto *panels = findChild<QWidget *>(QStringLiteral("pnlMain")); panels && panels->layout()) {
    // The layout has to be enabled first, because a disabled one ignores activate().
    panels->layout()->setEnabled(true);
    panels->layout()->activate();
  }
  // Goes up once for each suspension that ended, not once for each move event.
  ++PanelsRelaidAfterDrag;
}
