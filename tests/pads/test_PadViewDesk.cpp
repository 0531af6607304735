// Desk-level cases of the pad view and the pan/tilt correction: the real main window offscreen
// (tests/common/DeskHarness.h), the view in its panel over the show's pads, corrections read
// from the show, sent on the wire and saved, and the correction window opened from the menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "model/ChannelProcessing.h"
#include "engine/ConfigFile.h"
#include "engine/ShowDefinition.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/InterfaceArtNetServer.h"
#include "interfaces/NetTestUtil.h"
#include "mainwindow/MainPatch.h"
#include "mainwindow/frMain.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "pads/classPads.h"
#include "pads/componentPadView.h"
#include "pads/frDeltaPanTilt.h"
#include "setup/frShowSetUp.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sListBox.h"

namespace {
// A moving head on channels start.. (pan, tilt, fine pan, fine tilt) with stored corrections.
QString MovingHead(int start, const QString &corr = {}, const QString &name = QStringLiteral("MH_1")) {
  return QStringLiteral("<device name=\"%1\" StartChannel=\"%2\" ChannelCount=\"4\" PanAvailable=\"True\" "
                        "PanChannel=\"1\" TiltAvailable=\"True\" TiltChannel=\"2\" FinePanAvailable=\"True\" "
                        "FinePanChannel=\"3\" FineTiltAvailable=\"True\" FineTiltChannel=\"4\" %3/>")
      .arg(name)
      .arg(start)
      .arg(corr);
}
QString Devices(const QString &devices) { return QStringLiteral("<devices>") + devices + QStringLiteral("</devices>"); }
const QString kCorrOn = QStringLiteral("pantiltcorrection=\"True\"");
}  // namespace

// With the correction on, a pan correction of 137 sends a show pan of 100 as 90, 117 sends 110
// and a tilt of 250 with 100 sends 255; the 3D output keeps the show's values. Saved, read back,
// and gone with a new show.
TEST(PadViewDesk, CorrectionsReachTheWireButNotThe3DOutput) {
  TDeskHarness desk;
  const QString show = DeskShowXml(
      Devices(MovingHead(1, QStringLiteral("PTCorrPan=\"137\" PTCorrTilt=\"100\"")) +
              MovingHead(11, QStringLiteral("PTCorrPan=\"117\""), QStringLiteral("MH_2"))),
      kCorrOn);
  const QString path = desk.OpenShowXml(show);
  EXPECT_TRUE(wpPTCorrActive);
  auto setShowValues = [&desk] {
    desk.SetLevel(1, 100);
    desk.SetLevel(2, 250);
    desk.SetLevel(11, 100);
  };
  setShowValues();
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 90);
  EXPECT_EQ(desk.Channel(0, 2), 255);
  EXPECT_EQ(desk.Channel(0, 11), 110);
  EXPECT_EQ(POMasterOutput3D.channels[1], 100);
  EXPECT_EQ(POMasterOutput3D.channels[2], 250);

  ASSERT_TRUE(desk.Save());
  const QByteArray saved = DeskReadFile(path);
  EXPECT_TRUE(saved.contains("pantiltcorrection=\"true\"")) << saved.left(400).toStdString();
  EXPECT_TRUE(saved.contains("PTCorrPan=\"137\""));

  ASSERT_TRUE(desk.NewShow());
  EXPECT_FALSE(wpPTCorrActive);
  EXPECT_FALSE(wpPTCorrChange[1]);
  ASSERT_TRUE(desk.OpenShow(path));
  setShowValues();
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 90);

  // Without the switch the same fixtures send the show's values.
  desk.OpenShowXml(DeskShowXml(Devices(MovingHead(1, QStringLiteral("PTCorrPan=\"137\"")))), "off.show");
  setShowValues();
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 100);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// The window from the menu item: the pads pause, Ctrl+Right stores one coarse step that the
// stage shows at once, and OK gives everything back; the correction stays in the fixture.
TEST(PadViewDesk, TheCorrectionWindowEditsLive) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(Devices(MovingHead(1)), kCorrOn));
  TfrmMain &main = desk.Main();
  main.Pads->Get(2)->SetEnabled(true);
  desk.SetLevel(1, 100);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 100);

  bool shown = false;
  int duringPan = -1;
  bool padPaused = false;
  whenShown<TfrmDeltaPanTilt>([&](TfrmDeltaPanTilt *window) {
    shown = true;
    padPaused = !main.Pads->Get(2)->GetEnabled();
    QTest::keyClick(window->lst, Qt::Key_Right, Qt::ControlModifier);
    desk.TickOutput(2);
    duringPan = desk.Channel(0, 1);
    window->btOk->click();
  });
  main.findChild<QAction *>(QStringLiteral("mnuDevicePTCorr"))->trigger();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(padPaused);
  EXPECT_EQ(duringPan, 100 + 127 - 128);
  const TDevice *mh = main.Devices->GetDevice(QStringLiteral("MH_1"));
  EXPECT_EQ(mh->PTCorrPan, 128);
  EXPECT_TRUE(main.Pads->Get(2)->GetEnabled());
  EXPECT_EQ(POEditDMXManual.channels[1], 100);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 99);
}

// The show set-up window: a fixture moved there takes its correction along, and its
// correction button opens the correction window.
TEST(PadViewDesk, TheShowSetUpRefreshesAndOpensTheCorrection) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(Devices(MovingHead(1, QStringLiteral("PTCorrPan=\"137\""))), kCorrOn));
  TfrmMain &main = desk.Main();
  bool windowShown = false;
  main.PatchSeams().RunSetUp = [&](TfrmShowSetUp &window, const TShowSetUpOptions &options) {
    window.Load(options);
    main.Devices->GetDevice(QStringLiteral("MH_1"))->StartChannel = 21;
    window.AfterChangeDeviceSettings();
    EXPECT_TRUE(wpPTCorrChange[21]);
    EXPECT_FALSE(wpPTCorrChange[1]);
    whenShown<TfrmDeltaPanTilt>([&](TfrmDeltaPanTilt *w) {
      windowShown = true;
      w->btOk->click();
    });
    window.FOnPanTiltCorrection();
    window.Finish();
    return false;
  };
  main.btShowConfigClick();
  EXPECT_TRUE(windowShown);
  desk.SetLevel(1, 100);
  desk.SetLevel(21, 100);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 21), 90);
  EXPECT_EQ(desk.Channel(0, 1), 100);
}

TEST(PadViewDesk, AShowWithoutMovingHeadsGivesTheErrorAndNoWindow) {
  TDeskHarness desk;
  desk.OpenShowXml(
      Devices(QStringLiteral("<device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                             "DimmerChannel=\"1\"/>")));
  desk.Main().PTCorr(QString());
  EXPECT_EQ(desk.Messages.errors, QStringList({lfrPTCorrErrorNoDevices}));
}

// The view fills the pad panel over the show's pads, with the pad menu, the grid of the
// configuration (kept at the next start) and the skin's colours; a click moves the active pad and
// its fixture on the wire.
TEST(PadViewDesk, TheViewDrivesTheActivePad) {
  TDeskOptions options;
  options.Config = QuietDeskConfig(QStringLiteral("gridsize=\"4\" drawgrid=\"False\""));
  TDeskHarness desk(options);
  desk.OpenShowXml(Devices(MovingHead(1)));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.PadView);
  TPadView &view = *main.PadView;
  EXPECT_EQ(view.objectName(), QStringLiteral("PadView"));
  EXPECT_EQ(view.parentWidget()->objectName(), QStringLiteral("pnlPadRight"));
  EXPECT_EQ(view.Pads(), main.Pads.get());
  EXPECT_EQ(view.Menu(), main.findChild<QMenu *>(QStringLiteral("pmPads")));
  EXPECT_EQ(view.GridSize(), 4);
  EXPECT_FALSE(view.DrawGrid());
  EXPECT_TRUE(main.LifecycleLog.contains(QStringLiteral("create PadView")));

  main.Pads->SetActivePadIndex(0);
  main.Pads->SetActivePadSelectedDevices({QStringLiteral("MH_1")});
  view.resize(200, 100);
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(view.width(), 0));
  EXPECT_EQ(main.Pads->ActivePad()->x, 65535);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 254);  // the pad keeps pan inside 1..254
  EXPECT_EQ(desk.Channel(0, 2), 0);

  // The grid menu's items act on the view and the configuration keeps them.
  main.findChild<QAction *>(QStringLiteral("mnuGridEnabled"))->trigger();
  main.findChild<QAction *>(QStringLiteral("mnuGridMax"))->trigger();
  EXPECT_TRUE(view.DrawGrid());
  EXPECT_EQ(view.GridSize(), 2);
  desk.Restart();
  ASSERT_TRUE(desk.Main().PadView);
  EXPECT_EQ(desk.Main().PadView->GridSize(), 2);
  EXPECT_TRUE(desk.Main().PadView->DrawGrid());
}

// A junk or zero grid size in the configuration draws the default grid.
TEST(PadViewDesk, ABadGridSizeGivesTheDefault) {
  for (const char *size : {"0", "-4", "12x"}) {
    TDeskOptions options;
    options.Config = QuietDeskConfig(QStringLiteral("gridsize=\"%1\"").arg(QLatin1String(size)));
    TDeskHarness desk(options);
    ASSERT_TRUE(desk.Main().PadView);
    const int grid = desk.Main().PadView->GridSize();
    EXPECT_TRUE(grid == 12 || grid == 8) << size << " gave " << grid;
  }
}

// An independent decoder sees the corrected pan: the desk's final output (pan 100 corrected
// by 137) goes out as ArtDmx over loopback while tshark captures it; the 3D output keeps 100.
TEST(PadViewDesk, TsharkSeesTheCorrectedPan) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const QString sinkIP = TestLoopback(7), localIP = TestLoopback(8);
  TArtNetCapture cap(sinkIP, 1);
  if (!cap.Started())
    GTEST_SKIP() << cap.Why();
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(Devices(MovingHead(1, QStringLiteral("PTCorrPan=\"137\""))), kCorrOn));
  desk.SetLevel(1, 100);
  desk.Tick(2);
  ASSERT_EQ(POMasterOutput3D.channels[1], 100);
  auto out = std::make_unique<TDMXArrayExt>(POMasterOutput.channels);

  TDatagramSink sink(sinkIP, ArtUDPPort);
  ASSERT_TRUE(sink.ok);
  TUDPFactory pool;
  TInterfaceArtNetServer server(pool, localIP, sinkIP);
  server.Universe = 0;
  server.Connect();
  cap.SendUntilCaptured([&] { server.Process(*out); });
  if (!cap.Captured())
    GTEST_SKIP() << cap.Why();
  const QStringList lines = cap.Fields({"artnet.header.opcode", "dmx_chan.data_filter"});
  ASSERT_EQ(lines.size(), 1);
  ASSERT_TRUE(lines[0].startsWith(QStringLiteral("0x5000|"))) << lines[0].toStdString();
  // Channel 1 is 90 (0x5a).
  EXPECT_TRUE(lines[0].section(u'|', 1).remove(u':').startsWith(QStringLiteral("5a"))) << lines[0].toStdString();
}

// The pad menu's joystick submenu: the sensitivity items set and show the setting, the
// configuration keeps it, and the set-up item looks for the joystick again and says what it found.
TEST(PadViewDesk, TheJoystickMenuSetsTheSensitivity) {
  const int32_t before = wpJoystickSensibility;
  TDeskHarness desk;
  desk.OpenShowXml(Devices(MovingHead(1)));
  TfrmMain &main = desk.Main();
  auto *joystick = main.findChild<QMenu *>(QStringLiteral("mnuJoystickMenu"));
  ASSERT_TRUE(joystick);
  auto *pads = main.findChild<QMenu *>(QStringLiteral("pmPads"));
  ASSERT_TRUE(pads);
  EXPECT_TRUE(pads->actions().contains(joystick->menuAction()));
  const struct {
    const char *item;
    int32_t sensitivity;
  } cases[] = {{"mnuJoystickSensHi", 2}, {"mnuJoystickSensLow", 0}, {"mnuJoystickSensMid", 1}};
  for (const auto &c : cases) {
    main.findChild<QAction *>(QLatin1String(c.item))->trigger();
    EXPECT_EQ(wpJoystickSensibility, c.sensitivity) << c.item;
    emit joystick->aboutToShow();
    for (const auto &other : cases)
      EXPECT_EQ(main.findChild<QAction *>(QLatin1String(other.item))->isChecked(), other.sensitivity == c.sensitivity)
          << c.item << " shown with " << other.item;
  }
  main.findChild<QAction *>(QStringLiteral("mnuJoystickSensHi"))->trigger();
  desk.Restart();
  EXPECT_EQ(wpJoystickSensibility, 2);

  desk.Messages.messages.clear();
  desk.Main().findChild<QAction *>(QStringLiteral("mnuJoystickConfigure"))->trigger();
  ASSERT_EQ(desk.Messages.messages.size(), 1);
  EXPECT_TRUE(desk.Messages.messages[0].contains(QStringLiteral("/dev/input/js0")));
  wpJoystickSensibility = before;
}
