// The program's own 3D window on a display with OpenGL: after ticks, the view's picture shows
// the LED frame's pixels in the colours the output gave them.
#include "common/DeskHarness.h"
#include "model/ChannelProcessing.h"
#include "model/classProcessOutput.h"
#include "mainwindow/frMain.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/class3dLedFrame.h"
#include "vis3d/class3dMovehead.h"
#include "vis3d/editor/fr3d.h"
#include "vis3d/editor/frame3d.h"
#include "vis3d/gl/GLSceneViewer.h"

#include <QAction>
#include <QImage>
#include <gtest/gtest.h>

#include "vis3d/Desk3dShow.h"

namespace {

// Drives a show from channel levels to rendered pixels and compares the picture with the expected
// colours. The order counts: the show is opened and the 3D window shown, levels are set and ticked
// through the output, and only then does the 3D timer run and the picture get grabbed. Each
// pixel's place in the picture is computed from its position in the scene.
const char *const kShow = kDesk3dShow;

TEST(Desk3dPicture, TheViewShowsTheFramesPixelsInTheirOutputColours) {
  // Declared before the desk, so the faked clock is in place while the desk is built and outlives
  // it.
  TFaked3dClock clock;
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromUtf8(kShow));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.frm3dview);
  TGLSceneViewer *viewer = main.frm3dview->Viewer();
  ASSERT_NE(viewer, nullptr) << "the 3D view has no OpenGL here (run under scripts/xvfb)";
  viewer->SetShowHUD(false);
  main.findChild<QAction *>(QStringLiteral("mnu3dWindow"))->trigger();
  ASSERT_TRUE(main.window3d->isVisible());

  // Pairs of channel and value. Channels 101 to 103 give the first pixel red as 255, 0, 0, and 104
  // to 106 give the second blue as 0, 0, 255, matching the colours in want.
  const int levels[][2] = {{1, 128}, {2, 64}, {3, 255}, {101, 255}, {102, 0}, {103, 0}, {104, 0}, {105, 0}, {106, 255}};
  for (const auto &[ch, v] : levels)
    desk.SetLevel(ch, v);
  desk.Tick(2);
  clock.NextRefresh();
  main.tmr3dTimer();

  auto *frame = dynamic_cast<Tgl3dledframe *>(main.F3dFixtureModels->Model(QStringLiteral("Frame")));
  ASSERT_NE(frame, nullptr);
  TGLPixelBatch *pixels = frame->Planes();
  ASSERT_EQ(pixels->PixelCount(), 2);
  const QImage picture = viewer->grabFramebuffer();
  ASSERT_FALSE(picture.isNull());
  // Taken from the picture itself, so the computed points fit its real pixel size.
  const TGLViewport viewport{picture.width(), picture.height()};
  const QColor want[] = {QColor(255, 0, 0), QColor(0, 0, 255)};
  for (int i = 0; i < 2; ++i) {
    const QVector3D s = WorldToScreen(*viewer->Camera(), viewport, pixels->LocalToAbsolute(pixels->PixelPosition(i)));
    // Screen y counts from the bottom and image rows from the top: at a height of 400, y of 0 is
    // row 399.
    const QPoint at(static_cast<int>(s.x()), picture.height() - 1 - static_cast<int>(s.y()));
    ASSERT_TRUE(picture.valid(at)) << i;
    const QColor got = picture.pixelColor(at);
    // A tolerance of 24 lets 255 come out as low as 231 and 0 as high as 24.
    EXPECT_NEAR(got.red(), want[i].red(), 24) << i;
    EXPECT_NEAR(got.green(), want[i].green(), 24) << i;
    EXPECT_NEAR(got.blue(), want[i].blue(), 24) << i;
  }
  EXPECT_GT(viewer->DrawCalls(), 0);
  EXPECT_LT(viewer->DrawCalls(), 50);
}

} // namespace
