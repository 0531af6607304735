// The main window's bar, options, configuration writer and window management: the load display
// and status panels, the show commands, offline and reconnect, the writer's file, the patch
// command's sequence, and the tool windows placed, reset, arranged and titled; the message line's
// notices of the LED work. Desk cases run the real program through the desk harness; one runs it
// with real sockets on loopback.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPixmapCache>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "mainwindow/MainClocks.h"
#include "clocks/classScheduler.h"
#include "common/DeskHarness.h"
#include "common/LedAreaChange.h"
#include "common/LifecycleTestUtil.h"
#include "common/MatrixWizardShows.h"
#include "common/ModalDialogs.h"
#include "engine/ConfigFile.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "engine/frSubDimmers.h"
#include "wizards/classWizardController.h"
#include "bindings/frCues.h"
#include "freeform/frFreeForm.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/InterfacesInfo.h"
#include "interfaces/NetTestUtil.h"
#include "interfaces/frDMXSignal.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedEffectRoom.h"
#include "ledfx/engine/LedRenderPool.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "mainwindow/MainPatch.h"
#include "mainwindow/MainWindowLayout.h"
#include "mainwindow/MessageLine.h"
#include "mainwindow/ProgramStart.h"
#include "mainwindow/frMain.h"
#include "mainwindow/frPassword.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "bindings/frPlayback.h"
#include "common/ChildProcesses.h"
#include "scenes/frSceneList.h"
#include "setup/frShowSetUp.h"
#include "timelines/frTimeline.h"
#include "ui/ScreenDPI.h"
#include "ui/UIGlobalColors.h"
#include "ui/language.h"

namespace {

QAbstractButton *BarButton(TfrmMain &m, const char *name) { return m.findChild<QAbstractButton *>(QLatin1String(name)); }
QAction *Item(TfrmMain &m, const char *name) { return m.findChild<QAction *>(QLatin1String(name)); }

// Puts a global setting back when the case ends.
template <class T> struct TRestore {
  T &value;
  T saved;
  explicit TRestore(T &v) : value(v), saved(v) {}
  ~TRestore() { value = saved; }
};
struct TRestoreClock {
  int32_t saved = CLOCK_TIME.load();
  ~TRestoreClock() { CLOCK_TIME.store(saved); }
};

void FillRings(TOutputCycle &cycle, int sceneMs, int networkMs) {
  for (auto &v : cycle.processingTimeScene)
    v.store(sceneMs);
  for (auto &v : cycle.processingTimeNetwork)
    v.store(networkMs);
}

// ---------------------------------------------------------------------------------------------
// What the window code computes

TEST(MainWindowLayout, ZonesOfOneAndTwoMonitors) {
  const QList<QRect> one{QRect(0, 0, 1200, 900)};
  const QList<QRect> two{QRect(0, 0, 1200, 900), QRect(1200, 0, 1000, 800)};
  struct Case {
    const QList<QRect> *areas;
    int zone;
    QRect expected;
  } cases[] = {
      {&one, 1, {0, 0, 1200, 900}},     {&one, 20, {0, 0, 1200, 600}},    {&one, 21, {0, 600, 1200, 299}},
      {&one, 25, {0, 0, 1200, 449}},    {&one, 26, {0, 600, 599, 299}},   {&one, 2, {0, 0, 1200, 900}},
      {&two, 1, {0, 0, 1200, 900}},     {&two, 2, {1200, 0, 1000, 800}},  {&two, 3, {1200, 0, 1000, 399}},
      {&two, 4, {1200, 400, 1000, 400}}, {&two, 5, {1200, 400, 499, 400}}, {&two, 6, {1700, 400, 499, 400}},
      {&two, 21, {0, 600, 1200, 299}},  {&two, 99, {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FormZoneRect(*c.areas, c.zone), c.expected) << c.areas->size() << " monitors, zone " << c.zone;
  EXPECT_EQ(FormZoneRect({}, 1), QRect());
}

TEST(MainWindowLayout, SecondMonitorGivesOneZonePerVisibleWindow) {
  struct Case {
    bool d, c, p;
    int zd, zc, zp;
  } cases[] = {
      {true, false, false, 2, 0, 0}, {false, true, false, 0, 2, 0}, {false, false, true, 0, 0, 2},
      {true, false, true, 3, 0, 4},  {true, true, false, 3, 4, 0},  {false, true, true, 0, 4, 3},
      {true, true, true, 5, 6, 3},   {false, false, false, 0, 0, 0},
  };
  for (const Case &c : cases) {
    const TSecondMonitorZones z = SecondMonitorZones(c.d, c.c, c.p);
    EXPECT_EQ(z.DMXSignal, c.zd) << c.d << c.c << c.p;
    EXPECT_EQ(z.Cues, c.zc) << c.d << c.c << c.p;
    EXPECT_EQ(z.Playback, c.zp) << c.d << c.c << c.p;
  }
  // With the timelines window: under one other, above two, in the middle third of four.
  struct TimelineCase {
    bool d, c, p;
    int zd, zc, zp, zt;
  } withTimelines[] = {
      {false, false, false, 0, 0, 0, 2}, {false, true, false, 0, 3, 0, 4}, {true, false, true, 5, 0, 6, 3},
      {true, true, true, 9, 10, 7, 11},
  };
  for (const TimelineCase &c : withTimelines) {
    const TSecondMonitorZones z = SecondMonitorZones(c.d, c.c, c.p, true);
    EXPECT_EQ(z.DMXSignal, c.zd) << c.d << c.c << c.p;
    EXPECT_EQ(z.Cues, c.zc) << c.d << c.c << c.p;
    EXPECT_EQ(z.Playback, c.zp) << c.d << c.c << c.p;
    EXPECT_EQ(z.Timelines, c.zt) << c.d << c.c << c.p;
  }
}

TEST(MainWindowLayout, PlacesOffEveryScreenAreMovedOntoTheNearest) {
  const QList<QRect> two{QRect(0, 0, 1200, 900), QRect(1200, 0, 1000, 800)};
  // On a screen, or touching one: kept.
  EXPECT_EQ(PlaceOnNearestScreen({100, 100, 300, 200}, two), QRect(100, 100, 300, 200));
  EXPECT_EQ(PlaceOnNearestScreen({1100, 100, 300, 200}, two), QRect(1100, 100, 300, 200));
  // A monitor that is gone, left of the first: onto the first, size kept.
  EXPECT_EQ(PlaceOnNearestScreen({-3000, 50, 300, 200}, two), QRect(0, 50, 300, 200));
  // Far right and below: onto the second's bottom right corner.
  EXPECT_EQ(PlaceOnNearestScreen({5000, 5000, 300, 200}, two), QRect(1900, 600, 300, 200));
  // Larger than the screen: shrunk to it.
  EXPECT_EQ(PlaceOnNearestScreen({-5000, -5000, 3000, 2000}, two), QRect(0, 0, 1200, 900));
}

TEST(MainWindowLayout, TitleBarsAreKeptWhereTheyCanBeReached) {
  const QList<QRect> two{QRect(0, 0, 1200, 900), QRect(1200, 0, 1000, 800)};
  const struct {
    QRect frame;
    QPoint expected;
  } cases[] = {
      {{10, 20, 800, 600}, {10, 20}},          // on the screen: kept
      {{0, -20, 1200, 900}, {0, 0}},           // title bar above the top
      {{-1150, -5, 1200, 700}, {0, 0}},        // the left part of the bar off the screen
      {{1150, 100, 800, 600}, {1150, 100}},    // across the two screens: kept
      {{2150, 100, 800, 600}, {2100, 100}},    // off the right of the second
      {{300, 880, 800, 600}, {300, 850}},      // title bar at the bottom edge: raised to show
      {{-3000, -3000, 400, 300}, {0, 0}},      // far above and left: onto the first
  };
  for (const auto &c : cases)
    EXPECT_EQ(KeepTitleBarOnScreen(c.frame, two), c.expected) << c.frame.x() << "," << c.frame.y();
  EXPECT_EQ(KeepTitleBarOnScreen({5, -40, 100, 100}, {}), QPoint(5, -40));
}

TEST(MainWindowLayout, TitleSuffixOfTheWindowStates) {
  EXPECT_EQ(QStringLiteral("CUEs") + WindowStateSuffix(true, true, true), "CUEs [blackout/freeze/offline]");
  EXPECT_EQ(QStringLiteral("CUEs") + WindowStateSuffix(false, true, false), "CUEs [freeze]");
  EXPECT_EQ(WindowStateSuffix(true, false, true), " [blackout/offline]");
  EXPECT_EQ(WindowStateSuffix(false, false, false), "");
  EXPECT_EQ(RemoveE("&Free &form"), "Free form");
}

// ---------------------------------------------------------------------------------------------
// The bar

TEST(Toolbar, LoadDisplayIsAShareOfTheRealOutputPeriod) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  TRestoreClock clock;
  struct Case {
    int period, scene, network;
    const char *text;
    bool red;
  } cases[] = {
      {40, 10, 26, "S:25% N:65%", true},   // 90 reached
      {40, 10, 25, "S:25% N:62%", false},  // 87
      {25, 10, 16, "S:40% N:64%", true},   // the same times weigh more at a shorter period
      {40, 0, 0, "S:0% N:0%", false},
  };
  for (const Case &c : cases) {
    CLOCK_TIME.store(c.period);
    FillRings(*m.OutputCycle, c.scene, c.network);
    m.tmrRefreshDataTimer();
    EXPECT_EQ(m.pnlCPU->text(), c.text) << c.period << "/" << c.scene << "/" << c.network;
    EXPECT_EQ(TfrmMain::PanelColor(m.pnlCPU), c.red ? QColor(Qt::red) : QColor(Qt::green)) << c.text;
  }
  // The panels sit in the bar's right-hand group.
  auto *bar = m.findChild<QToolBar *>(QStringLiteral("tbMain"));
  ASSERT_TRUE(bar);
  for (QWidget *panel : {static_cast<QWidget *>(m.pnlCPU), static_cast<QWidget *>(m.pnlInterfaceStatus),
                         static_cast<QWidget *>(m.pnlStatusTC), static_cast<QWidget *>(m.pnlScheduler),
                         static_cast<QWidget *>(m.pnlMIDIShift), static_cast<QWidget *>(m.pnlOffline)})
    EXPECT_TRUE(bar->isAncestorOf(panel)) << panel->objectName().toStdString();
}

TEST(Toolbar, StatusPanelsHideWithoutTheirSourceAndBlinkWhileItFails) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  TRestore<int32_t> mtc(wpMIDIInputMTC);
  // Configured interfaces: "i" shown, lime while none fails.
  m.RefreshInterfacesPanel();
  EXPECT_FALSE(m.pnlInterfaceStatus->isHidden());
  m.tmrRefreshDataTimer();
  m.tmrRefreshDataTimer();
  EXPECT_EQ(TfrmMain::PanelColor(m.pnlInterfaceStatus), QColor(Qt::green));

  // No interface and simple mode off: "i" hidden and the interfaces button at the right edge.
  m.PauseInterfaces();
  m.InterfacesInfo->RemoveAll();
  m.InterfacesInfo->SetSimpleMode(false);
  m.ResumeInterfaces();
  m.RefreshInterfacesPanel();
  desk.ProcessEvents();
  EXPECT_TRUE(m.pnlInterfaceStatus->isHidden());
  QAbstractButton *btInterfaces = BarButton(m, "btInterfaces");
  EXPECT_EQ(btInterfaces->geometry().right(), m.pnlStatusRow->contentsRect().right());

  // No time-code input: "tc" and the time-code button hidden.
  wpMIDIInputMTC = 0;
  m.RefreshInterfacesPanel();
  EXPECT_TRUE(m.pnlStatusTC->isHidden());
  EXPECT_TRUE(BarButton(m, "btTC")->isHidden());
  // An input but no time code arriving: "tc" alternates between lime and red.
  wpMIDIInputMTC = 1;
  m.RefreshInterfacesPanel();
  EXPECT_FALSE(m.pnlStatusTC->isHidden());
  EXPECT_FALSE(BarButton(m, "btTC")->isHidden());
  QList<QColor> seen;
  for (int i = 0; i < 4; ++i) {
    m.tmrRefreshDataTimer();
    seen << TfrmMain::PanelColor(m.pnlStatusTC);
  }
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_EQ(seen[0], seen[2]);
  EXPECT_EQ(seen[1], seen[3]);
  // Time code arriving: lime.
  m.TimecodeHasFrameRate = [] { return true; };
  m.tmrRefreshDataTimer();
  m.tmrRefreshDataTimer();
  EXPECT_EQ(TfrmMain::PanelColor(m.pnlStatusTC), QColor(Qt::green));

  // A scheduler without rules shows nothing; with rules it shows its state.
  EXPECT_TRUE(m.pnlScheduler->isHidden());
  m.SchedulerRuleCount = [] { return 2; };
  m.SchedulerEnabled = [] { return true; };
  m.RefreshInterfacesPanel();
  EXPECT_FALSE(m.pnlScheduler->isHidden());
  EXPECT_TRUE(BarButton(m, "btScheduler")->isChecked());
  EXPECT_EQ(TfrmMain::PanelColor(m.pnlScheduler), QColor(Qt::green));
}

// A show day repaints the bar's status panels every second (the load changes its text and
// colour, a missing time code blinks) and the fixture map's live pictures four times a second.
// None of it may add pictures to the style's cache: a sentinel that fills all of the cache but a
// margin stays in it through hundreds of refreshes, which it would not if every paint left a
// picture of a few kilobytes behind. The map's pictures are each fixture's own, redrawn in place.
TEST(Toolbar, StatusPanelsAndFixtureMapRefreshWithinTheStyleCache) {
  TDeskHarness desk;
  QString devices = QStringLiteral("<devices>");
  for (int h = 0; h < 4; ++h)
    devices += QStringLiteral("<device name=\"Head_%1\" StartChannel=\"%2\" ChannelCount=\"16\" FixtureType=\"3\" "
                              "DimmerAvailable=\"True\" DimmerChannel=\"5\" StrobeAvailable=\"True\" StrobeChannel=\"6\" "
                              "IsRGB=\"true\" CChannel=\"7\" MChannel=\"8\" YChannel=\"9\" WizardGroup=\"0\"/>")
                   .arg(h + 1)
                   .arg(1 + 16 * h);
  // Scene A chases the dimmers and steps through colours: the output changes at every tick.
  desk.OpenShowXml(devices + QStringLiteral(
      "</devices><states><state name=\"Chase\" stageIndex=\"0\" stateIndex=\"0\"><wizards><wizard id=\"0\" "
      "Dimmer=\"Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=1,Speed=9,AlternateCountOn=1,AlternateCountOff=1\" "
      "Color=\"List=Red|Green|Blue|White,Solo=1,Off=0,EffectId=0,Speed=9,Alternate=1,UseRGB=1\"/></wizards>"
      "<wizardMaster/></state></states>"));
  TfrmMain &m = desk.Main();
  TRestoreClock clock;
  TRestore<int32_t> mtc(wpMIDIInputMTC);
  TRestore<bool> icons(wpDeviceButtonsAdvancedIcons);
  wpDeviceButtonsAdvancedIcons = true;
  EXPECT_EQ(QPixmapCache::cacheLimit(), STYLE_PICTURE_CACHE_KB);
  DeskClickScene(m, 0);
  // A time-code input without time code: its panel blinks at every refresh.
  wpMIDIInputMTC = 1;
  m.RefreshInterfacesPanel();
  ASSERT_FALSE(m.pnlStatusTC->isHidden());

  struct TPaints : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override {
      count += e->type() == QEvent::Paint;
      return false;
    }
  } paints;
  m.pnlCPU->installEventFilter(&paints);
  m.pnlStatusTC->installEventFilter(&paints);
  CLOCK_TIME.store(40);
  const auto refresh = [&](int i) {
    // Loads of 12 to 95 %: the text changes each time, the colour when it crosses 90 %.
    FillRings(*m.OutputCycle, 5 + i % 19, i % 23);
    desk.Tick(2);
    m.tmrRefreshDataTimer();
    m.tmrDeviceRepaintButtonsTimer();
    desk.ProcessEvents();
  };
  // Every look the screen shows in this loop is in the cache once.
  for (int i = 0; i < 40; ++i)
    refresh(i);
  std::vector<const uchar *> pictures;
  for (int h = 0; h < 4; ++h)
    pictures.push_back(m.Devices->GetDevice(QStringLiteral("Head_%1").arg(h + 1))->GetUIBitmap().constBits());

  const int marginKB = 512;
  QPixmap sentinel(1024, (STYLE_PICTURE_CACHE_KB - marginKB) / 4);
  sentinel.fill(Qt::blue);
  const QPixmapCache::Key key = QPixmapCache::insert(sentinel);
  const int before = paints.count;
  std::set<QString> texts;
  for (int i = 0; i < 400; ++i) {
    refresh(i);
    texts.insert(m.pnlCPU->text());
  }
  EXPECT_GT(paints.count - before, 400) << "the panels were not painted";
  EXPECT_GT(texts.size(), 10u);
  QPixmap found;
  EXPECT_TRUE(QPixmapCache::find(key, &found)) << "the refreshes pushed the sentinel out of the style's cache";
  for (int h = 0; h < 4; ++h)
    EXPECT_EQ(m.Devices->GetDevice(QStringLiteral("Head_%1").arg(h + 1))->GetUIBitmap().constBits(),
              pictures[static_cast<size_t>(h)])
        << "Head_" << h + 1;
  QPixmapCache::remove(key);
}

TEST(Toolbar, ShowCommandsKeepTheShowWhenCancelled) {
  TDeskHarness desk;
  const QString path = desk.OpenShowXml(QStringLiteral("<devices/>"), QStringLiteral("kept.show"));
  TfrmMain &m = desk.Main();
  const QString title = m.windowTitle();
  // The save question is cancelled (the harness answers Cancel): nothing changes.
  m.ShowFile->Modified = true;
  BarButton(m, "btNew")->click();
  EXPECT_EQ(m.ShowFile->FileName, path);
  EXPECT_EQ(m.windowTitle(), title);
  int asked = 0;
  m.ChooseShowToOpen = [&](const QString &) {
    ++asked;
    return path;
  };
  BarButton(m, "btOpen")->click();
  EXPECT_EQ(asked, 0);
  // Without changes Open asks for a file in the shows folder.
  m.ShowFile->Modified = false;
  QString folder;
  m.ChooseShowToOpen = [&](const QString &f) {
    folder = f;
    return QString();
  };
  BarButton(m, "btOpen")->click();
  EXPECT_EQ(folder, wpBaseDir + "shows");
  // New without changes: no file name, the title follows.
  EXPECT_TRUE(m.btNewClick());
  EXPECT_TRUE(m.ShowFile->FileName.isEmpty());
  EXPECT_FALSE(m.windowTitle().contains("kept.show"));
}

TEST(Toolbar, AShowWithTheRunningInterfacesOpensWithoutTheComparison) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  int compared = 0;
  m.Options.UseShowInterfaces = [&](TXMLNode) {
    ++compared;
    return false;
  };
  // The running list as the show's own section.
  TXMLDocument doc = GetNewXMLDocument();
  m.InterfacesInfo->getXML(doc->append_child("interfaces"));
  const QString same = QString::fromUtf8(KorvaneXMLText(doc));
  desk.OpenShowXml(same.mid(same.indexOf("<interfaces")), QStringLiteral("same.show"));
  EXPECT_EQ(compared, 0);
  desk.OpenShowXml(LoopbackInterfaces("127.0.0.1", "127.0.0.9"), QStringLiteral("other.show"));
  EXPECT_EQ(compared, 1);
}

TEST(Toolbar, OfflineStopsTheOutputAndMarksTheTitlesUntilTurnedOff) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices/>"));
  TfrmMain &m = desk.Main();
  desk.Tick(2);
  ASSERT_GT(desk.Pool().Count(), 0u);
  EXPECT_TRUE(m.pnlOffline->isHidden());

  Item(m, "mnuOffline")->trigger();
  EXPECT_TRUE(m.Offline());
  desk.ProcessEvents();
  EXPECT_FALSE(m.pnlOffline->isHidden());
  EXPECT_TRUE(m.frmDMXSignal->windowTitle().endsWith("[offline]")) << m.frmDMXSignal->windowTitle().toStdString();
  // The interfaces menu ticks its item.
  emit m.findChild<QMenu *>(QStringLiteral("mnuInterfaces"))->aboutToShow();
  EXPECT_TRUE(Item(m, "mnuOffline")->isChecked());
  desk.Pool().Clear();
  desk.Tick(3);
  EXPECT_EQ(desk.Pool().Count(), 0u);
  // Reconnecting (Ctrl+I) while offline stays offline.
  Item(m, "mnuReconectInterfaces")->trigger();
  EXPECT_EQ(Item(m, "mnuReconectInterfaces")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
  desk.Tick(3);
  EXPECT_EQ(desk.Pool().Count(), 0u);

  Item(m, "mnuOffline")->trigger();
  EXPECT_FALSE(m.Offline());
  desk.ProcessEvents();
  EXPECT_TRUE(m.pnlOffline->isHidden());
  EXPECT_EQ(m.frmDMXSignal->windowTitle(), "DMX");
  desk.Tick(2);
  EXPECT_EQ(desk.ArtDmx(0).size(), 512u);
}

TEST(Toolbar, MenusHoldTheirItemsAndTheirWindowsAreReachable) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  const auto names = [&](const char *menu) {
    QStringList list;
    for (QAction *a : m.findChild<QMenu *>(QLatin1String(menu))->actions())
      list << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return list;
  };
  EXPECT_EQ(names("mnuSaveShow"), (QStringList{"mnuSave", "mnuSaveShowAs"}));
  EXPECT_EQ(names("mnuInterfaces"),
            (QStringList{"mnuInterfacesSetup", "mnuOffline", "-", "mnuReconectInterfaces", "-", "mnuPrepareUSBDisk",
                         "mnuPrepareUSBDiskTimeline", "mnuPrepareUSBDiskTimelineQ7z"}));
  EXPECT_EQ(names("mnuAction"), (QStringList{"mnuActionDMX", "mnuActionMIDI", "mnuTimecode", "-", "mnuReconectarMidi",
                                             "-", "mnuScheduler"}));
  EXPECT_EQ(names("mnuOptions").mid(0, 8), (QStringList{"mnuGeneralOptions", "mnuLanguage", "mnuSkin", "-",
                                                        "mnuGenerateTemplateScenes", "-", "mnuShowHints", "mnuAbout"}));
  EXPECT_EQ(names("mnuWindow").mid(0, 9),
            (QStringList{"mnuSuperLEDVisible", "mnuDMXOutputInputWindow", "mnuPlaybackVisible", "mnuCUEs",
                         "mnuTimeline", "mnuSceneList", "mnuCloudRemote", "mnuSubDimmers", "-"}));
  EXPECT_EQ(names("mnuWindow").mid(names("mnuWindow").size() - 3),
            (QStringList{"-", "mnuResetWindows", "mnuOrganizeWindows"}));
  EXPECT_EQ(Item(m, "mnuSave")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
  EXPECT_EQ(Item(m, "mnuResetWindows")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
  EXPECT_EQ(Item(m, "mnuReconectarMidi")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
  for (const char *name : {"mnuPrepareUSBDisk", "mnuPrepareUSBDiskTimeline", "mnuPrepareUSBDiskTimelineQ7z"})
    EXPECT_TRUE(Item(m, name)->isEnabled()) << name << ": the USB-drive exports exist";
  EXPECT_TRUE(Item(m, "mnuScheduler")->isEnabled()) << "the scheduler window exists";
  EXPECT_TRUE(Item(m, "mnuActionMIDI")->isEnabled()) << "the MIDI binding window exists";
  EXPECT_TRUE(Item(m, "mnuActionDMX")->isEnabled()) << "the DMX input window exists";
  EXPECT_TRUE(Item(m, "mnuCUEs")->isEnabled()) << "the cues window exists";
  EXPECT_TRUE(Item(m, "mnuCloudRemote")->isEnabled()) << "the cloud remote window exists";
  emit m.findChild<QMenu *>(QStringLiteral("mnuOptions"))->aboutToShow();
  EXPECT_TRUE(Item(m, "mnuGeneralOptions")->isEnabled()) << "the options window is part of the desk";
  EXPECT_TRUE(Item(m, "mnuLanguage")->isEnabled());
  // Given an options dialog, the general options close and reopen the endpoints around it.
  int ran = 0;
  m.RunConfigDialog = [&] {
    ++ran;
    return true;
  };
  emit m.findChild<QMenu *>(QStringLiteral("mnuOptions"))->aboutToShow();
  ASSERT_TRUE(Item(m, "mnuGeneralOptions")->isEnabled());
  Item(m, "mnuGeneralOptions")->trigger();
  EXPECT_EQ(ran, 1);
  // A skin change stops and restarts what runs, then repaints with the new colours.
  int skins = 0;
  m.RunSkinDialog = [&] {
    ++skins;
    return true;
  };
  emit m.findChild<QMenu *>(QStringLiteral("mnuOptions"))->aboutToShow();
  Item(m, "mnuSkin")->trigger();
  EXPECT_EQ(skins, 1);
}

// Release, clicked where it stands on the bar of a 1024-pixel screen, takes off a scene that the
// playback window plays.
TEST(Toolbar, ReleaseOnTheBarTakesOffWhatPlays) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(QStringLiteral(VELTRANO_TEST_DATA "/shows/scenes.show")));
  TfrmMain &m = desk.Main();
  m.show();
  m.resize(1024, 600);
  desk.ProcessEvents(20);
  m.frmPlayback->SceneButton(2).click();
  desk.Tick(2);
  ASSERT_EQ(m.PlaybackPool->GetLoadAsString(), "1/24");
  ASSERT_NE(desk.Channels(0, 4), std::vector<int>({0, 0, 0, 0}));
  QAbstractButton *release = BarButton(m, "btRelease");
  ASSERT_TRUE(release->isVisible());
  QTest::mouseClick(release, Qt::LeftButton, Qt::NoModifier, release->rect().center());
  desk.Tick(2);
  EXPECT_EQ(m.PlaybackPool->GetLoadAsString(), "0/24");
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({0, 0, 0, 0}));
}

// ---------------------------------------------------------------------------------------------
// The configuration writer

TEST(ConfigWriter, WritesBooleansAsTrueOrFalseKeepsForeignAttributesAndOneChildEach) {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("notes=\"keep me\" lastshowfile=\"/x/y.show\""));
  TDeskHarness desk(options);
  TfrmMain &m = desk.Main();
  m.SaveConfigToXML();
  m.SaveConfigToXML();
  const QString file = desk.Path("config_show.xml");
  const QString text = ReadTextFile(file);
  EXPECT_EQ(text.count("<interfaces"), 1) << text.toStdString();
  EXPECT_EQ(text.count("notes=\"desk\""), 4);  // the current interfaces only
  for (const QString &name : ConfigSavedWindowNames()) {
    const int count = text.count("<Form_" + name + " ");
    // Every window that exists once; the 3D window without its view is not part of this desk.
    const bool exists = m.findChild<QWidget *>(name) != nullptr && (name != "frm3d" || m.frm3dview);
    EXPECT_EQ(count, exists ? 1 : 0) << name.toStdString();
  }
  EXPECT_TRUE(text.contains("notes=\"keep me\""));
  EXPECT_TRUE(text.contains("language=\"en\""));
  // Every boolean of the table reads "true" or "false".
  TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, text.toUtf8());
  const TXMLNode root = doc->child("config");
  ASSERT_TRUE(root);
  int booleans = 0;
  for (const TConfigAttribute &row : m.xml_config->Attributes()) {
    if (!std::holds_alternative<bool>(row.def))
      continue;
    const auto a = root.attribute(row.name);
    if (a.empty())
      continue;
    ++booleans;
    const QString v = QString::fromUtf8(a.value());
    EXPECT_TRUE(v == "true" || v == "false") << row.name << "=" << v.toStdString();
  }
  EXPECT_GT(booleans, 20);
  // The desk has its controller drivers: their on/off choices are written.
  EXPECT_STREQ(root.attribute("usecontrollerakaiapcmini").value(), "false");
  EXPECT_STREQ(root.attribute("usecontrollerbehringercmdlc1").value(), "false");
  // Readable by its owner only: it holds the cloud relay's password digest.
  EXPECT_EQ(QFile::permissions(file) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
            QFileDevice::Permissions());
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  // Another XML reader takes the file.
  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  if (!xmllint.isEmpty()) {
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), file});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
  }
}

TEST(ConfigWriter, WithoutThe3DViewThe3DWindowsPlaceIsNotWritten) {
  TDeskOptions options;
  options.Arguments = {QStringLiteral("-no3d")};
  TDeskHarness desk(options);
  TfrmMain &m = desk.Main();
  ASSERT_FALSE(m.frm3dview);
  m.SaveConfigToXML();
  const QString text = ReadTextFile(desk.Path("config_show.xml"));
  EXPECT_FALSE(text.contains("<Form_frm3d ")) << text.toStdString();
  EXPECT_TRUE(text.contains("<Form_freeForm0 ")) << text.toStdString();
  EXPECT_TRUE(text.contains("<Form_freeForm7 ")) << text.toStdString();
}

TEST(ShowSetUp, TheCommandRunsItsStepsInOrderAndNothingAfterARefusedPassword) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices/>"));
  TfrmMain &m = desk.Main();
  QStringList steps;
  m.PatchSeams().OnStep = [&](const char *step) { steps << QLatin1String(step); };
  ASSERT_TRUE(m.Clocks && m.Clocks->Scheduler);
  EXPECT_TRUE(m.Clocks->Scheduler->Running());
  m.PatchSeams().RunSetUp = [&](TfrmShowSetUp &, const TShowSetUpOptions &) {
    steps << QStringLiteral("window ran");
    // No scheduled event while the window is open.
    EXPECT_FALSE(m.Clocks->Scheduler->Running());
    // The window changes the frame rate; the output timer takes it after the window.
    return false;
  };
  BarButton(m, "btShow")->click();
  const QStringList expected{"verify password",  "mark modified",        "stop repaint timer", "chase off",
                             "pause scheduler",  "reset selection",      "stop 3D timer",      "set-up window",
                             "window ran",       "reset sources",        "refresh device list", "rebuild parameter faders",
                             "resume scheduler", "resize GIF library",   "verify output timer", "restart repaint timer",
                             "refresh fixture reset menu"};
  EXPECT_EQ(steps, expected);
  EXPECT_TRUE(m.Clocks->Scheduler->Running());

  // A refused password: nothing after the question.
  steps.clear();
  m.ShowFile->Modified = false;
  m.ShowFile->Values.PasswordMd5 = GetHash(QStringLiteral("secret"));
  m.ShowFile->PasswordLock = true;
  whenShown<TfrmPassword>([](TfrmPassword *w) { w->reject(); });
  BarButton(m, "btShow")->click();
  EXPECT_EQ(steps, QStringList{"verify password"});
  EXPECT_FALSE(m.ShowFile->Modified);
}

// ---------------------------------------------------------------------------------------------
// Window management

TEST(Windows, NoVisibilityAttributesStartWithEveryToolWindowHidden) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  for (QWidget *w : std::initializer_list<QWidget *>{m.frmPlayback.get(), m.frmSceneList.get(), m.frmTimeline.get(),
                                                     m.frmDMXSignal.get(), m.frmSubDimmers.get()})
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  for (const auto &panel : m.freeForms)
    EXPECT_FALSE(panel->isVisible());
}

TEST(Windows, StoredPlacesOffEveryScreenComeBackOntoTheNearest) {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("windowplaybackvisible=\"true\""),
                                   QStringLiteral("<Form_frmPlayback top=\"-4000\" width=\"300\" height=\"200\" "
                                                  "left=\"-6000\"/><Form_frmSubDimmers top=\"50\" width=\"abc\" "
                                                  "height=\"220\" left=\"70\"/>"));
  TDeskHarness desk(options);
  TfrmMain &m = desk.Main();
  m.ScreenWorkAreas = [] { return QList<QRect>{QRect(0, 0, 1600, 900)}; };
  const int subWidth = m.frmSubDimmers->width();
  m.ShowWindows();
  EXPECT_TRUE(m.frmPlayback->isVisible());
  EXPECT_EQ(m.frmPlayback->pos(), QPoint(0, 0));
  EXPECT_LE(m.frmPlayback->width(), 1600);
  // An unreadable attribute keeps that part of the place.
  EXPECT_EQ(m.frmSubDimmers->pos(), QPoint(70, 50));
  EXPECT_EQ(m.frmSubDimmers->width(), subWidth);
}

TEST(Windows, TitlesCarryTheBlackoutFreezeAndOfflineStates) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  for (const char *name : {"btBlackout", "btFreeze"})
    BarButton(m, name)->setCheckable(true);
  BarButton(m, "btBlackout")->setChecked(true);
  BarButton(m, "btFreeze")->setChecked(true);
  m.mnuOfflineClick();
  EXPECT_EQ(m.frmPlayback->windowTitle(), "Playback [blackout/freeze/offline]");
  EXPECT_EQ(m.frmDMXSignal->windowTitle(), "DMX [blackout/freeze/offline]");
  EXPECT_EQ(m.frmTimeline->windowTitle(), "Timeline [blackout/freeze/offline]");
  EXPECT_EQ(m.frmSubDimmers->windowTitle(), "Sub dimmers [blackout/freeze/offline]");
  EXPECT_TRUE(m.frmSceneList->windowTitle().endsWith(" [blackout/freeze/offline]"));
  BarButton(m, "btBlackout")->setChecked(false);
  m.mnuOfflineClick();
  EXPECT_EQ(m.frmPlayback->windowTitle(), "Playback [freeze]");
  EXPECT_TRUE(m.freeForms[0]->windowTitle().endsWith(" [freeze]")) << m.freeForms[0]->windowTitle().toStdString();
}

TEST(Windows, ResetMovesEveryWindowHomeAndKeepsSizes) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  m.frmPlayback->move(300, 200);
  const QSize playbackSize = m.frmPlayback->size();
  m.frmDMXSignal->move(500, 100);
  m.freeForms[3]->move(40, 40);
  SetConfigAttribute("x", true);  // the document exists
  TXMLNode sequenceEdit = wpConfigNode.append_child("Form_frmShowSetupDeviceSequenceEdit");
  sequenceEdit.append_attribute("top").set_value("10");
  auto *pad = m.findChild<QWidget *>(QStringLiteral("pnlPadRight"));
  ASSERT_TRUE(pad);
  struct Case {
    int width, expected;
  } cases[] = {{5, 200}, {10, 10}};
  for (const Case &c : cases) {
    pad->resize(c.width, pad->height());
    m.findChild<QAction *>(QStringLiteral("mnuResetWindows"))->trigger();
    EXPECT_EQ(pad->width(), c.expected) << c.width;
  }
  EXPECT_EQ(m.frmPlayback->pos(), QPoint(0, 0));
  EXPECT_EQ(m.frmPlayback->size(), playbackSize);
  EXPECT_EQ(m.frmDMXSignal->pos(), QPoint(0, 0));
  EXPECT_EQ(m.freeForms[3]->pos(), QPoint(0, 0));
  EXPECT_EQ(m.pnlParameters->width(), 200);
  EXPECT_TRUE(wpConfigNode.child("Form_frmShowSetupDeviceSequenceEdit").empty());
}

TEST(Windows, ArrangeOnOneMonitorPlacesTheThreeWindowsShownOrNot) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  m.ScreenWorkAreas = [] { return QList<QRect>{QRect(0, 0, 1500, 900)}; };
  m.frmDMXSignal->show();
  m.frmPlayback->hide();
  m.mnuOrganizeWindowsClick();
  // Without the playback window the main window takes the whole screen.
  EXPECT_EQ(m.pos(), QPoint(0, 0));
  EXPECT_EQ(m.size(), QSize(1500, 900));
  EXPECT_EQ(m.frmDMXSignal->pos(), QPoint(0, 0));
  EXPECT_EQ(m.frmDMXSignal->size(), QSize(1500, 449));
  EXPECT_EQ(m.frmPlayback->pos(), QPoint(0, 600));
  EXPECT_EQ(m.frmPlayback->size(), QSize(1500, 299));
  // With it, the main window keeps the upper two thirds.
  m.frmPlayback->show();
  m.mnuOrganizeWindowsClick();
  EXPECT_EQ(m.size(), QSize(1500, 600));
  EXPECT_EQ(m.frmPlayback->pos(), QPoint(0, 600));
  EXPECT_EQ(m.frmPlayback->width(), 1500);
  // The cues window, hidden, is placed in the lower third's left half all the same.
  ASSERT_TRUE(m.frmCues);
  EXPECT_FALSE(m.frmCues->isVisible());
  EXPECT_EQ(m.frmCues->pos(), QPoint(0, 600));
  EXPECT_EQ(m.frmCues->size(), QSize(749, 299));
}

TEST(Windows, ArrangeOnTwoMonitorsPutsTheVisibleWindowsOnTheSecond) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  m.ScreenWorkAreas = [] { return QList<QRect>{QRect(0, 0, 1500, 900), QRect(1500, 0, 1000, 800)}; };
  m.frmDMXSignal->show();
  m.frmPlayback->show();
  m.mnuOrganizeWindowsClick();
  EXPECT_EQ(m.pos(), QPoint(0, 0));
  EXPECT_EQ(m.frmDMXSignal->pos(), QPoint(1500, 0));
  EXPECT_EQ(m.frmDMXSignal->size(), QSize(1000, 399));
  EXPECT_EQ(m.frmPlayback->pos(), QPoint(1500, 400));
  // Only the playback window: all of the second monitor.
  m.frmDMXSignal->hide();
  m.mnuOrganizeWindowsClick();
  EXPECT_EQ(m.frmPlayback->pos(), QPoint(1500, 0));
  EXPECT_EQ(m.frmPlayback->size(), QSize(1000, 800));
  // The timelines window joins them: with all four, it takes the middle third, the playback the
  // upper third and the DMX signal and cues the lower third's halves.
  m.frmDMXSignal->show();
  m.frmCues->show();
  m.frmTimeline->show();
  m.mnuOrganizeWindowsClick();
  const auto place = [](const QWidget *w) { return QRect(w->pos(), w->size()); };
  EXPECT_EQ(place(m.frmPlayback.get()), QRect(1500, 0, 1000, 265));
  EXPECT_EQ(place(m.frmTimeline.get()), QRect(1500, 266, 1000, 265));
  EXPECT_EQ(place(m.frmDMXSignal.get()), QRect(1500, 532, 499, 268));
  EXPECT_EQ(m.frmCues->pos(), QPoint(2000, 532)) << "as wide as the cues window can be made";
}

TEST(Windows, TheWindowMenuTicksTheVisibleWindows) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  m.frmTimeline->show();
  m.freeForms[1]->show();
  emit m.findChild<QMenu *>(QStringLiteral("mnuWindow"))->aboutToShow();
  EXPECT_TRUE(Item(m, "mnuTimeline")->isChecked());
  EXPECT_TRUE(Item(m, "mnuFreeForm2")->isChecked());
  EXPECT_FALSE(Item(m, "mnuPlaybackVisible")->isChecked());
  EXPECT_EQ(Item(m, "mnuSuperLEDVisible")->isChecked(), m.ShowSuperLEDPanel());
  Item(m, "mnuPlaybackVisible")->trigger();
  EXPECT_TRUE(m.frmPlayback->isVisible());
}

TEST(Windows, SetMainFormEnabledTakesTheToolWindowsAlong) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  m.SetMainFormEnabled(false);
  for (QWidget *w : std::initializer_list<QWidget *>{&m, m.frmPlayback.get(), m.frmDMXSignal.get(),
                                                     m.frmTimeline.get(), m.frmSceneList.get(), m.frmSubDimmers.get()})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  m.SetMainFormEnabled(true);
  EXPECT_TRUE(m.frmPlayback->isEnabled());
}

TEST(Windows, PanelsAreNotReLaidWhileTheMainWindowIsDragged) {
  TDeskHarness desk;
  TfrmMain &m = desk.Main();
  bool held = true;
  m.PointerDragging = [&] { return held; };
  auto *panels = m.findChild<QWidget *>(QStringLiteral("pnlMain"));
  ASSERT_TRUE(panels && panels->layout());
  m.resize(m.width() + 40, m.height());
  desk.ProcessEvents();
  EXPECT_TRUE(m.PanelsAlignSuspended());
  EXPECT_FALSE(panels->layout()->isEnabled());
  m.move(m.x() + 10, m.y());
  desk.ProcessEvents();
  EXPECT_EQ(m.PanelsRelaidAfterDrag, 0);
  // The button let go: one re-layout once the moves stopped.
  held = false;
  QTRY_COMPARE_WITH_TIMEOUT(m.PanelsRelaidAfterDrag, 1, 5000);
  EXPECT_FALSE(m.PanelsAlignSuspended());
  EXPECT_TRUE(panels->layout()->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// The real program on loopback sockets

TEST(RealProgram, OfflineStopsTheArtDmxALoopbackListenerReceives) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  SetProgramFolder(dir.filePath(QStringLiteral("veltrano")));
  ASSERT_TRUE(WriteTextFile(dir.filePath("template.show"), TemplateShow()));
  const QString bind = TestLoopback(1), listener = TestLoopback(2);
  ASSERT_TRUE(WriteTextFile(dir.filePath("config_show.xml"), QuietConfig({}, LoopbackInterfaces(bind, listener))));
  TDatagramSink sink(listener, ArtUDPPort);
  ASSERT_TRUE(sink.ok) << sink.error.toStdString();
  TFakeClock clock(1000);
  TfrmMainOptions options;
  options.Arguments.emplace();
  options.StartOutputTimer = false;
  options.OutputClock = &clock;
  options.CloseRemotesSettleMs = 0;
  options.OpenRemotes = false;
  options.UseShowInterfaces = [](TXMLNode) { return false; };
  options.Terminate = [] {};
  {
    TfrmMain m(options);
    m.FormCreate();
    ASSERT_FALSE(m.InterfacesInfo->SimpleMode());
    const auto tick = [&](int n) {
      for (int i = 0; i < n; ++i) {
        clock.Advance(std::max<int64_t>(CLOCK_TIME.load(), MIN_TICK_DISTANCE_MS));
        m.OutputCycle->BaseTime();
      }
    };
    tick(3);
    ASSERT_TRUE(sink.WaitFor(3));
    m.findChild<QAction *>(QStringLiteral("mnuOffline"))->trigger();
    EXPECT_TRUE(m.frmDMXSignal->windowTitle().endsWith("[offline]"));
    QTest::qWait(100);  // whatever was on its way has arrived
    const size_t before = sink.Received().size();
    tick(5);
    QTest::qWait(200);
    EXPECT_EQ(sink.Received().size(), before);
    m.findChild<QAction *>(QStringLiteral("mnuOffline"))->trigger();
    tick(3);
    ASSERT_TRUE(sink.WaitFor(before + 3));
    const auto last = sink.Received().back().bytes;
    ASSERT_GE(last.size(), size_t(ART_DMX_HEADER_SIZE));
    EXPECT_EQ(std::string(last.begin(), last.begin() + 7), "Art-Net");
    m.CloseVeltrano(false);
  }
  wpBaseDir.clear();
}

}  // namespace

// The edit column beside the fixture area: zoom, blackout and freeze with the wizard buttons at
// its foot, laid out by its height; the wizard view leaves blackout and freeze alone in it.
TEST(Windows, TheEditColumnLaysOutItsButtonsByItsHeight) {
  struct Case {
    int height;
    bool zoom;
    int h;  // the zoom and freeze buttons' height
  } cases[] = {{600, true, 84}, {96, true, 0}, {40, true, 0}, {601, false, 0}};
  for (const Case &c : cases) {
    const TEditColumnPlaces p = EditColumnPlaces(48, c.height, c.zoom, 96);
    if (!c.zoom) {
      EXPECT_EQ(p.Blackout, QRect(0, 0, 48, 300));
      EXPECT_EQ(p.Freeze, QRect(0, 300, 48, 301));
      EXPECT_TRUE(p.ZoomIn.isNull());
      continue;
    }
    EXPECT_EQ(p.ZoomIn, QRect(0, 0, 48, c.h)) << c.height;
    EXPECT_EQ(p.ZoomFit, QRect(0, 2 * c.h, 48, c.h)) << c.height;
    EXPECT_EQ(p.Blackout.top(), 3 * c.h) << c.height;
    EXPECT_EQ(p.Blackout.height(), std::max(0, c.height - 96 - 4 * c.h)) << c.height;
    EXPECT_GE(p.Freeze.top(), p.Blackout.top()) << c.height;
    EXPECT_EQ(p.WSeq.bottom(), c.height - 1) << c.height;
    EXPECT_EQ(p.WizardPanTilt.top(), c.height - 96) << c.height;
  }

  // The wizard view exists only in a show with a wizard group: a dimmer in group 0. Without one
  // the pad column hides the Wiz button and takes the view back on its next resize.
  TDeskHarness desk;
  ASSERT_FALSE(desk.OpenShowXml(DeskShowXml(QStringLiteral(
                                    "<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" "
                                    "DimmerAvailable=\"True\" DimmerChannel=\"1\" WizardGroup=\"0\"/></devices>")))
                   .isEmpty());
  TfrmMain &m = desk.Main();
  ASSERT_TRUE(m.WizardController && m.WizardController->ShowWizard());
  ASSERT_TRUE(m.pnlEditControl);
  for (const char *name : {"btZoomIn", "btZoomOut", "btZoomFit", "btBlackout", "btFreeze", "btWizardPanTilt",
                           "btWizardPanTiltE", "btWSeq"})
    EXPECT_TRUE(m.pnlEditControl->findChild<QAbstractButton *>(QLatin1String(name))) << name;
  // Placed by the column's height as the window's layout gives it, whatever that is.
  const auto expectPlaces = [&m](bool zoom) {
    const QWidget &column = *m.pnlEditControl;
    const TEditColumnPlaces p = EditColumnPlaces(column.width(), column.height(), zoom, ScaleToScreen(96));
    EXPECT_EQ(BarButton(m, "btBlackout")->geometry(), p.Blackout) << zoom;
    EXPECT_EQ(BarButton(m, "btFreeze")->geometry(), p.Freeze) << zoom;
    if (zoom) {
      EXPECT_EQ(BarButton(m, "btZoomIn")->geometry(), p.ZoomIn);
      EXPECT_EQ(BarButton(m, "btWSeq")->geometry(), p.WSeq);
    }
  };
  m.pnlEditControl->resize(48, 600);
  expectPlaces(true);
  BarButton(m, "btWizard")->click();
  desk.ProcessEvents();
  EXPECT_TRUE(BarButton(m, "btZoomIn")->isHidden());
  EXPECT_TRUE(BarButton(m, "btWSeq")->isHidden());
  expectPlaces(false);
  // The wizard button is one of the pad column's view buttons: another view ends it.
  BarButton(m, "btPadEdit")->click();
  desk.ProcessEvents();
  EXPECT_FALSE(BarButton(m, "btZoomIn")->isHidden());
  expectPlaces(true);
  // Blackout still works from its new place.
  BarButton(m, "btBlackout")->click();
  EXPECT_TRUE(m.pnlBlackout && !m.pnlBlackout->isHidden());
  BarButton(m, "btBlackout")->click();
}

// ---- What the message line says of the LED work, and what the wizards that take the LED
// panel's picture map:
//  - wizards with "Use effect from PIXMIX" over a panel whose render runs late map only whole
//    pictures (the copy the pixel mapping maps), never the mixer a late render draws in: with a
//    constant picture on the panel, no frame on the wire differs from it; the LED-rate notice
//    comes while the render runs late and is taken back once it has caught up (the real output
//    timer and the real render wait, not the harness's clock);
//  - an LED panel without an effect is no LED work: it never counts towards the LED picture rate;
//  - the message line keeps the notice of effects left out after a newer notice, whole, in the
//    list a click on the line opens, and takes it back once no effect is left out.

namespace toolbar_led_notices {

QString Area(int side) { return QStringLiteral("ledgeneratorwidth=\"%1\" ledgeneratorheight=\"%1\"").arg(side); }

// Runs the desk (its own timer ticks) until done, at most deadlineMs; whether done came true.
bool RunUntil(TDeskHarness &desk, const std::function<bool()> &done, int deadlineMs) {
  for (int waited = 0; waited < deadlineMs && !done(); waited += 100)
    desk.ProcessEvents(100);
  return done();
}

bool Notified(const TfrmMain &main, const QString &start) {
  for (const QString &notice : main.MessageLineNotices())
    if (notice.startsWith(start))
      return true;
  return false;
}

// The text a notice of lLedPicturesBehind starts with, in the language in force.
QString BehindStart() { return QString(lLedPicturesBehind).section(u'%', 0, 0); }


// A desk with its real output timer on a show of the given devices and two scenes, the first
// recalled.
std::unique_ptr<TDeskHarness> PanelDesk(int side, const QString &devices, const QString &scenes) {
  TDeskOptions options;
  options.RealOutputTimer = true;
  options.TemplateShow = TemplateShow();
  auto desk = std::make_unique<TDeskHarness>(options);
  desk->OpenShowXml(DeskShowXml(QStringLiteral("<devices>") + devices + QStringLiteral("</devices><states>") + scenes +
                                    QStringLiteral("</states>"),
                                Area(side) + QStringLiteral(" activeState=\"15\"")));
  DeskClickScene(desk->Main(), 0);
  return desk;
}

// Four wizard groups take the picture of a panel that shows a constant red while its render runs
// far past the cycle's wait (a mosaic on the right deck), and whose master mixer clears its
// picture before it draws and then flips it twice (the Linear mode: a late render's mixer holds
// black or half a picture for a good part of the render). Every frame sent holds the red.
TEST(ToolbarLedNotices, PixmixWizardsMapOnlyWholePicturesOfALateRender) {
  constexpr int GROUPS = 4;
  const TMatrixParGroups parts = MatrixParGroups(GROUPS, QStringLiteral("Solo=1,Off=0,EffectId=4,UseMatrixGlobal=1"));
  const QStringList scene = LedPanelRed(0) + LedPanelHeavyRightDeck(-10) +
                            QStringList{QStringLiteral("MMMixerIVert=-1"), QStringLiteral("MMMixerIHorz=-1")};
  const std::unique_ptr<TDeskHarness> desk = PanelDesk(1000, parts.Devices, LedPanelScene(0, parts.Wizards, scene));
  TfrmMain &main = desk->Main();
  // The panel's red as the groups take it, the same on every par.
  std::vector<int> red;
  ASSERT_TRUE(RunUntil(*desk, [&] {
    const std::vector<int> levels = desk->Channels(0, GROUPS * 6);
    if (levels.size() < size_t(GROUPS * 6) || levels[0] < 200 || levels[1] != 0 || levels[2] != 0)
      return false;
    for (size_t c = 3; c < levels.size(); ++c)
      if (levels[c] != levels[c % 3])
        return false;
    red = levels;
    return true;
  }, 15000)) << "the groups take the panel's red";

  const TLedRenderPool &pool = TLedRenderPool::Instance();
  const uint64_t lateBefore = pool.LateAwaits();
  desk->Pool().Clear();
  const uint64_t ticksBefore = main.OutputCycle->TicksAccepted.load();
  ASSERT_TRUE(RunUntil(*desk, [&] { return main.OutputCycle->TicksAccepted.load() >= ticksBefore + 125; }, 20000))
      << "125 output cycles";
  int frames = 0, differing = 0;
  for (const TRecordingUDPPool::TDatagram &d : desk->Pool().SentTo(QStringLiteral("127.0.0.1"), 6454)) {
    const auto packet = ParseArtDmx(d.bytes);
    if (!packet || !packet->DataValid || packet->PortAddress != 0)
      continue;
    ++frames;
    differing += !std::equal(red.begin(), red.end(), packet->Data.begin(),
                             [](int level, uint8_t sent) { return level == sent; });
  }
  EXPECT_GE(frames, 100);
  EXPECT_EQ(differing, 0) << "of " << frames << " frames";
  EXPECT_GT(pool.LateAwaits(), lateBefore) << "the panel's render ran past the cycle's wait";
}

// While the LED panel's render runs late (the mosaic 32 steps a cycle), the operator is told in
// the message line; once a scene has turned the panel's effects off (no LED work left), the
// notice is taken back. The real output timer and the real render wait.
TEST(ToolbarLedNotices, TheLedRateNoticeComesWhileTheRenderIsLateAndGoesOnceItCaughtUp) {
  // (A slot's text without its effect id changes nothing: the second scene names them off.)
  const std::unique_ptr<TDeskHarness> desk =
      PanelDesk(400, QString(),
                LedPanelScene(0, QString(), LedPanelRed(1) + LedPanelHeavyRightDeck(-100)) +
                    LedPanelScene(1, QString(), {QStringLiteral("MLLEffectId=0"), QStringLiteral("MRREffectId=0")}));
  TfrmMain &main = desk->Main();
  EXPECT_TRUE(RunUntil(*desk, [&] { return Notified(main, BehindStart()); }, 15000)) << "the LED-rate notice";
  DeskClickScene(main, 1);
  EXPECT_TRUE(RunUntil(*desk, [&] { return !Notified(main, BehindStart()); }, 15000))
      << "the notice taken back once the pictures caught up";
}

// Only renders that draw something count as LED work: a show whose panel has no effect collects no
// LED picture in any cycle (so its rate can never fall behind), one with an effect does (one a
// cycle where the panel renders beside the cycle). The harness's clock drives the cycles and the
// load panel's refresh.
TEST(ToolbarLedNotices, AnLedPanelWithoutAnEffectIsNoLedWork) {
  struct TCase {
    const char *what;
    QStringList led;
    bool work;
  };
  const TCase cases[] = {
      {"no LED effect", {}, false},
      {"a fixed colour on the panel", {QStringLiteral("MLLEffectId=1")}, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    TDeskHarness desk;
    TfrmMain &main = desk.Main();
    desk.OpenShowXml(DeskShowXml(QStringLiteral("<devices>") + MatrixParGroups(1).Devices + QStringLiteral("</devices><states>") +
                                     LedPanelScene(0, QString(), c.led) + QStringLiteral("</states>"),
                                 Area(64) + QStringLiteral(" activeState=\"15\"")));
    DeskClickScene(main, 0);
    desk.Tick(4);
    const TLedRenderPool &pool = TLedRenderPool::Instance();
    const uint64_t collected = pool.Collections();
    for (int second = 0; second < 5; ++second) {
      desk.Tick(25);
      main.tmrRefreshDataTimer();
    }
    if (c.work) {
      EXPECT_GT(pool.Collections() - collected, 0u);
      EXPECT_LE(pool.Collections() - collected, 125u);
    } else
      EXPECT_EQ(pool.Collections() - collected, 0u);
    EXPECT_FALSE(Notified(main, BehindStart()));
  }
}

// A script effect on the panel that uses its whole unit budget in every frame is stopped after
// three frames and named in the message line, in the words of that limit; once the slot is bound
// to another script (another scene's LED configuration), the notice is taken back.
TEST(ToolbarLedNotices, AScriptEffectALimitStoppedIsNamedUntilItIsBoundAgain) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(DeskShowXml(
      QStringLiteral("<genscripts><script scriptName=\"Loops\" sourceCode=\"procedure OnExecute(w, h: integer); "
                     "begin while true do; end;\"/><script scriptName=\"Dot\" sourceCode=\"procedure "
                     "OnExecute(w, h: integer); begin DoPixel(1, 1); end;\"/></genscripts><states>") +
          LedPanelScene(0, QString(), {QStringLiteral("MLLEffectId=999"), QStringLiteral("MLLScript=Loops")}) +
          LedPanelScene(1, QString(), {QStringLiteral("MLLEffectId=999"), QStringLiteral("MLLScript=Dot")}) +
          QStringLiteral("</states>"),
      Area(32) + QStringLiteral(" activeState=\"15\"")));
  const QString told = QString(lLedScriptStoppedBudget).arg(QStringLiteral("Loops"));
  const QString toldTime = QString(lLedScriptStoppedTime).arg(QStringLiteral("Loops"), QStringLiteral("5"));
  main.PendingSceneLedChange->Set(0, 0, -1);
  desk.Tick(4);
  main.tmrRefreshDataTimer();
#ifdef VELTRANO_TSAN_BUILD
  // The thread checker's build runs the script so much slower that its 5 ms of processor time may
  // end before its unit budget does: either limit, named in its own words.
  EXPECT_TRUE(main.MessageLineText() == told || main.MessageLineText() == toldTime) << main.MessageLineText().toStdString();
#else
  EXPECT_EQ(main.MessageLineText(), told);
#endif
  EXPECT_NE(told, toldTime) << "each limit in words of its own";
  main.PendingSceneLedChange->Set(0, 1, -1);
  desk.Tick(4);
  main.tmrRefreshDataTimer();
  EXPECT_FALSE(main.MessageLineNotices().contains(told) || main.MessageLineNotices().contains(toldTime))
      << "the slot runs another script";
}

// Effects left out on 1500 x 1500 are told; a newer notice takes the line, and the left-out one
// stays whole in the list a click on the line opens; once every effect fits (a smaller area) it is
// taken back, and the newer one stays.
TEST(ToolbarLedNotices, TheLeftOutNoticeStaysReachableAfterANewerOneAndGoesOnceAllFit) {
  const int groups = LedEffectsFitting(3, 1500, 1500, TWizardEffectContainer::RENDER_COPY_BYTES_PER_PIXEL) + 1;
  const TMatrixParGroups parts = MatrixParGroups(groups);
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(DeskShowXml(QStringLiteral("<devices>") + parts.Devices + QStringLiteral("</devices><states>") +
                                   LedPanelScene(0, parts.Wizards) + QStringLiteral("</states>"),
                               Area(1500)));
  for (int i = 0; i < 4; ++i) {
    desk.Tick();
    desk.ProcessEvents(50);
  }
  const QString leftOut = main.MessageLineText();
  ASSERT_TRUE(leftOut.startsWith(QString(lLedEffectsLeftOut).section(u'(', 0, 0))) << leftOut.toStdString();
  ASSERT_TRUE(leftOut.contains(QStringLiteral("wizard group %1, Color: Plasma").arg(groups))) << leftOut.toStdString();

  const QString newer = QStringLiteral("A newer notice for the operator.");
  main.ShowMessageLine(newer);
  main.tmrRefreshDataTimer();
  EXPECT_EQ(main.MessageLineText(), newer);
  EXPECT_EQ(main.MessageLineNotices(), (QStringList{newer, leftOut}));
  // The line says there is more; a click where it stands opens every notice, whole.
  auto *line = main.findChild<TMessageLine *>(QStringLiteral("pnlMessageLine"));
  ASSERT_TRUE(line);
  ASSERT_TRUE(line->isVisible());
  EXPECT_TRUE(line->text().endsWith(QStringLiteral("(+1)"))) << line->text().toStdString();
  QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
  QFrame *list = line->NoticeList();
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->isVisible());
  QStringList listed;
  for (const QLabel *label : list->findChildren<QLabel *>(QStringLiteral("lbNotice")))
    listed << label->text();
  EXPECT_EQ(listed, (QStringList{newer, leftOut}));
  // With VELTRANO_SCREENSHOT_DIR set, the line and its list are saved there, as they look.
  if (const QString shots = qEnvironmentVariable("VELTRANO_SCREENSHOT_DIR"); !shots.isEmpty()) {
    QDir().mkpath(shots);
    main.grab().save(shots + QStringLiteral("/en-messageline-main.png"));
    list->grab().save(shots + QStringLiteral("/en-messageline-list.png"));
  }
  list->close();

  ChangeLedAreaAsThePatchDoes(main, 800);
  for (int i = 0; i < 4; ++i) {
    desk.Tick();
    desk.ProcessEvents(50);
  }
  ASSERT_EQ(LedEffectRoom::Waiting(), 0) << "every effect fits on 800 x 800";
  main.tmrRefreshDataTimer();
  EXPECT_EQ(main.MessageLineNotices(), QStringList{newer});
}

}  // namespace toolbar_led_notices
