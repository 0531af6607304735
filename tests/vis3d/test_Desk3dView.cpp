// Desk-level cases of the 3D view: the real main window's 3D window and view, the default
// location a show without one gets, the window menu item, and the models following the output
// on the 3D timer while the window shows.
#include "common/DeskHarness.h"
#include "model/ChannelProcessing.h"
#include "model/classProcessOutput.h"
#include "mainwindow/frMain.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "ui/language.h"
#include "vis3d/class3dLedFrame.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/class3dMovehead.h"
#include "vis3d/editor/fr3d.h"
#include "vis3d/editor/fr3DFrameReorder.h"
#include "vis3d/editor/frame3d.h"
#include "common/ModalDialogs.h"
#include "mainwindow/frHelpHintWarning.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sLabel.h"
#include "ledfx/engine/classLedFrame.h"
#include "ui/sSpinEdit.h"

#include <QPushButton>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "vis3d/Desk3dShow.h"
#include "common/WaitUntil.h"

namespace {

const char *const kViewShow = kDesk3dShow;

TEST(Desk3dView, TheWindowMenuShowsTheViewAndTheTimerMovesTheModels) {
  // Declared before the desk and so destroyed after it: the faked time stays in force for the
  // whole life of the main window.
  TFaked3dClock clock;
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromUtf8(kViewShow));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.window3d);
  ASSERT_TRUE(main.frm3dview);
  // The window, the main form and the view have to share one frame and one set of models; the
  // checks below read the models through the main form's pointer.
  EXPECT_EQ(main.window3d->Frame3D, main.frm3dview.get());
  EXPECT_EQ(main.F3dFixtureModels, &main.frm3dview->Models());

  // The show had no location: the view made the default one, with the fixtures placed in it.
  ASSERT_NE(main.wActiveLocation, nullptr);
  EXPECT_EQ(main.wActiveLocation->Name(), lDefault);
  EXPECT_NE(main.wActiveLocation->fixturesConfig->getFixtureConfig(QStringLiteral("Head_1")), nullptr);

  auto *item = main.findChild<QAction *>(QStringLiteral("mnu3dWindow"));
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_TRUE(main.window3d->isVisible());
  EXPECT_TRUE(item->isChecked());

  auto *head = dynamic_cast<Tgl3dmovehead *>(main.F3dFixtureModels->Model(QStringLiteral("Head_1")));
  auto *frame = dynamic_cast<Tgl3dledframe *>(main.F3dFixtureModels->Model(QStringLiteral("Frame")));
  ASSERT_TRUE(head && frame);
  // Pairs of channel and level. Channels 1 to 3 drive the head; 101 to 106 are the frame's first
  // two pixels, three channels each, so 101 to 103 at 10, 20, 30 must show as RGBColor(10, 20, 30)
  // on pixel 0.
  const int levels[][2] = {{1, 128}, {2, 64}, {3, 255}, {101, 10}, {102, 20}, {103, 30}, {104, 0}, {105, 250}, {106, 0}};
  for (const auto &[ch, v] : levels)
    desk.SetLevel(ch, v);
  // The levels have to pass through the output before the 3D timer runs, since the models follow
  // the output.
  desk.Tick(2);
  // The timer's refreshes (each at least 75 ms after the last) move the head step by step.
  for (int i = 0; i < 3; ++i) {
    // Time moves on before each timer call; without it the calls would fall inside the 75 ms limit
    // and the head would not take its steps.
    clock.NextRefresh();
    main.tmr3dTimer();
  }
  const TDevice &fixture = *main.Devices->GetDevice(QStringLiteral("Head_1"));
  EXPECT_GT(fixture.FCurrentPan, 0);
  // The expected angle comes from the fixture's pan at this moment, not from its target, because
  // the head may still be on its way. The yoke stands 270 degrees ahead of that value: a pan of 10
  // gives 280.
  EXPECT_FLOAT_EQ(head->Yoke()->TurnAngle(), static_cast<float>(fixture.FCurrentPan + 270));
  EXPECT_EQ(frame->Planes()->PixelColor(0), RGBColor(10, 20, 30));
  EXPECT_EQ(frame->Planes()->PixelColor(1), RGBColor(0, 250, 0));

  item->trigger();
  EXPECT_FALSE(main.window3d->isVisible());
}

TEST(Desk3dView, ANewShowGetsOneDefaultLocationAndRefreshKeepsIt) {
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromUtf8(kViewShow));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(desk.NewShow());
  ASSERT_NE(main.wActiveLocation, nullptr);
  EXPECT_EQ(main.wLocations->Count(), 1);
  // The models of the show opened before must be gone, not just hidden.
  EXPECT_EQ(main.F3dFixtureModels->Count(), 0);
  // Ctrl+R's refresh finds the active location again.
  main.mnuRefresh3DClick();
  EXPECT_EQ(main.wLocations->Count(), 1);
  ASSERT_TRUE(desk.SaveAs(desk.Path("shows/new.show")));
  desk.OpenShow(desk.Path("shows/new.show"));
  // The default location is now read from the file. A second one made on top of it would give a
  // count of 2.
  EXPECT_EQ(main.wLocations->Count(), 1);
  EXPECT_EQ(main.wActiveLocation->Name(), lDefault);
}

TEST(Desk3dView, ReorderLaysTheLedPanelOutOnTheModelAndInTheShow) {
  TDeskHarness desk;
  // 20 columns by 10 rows are 200 pixels, and at three channels each they fill the 600 channels.
  const QString file = desk.OpenShowXml(QStringLiteral(
      "<devices><device name=\"Wall\" StartChannel=\"1\" ChannelCount=\"600\" FixtureType=\"8\" "
      "LedFrameCols=\"20\" LedFrameRows=\"10\" LedFrameColorMode=\"2\"/></devices>"));
  TfrmMain &main = desk.Main();
  const TLedFrame *led = main.LedFramesGlobal->GetFrame(QStringLiteral("Wall"));
  ASSERT_NE(led, nullptr);
  // One frame: at row 0 of the canvas the wall stands on the floor, its middle 5 m up.
  const float top = 5.0f - static_cast<float>(led->PosY);
  // Registered before Organize3D, which brings the dialog up. With 100 in both fields each pixel
  // takes one unit, so 20 columns and 10 rows give the scale 20 by 10 checked below.
  whenShown<Tfrm3DFrameReorder>([](Tfrm3DFrameReorder *d) {
    d->edX->setValue(100);
    d->edY->setValue(100);
    d->btOk->click();
  });
  main.Organize3D();
  EXPECT_TRUE(main.window3d->isVisible());
  auto *model = dynamic_cast<Tgl3dbase *>(main.F3dFixtureModels->Model(QStringLiteral("Wall")));
  ASSERT_NE(model, nullptr);
  EXPECT_FLOAT_EQ(model->Scale().x(), 20);
  EXPECT_FLOAT_EQ(model->Scale().y(), 10);
  EXPECT_FLOAT_EQ(model->Position().x(), 0);
  EXPECT_FLOAT_EQ(model->Position().y(), top);
  ASSERT_TRUE(desk.Save());
  desk.OpenShow(file);
  // Looked up again because reopening the show rebuilds the models; the pointer from before must
  // not be used any more.
  model = dynamic_cast<Tgl3dbase *>(main.F3dFixtureModels->Model(QStringLiteral("Wall")));
  ASSERT_NE(model, nullptr);
  EXPECT_FLOAT_EQ(model->Scale().x(), 20);
  EXPECT_FLOAT_EQ(model->Position().y(), top);
}

TEST(Desk3dView, WithoutThe3DViewTheWindowStaysAndTheWheelDoesNothing) {
  TDeskOptions options;
  // The program starts without its 3D view: the window exists but has no frame, and no default
  // location is made.
  options.Arguments = {QStringLiteral("-no3d")};
  TDeskHarness desk(options);
  desk.OpenShowXml(QString::fromUtf8(kViewShow));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.window3d);
  EXPECT_FALSE(main.frm3dview);
  EXPECT_EQ(main.window3d->Frame3D, nullptr);
  EXPECT_EQ(main.wActiveLocation, nullptr);
  // One wheel notch, an angle delta of 120. A QWheelEvent starts out accepted, so finding it not
  // accepted afterwards shows that the window passed it up.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(main.window3d.get(), &wheel);
  EXPECT_FALSE(wheel.isAccepted());
}

TEST(Desk3dView, TheExternalVisualizerItemStartsItOrSaysWhereToInstallIt) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  auto *run = main.findChild<QAction *>(QStringLiteral("mnuExecuteVisualizer"));
  ASSERT_NE(run, nullptr);
  ASSERT_TRUE(run->isEnabled());
  const QString folder = desk.Path(QStringLiteral("Stagora/"));
  const QString program = folder + QStringLiteral("Stagora");
  const QString marker = folder + QStringLiteral("started");
  QDir().mkpath(folder);
  // The order matters because the cases share one folder: first no file, then a file without the
  // execute bit, then the same file with it. The marker must not exist before the last case, or
  // its check would prove nothing.
  struct Case {
    const char *state;
    bool executable;
    bool starts;
  } cases[] = {{"missing", false, false}, {"not executable", false, false}, {"executable", true, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.state);
    if (c.state != std::string("missing")) {
      QFile script(program);
      ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
      // The script writes the marker next to itself by way of $0, so the result does not depend on
      // the working directory it is started in.
      script.write("#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n");
      script.close();
      QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
      if (c.executable)
        p |= QFileDevice::ExeOwner;
      ASSERT_TRUE(script.setPermissions(p));
    }
    // Shared with the handler by value: in the last case no hint appears, the handler stays
    // registered past this pass of the loop, and a reference to a local string would then dangle.
    auto hint = std::make_shared<QString>();
    // (A hint where the program should start would otherwise hold the case in its modal loop.)
    whenShown<TfrmHelpHintWarning>([hint](TfrmHelpHintWarning *w) {
      *hint = w->lbMessage->text();
      EXPECT_FALSE(w->ckNoShowAgain->isVisible());
      w->btOk->click();
    });
    run->trigger();
    if (c.starts) {
      // Started on its own: it writes its marker when the system has run it.
      WaitUntil([&] { return QFile::exists(marker); }, std::chrono::seconds(30), "the started program's marker");
      EXPECT_TRUE(QFile::exists(marker));
      EXPECT_TRUE(hint->isEmpty());
    } else {
      // A file that cannot be executed gets the same message as a missing one. It can be checked
      // at once, because trigger() returns only after the modal hint is closed.
      EXPECT_EQ(*hint, l3dExternalNotFound + folder);
      EXPECT_FALSE(QFile::exists(marker));
    }
  }
}

} // namespace
