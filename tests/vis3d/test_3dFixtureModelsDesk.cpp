// Desk-level cases of the fixture models: the real main window builds a model per fixture when
// a show opens, and its 3D refresh moves and lights them from what the output cycle produced.
#include "common/DeskHarness.h"
#include "model/ChannelProcessing.h"
#include "model/classProcessOutput.h"
#include "mainwindow/frMain.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/3dFixtureModels.h"
#include "vis3d/class3dLedFrame.h"
#include "vis3d/class3dMovehead.h"

#include <gtest/gtest.h>

#include "vis3d/Desk3dShow.h"

namespace {

const char *const kShow = kDesk3dShow;

TEST(FixtureModelsDesk, ModelsFollowTheOutput) {
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromUtf8(kShow));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.F3dFixtureModels);
  T3dFixtureModels &models = *main.F3dFixtureModels;
  EXPECT_EQ(models.Count(), 2);
  auto *head = dynamic_cast<Tgl3dmovehead *>(models.Model(QStringLiteral("Head_1")));
  auto *frame = dynamic_cast<Tgl3dledframe *>(models.Model(QStringLiteral("Frame")));
  ASSERT_TRUE(head && frame);
  ASSERT_EQ(frame->Planes()->PixelCount(), 2);

  // The operator sets pan and tilt at half, the head red, and the frame's two pixels by hand.
  const int levels[][2] = {{1, 128}, {2, 128}, {3, 255}, {4, 0}, {5, 0},
                           {101, 10}, {102, 20}, {103, 30}, {104, 40}, {105, 50}, {106, 60}};
  for (const auto &[ch, v] : levels)
    desk.SetLevel(ch, v);
  desk.Tick(2);
  for (int i = 0; i < 400; ++i)
    main.Refresh3dModels();

  const TDevice &fixture = *main.Devices->GetDevice(QStringLiteral("Head_1"));
  EXPECT_GT(fixture.FCurrentPan, 0);
  EXPECT_FLOAT_EQ(head->Yoke()->TurnAngle(), static_cast<float>(fixture.FCurrentPan + 270));
  EXPECT_FLOAT_EQ(head->Head()->PitchAngle(), static_cast<float>(fixture.FCurrentTilt + 180));
  EXPECT_NE(head->Color(), clBlack);
  EXPECT_TRUE(head->Beam()->Visible());
  for (int k = 0; k < 2; ++k) {
    const auto out = [&](int ch) { return POMasterOutput3D.channels[static_cast<size_t>(ch)]; };
    EXPECT_EQ(frame->Planes()->PixelColor(k), RGBColor(out(101 + 3 * k), out(102 + 3 * k), out(103 + 3 * k))) << k;
  }
  EXPECT_EQ(frame->Planes()->PixelColor(1), RGBColor(40, 50, 60));

  // The head goes dark: its beam follows at the next refreshes.
  desk.SetLevel(3, 0);
  desk.Tick(2);
  main.Refresh3dModels();
  EXPECT_EQ(head->Color(), clBlack);
  EXPECT_FALSE(head->Beam()->Visible());

  // A new show has no fixtures and so no models; the fixtures left point at nothing.
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(models.Count(), 0);
  main.Refresh3dModels();
}

TEST(FixtureModelsDesk, NoModelsWithoutThe3DView) {
  TDeskOptions options;
  options.Arguments = {QStringLiteral("-no3d")};
  TDeskHarness desk(options);
  desk.OpenShowXml(QString::fromUtf8(kShow));
  EXPECT_FALSE(desk.Main().F3dFixtureModels);
  EXPECT_EQ(desk.Main().Devices->GetDevice(QStringLiteral("Frame"))->Model3d, nullptr);
}

} // namespace
